// wsprintf and its kin: Windows' own small printf, with its flags, field widths and precisions,
// into a buffer of a given size or of Windows' 1024 bytes.
#include "platform/user/winuser.h"

#include <cstdio>
#include <string>

namespace plat {
namespace {

// ---- wsprintf ---------------------------------------------------------------------------------

int Format(char* out, int size, const char* fmt, va_list args)
{
    if (!out || size <= 0)
        return 0;
    int n = 0;
    // One byte is kept back for the terminator: with size 10, n stops at 9 and further characters
    // are dropped. The result is therefore the length stored, not the length the full text would
    // have had.
    auto put = [&](char c) {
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
        // Flags may come in any order and repeat. A leading 0 is taken here, so "%05d" gives the
        // zero flag and width 5.
        for (;; ++p) {
            if (*p == '-')
                left = true;
            else if (*p == '0')
                zero = true;
            else
                break;
        }
        int width = 0, precision = -1;
        while (*p >= '0' && *p <= '9')
            width = width * 10 + (*p++ - '0');
        if (*p == '.') {
            // A point without digits means precision 0, so "%.s" prints nothing.
            precision = 0;
            ++p;
            while (*p >= '0' && *p <= '9')
                precision = precision * 10 + (*p++ - '0');
        }
        // The size letter is skipped without effect: the integer cases below read an int-sized
        // argument either way.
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
            // The whole string is copied before the precision cuts it, so it must be terminated
            // even when a precision is given.
            field = s ? s : "(null)";
            if (precision >= 0 && int(field.size()) > precision)
                field.resize(size_t(precision));
            break;
        }
        case '%': field = "%"; break;
        // A lone % at the end prints nothing. Stepping back lets the loop's own increment land on
        // the terminator instead of passing it.
        case '\0': --p; continue;
        default: field = *p; break;
        }
        // For numbers the precision is a minimum of digits, not counting the sign: -7 with "%.3d"
        // becomes "-007".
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
                // Zeros go in after the minus sign: -42 with "%05d" has a pad of 2 and becomes
                // "-0042". Strings are padded with spaces even with the zero flag.
                size_t at = (!field.empty() && field[0] == '-') ? 1 : 0;
                field.insert(at, size_t(pad), '0');
            } else {
                field.insert(0, size_t(pad), ' ');
            }
            pad = 0;
        }
        for (char c : field)
            put(c);
        // Only left-aligned fields still have padding here: 42 with "%-5d" is followed by three
        // spaces.
        for (; pad > 0; --pad)
            put(' ');
    }
    out[n] = '\0';
    return n;
}

} // namespace
} // namespace plat

using namespace plat;

// ---- wsprintf -------------------------------------------------------------------------------------

int wvsnprintf(char* out, int size, LPCSTR format, va_list args) { return Format(out, size, format, args); }

// No size is passed in, so the caller's buffer must hold the whole text and its terminator, up to
// 1024 bytes.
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
