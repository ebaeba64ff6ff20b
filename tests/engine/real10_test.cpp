/*
 * Checks the conversion between long double and the 10-byte extended format, and the widening of
 * 8-byte doubles, against byte patterns written out by hand. A table of values goes through the
 * encoder, back through the decoder, and is compared with the memory layout of the processor.
 * Separate tests cover what a table with equality cannot: not-a-number, encodings the processor
 * rejects, and a sweep over the significand bits. The layout comparison needs a platform whose
 * long double is the x87 format.
 */
#include "calc/engine/real10.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Writes bytes in memory order as two-digit groups with single spaces, the form used in the
// tables. A failed comparison then shows both patterns as readable text.
std::string Hex(const unsigned char* b, int n)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (i)
            s += ' ';
        s += digits[b[i] >> 4];
        s += digits[b[i] & 15];
    }
    return s;
}

struct Pattern {
    const char* name;
    long double value;
    const char* bytes; // little-endian, byte 0 first
};

// Bytes 0 to 7 hold the significand with its explicit integer bit on top, bytes 8 and 9 the sign
// and the exponent with bias 16383. For -2 the significand is 80 followed by zeros and the
// exponent is 16383 + 1 = 4000 hex, which with the sign bit becomes C000, stored as 00 C0.
const Pattern patterns[] = {
    {"one", 1.0L, "00 00 00 00 00 00 00 80 FF 3F"},
    {"minus_two", -2.0L, "00 00 00 00 00 00 00 80 00 C0"},
    {"zero", 0.0L, "00 00 00 00 00 00 00 00 00 00"},
    {"minus_zero", -0.0L, "00 00 00 00 00 00 00 00 00 80"},
    {"ten", 10.0L, "00 00 00 00 00 00 00 A0 02 40"},
    {"one_tenth", 0.1L, "CD CC CC CC CC CC CC CC FB 3F"},
    {"pi", 3.14159265358979323851L, "35 C2 68 21 A2 DA 0F C9 00 40"},
    {"largest", LDBL_MAX, "FF FF FF FF FF FF FF FF FE 7F"},
    {"smallest_normal", LDBL_MIN, "00 00 00 00 00 00 00 80 01 00"},
    {"smallest_denormal", LDBL_TRUE_MIN, "01 00 00 00 00 00 00 00 00 00"},
    {"largest_denormal", LDBL_MIN - LDBL_TRUE_MIN, "FF FF FF FF FF FF FF 7F 00 00"},
    {"infinity", HUGE_VALL, "00 00 00 00 00 00 00 80 FF 7F"},
    {"minus_infinity", -HUGE_VALL, "00 00 00 00 00 00 00 80 FF FF"},
    {"widened_double_e", static_cast<long double>(2.718281828), "00 D8 8C 24 58 54 F8 AD 00 40"},
};

void PrintTo(const Pattern& p, std::ostream* os) { *os << p.name; }

class Real10Pattern : public ::testing::TestWithParam<Pattern> {};

TEST_P(Real10Pattern, EncodesToKnownBytes)
{
    unsigned char out[10];
    EncodeReal10(GetParam().value, out);
    EXPECT_EQ(Hex(out, 10), GetParam().bytes);
}

TEST_P(Real10Pattern, DecodesFromKnownBytes)
{
    unsigned char in[10];
    // The input bytes come from the encoder, so this test relies on EncodesToKnownBytes having
    // confirmed them for the same row.
    EncodeReal10(GetParam().value, in);
    long double back = DecodeReal10(in);
    // Equality treats 0 and -0 as the same, so the sign is compared on its own.
    EXPECT_EQ(std::signbit(back), std::signbit(GetParam().value));
    EXPECT_EQ(back, GetParam().value);
}

// The codec must agree with the coprocessor's own memory layout on every pattern.
TEST_P(Real10Pattern, MatchesTheX87Layout)
{
    unsigned char out[10];
    // A long double takes 12 or 16 bytes in memory, of which 10 carry the value. The rest is
    // padding with no defined content and stays out of the comparison.
    unsigned char native[sizeof(long double)] = {};
    long double v = GetParam().value;
    std::memcpy(native, &v, sizeof v);
    EncodeReal10(v, out);
    EXPECT_EQ(std::memcmp(out, native, 10), 0);
}

