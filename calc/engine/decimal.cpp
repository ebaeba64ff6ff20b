// Exact decimal conversions of the extended real.
//
// Printing: a value is S * 2^E with a 64-bit significand S. Whenever the integer part fits in
// 64 bits the text comes from 64- and 128-bit integer arithmetic; only integer parts of 2^64
// and more (never shown by the display, which switches to the exponent form long before) go
// through a big integer.
//
// Reading: a number of at most 19 significant digits scaled by at most 10^27 is one correctly
// rounded multiplication or division of exact extended reals. Anything else starts from a
// close estimate and moves it one step at a time until the decimal value lies between the
// halfway points to its neighbours, comparing the two exactly with big integers.
#include "calc/engine/decimal.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;
using u128 = unsigned __int128;

static_assert(std::numeric_limits<long double>::digits == 64, "the x87 extended real is assumed");

constexpr int EXPONENT_BIAS = 16383;
// The exponent of the significand's lowest bit for the smallest exponent field (denormals
// read the field 0 as 1).
constexpr int MIN_EXPONENT = 1 - EXPONENT_BIAS - 63;
constexpr u64 LOWEST_NORMAL_SIGNIFICAND = u64(1) << 63;

constexpr u64 POW10[20] = {1ull,
                           10ull,
                           100ull,
                           1000ull,
                           10000ull,
                           100000ull,
                           1000000ull,
                           10000000ull,
                           100000000ull,
                           1000000000ull,
                           10000000000ull,
                           100000000000ull,
                           1000000000000ull,
                           10000000000000ull,
                           100000000000000ull,
                           1000000000000000ull,
                           10000000000000000ull,
                           100000000000000000ull,
                           1000000000000000000ull,
                           10000000000000000000ull};
constexpr int MAX_DECIMALS = 9;

// |x| = significand * 2^exponent; infinities and NaNs have the exponent field 0x7FFF.
struct Parts {
    bool negative;
    bool special;
    u64 significand;
    int exponent;
};

Parts Split(long double x)
{
    unsigned char bytes[sizeof x];
    std::memcpy(bytes, &x, sizeof x);
    u64 significand = 0;
    std::memcpy(&significand, bytes, sizeof significand);
    unsigned top = unsigned(bytes[8]) | (unsigned(bytes[9]) << 8);
    int field = int(top & 0x7FFFu);
    return {(top & 0x8000u) != 0, field == 0x7FFF, significand, std::max(field, 1) + MIN_EXPONENT - 1};
}

// ---- Big integers for the rare exact cases ----------------------------------------------

// Large enough for every comparison the reader makes (at most MAX_EXACT_DIGITS digits, scaled
// by the full range of the extended real) and for the integer part of the largest value.
constexpr int BIG_LIMBS = 1900;

struct Big {
    u32 limb[BIG_LIMBS]; // least significant first
    int size = 0;
};

void MulAdd(Big& b, u32 factor, u32 addend)
{
    u64 carry = addend;
    for (int i = 0; i < b.size; ++i) {
        u64 t = u64(b.limb[i]) * factor + carry;
        b.limb[i] = u32(t);
        carry = t >> 32;
    }
    if (carry && b.size < BIG_LIMBS)
        b.limb[b.size++] = u32(carry);
}

void ShiftLeft(Big& b, int bits)
{
    if (b.size == 0 || bits == 0)
        return;
    int words = bits / 32;
    int rest = bits % 32;
    int size = std::min(b.size + words + 1, BIG_LIMBS);
    for (int i = size - 1; i >= 0; --i) {
        int from = i - words;
        u64 high = from >= 0 && from < b.size ? b.limb[from] : 0;
        u64 low = from - 1 >= 0 && from - 1 < b.size ? b.limb[from - 1] : 0;
        b.limb[i] = u32(((high << 32 | low) << rest) >> 32);
    }
    b.size = size;
    while (b.size > 0 && b.limb[b.size - 1] == 0)
        --b.size;
}

int Compare(const Big& a, const Big& b)
{
    if (a.size != b.size)
        return a.size < b.size ? -1 : 1;
    for (int i = a.size - 1; i >= 0; --i) {
        if (a.limb[i] != b.limb[i])
            return a.limb[i] < b.limb[i] ? -1 : 1;
    }
    return 0;
}

void SetU128(Big& b, u128 v)
{
    b.size = 0;
    for (; v != 0; v >>= 32)
        b.limb[b.size++] = u32(v);
}

void Copy(Big& to, const Big& from)
{
    to.size = from.size;
    std::memcpy(to.limb, from.limb, sizeof(u32) * std::size_t(from.size));
}

