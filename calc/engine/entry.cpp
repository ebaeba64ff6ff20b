// Number entry: the typed text, the exponent being typed, and the value they stand for.
#include "calc/engine/decimal.h"
#include "calc/engine/internal.h"

#include <cstring>

namespace {

// A floating number holds at most 19 typed characters.
constexpr int MAX_FLOATING_ENTRY = 19;
constexpr Real MAX_INTEGER_PATTERN = 65535;

int DigitValue(KeyCode key) { return key <= '9' ? key - '0' : key - 'A' + 10; }

// The number at the start of [begin, end), 0 when there is none.
Real ReadDecimal(const char* begin, const char* end) { return ParseDecimal({begin, std::size_t(end - begin)}); }

// Degrees, minutes and seconds between their marks; a missing mark ends the reading there.
Real ReadDms(const char* text)
{
    const char* end = text + std::strlen(text);
    const char marks[3] = {DEGREE_MARK, '\'', '"'};
    Real parts[3] = {0, 0, 0};
    const char* start = text;
    for (int i = 0; i < 3; ++i) {
        const char* mark = std::strchr(start, marks[i]);
        parts[i] = ReadDecimal(start, mark ? mark : end);
        if (!mark)
            break;
        start = mark + 1;
    }
    Real fraction = parts[1] / 60 + parts[2] / 3600;
    return parts[0] < 0 ? parts[0] - fraction : parts[0] + fraction;
}

void DrawEntry()
{
    EngineState& e = Engine();
    ClearDisplay();
    if (e.paintingEnabled)
        DrawValueText(true);
    DrawParenIndicator();
    DrawMemoryIndicator();
}

} // namespace

void EnterDigit(KeyCode key)
{
    EngineState& e = Engine();
    e.inverse = 0;

    if (e.exponentEntry) {
        // Only decimal digits make an exponent; the point and the letters of the hexadecimal
        // mode are ignored there.
        if (key < '0' || key > '9')
            return;
        e.exponentDigits[0] = e.exponentDigits[1];
        e.exponentDigits[1] = char(key);
        DrawExponent();
        e.displayValue = ParseEntry();
        return;
    }

    // The text grows only at its end, and always leaves room for the shown point and the
    // "0" before a leading point; a count left over from another text is cut back to it.
    char* text = e.displayText;
    int length = int(std::strlen(text));
    if (e.entryLength > length)
        e.entryLength = std::int8_t(length);
    if (e.entryLength < 0)
        e.entryLength = 0;
    bool integer = IsIntegerMode(e.displayMode);
    if (e.entryLength >= DISPLAY_TEXT_SIZE - 3 || (!integer && e.entryLength >= MAX_FLOATING_ENTRY))
        return;
    if (integer) {
        Real candidate = e.displayValue * ModeBase(e.displayMode) + DigitValue(key);
        if (!(candidate >= 0 && candidate <= MAX_INTEGER_PATTERN))
            return;
        e.displayValue = candidate;
    }
    if (key == '.') {
        if (e.pointEntered)
            return;
        e.pointEntered = 1;
    }
    if (e.entryLength == 0)
        e.exponentSign = 0;

    if (e.entryLength == 1 && text[0] == '0') {
        text[0] = char(key); // no pile of leading zeros
        text[1] = '\0';
    } else {
        text[e.entryLength] = char(key);
        e.entryLength += 1;
        text[e.entryLength] = '\0';
    }
    if (text[0] == '.') {
        std::memmove(text + 1, text, std::strlen(text) + 1);
        text[0] = '0';
        e.entryLength += 1;
    }
    if (!integer && !e.pointEntered) {
        // Shown, not typed: the next digit overwrites it.
        text[e.entryLength] = '.';
        text[e.entryLength + 1] = '\0';
    }
    DrawEntry();
    e.displayValue = ParseEntry();
}

void StartExponent()
{
    EngineState& e = Engine();
    if (e.exponentEntry)
        return;
    e.exponentEntry = 1;
    e.exponentSign = 1;
    e.exponentDigits[0] = '0';
    e.exponentDigits[1] = '0';
    DrawExponent();
    e.inverse = 0;
}

void FlipSign()
{
    EngineState& e = Engine();
    if (e.exponentEntry) {
        e.exponentSign = std::int8_t(-e.exponentSign);
        DrawExponent();
        e.displayValue = ParseEntry();
    } else {
        ShowValue(-e.displayValue);
    }
    e.inverse = 0;
    e.resultShown = 1;
    e.keepExponentEntry = 1;
}

Real ParseEntry()
{
    EngineState& e = Engine();
    if (e.dmsDisplay)
        return ReadDms(e.displayText);
    if (IsIntegerMode(e.displayMode))
        return ParseInteger(e.displayText, ModeBase(e.displayMode));

    Real value = ReadDecimal(e.displayText, e.displayText + std::strlen(e.displayText));
    if (e.exponentSign != 0) {
        int exponent = (e.exponentDigits[0] - '0') * 10 + (e.exponentDigits[1] - '0');
        Real scale = PowerOfTen(exponent);
        value = e.exponentSign > 0 ? value * scale : value / scale;
    }
    return value;
}
