// Display modes and the 16-bit word: switching, IntegerText, ParseInteger.
#include "engine_fixture.h"

#include <cmath>
#include <limits>

namespace {

// When error is 1 the text is left empty and is not compared, since the display then says ERROR.
// The value is checked in both cases.
struct Switch {
    const char* keys;
    const char* text;
    long double value;
    int error;
};

void PrintTo(const Switch& s, std::ostream* os) { *os << '"' << s.keys << '"'; }

class Switches : public EngineTest, public ::testing::WithParamInterface<Switch> {};

TEST_P(Switches, ShowsTheValueInTheNewMode)
{
    Press(GetParam().keys);
    EXPECT_EQ(Engine().errorFlag, GetParam().error);
    if (!GetParam().error) {
        EXPECT_EQ(Text(), GetParam().text);
    }
    EXPECT_EQ(Engine().displayValue, GetParam().value);
}

// A switch into an integer mode truncates first and then tests the range -32768 to 32767. So
// 32767.9 and -32768.5 pass while 32768 fails. Negative values appear as their 16-bit pattern, but
// the register keeps the sign, which is why hex ffff reads -1 after the return to sci.
const Switch switches[] = {
    {"40000 hex", "", 40000, 1}, // outside the word: ERROR, the value stays
    {"32768 dec", "", 32768, 1},
    {"32768.5 +- dec", "32768", -32768, 0},
    {"32767.9 hex", "7FFF", 32767, 0},
    {"32768 +- hex", "8000", -32768, 0},
    {"1 +- hex", "FFFF", -1, 0},
    {"1 +- bin", "1111111111111111", -1, 0},
    {"1 +- oct", "177777", -1, 0},
    {"1 +- dec", "65535", -1, 0},
    {"2.5 +- dec", "65534", -2, 0}, // truncated toward zero
    {"hex ffff dec", "65535", -1, 0},
    {"hex ffff dec sci", "-1.0000", -1, 0},
    {"hex 1f oct", "37", 31, 0},
    {"1500 eng", "1.5", 1500, 0},
    {"1500 eng sci", "1500.0000", 1500, 0},
    {"2 / 3 = dec sci", "0.0000", 0, 0}, // the switch into an integer mode truncated it
};

INSTANTIATE_TEST_SUITE_P(Switches, Switches, ::testing::ValuesIn(switches));

// The error concerns the value and not the switch: the new mode is in force although 40000 does
// not fit.
TEST_F(EngineTest, ModeIsSwitchedEvenWhenTheValueDoesNotFit)
{
    Press("40000 hex");
    EXPECT_EQ(Engine().displayMode, MODE_HEX);
    EXPECT_EQ(Engine().resultShown, 1);
}

TEST_F(EngineTest, SwitchToTheCurrentModeChangesNothing)
{
    // Static, so that the hooks can count without a capture. It is set to 0 separately because a
    // static keeps its count if the test is repeated in one process.
    static int calls;
    calls = 0;
    Hooks().checkModeMenu = [](std::uint8_t) { ++calls; };
    Hooks().updateKeypadCell = [](int, int, int) { ++calls; };
    Press("1.5");
    dc.Clear();
    Press("sci");
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(dc.order.empty());
    EXPECT_EQ(Text(), "1.5");
}

TEST_F(EngineTest, SwitchChecksTheMenuAndRefreshesEveryKeypadCellRowByRow)
{
    static DisplayMode checked;
    static std::vector<std::pair<int, int>> cells;
    cells.clear();
    Hooks().checkModeMenu = [](std::uint8_t m) { checked = m; };
    Hooks().updateKeypadCell = [](int column, int row, int enable) {
        EXPECT_EQ(enable, 1);
        cells.push_back({row, column});
    };
    Press("oct");
    EXPECT_EQ(checked, MODE_OCTAL);
    // Seven rows of eight cells, the column running fastest: cell 8 is the start of row 1 and cell
    // 55 is row 6, column 7.
    ASSERT_EQ(cells.size(), 56u);
    EXPECT_EQ(cells[0], std::make_pair(0, 0));
    EXPECT_EQ(cells[1], std::make_pair(0, 1));
    EXPECT_EQ(cells[8], std::make_pair(1, 0));
    EXPECT_EQ(cells[55], std::make_pair(6, 7));
}

// A refused mode must leave the current one in place.
TEST_F(EngineTest, InvalidModeBitsAreRefused)
{
    SetDisplayMode(0x40);
    SetDisplayMode(0x03);
    EXPECT_EQ(Engine().displayMode, MODE_SCIENTIFIC);
}

// 300 * 300 = 90000 does not fit the word, and 90000 - 65536 = 24464 is shown. The register is not
// reduced, so further arithmetic goes on with 90000.
TEST_F(EngineTest, IntegerModesShowTheWordModuloButKeepTheWholeValue)
{
    Press("dec 300 * 300 =");
    EXPECT_EQ(Text(), "24464");
    EXPECT_EQ(Engine().displayValue, 90000);
}

// The switch truncates the displayed value but not the operand waiting on the stack. 2.5 + 1 is
// therefore 3.5, of which decimal mode shows the integer part.
TEST_F(EngineTest, ExpressionSurvivesAModeSwitch)
{
    Press("2.5 + dec 1 =");
    EXPECT_EQ(Engine().displayValue, 3.5L);
    EXPECT_EQ(Text(), "3");
}

struct Pattern {
    long double value;
    int base;
    const char* text;
};

void PrintTo(const Pattern& p, std::ostream* os) { *os << double(p.value) << " base " << p.base; }

// IntegerText and ParseInteger work from their arguments, so these suites do without the engine
// fixture.
class WritesPattern : public ::testing::TestWithParam<Pattern> {};

TEST_P(WritesPattern, InTheBase)
{
    char text[INTEGER_TEXT_SIZE];
    IntegerText(GetParam().value, GetParam().base, text);
    EXPECT_STREQ(text, GetParam().text);
}

// The fraction is dropped toward zero, then the low 16 bits are written without leading zeros:
// -3.99 becomes -3 and shows as 65533. Past 64 bits, 65541 - 65536 leaves 5 and -65538 leaves -2,
// or 65534. 1e30 is a multiple of 2^30, so its low bits are 0. Infinity and not-a-number also give
// 0.
const Pattern patterns[] = {
    {0, 2, "0"},
    {0, 16, "0"},
    {-1, 2, "1111111111111111"},
    {-1, 8, "177777"},
    {-1, 10, "65535"},
    {-1, 16, "FFFF"},
    {255, 16, "FF"},
    {255, 2, "11111111"},
    {65535, 10, "65535"},
    {65536, 10, "0"},
    {90000, 10, "24464"},
    {-32768, 16, "8000"},
    {3.99L, 10, "3"},
    {-3.99L, 10, "65533"},
    {4294967295.0L, 16, "FFFF"},
    {-2147483648.0L, 16, "0"},
    // Beyond 64 bits: the true low bits of the truncated value.
    {9223372036854775808.0L + 65541.0L, 16, "5"},
    {-9223372036854775808.0L - 65538.0L, 10, "65534"},
    {1e30L, 16, "0"},
    {std::numeric_limits<long double>::max(), 16, "0"},
    {std::numeric_limits<long double>::quiet_NaN(), 16, "0"},
    {HUGE_VALL, 10, "0"},
};

INSTANTIATE_TEST_SUITE_P(Patterns, WritesPattern, ::testing::ValuesIn(patterns));

struct Typed {
    const char* text;
    int base;
    long double value;
};

void PrintTo(const Typed& t, std::ostream* os) { *os << t.text << " base " << t.base; }

class ReadsTyped : public ::testing::TestWithParam<Typed> {};

TEST_P(ReadsTyped, FoldsTheUpperHalfNegative)
{
    EXPECT_EQ(ParseInteger(GetParam().text, GetParam().base), GetParam().value);
}

// Texts of 32768 and above stand for the value minus 65536, which makes reading the counterpart of
// IntegerText: 65535 gives -1 in whatever base it is typed.
const Typed typed[] = {
    {"0", 2, 0},          {"1010", 2, 10},      {"1111111111111111", 2, -1}, {"777", 8, 511},
    {"177777", 8, -1},    {"32767", 10, 32767}, {"32768", 10, -32768},       {"65535", 10, -1},
    {"7FFF", 16, 32767},  {"8000", 16, -32768}, {"FFFF", 16, -1},            {"ABCD", 16, 0xABCD - 65536},
    {"", 10, 0},
};

INSTANTIATE_TEST_SUITE_P(Texts, ReadsTyped, ::testing::ValuesIn(typed));

TEST(ToInt32, TakesTheLow32BitsOfTheTruncation)
{
    EXPECT_EQ(ToInt32(2.9L), 2);
    EXPECT_EQ(ToInt32(-2.9L), -2);
    // 2^31 wraps to the smallest int. It is written as a difference because 2147483648 is no int
    // literal, and negating it would give a wider type.
    EXPECT_EQ(ToInt32(2147483648.0L), -2147483647 - 1);
    EXPECT_EQ(ToInt32(4294967296.0L + 7), 7);
    EXPECT_EQ(ToInt32(-4294967296.0L - 7), -7);
    EXPECT_EQ(ToInt32(std::numeric_limits<long double>::quiet_NaN()), 0);
    EXPECT_EQ(ToInt32(-HUGE_VALL), 0);
}

} // namespace
