// The decimal conversions against the C library on arbitrary input: the first 13 bytes are a
// value (an x87 pattern), a number of decimals and an exponent for the two display templates;
// the rest, spelled in the characters of decimal numbers, is read by both readers.
#include "calc/engine/decimal.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The display's scratch size: longer texts are cut, as snprintf cuts them.
constexpr std::size_t SCRATCH = 41;

void CompareTexts(const char* want, int wantLength, const char* got, int gotLength)
{
    if (wantLength != gotLength || std::strcmp(want, got) != 0) {
        std::fprintf(stderr, "\"%s\" instead of \"%s\"\n", got, want);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 13)
        return 0;
    unsigned char bytes[10];
    std::memcpy(bytes, data, sizeof bytes);
    const int field = (bytes[8] | (bytes[9] << 8)) & 0x7FFF;
    // Patterns without the integer bit above the denormals are not numbers the coprocessor
    // produces (it refuses them as operands); the display never meets them.
    const bool valid = field == 0 || (bytes[7] & 0x80) != 0;
    if (valid) {
        long double x = 0;
        std::memcpy(&x, bytes, sizeof bytes);
        const int decimals = data[10] % 10;
        const int exponent = std::int16_t(data[11] | (data[12] << 8));
        char want[SCRATCH];
        char got[SCRATCH];
        CompareTexts(want, std::snprintf(want, sizeof want, "%-19.*Lf", decimals, x), got,
                     FormatFixed(got, sizeof got, x, decimals));
        CompareTexts(want, std::snprintf(want, sizeof want, "%-19.*Lfe%d", decimals, x, exponent), got,
                     FormatFixedWithExponent(got, sizeof got, x, decimals, exponent));
    }

    static const char alphabet[] = "0123456789012345678901234567890123456789.+-eE \t";
    std::string text;
    for (std::size_t i = 13; i < size; ++i)
        text += alphabet[data[i] % (sizeof alphabet - 1)];
    char* end = nullptr;
    const long double want = std::strtold(text.c_str(), &end);
    std::size_t consumed = 0;
    const long double got = ParseDecimal(text, &consumed);
    if (std::memcmp(&want, &got, 10) != 0 || consumed != std::size_t(end - text.c_str())) {
        std::fprintf(stderr, "\"%s\" read differently\n", text.c_str());
        std::abort();
    }
    return 0;
}
