// The 10-byte extended real codec, field by field.
#include "calc/engine/real10.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr int EXPONENT_BIAS = 16383;
constexpr int EXPONENT_MAX_FIELD = 0x7FFF;
constexpr std::uint64_t INTEGER_BIT = std::uint64_t(1) << 63;
constexpr std::uint64_t QUIET_NAN = INTEGER_BIT | (std::uint64_t(1) << 62);
// A significand S with exponent field E stands for S * 2^(E - BIAS - 63); the field 0 reads
// as 1 (denormals), so its scale is 2^(1 - BIAS - 63).
constexpr int SCALE = EXPONENT_BIAS + 63;

void Store(std::uint64_t significand, int exponentField, bool negative, unsigned char out[10])
{
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<unsigned char>(significand >> (8 * i));
    unsigned top = unsigned(exponentField) | (negative ? 0x8000u : 0u);
    out[8] = static_cast<unsigned char>(top & 0xFF);
    out[9] = static_cast<unsigned char>(top >> 8);
}

} // namespace

void EncodeReal10(long double x, unsigned char out[10])
{
    bool negative = std::signbit(x);
    if (std::isnan(x)) {
        Store(QUIET_NAN, EXPONENT_MAX_FIELD, negative, out);
        return;
    }
    if (std::isinf(x)) {
        Store(INTEGER_BIT, EXPONENT_MAX_FIELD, negative, out);
        return;
    }
    long double magnitude = std::fabs(x);
    if (magnitude == 0) {
        Store(0, 0, negative, out);
        return;
    }
    int e = 0;
    long double fraction = std::frexp(magnitude, &e); // magnitude = fraction * 2^e, 0.5 <= fraction < 1
    int field = e - 1 + EXPONENT_BIAS;
    if (field <= 0) {
        // Denormal: the significand is the magnitude in units of the smallest denormal.
        Store(static_cast<std::uint64_t>(std::ldexp(magnitude, SCALE - 1)), 0, negative, out);
        return;
    }
    Store(static_cast<std::uint64_t>(std::ldexp(fraction, 64)), field, negative, out);
}

long double DecodeReal10(const unsigned char in[10])
{
    std::uint64_t significand = 0;
    for (int i = 0; i < 8; ++i)
        significand |= std::uint64_t(in[i]) << (8 * i);
    unsigned top = unsigned(in[8]) | (unsigned(in[9]) << 8);
    bool negative = (top & 0x8000u) != 0;
    int field = int(top & 0x7FFFu);

    long double value;
    if (field == EXPONENT_MAX_FIELD) {
        if (significand == INTEGER_BIT)
            value = HUGE_VALL;
        else
            value = std::nanl(""); // NaNs, and the pseudo forms without integer bit
    } else if (field == 0) {
        value = std::ldexp(static_cast<long double>(significand), 1 - SCALE);
    } else if ((significand & INTEGER_BIT) == 0) {
        value = std::nanl(""); // an unnormal: the coprocessor refuses it as an invalid operand
    } else {
        value = std::ldexp(static_cast<long double>(significand), field - SCALE);
    }
    return negative ? -value : value;
}

long double DecodeDouble8(const unsigned char in[8])
{
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= std::uint64_t(in[i]) << (8 * i);
    bool negative = (bits >> 63) != 0;
    int field = int((bits >> 52) & 0x7FF);
    std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);

    long double value;
    if (field == 0x7FF)
        value = fraction == 0 ? HUGE_VALL : std::nanl("");
    else if (field == 0)
        value = std::ldexp(static_cast<long double>(fraction), -1074);
    else
        value = std::ldexp(static_cast<long double>(fraction | (std::uint64_t(1) << 52)), field - 1075);
    return negative ? -value : value;
}
