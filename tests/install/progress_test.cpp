// The bar's numbers and the progress operations.
#include "install/progress.h"

#include "tests/install/test_shell.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the bar's arithmetic without any window, then the progress operations against a TestShell
// that records range, position and text lines. ApplyBarMessage stores what it is given without a
// cap, and LayoutProgressBar turns the stored numbers into a fill edge and a percentage. Limits
// such as a position above the range are therefore handled in the layout alone.
struct BarCase {
    const char* name;
    std::uint32_t range;
    std::uint32_t position;
    int innerRight;
    int fillEdge;
    const char* text;
};

class Bar : public testing::TestWithParam<BarCase> {};

TEST_P(Bar, Layout)
{
    const BarCase& c = GetParam();
    const ProgressBarLayout layout = LayoutProgressBar({c.range, c.position}, c.innerRight);
    EXPECT_EQ(layout.fillEdge, c.fillEdge);
    EXPECT_STREQ(layout.text, c.text);
}

// The edge is 1 plus innerRight * position / range, rounded down: position 1 of 3 on a width of
// 268 gives 1 + 89 = 90. The percentage is rounded down too, so the largest position below a full
// range still shows 99%. A range of 0 counts as 1, which makes position 1 a full bar.
INSTANTIATE_TEST_SUITE_P(
    Cases, Bar,
    testing::Values(BarCase{"Start", 100, 0, 268, 1, "  0%"},
                    BarCase{"Half", 100, 50, 268, 135, " 50%"},
                    BarCase{"Full", 100, 100, 268, 269, "100%"},
                    BarCase{"ThirdTruncates", 3, 1, 268, 90, " 33%"},
                    BarCase{"RangeZeroCountsAsOne", 0, 0, 268, 1, "  0%"},
                    BarCase{"RangeZeroPositionOne", 0, 1, 268, 269, "100%"},
                    BarCase{"PositionAboveRangeIsFull", 1000, 5000, 268, 269, "100%"},
                    // Past 42,949,672 the percentage no longer fits 32 bits; the bar stays right.
                    BarCase{"LargeBytes", 200000000, 100000000, 268, 135, " 50%"},
                    BarCase{"LargestNumbers", 0xFFFFFFFFu, 0xFFFFFFFEu, 268, 268, " 99%"},
                    BarCase{"ZeroWidth", 100, 50, 0, 1, " 50%"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BarMessages, SetAndAdvance)
{
    ProgressBarValues bar;
    EXPECT_EQ(bar.range, 100u);
    EXPECT_EQ(bar.position, 0u);
    EXPECT_TRUE(ApplyBarMessage(bar, PRO_SETRANGE, 300));
    EXPECT_TRUE(ApplyBarMessage(bar, PRO_SETPOS, 10));
    EXPECT_TRUE(ApplyBarMessage(bar, PRO_DELTAPOS, 500));
    EXPECT_EQ(bar.range, 300u);
    EXPECT_EQ(bar.position, 510u);  // no limit: only the painting caps it
    // A message that is not one of the bar's own is reported as not handled.
    EXPECT_FALSE(ApplyBarMessage(bar, 0x0400 + 12, 1));
    EXPECT_EQ(PRO_SETRANGE - 0x0400, 0u);
    EXPECT_EQ(PRO_SETPOS - 0x0400, 4u);
}

// No TestShell exists in this test, so there is no dialog to reach and the operations say so by
// returning false.
TEST(ProgressOperations, FalseWithoutADialog)
{
    EXPECT_FALSE(SetProgressText(4001, "%s", "x"));
    EXPECT_FALSE(SetProgressRange(5));
    EXPECT_FALSE(AdvanceProgress(1));
}

TEST(ProgressOperations, ReachTheDialog)
{
    TestShell shell;
    EXPECT_TRUE(SetProgressRange(1000));
    EXPECT_TRUE(SetProgressPos(10));
    EXPECT_TRUE(AdvanceProgress(15));
    EXPECT_EQ(shell.bar.range, 1000u);
    EXPECT_EQ(shell.bar.position, 25u);
    // A setup text with a percent sign is a value, never a format.
    EXPECT_TRUE(SetProgressText(4002, "Copying %s", "100% pure"));
    EXPECT_EQ(shell.lines[4002], "Copying 100% pure");
    const std::string longText(300, 'x');
    EXPECT_TRUE(SetProgressText(4003, "%s", longText.c_str()));
    // A text that is too long is cut to 199 characters and still counts as shown.
    EXPECT_EQ(shell.lines[4003], std::string(199, 'x'));
}

} // namespace
