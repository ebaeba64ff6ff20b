// The 10-byte extended real of the calculator's files: macros and the configuration file
// store every number in this form, little-endian: 64-bit significand (explicit integer bit)
// in bytes 0 to 7, then the 15-bit biased exponent and the sign bit in bytes 8 and 9.
//
// The codec is written out field by field, so it does not depend on how the compiler lays
// out long double in memory. Pure functions; any caller may use them.
#pragma once

// Writes x into out[0..9].
void EncodeReal10(long double x, unsigned char out[10]);

// Reads in[0..9]. Every bit pattern decodes to some value: the patterns that the x87 treats
// as invalid (an exponent other than 0 without the integer bit) decode as a quiet NaN, as
// the coprocessor reads them.
long double DecodeReal10(const unsigned char in[10]);

// Widens a double to the extended real of the same value: every double is one, so nothing
// is rounded, and the last 11 bits of the 64-bit significand are 0. (Tables of constants
// written as doubles, such as the konstants, keep their double values this way.)
constexpr long double WidenDouble(double x) { return static_cast<long double>(x); }

// Reads an 8-byte little-endian IEEE 754 double (the older configuration file's registers)
// and widens it exactly. Infinities and NaNs stay infinities and NaNs.
long double DecodeDouble8(const unsigned char in[8]);
