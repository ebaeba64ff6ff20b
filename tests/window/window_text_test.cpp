// The main window's text rules: clipboard texts, message clean-up.
#include "calc/window/window_text.h"

#include "calc/engine/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

// `name` becomes part of the test's name, so it must be unique in the table and hold only letters,
// digits and underscores. `decimals` shapes the scientific and engineering rows; the integer rows
// give 4 and show no decimals.
struct CopyCase {
    const char* name;
    long double value;
    std::uint8_t mode;
    int decimals;
    const char* text;
};

// The rows sit on the edges of the rules. Scientific mode still writes 1e18 and 0.00001 without an
// exponent, the latter as 0.0000 at four decimals, but gives 2e18 and 0.000005 one. Integer modes
// cut the fraction and keep the low 16 bits, which decimal reads as signed: 40000 - 65536 =
// -25536, and 90000 - 65536 = 24464.
const CopyCase kCopyCases[] = {
    {"ScientificPi", 3.14159265358979323846L, MODE_SCIENTIFIC, 4, "3.1416"},
    {"ScientificZero", 0, MODE_SCIENTIFIC, 4, "0.0000"},
    {"ScientificNegative", -42, MODE_SCIENTIFIC, 2, "-42.00"},
    {"ScientificNoDecimals", 2.75L, MODE_SCIENTIFIC, 0, "3"},
    {"ScientificTopOfFixedRange", 1e18L, MODE_SCIENTIFIC, 4, "1000000000000000000.0000"},
    {"ScientificLarge", 2e18L, MODE_SCIENTIFIC, 4, "2.0000e18"},
    {"ScientificSmall", 0.000005L, MODE_SCIENTIFIC, 4, "5.0000e-6"},
    {"ScientificLowerFixedLimit", 0.00001L, MODE_SCIENTIFIC, 4, "0.0000"},
    {"EngineeringThousands", 1500, MODE_ENGINEERING, 4, "1.5000e3"},
    {"EngineeringEight", 8, MODE_ENGINEERING, 4, "0.8000e1"},
    {"EngineeringZero", 0, MODE_ENGINEERING, 4, "0.0000e0"},
    {"Decimal200", 200, MODE_DECIMAL, 4, "200"},
    {"DecimalMinusOne", -1, MODE_DECIMAL, 4, "-1"},
    {"DecimalTruncates", 7.9L, MODE_DECIMAL, 4, "7"},
    {"DecimalTruncatesTowardZero", -7.9L, MODE_DECIMAL, 4, "-7"},
    {"DecimalLow16BitsSigned", 40000, MODE_DECIMAL, 4, "-25536"},
    {"DecimalWraps", 90000, MODE_DECIMAL, 4, "24464"},
    {"Hex255", 255, MODE_HEX, 4, "ff"},
    {"HexMinusOne", -1, MODE_HEX, 4, "ffff"},
    {"OctalEight", 8, MODE_OCTAL, 4, "10"},
    {"BinaryMinusOne", -1, MODE_BINARY, 4, "1111111111111111"},
    {"BinaryZero", 0, MODE_BINARY, 4, "0"},
    {"BinaryFive", 5, MODE_BINARY, 4, "101"},
    {"HexHuge", 1e30L, MODE_HEX, 4, "0"},
    {"HexInfinity", INFINITY, MODE_HEX, 4, "0"},
};

// GoogleTest finds this overload by argument type and prints the case's name in its reports
// instead of the raw bytes of the struct.
void PrintTo(const CopyCase& c, std::ostream* os)
{
    *os << c.name;
}

class FormatCopyTextTest : public testing::TestWithParam<CopyCase> {};

TEST_P(FormatCopyTextTest, Text)
{
    const CopyCase& c = GetParam();
    EXPECT_EQ(FormatCopyText(c.value, c.mode, c.decimals), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatCopyTextTest, testing::ValuesIn(kCopyCases),
                         [](const testing::TestParamInfo<CopyCase>& info) { return info.param.name; });

// A lone carriage return or line feed goes as well as a pair, and the rest moves up:
// "\nab\rc\r\n\nd" becomes "abcd". Text made only of breaks ends up empty.
TEST(StripLineBreaks, RemovesEveryBreakAndClosesTheGaps)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"", ""}, {"hello", "hello"}, {"hello\r\n", "hello"}, {"\nab\rc\r\n\nd", "abcd"}, {"\r\n", ""},
    };
    for (const Case& c : cases) {
        char buffer[32];
        // The function edits its argument in place, so each literal is first copied into a
        // writable buffer.
        std::snprintf(buffer, sizeof buffer, "%s", c.in);
        StripLineBreaks(buffer);
        EXPECT_STREQ(buffer, c.out);
    }
}

} // namespace
