// The small services: clipboard, global memory, cursors, icons, the beep, error mode, text
// formatting and the code-page helpers, the remote-window handles, and WinHelp's owner window.
#include "platform/kernel/codepage.h"
#include "platform/kernel/exec.h"
#include "platform/user/qt/window_records.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_set>

namespace plat {

// Serves handle-based system calls from Qt and plain C++ objects. A global-memory handle is the
// address of a registered block, and the clipboard passes its text in such blocks: a session
// opens, empties or sets, and the result reaches Qt only at close. Cursor and icon handles are
// addresses of records that stay alive until the program ends. The printf-like calls share one
// formatter that never writes past its given size, and the case-blind calls share one folding
// table. Conversions between the code pages go through Unicode byte by byte, so a text keeps its
// length.
RemotePostFunction remotePost = nullptr;
// Both hooks start null; the setters at the end of the file replace them.
RemoteSendFunction remoteSend = nullptr;

namespace {

// ---- Global memory --------------------------------------------------------------------------

struct Block {
    std::vector<char> data;
    UINT flags = 0;
    // Raised by GlobalLock and lowered by GlobalUnlock; GlobalFlags reports it.
    int locks = 0;
};

std::unordered_set<Block*>& Blocks()
{
    static std::unordered_set<Block*> b;
    return b;
}

// Membership is tested before the pointer is used, so null, freed or foreign handles give null.
Block* AsBlock(HGLOBAL h)
{
    auto* b = reinterpret_cast<Block*>(h);
    return Blocks().count(b) ? b : nullptr;
}

// ---- Clipboard ------------------------------------------------------------------------------

struct ClipboardState {
    bool open = false;
    // Set by emptying or setting data. A session that only reads leaves it false, so closing does
    // not overwrite the system clipboard.
    bool changed = false;
    HGLOBAL text = nullptr;    // set by the program, published at close
    HGLOBAL fetched = nullptr; // what GetClipboardData handed out
};

ClipboardState& Clip()
{
    static ClipboardState c;
    return c;
}

// ---- Cursors and icons ------------------------------------------------------------------------

struct CursorRec {
    Qt::CursorShape shape;
};
CursorRec arrowCursor{Qt::ArrowCursor};
CursorRec waitCursor{Qt::WaitCursor};
CursorRec beamCursor{Qt::IBeamCursor};
CursorRec crossCursor{Qt::CrossCursor};
// A cursor handle is the address of one of these static records, so it needs no freeing.
HCURSOR currentCursor = reinterpret_cast<HCURSOR>(&arrowCursor);

struct IconRec {
    QImage image;
};

// Indexed by the hex digit in an icon row: 'c' is 12, which is bright blue.
const QRgb vga[16] = {
    qRgb(0, 0, 0),     qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0), qRgb(0, 0, 128),   qRgb(128, 0, 128),
    qRgb(0, 128, 128), qRgb(192, 192, 192), qRgb(128, 128, 128), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(255, 255, 0),
    qRgb(0, 0, 255),   qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

QImage FromRows(const std::vector<const char*>& rows)
{
    // The longest row sets the width; shorter rows leave their right end transparent.
    int h = int(rows.size()), w = 0;
    for (const char* r : rows)
        w = std::max(w, int(std::strlen(r)));
    // At least 1 x 1, because a QImage with no size is null and would read as a missing icon.
    QImage img(std::max(1, w), std::max(1, h), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < h; ++y)
        for (int x = 0; rows[size_t(y)][x]; ++x) {
            char c = rows[size_t(y)][x];
            // Other characters, capital letters included, give -1 and leave the pixel transparent.
            int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
            if (v >= 0)
                img.setPixel(x, y, vga[v]);
        }
    return img;
}

// The system icons, drawn in the spirit of Windows 3.1's: a stop sign, a question mark, an
// exclamation mark and an information sign in a 32 x 32 cell.
QImage SystemIcon(int id)
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QFont f("DejaVu Sans");
    f.setBold(true);
    f.setPixelSize(22);
    p.setFont(f);
    QColor fill, text = Qt::white;
    QString mark;
    switch (id) {
    case 32513: fill = QColor(255, 0, 0); mark = QStringLiteral("\u2716"); break;
    case 32514: fill = QColor(0, 0, 255); mark = "?"; break;
    case 32515: fill = QColor(255, 255, 0); text = Qt::black; mark = "!"; break;
    case 32516: fill = QColor(0, 0, 255); mark = "i"; break;
    // An id without a case of its own gets a plain white disc, which includes 32512, the lowest
    // one LoadIcon sends here.
    default: fill = QColor(255, 255, 255); text = Qt::black; mark = ""; break;
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill);
    // The half-pixel inset keeps the one-pixel outline inside the cell: the edge runs from 1.5 to
    // 30.5.
    p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    p.setPen(text);
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, mark);
    return img;
}

