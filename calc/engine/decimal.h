// Exact decimal conversions of the extended real: the display's fixed-notation text and the
// reading of typed numbers and of the conversions file.
//
// Both give exactly what the C library gives in the "C" locale (glibc rounds the exact binary
// value half to even), whatever locale the program runs in, without allocating, and several
// times faster than the library's long-double printf and strtold, which the display would
// otherwise call on almost every key. Pure functions; any caller may use them.
#pragma once

#include <cstddef>
#include <string_view>

// The display prints every value left-justified in this many columns.
inline constexpr int FIXED_FIELD_WIDTH = 19;

// Writes x in fixed notation with exactly `decimals` (0 to 9) decimals, left-justified in
// FIXED_FIELD_WIDTH columns, as printf's "%-19.*Lf" does; infinities and NaNs as "inf" and
// "nan". Like snprintf, it stores at most size - 1 characters and a terminating zero, and
// returns the length of the whole text.
int FormatFixed(char* out, std::size_t size, long double x, int decimals);

// The same text followed by "e" and the decimal exponent, as "%-19.*Lfe%d" prints m and k.
int FormatFixedWithExponent(char* out, std::size_t size, long double m, int decimals, int exponent);

// Reads the decimal number at the start of text as strtold does in the "C" locale: leading
// white space, a sign, digits with at most one point, an exponent after e or E; correctly
// rounded, out of range to an infinity or a zero. Returns 0 when no number is there. When
// consumed is given, it gets the number of characters read (0 for no number). Infinities,
// NaNs and hexadecimal numbers are not decimal numbers and are not read.
long double ParseDecimal(std::string_view text, std::size_t* consumed = nullptr);
