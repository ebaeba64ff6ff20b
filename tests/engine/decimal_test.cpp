// The exact decimal conversions against the C library they replace: the same text as
// snprintf's "%-19.*Lf" (and with "e%d" behind it) and the same value as strtold, on random
// bit patterns of every exponent, values next to every power of ten, halfway cases, the
// largest and smallest values and negative zero, for every number of decimals.
#include "calc/engine/decimal.h"
#include "calc/engine/engine.h"
#include "calc/engine/real10.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

// The full build compares ten million values in all; the sanitizer build a fiftieth of them.
constexpr long VALUES = DECIMAL_TEST_VALUES;
constexpr int FIX_SETTINGS = 10;
constexpr int EXPONENT_FIELDS = 0x7FFF; // 0x7FFF itself is infinities and NaNs
constexpr int BIAS = 16383;
// The display's scratch text: long texts must be cut where snprintf cuts them.
constexpr std::size_t SCRATCH = 41;
constexpr int MAX_FAILURES = 10;
// The loops over every exponent take every field in the full build, every 13th in the other.
constexpr int FIELD_STEP = VALUES >= 10000000 ? 1 : 13;

std::string Bits(long double x)
{
    unsigned char b[10];
    EncodeReal10(x, b);
    char text[32];
    std::snprintf(text, sizeof text, "%02X%02X %02X%02X%02X%02X%02X%02X%02X%02X", b[9], b[8], b[7], b[6], b[5], b[4],
                  b[3], b[2], b[1], b[0]);
    return text;
}

long double FromBits(bool negative, int field, std::uint64_t significand)
{
    unsigned char b[10];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<unsigned char>(significand >> (8 * i));
    unsigned top = unsigned(field) | (negative ? 0x8000u : 0u);
    b[8] = static_cast<unsigned char>(top);
    b[9] = static_cast<unsigned char>(top >> 8);
    return DecodeReal10(b);
}

// A valid pattern with the given exponent field: the integer bit is set unless denormal.
long double RandomWithField(std::mt19937_64& random, int field)
{
    std::uint64_t significand = random();
    if (field != 0)
        significand |= std::uint64_t(1) << 63;
    else
        significand &= ~(std::uint64_t(1) << 63);
    return FromBits(random() & 1, field, significand);
}

class Differential : public ::testing::Test {
protected:
    void ExpectFixed(long double x, int decimals, std::size_t size = SCRATCH)
    {
        char want[5000];
        char got[5000];
        int wantLength = std::snprintf(want, size, "%-*.*Lf", FIXED_FIELD_WIDTH, decimals, x);
        int gotLength = FormatFixed(got, size, x, decimals);
        if ((wantLength != gotLength || std::strcmp(want, got) != 0) && ++failures_ <= MAX_FAILURES)
            ADD_FAILURE() << Bits(x) << " fix " << decimals << ": \"" << got << "\" instead of \"" << want << '"';
        if (std::isfinite(x))
            ExpectRead(want);
    }

    void ExpectExponentForm(long double x, int decimals)
    {
        const NormalizedReal n = NormalizeMantissa(x);
        char want[SCRATCH];
        char got[SCRATCH];
        int wantLength =
            std::snprintf(want, sizeof want, "%-*.*Lfe%d", FIXED_FIELD_WIDTH, decimals, n.mantissa, int(n.exponent));
        int gotLength = FormatFixedWithExponent(got, sizeof got, n.mantissa, decimals, n.exponent);
        if ((wantLength != gotLength || std::strcmp(want, got) != 0) && ++failures_ <= MAX_FAILURES)
            ADD_FAILURE() << Bits(x) << " fix " << decimals << ": \"" << got << "\" instead of \"" << want << '"';
    }

    void ExpectRead(const char* text)
    {
        char* end = nullptr;
        long double want = std::strtold(text, &end);
        std::size_t consumed = 0;
        long double got = ParseDecimal(text, &consumed);
        bool same = std::memcmp(&want, &got, 10) == 0 || (std::isnan(want) && std::isnan(got));
        if ((!same || consumed != std::size_t(end - text)) && ++failures_ <= MAX_FAILURES)
            ADD_FAILURE() << '"' << text << "\" reads as " << Bits(got) << " (" << consumed << " characters) instead of "
                          << Bits(want) << " (" << (end - text) << ")";
    }

    std::mt19937_64 random_{20261220};
    int failures_ = 0;
};