// ---- wsprintf ---------------------------------------------------------------------------------

int Format(char* out, int size, const char* fmt, va_list args)
{
    // The size includes the terminator. The result is the number of characters stored, not the
    // length the full text would have had.
    if (!out || size <= 0)
        return 0;
    int n = 0;
    auto put = [&](char c) {
        // Characters that do not fit are dropped, but formatting goes on; the last byte stays free
        // for the terminator.
        if (n < size - 1)
            out[n++] = c;
    };
    for (const char* p = fmt ? fmt : ""; *p; ++p) {
        if (*p != '%') {
            put(*p);
            continue;
        }
        ++p;
        bool left = false, zero = false;
        for (;; ++p) {
            if (*p == '-')
                left = true;
            else if (*p == '0')
                zero = true;
            else
                break;
        }
        // A precision of -1 means none was given, which differs from a lone dot, meaning 0.
        int width = 0, precision = -1;
        while (*p >= '0' && *p <= '9')
            width = width * 10 + (*p++ - '0');
        if (*p == '.') {
            precision = 0;
            ++p;
            while (*p >= '0' && *p <= '9')
                precision = precision * 10 + (*p++ - '0');
        }
        // One size letter is skipped and changes nothing: numbers are read as int or unsigned
        // either way.
        if (*p == 'l' || *p == 'h')
            ++p;
        std::string field;
        switch (*p) {
        case 'd':
        case 'i': {
            long long v = va_arg(args, int);
            field = std::to_string(v);
            break;
        }
        case 'u': field = std::to_string(va_arg(args, unsigned)); break;
        case 'x':
        case 'X': {
            unsigned v = va_arg(args, unsigned);
            char buf[16];
            std::snprintf(buf, sizeof buf, *p == 'x' ? "%x" : "%X", v);
            field = buf;
            break;
        }
        case 'c': field = char(va_arg(args, int)); break;
        case 's': {
            const char* s = va_arg(args, const char*);
            field = s ? s : "(null)";
            if (precision >= 0 && int(field.size()) > precision)
                field.resize(size_t(precision));
            break;
        }
        case '%': field = "%"; break;
        // The format ended inside a specifier. Stepping back lets the loop's own increment land on
        // the terminator and stop, not run past it.
        case '\0': --p; continue;
        // An unknown letter is printed as itself and takes no argument.
        default: field = *p; break;
        }
        // For numbers the precision is the least count of digits, with the sign not counted:
        // "%.3d" of -5 gives "-005".
        if (precision >= 0 && *p != 's' && *p != 'c' && *p != '%') {
            bool negative = !field.empty() && field[0] == '-';
            std::string digits = negative ? field.substr(1) : field;
            if (int(digits.size()) < precision)
                digits.insert(0, size_t(precision) - digits.size(), '0');
            field = (negative ? "-" : "") + digits;
        }
        int pad = width - int(field.size());
        if (pad > 0 && !left) {
            if (zero && *p != 's') {
                // Zeros go after the sign: "%05d" of -42 has 2 to fill and gives "-0042", not
                // "00-42".
                size_t at = (!field.empty() && field[0] == '-') ? 1 : 0;
                field.insert(at, size_t(pad), '0');
            } else {
                field.insert(0, size_t(pad), ' ');
            }
            // The width is used up, so the loop for trailing spaces adds nothing.
            pad = 0;
        }
        for (char c : field)
            put(c);
        // Reached with padding left only for a left-aligned field: "%-5s" of "ab" is followed by
        // three spaces.
        for (; pad > 0; --pad)
            put(' ');
    }
    out[n] = '\0';
    return n;
}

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
            // A byte whose lower-case form does not exist in 1252 folds to itself.
            folded[std::size_t(i)] = b < 0 ? static_cast<unsigned char>(i) : static_cast<unsigned char>(b);
        }
        return folded;
    }();
    return table[c];
}

