// The progress dialog's open count and the pixels of the "PRO" bar and "stext" lines.
#include "setup_fixture.h"

#include "install/progress.h"
#include "platform/user/accessible.h"

#include <cstdlib>
#include <string>

namespace {

// Drives the progress bar and status line as real windows, then reads back their pixels, window
// data and accessible text. ProgressBar tests register the window classes and create a bar without
// a dialog, so range, position and colours can be set directly. The dialog tests go through
// InitSetup and OpenProgressDialog instead, and check that openings and closings are counted.
// Values reach the bar as messages, and the Set helper runs the queue before a test looks at
// pixels.
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class ProgressBar : public SetupFixture {
protected:
    // Each test calls this first, not SetUp, because the two-colour choice is made when the
    // classes are registered. The bar is 102 by 17 with a one-pixel frame, leaving columns 1 to
    // 100 and rows 1 to 15 inside.
    void Make(bool twoColour)
    {
        ASSERT_TRUE(RegisterProgressClasses(nullptr, nullptr, twoColour));
        parent = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        bar = CreateWindow("PRO", "", WS_CHILD | WS_VISIBLE, 0, 0, 102, 17, parent, ControlId(401), nullptr, nullptr);
        ASSERT_NE(bar, nullptr);
        TestRunQueue();
    }
    void TearDown() override
    {
        // Windows must go before their classes, since UnregisterClass fails while a window of the
        // class exists. Destroying the parent takes its children along, and the next test can then
        // register with other colours.
        if (parent)
            DestroyWindow(parent);
        UnregisterClass("PRO", nullptr);
        UnregisterClass("stext", nullptr);
        SetupFixture::TearDown();
    }
    void Set(std::uint32_t range, std::uint32_t position)
    {
        SendMessage(bar, PRO_SETRANGE, 0, LPARAM(range));
        SendMessage(bar, PRO_SETPOS, 0, LPARAM(position));
        TestRunQueue();
    }
    // Every inner pixel of column x has this colour (columns away from the text).
    bool ColumnIs(int x, COLORREF colour)
    {
        for (int y = 1; y < 16; ++y)
            if (TestGetPixel(bar, x, y) != colour)
                return false;
        return true;
    }
    // Looks at columns fromX up to but not including toX, inside the frame.
    bool AnyIn(int fromX, int toX, COLORREF colour)
    {
        for (int x = fromX; x < toX; ++x)
            for (int y = 1; y < 16; ++y)
                if (TestGetPixel(bar, x, y) == colour)
                    return true;
        return false;
    }
    HWND parent = nullptr;
    HWND bar = nullptr;
};

struct BarCase {
    // Becomes part of the test name, so it may hold only letters, digits and underscores.
    const char* name;
    std::uint32_t range, position;
    // First column right of the fill: 1 means nothing is filled, and a third gives 34, so column
    // 33 is the last blue one.
    int fillEdge; // inner right is 101
};

class ProgressBarFill : public ProgressBar, public testing::WithParamInterface<BarCase> {};

TEST_P(ProgressBarFill, FillsUpToTheEdgeWithTheFrameAround)
{
    Make(false);
    Set(GetParam().range, GetParam().position);
    EXPECT_EQ(TestGetPixel(bar, 0, 0), kBlack);
    EXPECT_EQ(TestGetPixel(bar, 101, 16), kBlack);
    EXPECT_EQ(TestGetPixel(bar, 50, 0), kBlack);
    // Columns 2 and 99 are clear of the percentage text.
    const int edge = GetParam().fillEdge;
    EXPECT_TRUE(ColumnIs(2, edge > 2 ? kBlue : kWhite));
    EXPECT_TRUE(ColumnIs(99, edge > 99 ? kBlue : kWhite));
    // Only a partly filled bar has an edge to examine; the empty and full cases are settled by
    // columns 2 and 99.
    if (edge > 1 && edge < 101) {
        // The last filled column may cross the percentage text, so white in it is accepted too.
        EXPECT_TRUE(ColumnIs(edge - 1, kBlue) || AnyIn(edge - 1, edge, kWhite));
        EXPECT_FALSE(AnyIn(1, std::min(edge, 30), kWhite));
    }
}

// A position above the range, 50 of 10, draws as full, and a range of zero draws as empty.
INSTANTIATE_TEST_SUITE_P(Cases, ProgressBarFill,
                         testing::Values(BarCase{"Zero", 100, 0, 1}, BarCase{"Third", 3, 1, 34},
                                         BarCase{"Full", 100, 100, 102}, BarCase{"AboveRange", 10, 50, 102},
                                         BarCase{"RangeZero", 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressBar, PercentageIsWhiteOnTheFillAndBlueOnTheRest)
{
    Make(false);
    Set(2, 1); // 50 %: the edge at 51 runs through the text
    EXPECT_TRUE(AnyIn(30, 51, kWhite));
    EXPECT_TRUE(AnyIn(51, 75, kBlue));
    Set(100, 0); // "  0%": all of it on the empty part
    EXPECT_TRUE(AnyIn(30, 75, kBlue));
    EXPECT_TRUE(ColumnIs(10, kWhite));
    Set(100, 100);
    EXPECT_TRUE(AnyIn(30, 75, kWhite));
    EXPECT_TRUE(ColumnIs(95, kBlue));
}

TEST_F(ProgressBar, TwoColourScreensFillInBlack)
{
    Make(true);
    Set(100, 100);
    EXPECT_TRUE(ColumnIs(10, kBlack));
    EXPECT_TRUE(AnyIn(30, 75, kWhite));
}

TEST_F(ProgressBar, DeltaAddsWithoutLimitAndNewBarsStartAtRange100)
{
    Make(false);
    // Offset 0 of the window data holds the range and offset 4 the position.
    EXPECT_EQ(GetWindowLong(bar, 0), 100);
    EXPECT_EQ(GetWindowLong(bar, 4), 0);
    SendMessage(bar, PRO_DELTAPOS, 0, 150);
    SendMessage(bar, PRO_DELTAPOS, 0, 150);
    // The stored position is not clamped, 150 + 150 stays 300; only the drawing stops at the full
    // width.
    EXPECT_EQ(GetWindowLong(bar, 4), 300);
    TestRunQueue();
    EXPECT_TRUE(ColumnIs(95, kBlue));
}

TEST_F(SetupFixture, ProgressDialogCountsItsOpeningsAndResetsTheBar)
{
    ASSERT_TRUE(InitSetup(nullptr, nullptr));
    HWND dialog = OpenProgressDialog(::Setup().mainWindow, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(Text(dialog, 4001), "");
    // The percent signs are in the argument, not the format, so they must appear literally.
    EXPECT_TRUE(SetProgressText(4001, "%s", "50% of \"%s\""));
    EXPECT_EQ(Text(dialog, 4001), "50% of \"%s\"");
    // Moves the bar off zero, so that the reset on the second opening can be seen.
    EXPECT_TRUE(SetProgressPos(70));
    HWND bar = GetDlgItem(dialog, IDC_PROGRESS_BAR);
    EXPECT_EQ(GetWindowLong(bar, 4), 70);

    // A second opening returns the same window and keeps its text, but puts the bar back to
    // position 0 of 100.
    EXPECT_EQ(OpenProgressDialog(::Setup().mainWindow, 0), dialog);
    EXPECT_EQ(Text(dialog, 4001), "50% of \"%s\"");
    EXPECT_EQ(GetWindowLong(bar, 4), 0);
    EXPECT_EQ(GetWindowLong(bar, 0), 100);

    // Two openings need two closings: the first leaves the window alive, the second destroys it.
    // After that the setters return false.
    CloseProgressDialog();
    EXPECT_TRUE(IsWindow(dialog));
    CloseProgressDialog();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(ProgressDialogWindow(), nullptr);
    EXPECT_FALSE(SetProgressText(4001, "%s", "gone"));
    EXPECT_FALSE(SetProgressRange(5));
}

// A screen reader reads the bar's percentage and the status line's text, which both paint
// themselves.
TEST_F(ProgressBar, ScreenReadersReadThePercentage)
{
    Make(false);
    auto readout = [&](HWND window) {
        char text[64] = {};
        GetWindowReadoutText(window, text, sizeof text);
        return std::string(text);
    };
    EXPECT_EQ(readout(bar), "0%");
    Set(200, 50);
    EXPECT_EQ(readout(bar), "25%");
    // 50 + 500 = 550 of 200 would be 275 %, but the readout stops at 100 %.
    SendMessage(bar, PRO_DELTAPOS, 0, 500);
    EXPECT_EQ(readout(bar), "100%");
    HWND line = CreateWindow("stext", "Copying", WS_CHILD | WS_VISIBLE, 0, 20, 150, 12, parent, nullptr, nullptr, nullptr);
    EXPECT_EQ(readout(line), "Copying");
    SetWindowText(line, "VELDRAM.EXE");
    EXPECT_EQ(readout(line), "VELDRAM.EXE");
}

TEST_F(SetupFixture, StatusLinePaintsItsTextOnTheWindowColour)
{
    ASSERT_TRUE(InitSetup(nullptr, nullptr));
    HWND dialog = OpenProgressDialog(::Setup().mainWindow, 0);
    HWND line = GetDlgItem(dialog, 4001);
    RECT client;
    GetClientRect(line, &client);
    SetWindowText(line, "WWWWWWWW");
    // Ink: a pixel at least three quarters of the way from the window colour to the text
    // colour (the letters' edges are antialiased, their strokes need not cover a whole pixel).
    auto distance = [](COLORREF a, COLORREF b) {
        return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
               std::abs(GetBValue(a) - GetBValue(b));
    };
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT), window = GetSysColor(COLOR_WINDOW);
    bool ink = false;
    // Searches the first 40 columns and stops at the first ink. With black text on white the full
    // distance is 765, so a pixel counts when it is within 191 of black.
    for (int x = 0; x < 40 && !ink; ++x)
        for (int y = 0; y < client.bottom && !ink; ++y)
            ink = 4 * distance(TestGetPixel(line, x, y), text) <= distance(window, text);
    EXPECT_TRUE(ink);
    // The bottom right corner lies beyond the short text, so it shows the plain background.
    EXPECT_EQ(TestGetPixel(line, client.right - 1, client.bottom - 1), GetSysColor(COLOR_WINDOW));
}

} // namespace
