// The Windows-1252 text helpers: stepping through a string, case folding and the comparison
// that ignores case, and the conversions between the ANSI (1252) and OEM (437) code pages.
#include "platform/kernel/codepage.h"
#include "platform/user/winuser.h"

#include <QChar>
#include <QString>

#include <array>
#include <cstring>

namespace plat {
namespace {

// The lower-case form of each 1252 byte, worked out through Unicode once: the compares of
// sorted list boxes and of every case-blind name match run through it per character.
unsigned char Fold(unsigned char c)
{
    static const auto table = [] {
        std::array<unsigned char, 256> folded;
        for (int i = 0; i < 256; ++i) {
            char32_t u = codepage::FromAnsi(static_cast<unsigned char>(i));
            QChar q = (u < 0x10000) ? QChar(char16_t(u)) : QChar();
            int b = codepage::ToAnsi(q.toLower().unicode());
            folded[std::size_t(i)] = b < 0 ? static_cast<unsigned char>(i) : static_cast<unsigned char>(b);
        }
        return folded;
    }();
    return table[c];
}

} // namespace
} // namespace plat

using namespace plat;

// ---- Text helpers ----------------------------------------------------------------------------------

LPSTR AnsiNext(LPCSTR text)
{
    if (!text)
        return nullptr;
    return const_cast<LPSTR>(*text ? text + 1 : text);
}

LPSTR AnsiPrev(LPCSTR start, LPCSTR text)
{
    return const_cast<LPSTR>(text > start ? text - 1 : start);
}

LPSTR AnsiUpper(LPSTR text)
{
    for (char* p = text; p && *p; ++p) {
        char32_t u = codepage::FromAnsi(static_cast<unsigned char>(*p));
        int b = u < 0x10000 ? codepage::ToAnsi(QChar(char16_t(u)).toUpper().unicode()) : -1;
        if (b >= 0)
            *p = char(b);
    }
    return text;
}

LPSTR AnsiLower(LPSTR text)
{
    for (char* p = text; p && *p; ++p)
        *p = char(Fold(static_cast<unsigned char>(*p)));
    return text;
}

int lstrcmpi(LPCSTR a, LPCSTR b)
{
    const auto* x = reinterpret_cast<const unsigned char*>(a ? a : "");
    const auto* y = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; ++x, ++y) {
        unsigned char p = Fold(*x), q = Fold(*y);
        if (p != q)
            return p < q ? -1 : 1;
        if (!p)
            return 0;
    }
}

int lstrcmp(LPCSTR a, LPCSTR b) { return std::strcmp(a ? a : "", b ? b : ""); }

void AnsiToOem(LPCSTR ansi, LPSTR oem)
{
    if (!ansi || !oem)
        return;
    for (size_t i = 0;; ++i) {
        unsigned char c = static_cast<unsigned char>(ansi[i]);
        if (!c) {
            oem[i] = '\0';
            return;
        }
        char32_t u = codepage::FromAnsi(c);
        int b = codepage::ToOem(u);
        if (b < 0 && u < 0x10000) {
            // The closest plain letter: the base of an accented one.
            QString d = QChar(char16_t(u)).decomposition();
            b = d.isEmpty() ? -1 : codepage::ToOem(d.at(0).unicode());
        }
        oem[i] = b < 0 ? '?' : char(b);
    }
}

void OemToAnsi(LPCSTR oem, LPSTR ansi)
{
    if (!oem || !ansi)
        return;
    for (size_t i = 0;; ++i) {
        unsigned char c = static_cast<unsigned char>(oem[i]);
        if (!c) {
            ansi[i] = '\0';
            return;
        }
        char32_t u = c < 0x20 ? char32_t(c) : codepage::FromOem(c);
        int b = codepage::ToAnsi(u);
        if (b < 0 && u < 0x10000) {
            QString d = QChar(char16_t(u)).decomposition();
            b = d.isEmpty() ? -1 : codepage::ToAnsi(d.at(0).unicode());
        }
        ansi[i] = b < 0 ? '?' : char(b);
    }
}