// Counts the beeps asked for; no sound is made.
int beeps = 0;

} // namespace

void CountBeep() { ++beeps; }
int BeepCount() { return beeps; }
void ResetBeeps() { beeps = 0; }
HCURSOR CurrentCursor() { return currentCursor; }

QImage IconImage(HICON icon)
{
    auto* r = reinterpret_cast<IconRec*>(icon);
    // A null handle gives a null image. Other handles are not checked and must come from LoadIcon
    // or ExtractIcon.
    return r ? r->image : QImage();
}

} // namespace plat

using namespace plat;

// ---- Clipboard ---------------------------------------------------------------------------------

BOOL OpenClipboard(HWND)
{
    ClipboardState& c = Clip();
    // One session at a time: a second open fails until CloseClipboard, whichever window asks.
    if (c.open)
        return FALSE;
    c.open = true;
    c.changed = false;
    return TRUE;
}

BOOL EmptyClipboard()
{
    ClipboardState& c = Clip();
    if (!c.open)
        return FALSE;
    if (c.text)
        GlobalFree(c.text);
    // GlobalFree clears any clipboard field holding the block it frees, so if both fields held the
    // same one it is not freed twice.
    if (c.fetched)
        GlobalFree(c.fetched);
    c.text = c.fetched = nullptr;
    // Makes the close publish an empty text even if nothing is set afterwards.
    c.changed = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    ClipboardState& c = Clip();
    if (!c.open || (format != CF_TEXT && format != CF_OEMTEXT) || !AsBlock(data))
        return nullptr;
    // From here the clipboard owns the block and frees the one it replaces, unless the program
    // hands in the same one again.
    if (c.text && c.text != data)
        GlobalFree(c.text);
    if (format == CF_OEMTEXT) {
        auto* b = AsBlock(data);
        // OemToAnsi runs up to a zero byte, so one is added in case the program's data has none.
        // The conversion can work in place because each byte becomes one byte.
        b->data.push_back('\0');
        OemToAnsi(b->data.data(), b->data.data());
    }
    c.text = data;
    c.changed = true;
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    ClipboardState& c = Clip();
    if (!c.open || (format != CF_TEXT && format != CF_OEMTEXT))
        return nullptr;
    EnsureApplication();
    std::string text = QtToAnsi(QGuiApplication::clipboard()->text());
    if (format == CF_OEMTEXT)
        AnsiToOem(text.c_str(), text.data());
    // The block handed out last time dies here, so a program must copy the text before asking
    // again.
    if (c.fetched)
        GlobalFree(c.fetched);
    // The terminator makes the size at least 1, and GlobalAlloc refuses 0. If the allocation
    // fails, the lock below gives null and so does this call.
    c.fetched = GlobalAlloc(GMEM_MOVEABLE, DWORD(text.size() + 1));
    if (char* p = static_cast<char*>(GlobalLock(c.fetched))) {
        std::memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(c.fetched);
    }
    return c.fetched;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    // Works without opening the clipboard. Both formats are offered whenever there is text, as one
    // is converted from the other.
    if (format != CF_TEXT && format != CF_OEMTEXT)
        return FALSE;
    EnsureApplication();
    return QGuiApplication::clipboard()->text().isEmpty() ? FALSE : TRUE;
}

