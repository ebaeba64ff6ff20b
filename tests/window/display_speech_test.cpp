// What a screen reader says for the display: the number as shown, its exponent and the
// indicators in words.
#include "calc/window/display_speech.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(DisplaySpeech, NumberExponentAndIndicators)
{
    // An exponent sign of 0 leaves the exponent out, and "03" is spoken as 3. Leading blanks are
    // dropped, and the degree sign changes from OEM 0xF8 to 0xB0. Its literal is split because the
    // hex escape would otherwise swallow the digits 30. In the last case the error replaces
    // everything, even the exponent, memory and parentheses that are set.
    const struct Case {
        const char* text;
        std::int8_t exponentSign;
        const char* exponentDigits;
        std::uint8_t memory;
        std::uint8_t parens;
        std::uint8_t error;
        const char* spoken;
    } cases[] = {
        {"13.0000", 0, "00", 0, 0, 0, "13.0000"},
        {"1.5", 1, "03", 1, 0, 0, "1.5 times ten to the 3, memory"},
        {"-2.2500", -1, "12", 0, 0, 0, "-2.2500 times ten to the minus 12"},
        {"7.", 0, "00", 0, 1, 0, "7., 1 open parenthesis"},
        {"0.0000", 0, "00", 1, 3, 0, "0.0000, memory, 3 open parentheses"},
        {"  101", 0, "00", 0, 0, 0, "101"},
        {"12\xF8" "30'", 0, "00", 0, 0, 0, "12\xB0" "30'"},
        {"13.0000", 1, "99", 1, 2, 1, "ERROR"},
    };
    for (const Case& c : cases) {
        EngineState e;
        std::strcpy(e.displayText, c.text);
        e.exponentSign = c.exponentSign;
        // Three bytes are the two digits and their null.
        std::memcpy(e.exponentDigits, c.exponentDigits, 3);
        e.memoryIndicator = c.memory;
        e.openParens = c.parens;
        e.errorFlag = c.error;
        EXPECT_EQ(DisplaySpeech(e), c.spoken) << c.text;
    }
}

TEST(DisplaySpeech, ResultsAreAnnouncedTypingIsNot)
{
    EngineState e;
    e.resultShown = 0;
    EXPECT_FALSE(DisplayShowsResult(e));
    // The error flag alone is enough, with resultShown still 0.
    e.errorFlag = 1;
    EXPECT_TRUE(DisplayShowsResult(e));
    e.errorFlag = 0;
    e.resultShown = 1;
    EXPECT_TRUE(DisplayShowsResult(e));
}

} // namespace
