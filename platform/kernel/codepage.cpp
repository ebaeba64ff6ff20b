// The tables of the two code pages (1252 and 437) and their reverse look-ups; see codepage.h.
#include "platform/kernel/codepage.h"

#include <array>
#include <unordered_map>

namespace codepage {
namespace {

// 0x80 to 0x9F of 1252; the five unassigned bytes keep their C1 code points, as Windows maps them.
constexpr char32_t ansiHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// 437: the graphic characters shown for the control bytes, then 0x80 to 0xFF.
constexpr char32_t oemLow[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
// Indexed by the byte minus 0x80, so the order of the entries is the code page itself: 0x82 takes
// entry 2, U+00E9.
constexpr char32_t oemHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Inverts a byte-to-character function by calling it for all 256 bytes, so the reverse look-ups
// can't drift from the tables.
template <class F> std::unordered_map<char32_t, int> Reverse(F from)
{
    std::unordered_map<char32_t, int> map;
    // Counting down lets the lowest byte win if two bytes ever share a character, as later writes
    // replace earlier ones.
    for (int b = 255; b >= 0; --b)
        map[from(static_cast<unsigned char>(b))] = b;
    return map;
}

} // namespace

// Outside 0x80 to 0x9F a byte of 1252 equals its code point: 0xE9 is U+00E9, while 0x80 goes
// through the table to U+20AC.
char32_t FromAnsi(unsigned char b)
{
    return (b >= 0x80 && b < 0xA0) ? ansiHigh[b - 0x80] : char32_t(b);
}

char32_t FromOem(unsigned char b)
{
    if (b < 0x20)
        return oemLow[b];
    // 0x7F falls between the two tables, which end at 0x1F and start at 0x80.
    if (b == 0x7F)
        return 0x2302;
    if (b >= 0x80)
        return oemHigh[b - 0x80];
    return char32_t(b);
}

int ToAnsi(char32_t c)
{
    // Built once, at the first call, and only read afterwards.
    static const auto map = Reverse(FromAnsi);
    auto it = map.find(c);
    return it == map.end() ? -1 : it->second;
}

int ToOem(char32_t c)
{
    // FromOem yields graphics for bytes 1 to 0x1F, so the plain inverse lacks U+000A. With the
    // extra entries both U+000A and U+25D9 give byte 10.
    static const auto map = [] {
        auto m = Reverse(FromOem);
        // Control characters typed or stored as such stay themselves.
        for (int b = 1; b < 0x20; ++b)
            m[char32_t(b)] = b;
        return m;
    }();
    auto it = map.find(c);
    return it == map.end() ? -1 : it->second;
}

// Writes at most three bytes, so c must be below 0x10000. U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string AnsiToUtf8(std::string_view ansi)
{
    std::string out;
    out.reserve(ansi.size());
    for (unsigned char b : ansi)
        AppendUtf8(out, FromAnsi(b));
    return out;
}

// The caller must keep `at` below text.size(), as the lead byte is read unchecked. On a return of
// 0, `c` may be unset or half built.
std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t& c)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    // The lead byte's top bits give the length; a continuation byte or an impossible lead gives 0.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + std::size_t(length) > text.size())
        return 0;
    // The mask drops the length bits: for length 3 it is 0x0F, so 0xE2 leaves 2.
    c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[at + std::size_t(k)]);
        if ((next & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    // Smallest character that needs each length, indexed by length. C0 80 decodes to 0, below
    // 0x80, and is refused as overlong.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return std::size_t(length);
}

bool IsUtf8(std::string_view bytes)
{
    char32_t c;
    // The condition sets `n` before the step adds it, and a zero leaves the loop, so `i` always
    // advances.
    for (std::size_t i = 0, n; i < bytes.size(); i += n)
        if ((n = DecodeUtf8(bytes, i, c)) == 0)
            return false;
    return true;
}

Utf8ToAnsiResult Utf8ToAnsi(std::string_view utf8, std::string& ansi)
{
    ansi.clear();
    char32_t c;
    for (std::size_t i = 0, n; i < utf8.size(); i += n) {
        // The length is tested first because `c` means nothing when it is 0.
        if ((n = DecodeUtf8(utf8, i, c)) == 0 || c == 0)
            return Utf8ToAnsiResult::NotUtf8;
        const int byte = ToAnsi(c);
        if (byte < 0)
            return Utf8ToAnsiResult::NotInCodePage;
        ansi += char(byte);
    }
    return Utf8ToAnsiResult::Done;
}

std::string Utf8ToAnsiShown(std::string_view utf8)
{
    std::string ansi;
    char32_t c;
    for (std::size_t i = 0, n; i < utf8.size(); i += n ? n : 1) {
        n = DecodeUtf8(utf8, i, c);
        const int byte = n ? ToAnsi(c) : -1;
        ansi += byte < 0 ? '?' : char(byte);
    }
    return ansi;
}

} // namespace codepage