BOOL CloseClipboard()
{
    ClipboardState& c = Clip();
    if (!c.open)
        return FALSE;
    c.open = false;
    if (c.changed) {
        EnsureApplication();
        // Qt keeps serving the selection to other programs for as long as this one runs.
        Block* b = AsBlock(c.text);
        // The length is bounded by the block, since the program's text may lack a terminator.
        // Without a block, as after EmptyClipboard alone, an empty text is published.
        std::string text = b ? std::string(b->data.data(), strnlen(b->data.data(), b->data.size())) : std::string();
        QGuiApplication::clipboard()->setText(AnsiToQt(text));
    }
    return TRUE;
}

// ---- Global memory -----------------------------------------------------------------------------

HGLOBAL GlobalAlloc(UINT flags, DWORD size)
{
    // A size of 0 is refused, so a handle always stands for at least one byte.
    if (size == 0)
        return nullptr;
    auto* b = new (std::nothrow) Block;
    if (!b)
        return nullptr;
    try {
        // The memory is zeroed whatever the flags say. A failure here frees the block before it is
        // ever registered.
        b->data.assign(size, '\0');
    } catch (const std::bad_alloc&) {
        delete b;
        return nullptr;
    }
    b->flags = flags;
    Blocks().insert(b);
    return reinterpret_cast<HGLOBAL>(b);
}

void* GlobalLock(HGLOBAL h)
{
    Block* b = AsBlock(h);
    if (!b)
        return nullptr;
    ++b->locks;
    // The handle is the block's address, not the data's, so programs need this call to reach the
    // bytes. The pointer holds until the block is resized or freed.
    return b->data.data();
}

BOOL GlobalUnlock(HGLOBAL h)
{
    Block* b = AsBlock(h);
    if (!b || b->locks == 0)
        return FALSE;
    --b->locks;
    // FALSE after the last unlock is the normal result, not an error: with two locks the calls
    // return TRUE, then FALSE.
    return b->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL h)
{
    Block* b = AsBlock(h);
    // Returning the handle itself signals failure; success returns null.
    if (!b)
        return h;
    // The clipboard may still hold this block, so its reference is dropped before the memory goes.
    ClipboardState& c = Clip();
    if (c.text == h)
        c.text = nullptr;
    if (c.fetched == h)
        c.fetched = nullptr;
    Blocks().erase(b);
    delete b;
    return nullptr;
}

DWORD GlobalSize(HGLOBAL h)
{
    Block* b = AsBlock(h);
    return b ? DWORD(b->data.size()) : 0;
}

UINT GlobalFlags(HGLOBAL h)
{
    Block* b = AsBlock(h);
    // The low byte carries the lock count, held at 255, and the rest comes from the allocation
    // flags: 0x1242 with 3 locks gives 0x1203.
    return b ? (b->flags & ~0xFFu) | UINT(std::min(b->locks, 0xFF)) : 0;
}