// Every exponent field whose values have an integer part below 2^64 (where every value the
// display prints in fixed notation lies), most of all those from 2^-64 to 2^64; below them
// every digit rounds to 0, and the C library's exact expansion is slow, so each field once.
TEST_F(Differential, FixedNotationOfRandomPatterns)
{
    for (long i = 0; i < VALUES * 35 / 100; ++i)
        ExpectFixed(RandomWithField(random_, BIAS - 64 + int(i % 128)), int(i % FIX_SETTINGS));
    for (int field = 0; field < BIAS + 64; field += FIELD_STEP)
        ExpectFixed(RandomWithField(random_, field), field % FIX_SETTINGS);
}

// Integer parts of 2^64 and more up to the largest, with all their digits or cut at the
// display's scratch size. The C library needs up to a millisecond for one of them: the first
// few hundred exponents each, then every 61st.
TEST_F(Differential, FixedNotationOfLargeValues)
{
    for (int field = BIAS + 64; field < EXPONENT_FIELDS; field += field < BIAS + 576 ? 1 : 61) {
        const long double x = RandomWithField(random_, field);
        ExpectFixed(x, field % FIX_SETTINGS, field % 4 == 0 ? sizeof(char[5000]) : SCRATCH);
    }
    ExpectFixed(LDBL_MAX, 9, 5000);
    ExpectFixed(-LDBL_MAX, 0, 5000);
}

// The mantissa form as the display prints it, for values of every exponent.
TEST_F(Differential, ExponentFormOfRandomPatterns)
{
    for (long i = 0; i < VALUES * 3 / 10; ++i)
        ExpectExponentForm(RandomWithField(random_, int(i % EXPONENT_FIELDS)), int(i % FIX_SETTINGS));
}

// Powers of ten and their closest neighbours, where a carry runs through every digit.
TEST_F(Differential, NextToPowersOfTen)
{
    for (int k = -4951; k <= 4932; k += FIELD_STEP) {
        long double p = powl(10.0L, static_cast<long double>(k));
        long double below = p;
        long double above = p;
        for (int step = 0; step < 3; ++step) {
            for (int d = 0; d < FIX_SETTINGS; ++d) {
                for (long double x : {p, below, above}) {
                    ExpectExponentForm(x, d);
                    if (k >= -30 && k <= 18)
                        ExpectFixed(x, d);
                }
            }
            below = nextafterl(below, 0.0L);
            above = nextafterl(above, HUGE_VALL);
        }
    }
    // Where the display's rounding carries into a new digit: 9.99995 and its neighbours.
    for (int d = 0; d < FIX_SETTINGS; ++d) {
        for (int k = 0; k <= 18; ++k) {
            long double edge = (powl(10.0L, static_cast<long double>(k)) - 0.5L * powl(10.0L, static_cast<long double>(-d)));
            long double x = edge;
            for (int step = 0; step < 4; ++step, x = nextafterl(x, HUGE_VALL)) {
                ExpectFixed(x, d);
                ExpectFixed(-x, d);
            }
            x = nextafterl(edge, 0.0L);
            ExpectFixed(x, d);
        }
    }
}

// Exact ties: with d decimals, x * 10^d ends in exactly .5 when x is an odd multiple of
// 2^-(d+1) of the right kind; half-to-even decides, on the exact value.
TEST_F(Differential, HalfwayCases)
{
    for (long i = 0; i < VALUES / 20; ++i) {
        const int d = int(i % FIX_SETTINGS);
        // x = odd / 2^(d+1): then x * 10^d is odd * 5^d / 2, a tie.
        const std::uint64_t odd = (random_() >> (i % 40)) | 1;
        const long double x = ldexpl(static_cast<long double>(odd), -(d + 1));
        ExpectFixed(x, d);
        ExpectFixed(nextafterl(x, 0.0L), d);
        ExpectFixed(nextafterl(x, HUGE_VALL), d);
    }
}

TEST_F(Differential, SpecialValues)
{
    const long double values[] = {0.0L, -0.0L, LDBL_MAX, -LDBL_MAX, LDBL_MIN, -LDBL_MIN, LDBL_TRUE_MIN, -LDBL_TRUE_MIN,
                                  nextafterl(LDBL_MIN, 0.0L), 1e18L, -1e18L, nextafterl(1e18L, HUGE_VALL),
                                  0.00001L, 0.5L, 1.5L, 2.5L, -2.5L, 0.125L, 0.375L, 18446744073709551615.0L,
                                  18446744073709551616.0L, HUGE_VALL, -HUGE_VALL, std::nanl(""), -std::nanl("")};
    for (long double x : values) {
        for (int d = 0; d < FIX_SETTINGS; ++d) {
            ExpectFixed(x, d, 5000);
            ExpectExponentForm(x, d);
        }
    }
}