// ---- Printing --------------------------------------------------------------------------

// Collects a text the way snprintf fills its buffer: everything is counted, what fits is kept.
struct Sink {
    char* out;
    std::size_t size;
    std::size_t length = 0;

    void Put(char c)
    {
        if (length + 1 < size)
            out[length] = c;
        ++length;
    }
    void Put(const char* text, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            Put(text[i]);
    }
    int Finish()
    {
        if (size > 0)
            out[std::min(length, size - 1)] = '\0';
        return int(length);
    }
};

// Writes the digits of v, at least minDigits of them (zeros in front).
void PutUnsigned(Sink& s, u64 v, int minDigits = 1)
{
    char digits[20];
    int n = 0;
    while (v != 0 || n < minDigits) {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    }
    while (n > 0)
        s.Put(digits[--n]);
}

// The digits of significand * 2^exponent, an integer of more than 64 bits.
void PutBigInteger(Sink& s, u64 significand, int exponent)
{
    Big b;
    SetU128(b, significand);
    ShiftLeft(b, exponent);
    // Nine digits at a time, lowest group first.
    u32 groups[BIG_LIMBS * 32 / 29 + 1];
    int count = 0;
    while (b.size > 0) {
        u64 remainder = 0;
        for (int i = b.size - 1; i >= 0; --i) {
            u64 t = remainder << 32 | b.limb[i];
            b.limb[i] = u32(t / POW10[9]);
            remainder = t % POW10[9];
        }
        while (b.size > 0 && b.limb[b.size - 1] == 0)
            --b.size;
        groups[count++] = u32(remainder);
    }
    PutUnsigned(s, groups[--count]);
    while (count > 0)
        PutUnsigned(s, groups[--count], 9);
}

void PutFixed(Sink& s, long double x, int decimals)
{
    decimals = std::clamp(decimals, 0, MAX_DECIMALS);
    const std::size_t start = s.length;
    const Parts p = Split(x);
    if (p.negative)
        s.Put('-');
    if (p.special) {
        if (p.significand << 1 == 0)
            s.Put("inf", 3);
        else
            s.Put("nan", 3);
    } else {
        const u64 m = p.significand;
        const int e = p.exponent;
        u64 integer = 0;
        u64 fraction = 0; // the decimals, rounded, as an integer below 10^decimals
        bool bigInteger = false;
        if (m == 0 || e >= 0) {
            // No fraction. The integer part fits when m has at most 64 - e bits.
            if (m == 0)
                integer = 0;
            else if (e < 64 && (m >> (63 - e)) >> 1 == 0)
                integer = m << e;
            else
                bigInteger = true;
        } else {
            const int shift = -e;
            u64 fractionBits = m;
            if (shift < 64) {
                integer = m >> shift;
                fractionBits = m & ((u64(1) << shift) - 1);
            }
            // Below 2^-64 even nine decimals round to 0 (m * 10^9 < 2^94).
            if (shift < 128) {
                const u128 scaled = u128(fractionBits) * POW10[decimals];
                u128 q = scaled >> shift;
                const u128 remainder = scaled - (q << shift);
                const u128 half = u128(1) << (shift - 1);
                // Half to even: the last printed digit is the fraction's, or the integer's
                // when nothing follows the point.
                const bool odd = decimals > 0 ? (q & 1) != 0 : (integer & 1) != 0;
                if (remainder > half || (remainder == half && odd))
                    ++q;
                if (q == POW10[decimals]) {
                    q = 0;
                    ++integer;
                }
                fraction = u64(q);
            }
        }
        if (bigInteger)
            PutBigInteger(s, m, e);
        else
            PutUnsigned(s, integer);
        if (decimals > 0) {
            s.Put('.');
            PutUnsigned(s, fraction, decimals);
        }
    }
    while (s.length - start < std::size_t(FIXED_FIELD_WIDTH))
        s.Put(' ');
}

// ---- Reading ---------------------------------------------------------------------------

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// White space as the C library's number reading skips it in the "C" locale.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Decimal digits beyond this many are folded into one that only says "something follows":
// every halfway point between two extended reals has fewer significant digits, so no
// rounding decision can depend on the digits dropped.
constexpr int MAX_EXACT_DIGITS = 12000;
// Beyond these the value is an infinity or rounds to 0 (the largest finite value is below
// 1.19e4932; half the smallest denormal is above 1.8e-4951).
constexpr int MAX_DECIMAL_TOP = 4933;
constexpr int MIN_DECIMAL_TOP = -4951;
// Exactly representable powers of ten: 5^27 < 2^64.
constexpr int MAX_EXACT_POWER = 27;