// The generator puts the name field into the test name, so names must be unique and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Patterns, Real10Pattern, ::testing::ValuesIn(patterns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Real10, NanRoundTripsAsQuietNan)
{
    unsigned char out[10];
    EncodeReal10(std::numeric_limits<long double>::quiet_NaN(), out);
    // The sign bit is masked out, since a not-a-number may carry either sign. The exponent must be
    // all ones, and the two top significand bits are the integer bit and the quiet bit.
    EXPECT_EQ(out[9] & 0x7F, 0x7F);
    EXPECT_EQ(out[8], 0xFF);
    EXPECT_EQ(out[7] & 0xC0, 0xC0);
    EXPECT_TRUE(std::isnan(DecodeReal10(out)));
}

// Patterns the coprocessor refuses (no integer bit with a non-zero exponent) read as NaN.
TEST(Real10, InvalidPatternsDecodeAsNan)
{
    const unsigned char unnormal[10] = {0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F};
    const unsigned char pseudoInfinity[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x7F};
    EXPECT_TRUE(std::isnan(DecodeReal10(unnormal)));
    EXPECT_TRUE(std::isnan(DecodeReal10(pseudoInfinity)));
}

// A pseudo-denormal (exponent 0 with the integer bit) has the value of exponent 1.
TEST(Real10, PseudoDenormalReadsAsSmallestNormal)
{
    const unsigned char pseudo[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0};
    EXPECT_EQ(DecodeReal10(pseudo), LDBL_MIN);
}

TEST(Real10, RoundTripsEverySignificandBit)
{
    // For bit 0 to 62 the value is 1 + 2^-(bit + 1), which sets one significand bit below the
    // integer bit. At 63 the addend would be too small to register, so plain 1 is used. The
    // scaling varies the exponent from -1000 to 1331 along the way.
    for (int bit = 0; bit < 64; ++bit) {
        long double v = 1.0L + std::ldexp(1.0L, -bit - 1) * (bit < 63 ? 1 : 0);
        v = std::ldexp(v, bit * 37 - 1000);
        unsigned char buf[10];
        EncodeReal10(v, buf);
        EXPECT_EQ(DecodeReal10(buf), v) << bit;
    }
}

struct DoublePattern {
    const char* name;
    const char* bytes;
    long double value;
};

// Doubles have no stored integer bit, and their exponent bias is 1023. Widening must supply the
// bit and rebias: -1.5 is BFF8 on top here. The smallest denormal becomes a normal number in the
// wider format.
const DoublePattern doubles[] = {
    {"one", "00 00 00 00 00 00 F0 3F", 1.0L},
    {"minus_one_and_half", "00 00 00 00 00 00 F8 BF", -1.5L},
    {"e_to_ten_digits", "9B 91 04 8B 0A BF 05 40", static_cast<long double>(2.718281828)},
    {"smallest_denormal", "01 00 00 00 00 00 00 00", static_cast<long double>(std::numeric_limits<double>::denorm_min())},
    {"largest", "FF FF FF FF FF FF EF 7F", static_cast<long double>(DBL_MAX)},
    {"infinity", "00 00 00 00 00 00 F0 7F", HUGE_VALL},
};

// Each byte takes three characters, two digits and a space, so byte i starts at 3 * i.
unsigned char FromHex(const char* s, int i)
{
    return static_cast<unsigned char>(std::stoi(std::string(s + 3 * i, 2), nullptr, 16));
}

void PrintTo(const DoublePattern& p, std::ostream* os) { *os << p.name; }

class Double8Pattern : public ::testing::TestWithParam<DoublePattern> {};

TEST_P(Double8Pattern, WidensExactly)
{
    unsigned char in[8];
    for (int i = 0; i < 8; ++i)
        in[i] = FromHex(GetParam().bytes, i);
    // Exact equality is right here, because the wider format holds each double without rounding.
    EXPECT_EQ(DecodeDouble8(in), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Patterns, Double8Pattern, ::testing::ValuesIn(doubles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Double8, NanStaysNan)
{
    const unsigned char nan[8] = {0, 0, 0, 0, 0, 0, 0xF8, 0x7F};
    EXPECT_TRUE(std::isnan(DecodeDouble8(nan)));
}

// Widening leaves the last 11 significand bits zero: the konstants rely on it.
TEST(Double8, WidenedSignificandEndsInElevenZeroBits)
{
    // A double has 52 fraction bits and the extended format 63, so 11 low bits stay zero: the
    // whole of byte 0 and the lowest three bits of byte 1.
    unsigned char out[10];
    EncodeReal10(WidenDouble(2.718281828), out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1] & 0x07, 0);
    EXPECT_NE(WidenDouble(2.718281828), 2.718281828L); // not the extended real nearest the text
}

} // namespace
