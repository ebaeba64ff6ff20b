// Display modes and the 16-bit integer word of the integer modes.
#include "calc/engine/hooks.h"
#include "calc/engine/internal.h"

#include <cmath>

namespace {

constexpr int KEYPAD_ROWS = 7;
constexpr int KEYPAD_COLUMNS = 8;
constexpr Real WORD_MAX = 32767;
constexpr Real WORD_MIN = -32768;
constexpr Real TWO_TO_32 = 4294967296.0L;

bool IsDisplayMode(DisplayMode mode)
{
    return mode == MODE_BINARY || mode == MODE_OCTAL || mode == MODE_DECIMAL || mode == MODE_HEX ||
           mode == MODE_ENGINEERING || mode == MODE_SCIENTIFIC;
}

} // namespace

int ModeBase(DisplayMode mode)
{
    switch (mode) {
    case MODE_BINARY: return 2;
    case MODE_OCTAL: return 8;
    case MODE_HEX: return 16;
    default: return 10;
    }
}

std::int32_t ToInt32(Real x)
{
    if (!std::isfinite(x))
        return 0;
    // The remainder of an integer by 2^32 is exact in extended precision, so these are the
    // true low 32 bits of the truncated value, however large it is.
    Real low = std::fmod(std::trunc(x), TWO_TO_32);
    if (low < 0)
        low += TWO_TO_32;
    return std::int32_t(std::uint32_t(low));
}

void IntegerText(Real x, int base, char (&out)[INTEGER_TEXT_SIZE])
{
    unsigned u = std::uint32_t(ToInt32(x)) & 0xFFFFu;
    char reversed[INTEGER_TEXT_SIZE];
    int n = 0;
    do {
        unsigned d = u % unsigned(base);
        reversed[n++] = char(d < 10 ? '0' + d : 'A' + d - 10);
        u /= unsigned(base);
    } while (u != 0);
    for (int i = 0; i < n; ++i)
        out[i] = reversed[n - 1 - i];
    out[n] = '\0';
}

Real ParseInteger(const char* text, int base)
{
    // Unsigned arithmetic wraps instead of overflowing on text that was never typed here.
    std::uint64_t sum = 0;
    for (const char* p = text; *p; ++p) {
        int c = static_cast<unsigned char>(*p);
        int digit = c >= '0' && c <= '9' ? c - '0' : c - 55;
        sum = sum * std::uint64_t(base) + std::uint64_t(std::int64_t(digit));
    }
    std::int64_t value = std::int64_t(sum);
    if (value >= 32768)
        value -= 65536;
    return Real(value);
}

void SetDisplayMode(DisplayMode mode)
{
    EngineState& e = Engine();
    if (mode == e.displayMode || !IsDisplayMode(mode))
        return;
    e.displayMode = mode;
    if (auto check = Hooks().checkModeMenu)
        check(mode);
    if (auto update = Hooks().updateKeypadCell) {
        for (int row = 0; row < KEYPAD_ROWS; ++row)
            for (int column = 0; column < KEYPAD_COLUMNS; ++column)
                update(column, row, 1);
    }
    if (IsIntegerMode(mode)) {
        e.exponentSign = 0;
        // The word takes the truncated value, so 32767.9 still fits (it becomes 32767).
        Real whole = std::trunc(e.displayValue);
        if (whole > WORD_MAX || whole < WORD_MIN || std::isnan(whole)) {
            ShowError(); // the value stays in the register
        } else {
            e.displayValue = whole;
            ShowValue(e.displayValue);
        }
    } else {
        ShowValue(e.displayValue);
    }
    e.resultShown = 1;
}
