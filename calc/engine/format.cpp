// Number display formatting: the one way a finished value reaches the display.
#include "calc/engine/decimal.h"
#include "calc/engine/internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr Real SCIENTIFIC_LARGE = 1e18L;
constexpr Real SCIENTIFIC_SMALL = 0.00001L;
constexpr int MAX_DECIMAL_EXPONENT = 99;
constexpr Real LOG10_2 = 0.301029995663981195213738894724493027L;

// D°M'S" with D truncated (the only signed part), minutes and seconds truncated.
void FormatDms(Real x, char (&text)[FORMAT_TEXT_SIZE])
{
    std::int32_t degrees = ToInt32(x);
    Real fraction = std::fabs(x - std::trunc(x));
    Real minutesExact = fraction * 60;
    int minutes = int(minutesExact);
    int seconds = int(std::trunc((minutesExact - minutes) * 60));
    std::snprintf(text, sizeof text, "%ld%c%d'%d\"", long(degrees), DEGREE_MARK, minutes, seconds);
}

// Prints x by the floating mode's rules; exponentForm tells which template is used.
void FormatFloating(Real x, bool exponentForm, char (&text)[FORMAT_TEXT_SIZE])
{
    const int decimals = Engine().fixDecimals; // the FIX key sets 0 to 9; the formatter keeps to them
    if (exponentForm) {
        NormalizedReal n = NormalizeMantissa(x);
        FormatFixedWithExponent(text, sizeof text, n.mantissa, decimals, n.exponent);
    } else {
        FormatFixed(text, sizeof text, x, decimals);
    }
}

// Splits off the exponent and tidies the mantissa text. Returns false when the exponent has
// no two-digit form; exponent gets the decimal exponent when the text carried one.
bool TidyFloating(char (&text)[FORMAT_TEXT_SIZE], int& exponent)
{
    EngineState& e = Engine();
    e.exponentSign = 0;
    if (char* mark = std::strchr(text, 'e')) {
        e.exponentSign = 1;
        *mark = '\0';
        exponent = std::atoi(mark + 1);
        if (exponent > MAX_DECIMAL_EXPONENT || exponent < -MAX_DECIMAL_EXPONENT)
            return false;
    }
    std::size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ')
        text[--length] = '\0';
    if (length == 0) {
        text[0] = '0';
        text[1] = '\0';
        length = 1;
    }
    char* point = std::strchr(text, '.');
    // Trailing zeros go only behind a point: before it they are digits of the value.
    if (point && e.displayMode == MODE_ENGINEERING) {
        while (length > 1 && text[length - 1] == '0')
            text[--length] = '\0';
    }
    if (!point && length + 1 < sizeof text) {
        text[length] = '.';
        text[length + 1] = '\0';
    }
    return true;
}

} // namespace

Real PowerOfTen(int k)
{
    // The library's own values, looked up: the display needs them on almost every key.
    static const auto table = [] {
        struct Table {
            Real value[2 * MAX_DECIMAL_EXPONENT + 1];
        } t;
        for (int i = -MAX_DECIMAL_EXPONENT; i <= MAX_DECIMAL_EXPONENT; ++i)
            t.value[i + MAX_DECIMAL_EXPONENT] = std::pow(10.0L, Real(i));
        return t;
    }();
    if (k < -MAX_DECIMAL_EXPONENT || k > MAX_DECIMAL_EXPONENT)
        return std::pow(10.0L, Real(k));
    return table.value[k + MAX_DECIMAL_EXPONENT];
}

NormalizedReal NormalizeMantissa(Real x)
{
    int binaryExponent = 0;
    std::frexp(x, &binaryExponent); // 0 for x = 0
    // The decimal logarithm of 2^e, rounded down; e * log10(2) is never an integer but at 0.
    int k = int(std::floor(binaryExponent * LOG10_2));
    return {x / PowerOfTen(k), std::int16_t(k)};
}

void ShowValue(Real x)
{
    EngineState& e = Engine();
    // An infinity or a NaN (an overflow elsewhere, a damaged register file) has no digits
    // and no decimal exponent: the error state says so, and the old value stays.
    if (!std::isfinite(x)) {
        ShowError();
        return;
    }

    char text[FORMAT_TEXT_SIZE];
    int exponent = 0;
    if (e.dmsDisplay) {
        FormatDms(x, text);
        e.exponentSign = 0;
    } else if (IsIntegerMode(e.displayMode)) {
        e.exponentSign = 0;
        char digits[INTEGER_TEXT_SIZE];
        IntegerText(x, ModeBase(e.displayMode), digits);
        std::memcpy(text, digits, sizeof digits);
    } else {
        bool exponentForm = true;
        if (e.displayMode == MODE_SCIENTIFIC) {
            bool tiny = x != 0 && x > -SCIENTIFIC_SMALL && x < SCIENTIFIC_SMALL;
            exponentForm = x > SCIENTIFIC_LARGE || x < -SCIENTIFIC_LARGE || tiny;
        } else {
            e.keepExponentEntry = 1;
        }
        FormatFloating(x, exponentForm, text);
        if (!TidyFloating(text, exponent)) {
            ShowError();
            return;
        }
    }

    // The display keeps what fits of the text, as a bounded copy would.
    const std::size_t length = std::min(std::strlen(text), sizeof e.displayText - 1);
    std::memcpy(e.displayText, text, length);
    e.displayText[length] = '\0';
    ClearDisplay();
    if (e.paintingEnabled)
        DrawValueText(false);
    if (e.exponentSign != 0) {
        int magnitude = std::abs(exponent);
        e.exponentDigits[0] = char('0' + magnitude / 10);
        e.exponentDigits[1] = char('0' + magnitude % 10);
        if (exponent < 0)
            e.exponentSign = -1;
        DrawExponent();
    }
    DrawMemoryIndicator();
    DrawParenIndicator();
    e.displayValue = x;
}

void RedisplayValue() { ShowValue(Engine().displayValue); }

void ShowError()
{
    Engine().errorFlag = 1;
    ClearDisplay();
    DrawError();
}
