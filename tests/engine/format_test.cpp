// ShowValue in both floating modes, the dms form, the error cases and NormalizeMantissa.
#include "engine_fixture.h"

#include <cmath>
#include <limits>

namespace {

struct Shown {
    DisplayMode mode;
    int decimals;
    long double value;
    const char* text;
    const char* exponent; // "" when none is shown
};

// Without the cast a long double would print just as well, but the double is enough to recognise a
// row of this table.
void PrintTo(const Shown& s, std::ostream* os)
{
    *os << "mode " << int(s.mode) << " fix " << s.decimals << " value " << double(s.value);
}

class Formats : public EngineTest, public ::testing::WithParamInterface<Shown> {};

TEST_P(Formats, ShowsText)
{
    Engine().displayMode = GetParam().mode;
    Engine().fixDecimals = std::uint8_t(GetParam().decimals);
    ShowValue(GetParam().value);
    EXPECT_EQ(Text(), GetParam().text);
    EXPECT_EQ(Exponent(), GetParam().exponent);
    EXPECT_EQ(Engine().errorFlag, 0);
    // The register keeps the unrounded value: 2.75 without decimals shows 3. but stays 2.75.
    EXPECT_EQ(Engine().displayValue, GetParam().value);
}

constexpr DisplayMode SCI = MODE_SCIENTIFIC;
constexpr DisplayMode ENG = MODE_ENGINEERING;

const Shown shown[] = {
    {SCI, 4, 0, "0.0000", ""},
    {SCI, 4, 2, "2.0000", ""},
    {SCI, 4, -2.5L, "-2.5000", ""},
    {SCI, 4, 1e18L, "1000000000000000000.0000", ""},
    {SCI, 4, -1e18L, "-1000000000000000000.0000", ""},
    {SCI, 4, 2e18L, "2.0000", "+18"},
    {SCI, 4, -2e18L, "-2.0000", "+18"},
    {SCI, 4, 0.00001L, "0.0000", ""},
    {SCI, 4, 0.000005L, "5.0000", "-06"},
    {SCI, 4, -0.000005L, "-5.0000", "-06"},
    {SCI, 4, 1e99L, "1.0000", "+99"},
    {SCI, 4, 1e-99L, "1.0000", "-99"},
    {SCI, 9, 1.0L / 3, "0.333333333", ""},
    {SCI, 0, 2.75L, "3.", ""}, // no point printed: one is appended
    {SCI, 0, 0, "0.", ""},
    {SCI, 2, 123.456L, "123.46", ""},
    {ENG, 4, 1500, "1.5", "+03"},
    {ENG, 4, 0.25L, "2.5", "-01"},
    {ENG, 4, 0, "0.", "+00"},
    {ENG, 4, 8, "0.8", "+01"},
    {ENG, 4, 7, "7.", "+00"},
    {ENG, 4, 1000, "1.", "+03"},
    {ENG, 4, 999, "0.999", "+03"},
    {ENG, 4, -1500, "-1.5", "+03"},
    {ENG, 4, 1e99L, "1.", "+99"},
    {ENG, 0, 1500, "2.", "+03"},
    // The mantissa rounds up to 10 with no decimals: its zero is a digit, not padding.
    {ENG, 0, 9.8e27L, "10.", "+27"},
};

// The prefix Values is used again below; gtest only needs it to be unique within one suite.
INSTANTIATE_TEST_SUITE_P(Values, Formats, ::testing::ValuesIn(shown));

struct Unshowable {
    DisplayMode mode;
    long double value;
};

// Where long double is wider than double, the cast prints the largest value as inf and the
// smallest as 0.
void PrintTo(const Unshowable& u, std::ostream* os) { *os << "mode " << int(u.mode) << " value " << double(u.value); }

class RefusesToShow : public EngineTest, public ::testing::WithParamInterface<Unshowable> {};

// Outside the two-digit exponent, or not a number at all: ERROR, and the old value stays.
TEST_P(RefusesToShow, EntersTheErrorState)
{
    Engine().displayMode = GetParam().mode;
    // Puts a known value in the register, so that the check for 7 proves the refused value was not
    // stored.
    ShowValue(7);
    ShowValue(GetParam().value);
    EXPECT_EQ(Engine().errorFlag, 1);
    EXPECT_EQ(Engine().displayValue, 7);
    EXPECT_NE(dc.Find("ERROR"), nullptr);
}

// 1e99 and 1e-99 still show in the table above; one power further needs a third exponent digit.
// The integer modes wrap large finite values but refuse infinity and NaN as well.
const Unshowable unshowable[] = {
    {SCI, 1e100L},
    {ENG, 1e100L},
    {SCI, -1e100L},
    {SCI, 1e-100L},
    {ENG, 1e-100L},
    {SCI, std::numeric_limits<long double>::max()},
    {SCI, std::numeric_limits<long double>::denorm_min()},
    {SCI, HUGE_VALL},
    {ENG, -HUGE_VALL},
    {SCI, std::numeric_limits<long double>::quiet_NaN()},
    {MODE_HEX, HUGE_VALL},
    {MODE_DECIMAL, std::numeric_limits<long double>::quiet_NaN()},
};

INSTANTIATE_TEST_SUITE_P(Values, RefusesToShow, ::testing::ValuesIn(unshowable));

struct Dms {
    long double value;
    const char* text; // with * for the degree mark
};

void PrintTo(const Dms& d, std::ostream* os) { *os << double(d.value); }

class DmsForm : public EngineTest, public ::testing::WithParamInterface<Dms> {};

TEST_P(DmsForm, ShowsDegreesMinutesSeconds)
{
    Engine().dmsDisplay = 1;
    ShowValue(GetParam().value);
    std::string expected = GetParam().text;
    // The rows spell the mark as * and it is replaced here, so they do not depend on the character
    // code behind DEGREE_MARK.
    for (char& c : expected)
        if (c == '*')
            c = DEGREE_MARK;
    EXPECT_EQ(Text(), expected);
    EXPECT_EQ(Engine().exponentSign, 0);
    EXPECT_EQ(Engine().displayValue, GetParam().value);
}

// For 359.999 the fraction gives 0.999 * 60 = 59.94 minutes, and 0.94 * 60 = 56.4 seconds, cut to
// 56. The sign is printed with the degrees only.
const Dms dms[] = {
    {30.25L, "30*15'0\""},
    {-30.25L, "-30*15'0\""},
    {-0.5L, "0*30'0\""}, // D is 0, so no sign
    {30.2527777777L, "30*15'9\""}, // seconds are truncated
    {0, "0*0'0\""},
    {359.999L, "359*59'56\""},
};

INSTANTIATE_TEST_SUITE_P(Values, DmsForm, ::testing::ValuesIn(dms));

TEST_F(EngineTest, DmsFormAlsoInIntegerModes)
{
    // The minutes stay decimal: in hexadecimal, 30 would read 1E.
    Engine().displayMode = MODE_HEX;
    Engine().dmsDisplay = 1;
    ShowValue(1.5L);
    EXPECT_EQ(Text(), std::string("1") + DEGREE_MARK + "30'0\"");
}

struct Normalized {
    long double x;
    long double mantissa;
    int exponent;
};

void PrintTo(const Normalized& n, std::ostream* os) { *os << double(n.x); }

// Needs no engine state, so it does without the EngineTest fixture.
class Normalizes : public ::testing::TestWithParam<Normalized> {};

TEST_P(Normalizes, SplitsByTheBinaryExponent)
{
    NormalizedReal n = NormalizeMantissa(GetParam().x);
    EXPECT_EQ(n.exponent, GetParam().exponent);
    // Scaling by a power of ten may round, so the mantissa gets a tolerance while the exponent
    // must match exactly.
    EXPECT_NEAR(double(n.mantissa), double(GetParam().mantissa), 1e-15);
}

// Numbers between the same two powers of two share an exponent, so the mantissa can fall below 1:
// 999 and 1000 both lie between 512 and 1024 and take 3, giving 0.999 and 1. 7 stays 7, but 8
// starts the next range and becomes 0.8 with 1. 1e100 is valid here; the two-digit limit belongs
// to ShowValue.
const Normalized normalized[] = {
    {0, 0, 0},          {8, 0.8L, 1},       {7, 7, 0},         {1000, 1, 3},       {999, 0.999L, 3},
    {1, 1, 0},          {0.5L, 0.5L, 0},      {0.25L, 2.5L, -1}, {-8, -0.8L, 1},     {1e99L, 1, 99},
    {1e-99L, 1, -99},   {1e100L, 1, 100},   {2e18L, 2, 18},    {1024, 1.024L, 3},  {1023, 1.023L, 3},
};

INSTANTIATE_TEST_SUITE_P(Values, Normalizes, ::testing::ValuesIn(normalized));

TEST_F(EngineTest, EngineeringModeKeepsTheExponentEntry)
{
    Engine().displayMode = MODE_ENGINEERING;
    ShowValue(5);
    EXPECT_EQ(Engine().keepExponentEntry, 1);
}

TEST_F(EngineTest, FixDigitRedisplaysTheValue)
{
    // Each fix formats the register again, not the text, so nine decimals come back after 0.67 was
    // shown.
    Press("2 / 3 = fix 2");
    EXPECT_EQ(Text(), "0.67");
    Press("fix 9");
    EXPECT_EQ(Text(), "0.666666667");
    Press("fix 0");
    EXPECT_EQ(Text(), "1.");
    EXPECT_EQ(Engine().resultShown, 1);
}

TEST_F(EngineTest, ShowValueIgnoresTheErrorState)
{
    Press("5 / 0 =");
    // ShowValue neither looks at the flag nor clears it: the new text appears and the error
    // remains.
    ShowValue(3);
    EXPECT_EQ(Text(), "3.0000");
    EXPECT_EQ(Engine().errorFlag, 1);
}

TEST_F(EngineTest, ShowErrorKeepsTextAndValue)
{
    ShowValue(42);
    ShowError();
    EXPECT_EQ(Text(), "42.0000");
    EXPECT_EQ(Engine().displayValue, 42);
    EXPECT_EQ(Engine().errorFlag, 1);
}

TEST_F(EngineTest, RedisplayShowsTheValueRegister)
{
    // Writing the register does not touch the text, which is stale until the redisplay.
    Engine().displayValue = 1.25L;
    RedisplayValue();
    EXPECT_EQ(Text(), "1.2500");
}

// A locale with a decimal comma must not leak into the display or into typing.
TEST_F(EngineTest, FormattingIgnoresTheProcessLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string the pointer refers to.
    std::string saved = previous ? previous : "C";
    bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    Press("1.5 + 1 =");
    // Restored before the skip and the check, since the locale belongs to the whole process and
    // would otherwise carry over into later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!switched)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(Text(), "2.5000");
}

} // namespace
