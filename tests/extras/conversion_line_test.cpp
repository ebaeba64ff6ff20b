// The conversions file's line rules: name, rest and factor of single line pieces.
#include "calc/extras/conversion_line.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// The texts are std::string because some pieces hold a NUL, which a plain character pointer would
// take for the end. The label becomes the test's name, so it must be unique and made of letters
// and digits.
struct SplitCase {
    const char* label;
    std::string piece;
    std::string name;
    std::string rest;
    // Tells whether a comma ended the name. Leading commas are skipped and do not count, so ",,,"
    // expects false.
    bool hasComma;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, NameAndRest) {
    const SplitCase& c = GetParam();
    const ConversionLine line = ParseConversionLine(c.piece);
    EXPECT_EQ(line.name, c.name);
    EXPECT_EQ(line.rest, c.rest);
    EXPECT_EQ(line.hasComma, c.hasComma);
}

// From ",,,Feet to m,0.3048,exact" the parser skips three commas, takes the name up to the next
// one and leaves later commas in the rest. Cutting a name of 60 characters to 47 does not move the
// rest, which still starts after the comma.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitTest,
    ::testing::Values(
        SplitCase{"Plain", "Inches to cm,  2.54 cm per inch\n", "Inches to cm", "  2.54 cm per inch\n", true},
        SplitCase{"LeadingCommas", ",,,Feet to m,0.3048,exact\n", "Feet to m", "0.3048,exact\n", true},
        SplitCase{"NoComma", "Just a name\n", "Just a name\n", "", false},
        SplitCase{"EmptyLine", "\n", "\n", "", false},
        SplitCase{"NoFinalLineFeed", "Last,3", "Last", "3", true},
        SplitCase{"OnlyCommas", ",,,", "", "", false},
        SplitCase{"CommasThenLineFeed", ",,\n", "\n", "", false},
        SplitCase{"EmptyNameAfterComma", ",", "", "", false},
        SplitCase{"BlanksCount", " a b ,1", " a b ", "1", true},
        SplitCase{"NulEndsThePiece", "Na\0me,2\n"s, "Na", "", false},
        SplitCase{"NulInRest", "Name,2.5\0junk\n"s, "Name", "2.5", true},
        SplitCase{"NameCutTo47", std::string(60, 'x') + ",1\n", std::string(47, 'x'), "1\n", true},
        SplitCase{"HighBytesKept", "Square feet to m\xB2,0.0929\n", "Square feet to m\xB2", "0.0929\n", true}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.label); });

struct FactorCase {
    const char* label;
    const char* rest;
    long double factor;
};

class FactorTest : public ::testing::TestWithParam<FactorCase> {};

TEST_P(FactorTest, LongestLeadingDecimalNumber) {
    const FactorCase& c = GetParam();
    // The comparison is exact, so the parser has to round to the same long double as the compiler
    // does for the literal.
    EXPECT_EQ(ConversionFactor(c.rest), c.factor) << c.rest;
}

// An exponent without digits is given back, so "5e+x" is 5, and "0x10" stops at the x and is 0. A
// text without a number is 0 as well, so the factor alone does not tell the two apart. Overflow
// keeps its sign as an infinity.
INSTANTIATE_TEST_SUITE_P(
    Numbers, FactorTest,
    ::testing::Values(
        FactorCase{"BlanksThenNumber", "  2.54 cm per inch\n", 2.54L},
        FactorCase{"TabsAndLineFeeds", "\t\n 7", 7.0L},
        FactorCase{"Negative", "-1.5e2 remark", -150.0L},
        FactorCase{"PlusSign", "+3", 3.0L},
        FactorCase{"ExponentWithSign", "1E-3x", 0.001L},
        FactorCase{"ExponentWithoutDigits", "5e", 5.0L},
        FactorCase{"ExponentSignWithoutDigits", "5e+x", 5.0L},
        FactorCase{"TrailingPoint", "12.", 12.0L},
        FactorCase{"LeadingPoint", ".5", 0.5L},
        FactorCase{"PointAlone", ".", 0.0L},
        FactorCase{"SignAlone", "-", 0.0L},
        FactorCase{"Words", "about 3", 0.0L},
        FactorCase{"Empty", "", 0.0L},
        FactorCase{"HexIsNoDecimal", "0x10", 0.0L},
        FactorCase{"InfinityIsNoNumber", "inf", 0.0L},
        FactorCase{"NanIsNoNumber", "nan", 0.0L},
        FactorCase{"CommaEndsTheNumber", "1,5", 1.0L},
        FactorCase{"Overflow", "1e99999", std::numeric_limits<long double>::infinity()},
        FactorCase{"NegativeOverflow", "-1e99999", -std::numeric_limits<long double>::infinity()},
        FactorCase{"Underflow", "1e-99999", 0.0L}),
    [](const ::testing::TestParamInfo<FactorCase>& info) { return std::string(info.param.label); });

// The factor is read at 80-bit precision, not through a double.
TEST(ConversionFactor, KeepsExtendedPrecision) {
    // 0.1 has no exact binary form, so its nearest long double differs from its nearest double.
    // The second check needs a long double that is wider than double.
    EXPECT_EQ(ConversionFactor("0.1"), 0.1L);
    EXPECT_NE(ConversionFactor("0.1"), static_cast<long double>(0.1));
}

} // namespace