// A decimal number as read: the value is D * 10^exponent, D the significant digits (from the
// first non-zero digit to the last non-zero one) found in text between first and last.
struct DecimalNumber {
    std::string_view text;
    std::size_t first = 0;
    std::size_t last = 0;
    int digits = 0;
    long exponent = 0;
    u64 head = 0; // the first min(digits, 19) significant digits
    int headDigits = 0;
};

// The significant digits into b, at most MAX_EXACT_DIGITS of them plus a final 1 standing
// for the rest; exponent gets the power of ten that b is to be scaled by.
void DigitsToBig(const DecimalNumber& d, Big& b, long& exponent)
{
    b.size = 0;
    int taken = 0;
    u32 group = 0;
    int groupDigits = 0;
    for (std::size_t i = d.first; i <= d.last && taken < MAX_EXACT_DIGITS; ++i) {
        if (!IsDigit(d.text[i]))
            continue;
        group = group * 10 + u32(d.text[i] - '0');
        ++taken;
        if (++groupDigits == 9) {
            MulAdd(b, u32(POW10[9]), group);
            group = 0;
            groupDigits = 0;
        }
    }
    if (groupDigits > 0)
        MulAdd(b, u32(POW10[groupDigits]), group);
    exponent = d.exponent + (d.digits - taken);
    if (taken < d.digits) {
        MulAdd(b, 10, 1);
        exponent -= 1;
    }
}

void Multiply(const Big& a, const Big& b, Big& out)
{
    out.size = std::min(a.size + b.size, BIG_LIMBS);
    std::fill(out.limb, out.limb + out.size, 0u);
    for (int i = 0; i < a.size; ++i) {
        u64 carry = 0;
        for (int j = 0; j < b.size && i + j < out.size; ++j) {
            u64 t = u64(a.limb[i]) * b.limb[j] + out.limb[i + j] + carry;
            out.limb[i + j] = u32(t);
            carry = t >> 32;
        }
        if (i + b.size < out.size)
            out.limb[i + b.size] = u32(carry);
    }
    while (out.size > 0 && out.limb[out.size - 1] == 0)
        --out.size;
}

void MulPow5(Big& b, long n)
{
    constexpr u32 POW5_13 = 1220703125u; // the largest power of five in 32 bits
    for (; n >= 13; n -= 13)
        MulAdd(b, POW5_13, 0);
    u32 rest = 1;
    for (; n > 0; --n)
        rest *= 5;
    MulAdd(b, rest, 0);
}

// D * 10^exponent against candidates h * 2^binaryExponent. Ten is five times two: the powers
// of five are multiplied out once, the powers of two become shifts of either side.
class ExactComparison {
public:
    ExactComparison(const Big& digits, long exponent) : exponent_(exponent)
    {
        Copy(scaledDigits_, digits);
        MulPow5(scaledDigits_, std::max(exponent, 0L));
        SetU128(divisorPower_, 1);
        MulPow5(divisorPower_, std::max(-exponent, 0L));
    }

    int Compare(u128 h, int binaryExponent)
    {
        Big candidate;
        SetU128(candidate, h);
        Multiply(divisorPower_, candidate, right_);
        Copy(left_, scaledDigits_);
        long shift = long(binaryExponent) - exponent_;
        if (shift >= 0)
            ShiftLeft(right_, int(shift));
        else
            ShiftLeft(left_, int(-shift));
        return ::Compare(left_, right_);
    }

private:
    long exponent_;
    Big scaledDigits_;
    Big divisorPower_;
    Big left_;
    Big right_;
};

// A value close to D * 10^exponent, from its first 38 digits.
long double Estimate(const DecimalNumber& d)
{
    u64 next = 0;
    int nextDigits = 0;
    int seen = 0;
    for (std::size_t i = d.first; i <= d.last && nextDigits < 19; ++i) {
        if (!IsDigit(d.text[i]))
            continue;
        if (++seen > d.headDigits) {
            next = next * 10 + u64(d.text[i] - '0');
            ++nextDigits;
        }
    }
    long double mantissa = static_cast<long double>(d.head);
    if (nextDigits > 0)
        mantissa += static_cast<long double>(next) / static_cast<long double>(POW10[nextDigits]);
    long scale = d.exponent + (d.digits - d.headDigits);
    long double value;
    // Two steps where one power of ten alone would leave the range of the extended real.
    if (scale < -4900)
        value = mantissa * powl(10.0L, static_cast<long double>(scale + 40)) * 1e-40L;
    else
        value = mantissa * powl(10.0L, static_cast<long double>(scale));
    if (std::isinf(value))
        return LDBL_MAX;
    return value;
}