// What a person types, as the display holds it: up to 19 characters of digits and one point,
// with or without a sign, and the dms parts.
TEST_F(Differential, TypedEntries)
{
    for (long i = 0; i < VALUES / 10; ++i) {
        char text[32];
        int length = 1 + int(random_() % 19);
        int point = int(random_() % (length + 1));
        int n = 0;
        if (i % 3 == 0)
            text[n++] = '-';
        for (int j = 0; j < length; ++j) {
            if (j == point)
                text[n++] = '.';
            text[n++] = char('0' + random_() % 10);
        }
        text[n] = '\0';
        ExpectRead(text);
    }
}

// Decimal numbers of any size and length: 17 to 40 significant digits, so the exact
// comparison decides; many with moderate exponents, every exponent once (denormals too).
TEST_F(Differential, LongNumbersWithExponents)
{
    char text[96];
    for (long i = 0; i < VALUES / 20; ++i) {
        const long double x = RandomWithField(random_, BIAS - 1000 + int(i % 2000));
        std::snprintf(text, sizeof text, "%.*Le", 16 + int(i % 24), x);
        ExpectRead(text);
    }
    for (int field = 0; field < EXPONENT_FIELDS; field += FIELD_STEP) {
        std::snprintf(text, sizeof text, "%.*Le", 16 + field % 24, RandomWithField(random_, field));
        ExpectRead(text);
    }
    const char* const edges[] = {
        "1.18973149535723176502e4932", "1.18973149535723176508575932662800702e4932", "1.2e4932", "1e4933",
        "3.64519953188247460253e-4951", "1.82259976594123730126e-4951", "1.8225997659412373012e-4951",
        "1.82259976594123730127e-4951", "1e-4952", "1e-99999999999", "1e99999999999", "-0", "-0.0e5", "+.5",
        ".", "-", "+", "e5", ".e5", "5e", "5e+", "5e-x", "  \t\n42", "0000000000000000000000000001",
        "1.000000000000000000000000000000000000000000000000000000000000000000000000000000001",
        "0.00000000000000000000000000000000000000000000000000000000000000000000000000000000001e80",
    };
    for (const char* text : edges)
        ExpectRead(text);
}

// Adds two decimal texts of equal layout (same length, point at the same place) and halves
// the sum: the exact midpoint of two neighbouring values printed exactly.
std::string Midpoint(const std::string& a, const std::string& b)
{
    std::string sum(a.size() + 1, '0');
    int carry = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] == '.') {
            sum[i + 1] = '.';
            continue;
        }
        int s = (a[i] - '0') + (b[i] - '0') + carry;
        sum[i + 1] = char('0' + s % 10);
        carry = s / 10;
    }
    sum[0] = char('0' + carry);
    std::string half;
    int rest = 0;
    for (char c : sum) {
        if (c == '.') {
            half += '.';
            continue;
        }
        int v = rest * 10 + (c - '0');
        half += char('0' + v / 2);
        rest = v % 2;
    }
    if (rest)
        half += '5';
    return half;
}

// Exact midpoints between neighbours read to the even one; a digit more or less moves them.
TEST_F(Differential, HalfwayTexts)
{
    for (long i = 0; i < VALUES / 100; ++i) {
        // Values from 2^-40 to 2^40: their exact texts have at most 104 decimals.
        const long double x = RandomWithField(random_, BIAS - 40 + int(i % 80));
        const long double a = std::fabs(x);
        const long double b = nextafterl(a, HUGE_VALL);
        char ta[200];
        char tb[200];
        std::snprintf(ta, sizeof ta, "%0160.110Lf", a);
        std::snprintf(tb, sizeof tb, "%0160.110Lf", b);
        std::string mid = Midpoint(ta, tb);
        while (mid.back() == '0')
            mid.pop_back();
        ExpectRead(mid.c_str());
        ExpectRead((mid + "000000000000000000000000001").c_str());
        std::string below = mid;
        below.back() = char(below.back() - 1);
        ExpectRead((below + "99999999999999999999").c_str());
    }
}

} // namespace