HGLOBAL GlobalReAlloc(HGLOBAL h, DWORD size, UINT flags)
{
    Block* b = AsBlock(h);
    if (!b || size == 0)
        return nullptr;
    try {
        // The handle stays the same but the bytes may move, so a pointer from an earlier lock must
        // be fetched again. If memory runs out, the old contents remain.
        b->data.resize(size, '\0');
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (flags & GMEM_ZEROINIT)
        std::fill(b->data.begin(), b->data.end(), '\0');
    return h;
}

DWORD GlobalCompact(DWORD) { return 0x00F00000; }

UINT SetErrorMode(UINT mode)
{
    static UINT current = 0;
    UINT old = current;
    current = mode;
    return old;
}

// ---- Beep, cursors, icons ------------------------------------------------------------------------

BOOL MessageBeep(UINT)
{
    CountBeep();
    return TRUE;
}

HCURSOR LoadCursor(HINSTANCE, LPCSTR name)
{
    // Names are compared as pointers, not as text; any other name gets the arrow.
    if (name == IDC_WAIT)
        return reinterpret_cast<HCURSOR>(&waitCursor);
    if (name == IDC_IBEAM)
        return reinterpret_cast<HCURSOR>(&beamCursor);
    if (name == IDC_CROSS)
        return reinterpret_cast<HCURSOR>(&crossCursor);
    return reinterpret_cast<HCURSOR>(&arrowCursor);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old = currentCursor;
    if (!cursor)
        cursor = reinterpret_cast<HCURSOR>(&arrowCursor);
    if (cursor == currentCursor)
        return old;
    currentCursor = cursor;
    EnsureApplication();
    // Qt stacks override cursors, so the last one is removed before another is set and at most one
    // set here is ever in place.
    QApplication::restoreOverrideCursor();
    auto* c = reinterpret_cast<CursorRec*>(cursor);
    // The arrow is shown by having no override, which lets widgets use their own cursors.
    if (c->shape != Qt::ArrowCursor)
        QApplication::setOverrideCursor(QCursor(c->shape));
    return old;
}

HICON LoadIcon(HINSTANCE, LPCSTR name)
{
    // The cache owns the icons until the program ends, so handles stay valid and loading a name
    // twice gives the same one.
    static std::map<std::string, std::unique_ptr<IconRec>> cache;
    if (!name)
        return nullptr;
    std::string key = ResourceKey(name);
    // A name written as "#5" is turned into the integer form, so the lookup and the test for
    // system icons below both see a number.
    if (!key.empty() && key[0] == '#')
        name = MAKEINTRESOURCE(std::stoi(key.substr(1)));
    auto it = cache.find(key);
    if (it != cache.end())
        return reinterpret_cast<HICON>(it->second.get());
    EnsureApplication();
    auto rec = std::make_unique<IconRec>();
    // A program's own icon comes before a system icon with the same id.
    if (const IconTemplate* t = FindIconTemplate(name))
        rec->image = FromRows(t->rows);
    else if (IS_INTRESOURCE(name) && reinterpret_cast<std::uintptr_t>(name) >= 32512)
        rec->image = SystemIcon(int(reinterpret_cast<std::uintptr_t>(name)));
    else
        return nullptr;
    // Taken before the move, which leaves rec empty.
    HICON h = reinterpret_cast<HICON>(rec.get());
    cache[key] = std::move(rec);
    return h;
}

HICON ExtractIcon(HINSTANCE, LPCSTR fileName, UINT index)
{
    static std::map<std::string, std::unique_ptr<IconRec>> cache;
    // Only index 0 can yield an icon; other indexes end up with an empty path and null.
    const std::string file = index == 0 ? ProgramIconFile(fileName) : std::string();
    if (file.empty())
        return nullptr;
    auto it = cache.find(file);
    if (it != cache.end())
        return reinterpret_cast<HICON>(it->second.get());
    EnsureApplication();
    auto rec = std::make_unique<IconRec>();
    rec->image = QImage(QString::fromStdString(file));
    // An unreadable file is not cached, so a later call tries it again.
    if (rec->image.isNull())
        return nullptr;
    HICON h = reinterpret_cast<HICON>(rec.get());
    cache[file] = std::move(rec);
    return h;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    return DrawImageOn(dc, x, y, IconImage(icon)) ? TRUE : FALSE;
}

BOOL WriteIconFile(HICON icon, const char* hostPath)
{
    const QImage image = IconImage(icon);
    return !image.isNull() && hostPath && image.save(QString::fromUtf8(hostPath), "ICO") ? TRUE : FALSE;
}

// ---- Text helpers ----------------------------------------------------------------------------------

int wvsnprintf(char* out, int size, LPCSTR format, va_list args) { return Format(out, size, format, args); }

// The caller gives no size, so output stops at 1024 bytes with the terminator; the buffer must
// hold what is written up to that.
int wvsprintf(char* out, LPCSTR format, va_list args) { return Format(out, 1024, format, args); }

int wsprintf(char* out, LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    int n = Format(out, 1024, format, args);
    va_end(args);
    return n;
}

int wsnprintf(char* out, int size, LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    int n = Format(out, size, format, args);
    va_end(args);
    return n;
}

LPSTR AnsiNext(LPCSTR text)
{
    if (!text)
        return nullptr;
    // At the terminator it stays put, so a loop cannot step off the end.
    return const_cast<LPSTR>(*text ? text + 1 : text);
}

LPSTR AnsiPrev(LPCSTR start, LPCSTR text)
{
    // Stops at the start of the text and does not go before it.
    return const_cast<LPSTR>(text > start ? text - 1 : start);
}

LPSTR AnsiUpper(LPSTR text)
{
    for (char* p = text; p && *p; ++p) {
        char32_t u = codepage::FromAnsi(static_cast<unsigned char>(*p));
        int b = u < 0x10000 ? codepage::ToAnsi(QChar(char16_t(u)).toUpper().unicode()) : -1;
        // A letter whose capital has no 1252 byte is left as it is.
        if (b >= 0)
            *p = char(b);
    }
    return text;
}

LPSTR AnsiLower(LPSTR text)
{
    // Works in place, one byte for one byte; null is returned unchanged.
    for (char* p = text; p && *p; ++p)
        *p = char(Fold(static_cast<unsigned char>(*p)));
    return text;
}

int lstrcmpi(LPCSTR a, LPCSTR b)
{
    const auto* x = reinterpret_cast<const unsigned char*>(a ? a : "");
    const auto* y = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; ++x, ++y) {
        // Compares folded unsigned bytes, so accented letters sort after plain ones: "Abc" against
        // "abd" differs at the third byte and gives -1.
        unsigned char p = Fold(*x), q = Fold(*y);
        if (p != q)
            return p < q ? -1 : 1;
        // Both bytes are equal here, so a zero in one means both texts have ended.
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
            // Each byte is read before the same position is written, so source and target may be
            // one buffer, as in GetClipboardData.
            return;
        }
        char32_t u = codepage::FromAnsi(c);
        int b = codepage::ToOem(u);
        if (b < 0 && u < 0x10000) {
            // The closest plain letter: the base of an accented one.
            QString d = QChar(char16_t(u)).decomposition();
            b = d.isEmpty() ? -1 : codepage::ToOem(d.at(0).unicode());
        }
        // A character with neither a byte nor a plain base letter becomes a question mark.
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
        // Control bytes such as tabs and line ends keep their value and do not go through the OEM
        // table.
        char32_t u = c < 0x20 ? char32_t(c) : codepage::FromOem(c);
        int b = codepage::ToAnsi(u);
        if (b < 0 && u < 0x10000) {
            QString d = QChar(char16_t(u)).decomposition();
            b = d.isEmpty() ? -1 : codepage::ToAnsi(d.at(0).unicode());
        }
        ansi[i] = b < 0 ? '?' : char(b);
    }
}

// ---- Remote windows -------------------------------------------------------------------------------

HWND RemoteWindowHandle(DWORD peer, WORD local)
{
    // The peer goes above the low 16 bits: peer 3 with local handle 0x12 gives 0x30012. A peer of
    // 0 would look like a local handle.
    return HandleFromValue((std::uintptr_t(peer) << 16) | local);
}

// Holds only while this program's own window handles stay below 0x10000.
bool IsRemoteWindow(HWND hwnd) { return HandleValue(hwnd) >= 0x10000; }

void SetRemotePostFunction(RemotePostFunction post) { remotePost = post; }

void SetRemoteSendFunction(RemoteSendFunction send) { remoteSend = send; }

BOOL WinHelp(HWND owner, const char* helpFile, UINT command, DWORD data)
{
    RECT frame;
    // The frame is passed only when there is an owner and its rectangle could be read. It lives on
    // this stack, so it is valid only during the call.
    return WinHelpFile(helpFile, command, data, owner && GetWindowRect(owner, &frame) ? &frame : nullptr);
}
