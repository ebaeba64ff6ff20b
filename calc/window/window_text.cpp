/*
 * Turns a displayed value into clipboard text and takes line breaks out of typed text. The integer
 * modes cut the value to a 16-bit pattern and write it in the mode's base; any other mode gets
 * fixed or exponent text from the engine's formatters. Both paths end in one pass that drops
 * spaces.
 */
#include "calc/window/window_text.h"

#include "calc/engine/decimal.h"
#include "calc/engine/engine.h"

#include <cmath>
#include <cstdio>

namespace {

// The low 16 bits of x truncated toward zero. Taken with fmod so that every finite value,
// however large, has its exact pattern; a value that is not finite has none and counts as 0.
std::uint16_t Low16Bits(long double x)
{
    if (!std::isfinite(x))
        return 0;
    long double r = std::fmod(std::trunc(x), 65536.0L);
    // fmod keeps the sign of x, and converting a negative value to an unsigned type is undefined;
    // -1 becomes 65535, "ffff" in hexadecimal and "-1" in decimal.
    if (r < 0)
        r += 65536.0L;
    return static_cast<std::uint16_t>(r);
}

std::string IntegerCopyText(long double x, int base)
{
    const std::uint16_t bits = Low16Bits(x);
    char text[24];
    if (base == 10) {
        std::snprintf(text, sizeof text, "%d", int(static_cast<std::int16_t>(bits)));
        return text;
    }
    if (base == 8) {
        std::snprintf(text, sizeof text, "%o", unsigned(bits));
        return text;
    }
    if (base == 16) {
        std::snprintf(text, sizeof text, "%x", unsigned(bits));
        return text;
    }
    // Zeros are skipped until the first 1, so 5 gives "101"; a zero pattern leaves the string
    // empty.
    std::string binary;
    for (int bit = 15; bit >= 0; --bit) {
        if (bits & (1u << bit))
            binary += '1';
        else if (!binary.empty())
            binary += '0';
    }
    return binary.empty() ? "0" : binary;
}

} // namespace

std::string FormatCopyText(long double x, std::uint8_t mode, int decimals)
{
    std::string text;
    switch (mode) {
    case MODE_BINARY: text = IntegerCopyText(x, 2); break;
    case MODE_OCTAL: text = IntegerCopyText(x, 8); break;
    case MODE_DECIMAL: text = IntegerCopyText(x, 10); break;
    case MODE_HEX: text = IntegerCopyText(x, 16); break;
    default: {
        char buffer[128];
        // NaN fails every comparison here and so takes the exponent form.
        const bool fixed = mode == MODE_SCIENTIFIC && x >= -1e18L && x <= 1e18L &&
                           (x <= -1e-5L || x >= 1e-5L || x == 0);
        if (fixed) {
            FormatFixed(buffer, sizeof buffer, x, decimals);
        } else {
            const NormalizedReal split = NormalizeMantissa(x);
            FormatFixedWithExponent(buffer, sizeof buffer, split.mantissa, decimals, split.exponent);
        }
        text = buffer;
        break;
    }
    }
    std::string copy;
    for (char c : text) {
        if (c != ' ')
            copy += c;
    }
    return copy;
}

void StripLineBreaks(char* text)
{
    if (!text)
        return;
    // out never passes in, so no unread character is overwritten.
    char* out = text;
    for (const char* in = text; *in; ++in) {
        if (*in != '\r' && *in != '\n')
            *out++ = *in;
    }
    *out = '\0';
}
