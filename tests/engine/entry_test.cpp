// Number entry: the typed text, the value read from it, the exponent and the limits.
#include "engine_fixture.h"

#include <cmath>

namespace {

struct Typing {
    const char* keys;
    const char* text;
    long double value;
    const char* exponent; // "" when none is shown
};

void PrintTo(const Typing& t, std::ostream* os) { *os << '"' << t.keys << '"'; }

class Types : public EngineTest, public ::testing::WithParamInterface<Typing> {};

TEST_P(Types, TextAndValue)
{
    Press(GetParam().keys);
    EXPECT_EQ(Text(), GetParam().text);
    EXPECT_EQ(Engine().displayValue, GetParam().value);
    EXPECT_EQ(Exponent(), GetParam().exponent);
}

const Typing typings[] = {
    {"1", "1.", 1, ""},
    {"12", "12.", 12, ""},
    {"12.", "12.", 12, ""},
    {"12.5", "12.5", 12.5L, ""},
    {".", "0.", 0, ""},
    {"0.", "0.", 0, ""},
    {".5", "0.5", 0.5L, ""},
    {"1.2.3", "1.23", 1.23L, ""},
    {"007", "7.", 7, ""},
    {"1234567890123456789", "1234567890123456789.", 1234567890123456789.0L, ""},
    {"12345678901234567890", "1234567890123456789.", 1234567890123456789.0L, ""}, // the 20th is ignored
    {"0.123456789012345678", "0.12345678901234567", 0.12345678901234567L, ""},
    {"1.5 EE 3", "1.5", 1500, "+03"},
    {"1.5 EE 1 2 3", "1.5", 1.5e23L, "+23"},
    {"1.5 EE 3 +-", "1.5", 1.5L / 1000, "-03"},
    {"1.5 EE 3 +- +-", "1.5", 1500, "+03"},
    {"1.5 EE . 3", "1.5", 1500, "+03"}, // no point in an exponent
    {"1.5 EE", "1.5", 1.5L, "+00"},
    {"1.5 EE 3 +- 2", "2.", 2, ""}, // a digit after the sign key starts a new number
    {"5 +-", "-5.0000", -5, ""},
    {"hex ffff", "FFFF", -1, ""},
    {"hex fffff", "FFFF", -1, ""},
    {"hex 8000", "8000", -32768, ""},
    {"hex 7fff", "7FFF", 32767, ""},
    {"dec 65535", "65535", -1, ""},
    {"dec 65536", "6553", 6553, ""},
    {"dec 1.2", "12", 12, ""}, // the point is ignored in the integer modes
    {"oct 178", "17", 15, ""},
    {"bin 1111111111111111", "1111111111111111", -1, ""},
    {"bin 11111111111111111", "1111111111111111", -1, ""},
    {"bin 0111111111111111", "111111111111111", 32767, ""},
    {"bin 2", "", 0, ""}, // rejected by the mode after the display was blanked
    {"dec a", "0", 0, ""}, // a to f are no digits outside hexadecimal mode
    {"hex 00a", "A", 10, ""},
    {"2 + 3 = 7", "7.", 7, ""},
};

INSTANTIATE_TEST_SUITE_P(Entries, Types, ::testing::ValuesIn(typings));

TEST_F(EngineTest, EachKeyShowsTheNumberSoFar)
{
    const char* shown[] = {"1.", "12.", "12.", "12.5"};
    const long double values[] = {1, 12, 12, 12.5L};
    const char keys[] = "12.5";
    for (int i = 0; i < 4; ++i) {
        DispatchKey(KeyCode(keys[i]));
        EXPECT_EQ(Text(), shown[i]);
        EXPECT_EQ(Engine().displayValue, values[i]);
    }
}

TEST_F(EngineTest, TwentiethFloatingCharacterIsIgnoredInEveryForm)
{
    Press("1234567890.123456789");
    EXPECT_EQ(Engine().entryLength, 19);
    EXPECT_EQ(Text(), "1234567890.12345678");
}

// After an operator the text starts afresh; the old value is used by the integer modes'
// acceptance test until the first digit replaces it.
TEST_F(EngineTest, DigitAfterParenthesisFollowingOperatorStartsAfresh)
{
    Press("dec 9 + ( 7");
    EXPECT_EQ(Text(), "7");
    EXPECT_EQ(Engine().displayValue, 7);
}

// The text starts afresh, but the acceptance test still sees the value before the operator.
TEST_F(EngineTest, IntegerAcceptanceUsesTheOldValueAfterAParenthesis)
{
    Press("dec 9000 + ( 7");
    EXPECT_EQ(Text(), "9000"); // 9000 * 10 + 7 is beyond the word: ignored
    EXPECT_EQ(Engine().displayValue, 9000);
}

// A finished value ends the entry typed before it: a key between it and the next digit that
// leaves the entry alone does not let the digit go on with the old text.
struct AfterFinished {
    const char* keys;
    const char* text;
    long double value;
};

void PrintTo(const AfterFinished& a, std::ostream* os) { *os << '"' << a.keys << '"'; }

class NewNumberAfterFinished : public EngineTest, public ::testing::WithParamInterface<AfterFinished> {};

TEST_P(NewNumberAfterFinished, ShowsTheNewNumberAlone)
{
    Press(GetParam().keys);
    EXPECT_EQ(Text(), GetParam().text);
    EXPECT_EQ(Engine().displayValue, GetParam().value);
}

const AfterFinished afterFinished[] = {
    {"123456789 pi ( 4", "4.", 4},
    {"3 sqr ( 4", "4.", 4},
    {"fix 3 3.2 pi ( 7", "7.", 7},
    {"12345678901234567890 pi ( 15", "15.", 15},
    {"1.5 sqr ( .5", "0.5", 0.5L}, // the old entry's point is gone too
    {"3 sqr inv 4", "4.", 4},
    {"3 sqr beep 4", "4.", 4},
    {"dec 12 sqr ( 5", "5", 5},
    // No finished value in between: the number goes on.
    {"5 ( 3", "53.", 53},
    {"2 + 3 = ( 4", "4.", 4},
};

INSTANTIATE_TEST_SUITE_P(Entries, NewNumberAfterFinished, ::testing::ValuesIn(afterFinished));

TEST_F(EngineTest, ExponentDigitsAlwaysTwo)
{
    Press("3 EE 9 8 7 6 5");
    EXPECT_STREQ(Engine().exponentDigits, "65");
    EXPECT_DOUBLE_EQ(double(Engine().displayValue), 3e65);
    Press("AC hex");
    Press("EE a");
    EXPECT_STREQ(Engine().exponentDigits, "00");
}

TEST_F(EngineTest, ExponentSignSurvivesTheSettleStepOnlyForTheSignKey)
{
    Press("2 EE 4 +- +- +-");
    EXPECT_EQ(Engine().exponentSign, -1);
    EXPECT_DOUBLE_EQ(double(Engine().displayValue), 2e-4);
}

TEST_F(EngineTest, PlainDigitsTypedWhileDmsIsShownReadAsDegrees)
{
    Press("2 inv deg 3 0");
    EXPECT_EQ(Engine().dmsDisplay, 1);
    EXPECT_EQ(Engine().displayValue, 30);
}

TEST_F(EngineTest, DmsTextReadsBack)
{
    Engine().dmsDisplay = 1;
    std::snprintf(Engine().displayText, sizeof Engine().displayText, "-30%c15'36\"", DEGREE_MARK);
    EXPECT_NEAR(double(ParseEntry()), -30.26, 1e-15);
    std::snprintf(Engine().displayText, sizeof Engine().displayText, "12%c30", DEGREE_MARK);
    EXPECT_EQ(ParseEntry(), 12.5L);
}

TEST_F(EngineTest, ExponentEntryDrawsOnlyTheExponent)
{
    Press("1.5");
    dc.Clear();
    Press("EE 3 +-");
    EXPECT_EQ(dc.order, "RTRTRT"); // strip and text, three times
    ASSERT_NE(dc.Find("-03"), nullptr);
}

} // namespace