// Rounds the positive decimal d exactly, starting from the estimate.
long double RoundExactly(const DecimalNumber& d)
{
    Big digits;
    long exponent = 0;
    DigitsToBig(d, digits, exponent);
    ExactComparison compare(digits, exponent);
    long double z = Estimate(d);
    for (;;) {
        const Parts p = Split(z);
        const u64 m = p.significand;
        const bool odd = (m & 1) != 0;
        // The halfway point to the next value up is (2m + 1) * 2^(e - 1), also where the
        // next value has a larger exponent.
        int up = compare.Compare((u128(m) << 1) + 1, p.exponent - 1);
        if (up > 0 || (up == 0 && odd)) {
            if (z == LDBL_MAX)
                return HUGE_VALL;
            z = nextafterl(z, HUGE_VALL);
            continue;
        }
        if (m == 0)
            return z;
        int down;
        if (m == LOWEST_NORMAL_SIGNIFICAND && p.exponent > MIN_EXPONENT) // the gap below is half as wide
            down = compare.Compare((u128(m) << 2) - 1, p.exponent - 2);
        else
            down = compare.Compare((u128(m) << 1) - 1, p.exponent - 1);
        if (down < 0 || (down == 0 && odd)) {
            z = nextafterl(z, 0.0L);
            continue;
        }
        return z;
    }
}

} // namespace

int FormatFixed(char* out, std::size_t size, long double x, int decimals)
{
    Sink s{out, size};
    PutFixed(s, x, decimals);
    return s.Finish();
}

int FormatFixedWithExponent(char* out, std::size_t size, long double m, int decimals, int exponent)
{
    Sink s{out, size};
    PutFixed(s, m, decimals);
    s.Put('e');
    if (exponent < 0)
        s.Put('-');
    PutUnsigned(s, u64(exponent < 0 ? -std::int64_t(exponent) : exponent));
    return s.Finish();
}

long double ParseDecimal(std::string_view text, std::size_t* consumed)
{
    if (consumed)
        *consumed = 0;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    DecimalNumber d;
    d.text = text;
    bool anyDigit = false;
    bool point = false;
    int positions = 0; // digits from the first non-zero one on, zeros included
    u64 accumulated = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!IsDigit(c))
            break;
        anyDigit = true;
        if (point)
            --d.exponent;
        if (positions == 0 && c == '0')
            continue;
        if (positions == 0)
            d.first = i;
        ++positions;
        if (positions <= 19)
            accumulated = accumulated * 10 + u64(c - '0');
        if (c != '0') {
            d.last = i;
            d.digits = positions;
        }
    }
    if (!anyDigit)
        return 0.0L;
    // The exponent counts only when at least one digit follows the e (and its sign).
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) {
            negativeExponent = text[j] == '-';
            ++j;
        }
        if (j < n && IsDigit(text[j])) {
            long value = 0;
            for (; j < n && IsDigit(text[j]); ++j)
                value = std::min(value * 10 + (text[j] - '0'), 1000000000L);
            d.exponent += negativeExponent ? -value : value;
            i = j;
        }
    }
    if (consumed)
        *consumed = i;

    const long double zero = negative ? -0.0L : 0.0L;
    if (d.digits == 0)
        return zero;
    // Trailing zeros belong to the exponent, not to the digits.
    d.exponent += positions - d.digits;
    d.headDigits = std::min(d.digits, 19);
    d.head = accumulated / POW10[std::min(positions, 19) - d.headDigits];

    const long top = d.exponent + d.digits; // the value lies in [10^(top-1), 10^top)
    long double value;
    if (top - 1 >= MAX_DECIMAL_TOP)
        value = HUGE_VALL;
    else if (top < MIN_DECIMAL_TOP)
        value = 0.0L;
    else if (d.digits <= 19 && d.exponent >= -MAX_EXACT_POWER && d.exponent <= MAX_EXACT_POWER) {
        // D and 10^|exponent| are exact, so one operation rounds once, correctly.
        const long double digits = static_cast<long double>(d.head);
        const long double power = static_cast<long double>(POW10[std::min<long>(std::labs(d.exponent), 19)]) *
                                  static_cast<long double>(POW10[std::max<long>(std::labs(d.exponent) - 19, 0)]);
        value = d.exponent >= 0 ? digits * power : digits / power;
    } else {
        value = RoundExactly(d);
    }
    return negative ? -value : value;
}
