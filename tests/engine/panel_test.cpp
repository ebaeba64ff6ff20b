// What the engine draws where, in which colour and in which order.
#include "engine_fixture.h"

namespace {

// Checks the drawing calls that the engine makes on a recording context instead of a screen.
// Boxes, lines and texts are kept in lists of their own, while dc.order keeps the sequence across
// them as letters: R for a box, L for a line and T for a text. Those letters have nothing to do
// with the constants L, T and R, which are edges of the display rectangle. A test presses keys or
// calls a drawing function, then compares positions, colours and order, often after emptying the
// record so that earlier drawing does not count.
constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF GREEN = RGB(0, 255, 0);
constexpr int L = TEST_RECT.left, T = TEST_RECT.top, R = TEST_RECT.right, B = TEST_RECT.bottom;
constexpr int CW = TEST_CHAR_WIDTH;

// Takes a pointer so that a failed Find can be passed straight in; the null check then ends this
// helper, not the calling test. Of the alignment, just the TA_RIGHT bit is compared, so TA_LEFT
// means that this bit must be clear.
void ExpectText(const RecordingContext::Text* t, int x, int y, UINT align, COLORREF color)
{
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x, x);
    EXPECT_EQ(t->y, y);
    EXPECT_EQ(t->align & TA_RIGHT, align & TA_RIGHT);
    EXPECT_EQ(t->color, color);
    EXPECT_EQ(t->background, BLACK);
    EXPECT_EQ(t->bkMode, OPAQUE);
}

void ExpectBlackBox(const RecordingContext::Box& b, int left, int top, int right, int bottom)
{
    EXPECT_EQ(b.left, left);
    EXPECT_EQ(b.top, top);
    EXPECT_EQ(b.right, right);
    EXPECT_EQ(b.bottom, bottom);
    EXPECT_EQ(b.fill, BLACK);
    EXPECT_EQ(b.outline, BLACK);
}

TEST_F(EngineTest, ShowValueClearsThenDrawsValueMemoryAndParentheses)
{
    ShowValue(2);
    // The memory and parenthesis indicators are drawn even when neither is in use, in black on
    // black.
    EXPECT_EQ(dc.order, "RTTT");
    ExpectBlackBox(dc.boxes[0], L, T, R, B);
    ExpectText(&dc.texts[0], R - 3 * CW, T + 4, TA_RIGHT, GREEN);
    EXPECT_EQ(dc.texts[0].text, "2.0000");
    EXPECT_EQ(dc.texts[1].text, "m");
    EXPECT_EQ(dc.texts[2].text, "(00");
}

TEST_F(EngineTest, ParenthesisIndicatorIsBlackAtZeroAndGreyWhenOpen)
{
    ShowValue(0);
    ExpectText(dc.Find("(00"), L + 2, T + 4, TA_LEFT, BLACK);
    Press("(");
    ExpectText(dc.Find("(01"), L + 2, T + 4, TA_LEFT, RGB(100, 100, 100));
    Press(")");
    // Closing the parenthesis redraws the text in black. With the opaque background this wipes out
    // the grey "(01" that stood there.
    ExpectText(dc.Find("(00"), L + 2, T + 4, TA_LEFT, BLACK);
}

TEST_F(EngineTest, MemoryIndicatorStandsBehindTheWidestParenthesisText)
{
    Press("0 m+");
    // "(88" measures 24 pixels in the recording context.
    ExpectText(dc.Find("m"), L + 3 + 24, T + 4, TA_LEFT, RGB(180, 180, 180));
    Press("mc");
    ExpectText(dc.Find("m"), L + 3 + 24, T + 4, TA_LEFT, BLACK);
}

TEST_F(EngineTest, EngineeringValueWithItsRaisedExponent)
{
    Press("eng 1500 =");
    ExpectText(dc.Find("1.5"), R - 3 * CW, T + 4, TA_RIGHT, GREEN);
    ExpectText(dc.Find(" 03"), R - 4, T + 1, TA_RIGHT, RGB(200, 200, 200));
    EXPECT_NE(dc.order.find("RTRTTT"), std::string::npos); // value, strip, exponent, indicators
    // Alignment is a setting of the context that outlasts the call. If right alignment stayed on,
    // later text placed by its left edge would land too far left.
    EXPECT_EQ(dc.textAlign & TA_RIGHT, 0u);
}

TEST_F(EngineTest, NegativeExponentIsDrawnWithItsSign)
{
    // Four decimals would show this value as 0.0000, so it is shown as 5 with the exponent -06.
    ShowValue(0.000005L);
    ASSERT_NE(dc.Find("-06"), nullptr);
}

TEST_F(EngineTest, TypedTextStandsOneCellFurtherLeft)
{
    Press("1 2");
    ExpectText(dc.Find("12."), R - 4 * CW, T + 4, TA_RIGHT, GREEN);
}

TEST_F(EngineTest, IntegerModesDrawAtTheRightEdge)
{
    Press("hex f");
    ExpectText(dc.Find("F"), R - 2, T + 4, TA_RIGHT, GREEN);
    Press("+");
    // Removes the drawing of the first number, leaving that of the sum: F + 1 is 10 in
    // hexadecimal.
    dc.Clear();
    Press("1 =");
    ExpectText(dc.Find("10"), R - 2, T + 4, TA_RIGHT, GREEN);
}

TEST_F(EngineTest, NewNumberClearsTheDisplayAndTheExponentStrip)
{
    Press("2 + 3 =");
    dc.Clear();
    Press("7");
    ASSERT_GE(dc.boxes.size(), 2u);
    ExpectBlackBox(dc.boxes[0], L, T, R, B);
    ExpectBlackBox(dc.boxes[1], R - 3 * CW - 4, T + 1, R - 4, T + 7);
    EXPECT_EQ(dc.order, "RRRTTT"); // then the entry's own clear, text and indicators
}

TEST_F(EngineTest, ErrorIsRedAndRightAligned)
{
    Press("5 / 0 =");
    const RecordingContext::Text* e = dc.Find("ERROR");
    ExpectText(e, R - 10, T + 4, TA_RIGHT, RGB(255, 0, 0));
    // A clear and the error text come last, so no indicators are drawn after ERROR.
    EXPECT_EQ(dc.order.substr(dc.order.size() - 2), "RT");
}

TEST_F(EngineTest, AllClearClearsTheIndicatorStripFirst)
{
    Press("( 2");
    dc.Clear();
    Press("AC");
    ASSERT_FALSE(dc.boxes.empty());
    ExpectBlackBox(dc.boxes[0], L + 1, T + 1, R, T + 12);
    ASSERT_NE(dc.Find("0.0000"), nullptr);
}

TEST_F(EngineTest, QuietPanelStillClearsAndShowsErrors)
{
    Engine().paintingEnabled = 0;
    ShowValue(5);
    // The single R is the clear. The text is still formatted, because the engine state must stay
    // right while the panel is quiet.
    EXPECT_EQ(dc.order, "R");
    EXPECT_EQ(Text(), "5.0000");
    Press("( 1 + 2 ) m+");
    EXPECT_TRUE(dc.texts.empty());
    ShowError();
    ASSERT_NE(dc.Find("ERROR"), nullptr);
}

// While a macro keeps the panel quiet, a clear of a panel that the last clear left black draws
// nothing; anything drawn there since, or painting turned on, makes the next clear draw again.
TEST_F(EngineTest, QuietClearOfABlackPanelDrawsNothing)
{
    const struct {
        const char* name;
        void (*between)();
        bool clearDrawn;
    } cases[] = {
        {"nothing", [] {}, false},
        {"the exponent strip cleared", [] { ClearExponentStrip(); }, false},
        {"the indicator strip cleared", [] { ClearIndicatorStrip(); }, false},
        {"an error", [] { ShowError(); }, true},
        {"a repaint", [] { RepaintPanel(); }, true},
        {"the exponent drawn by a repaint", [] { DrawExponent(true); }, true},
        {"painting on and a value", [] {
             Engine().paintingEnabled = 1;
             ShowValue(2);
             Engine().paintingEnabled = 0;
         }, true},
        {"a clear with painting on", [] {
             Engine().paintingEnabled = 1;
             ClearDisplay();
             Engine().paintingEnabled = 0;
         }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one engine, and the error case leaves this flag set for the next round.
        Engine().errorFlag = 0;
        Engine().paintingEnabled = 0;
        // Sets the starting point of each case: a panel left black by a clear made while painting
        // was off.
        ClearDisplay();
        c.between();
        // Empties the record but does not touch what the engine remembers about the panel, which
        // is what the next call depends on.
        dc.Clear();
        ShowValue(5);
        EXPECT_EQ(dc.order, c.clearDrawn ? "R" : "");
        EXPECT_EQ(Text(), "5.0000");
    }
}

TEST_F(EngineTest, RepaintDrawsFrameThenDisplay)
{
    Press("eng 1500 =");
    dc.Clear();
    RepaintPanel();
    ASSERT_GE(dc.boxes.size(), 2u);
    const RecordingContext::Box& frame = dc.boxes[0];
    EXPECT_EQ(frame.left, 10);
    EXPECT_EQ(frame.top, 7);
    EXPECT_EQ(frame.right, 318);
    EXPECT_EQ(frame.bottom, 64);
    EXPECT_EQ(frame.fill, RGB(192, 192, 192));
    EXPECT_EQ(frame.outline, BLACK);
    // The sunken edge: white along the bottom and right, dark grey along the top and left.
    const struct {
        POINT from, to;
        COLORREF color;
    } edge[] = {
        {{317, 8}, {317, 63}, RGB(255, 255, 255)},
        {{317, 63}, {10, 63}, RGB(255, 255, 255)},
        {{10, 63}, {10, 7}, RGB(90, 90, 90)},
        {{10, 7}, {318, 7}, RGB(90, 90, 90)},
    };
    ASSERT_EQ(dc.lines.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(dc.lines[i].from.x, edge[i].from.x) << i;
        EXPECT_EQ(dc.lines[i].from.y, edge[i].from.y) << i;
        EXPECT_EQ(dc.lines[i].to.x, edge[i].to.x) << i;
        EXPECT_EQ(dc.lines[i].to.y, edge[i].to.y) << i;
        EXPECT_EQ(dc.lines[i].color, edge[i].color) << i;
    }
    EXPECT_EQ(dc.order.substr(0, 6), "RLLLLR");
    ExpectBlackBox(dc.boxes[1], L, T, R, B);
    // The repaint puts the value at the typed text's position, one cell left of where the = key
    // drew it.
    ExpectText(dc.Find("1.5"), R - 4 * CW, T + 4, TA_RIGHT, GREEN);
    ASSERT_NE(dc.Find(" 03"), nullptr);
    EXPECT_EQ(dc.Find("m"), nullptr); // the indicators wait for the next engine step
}

TEST_F(EngineTest, RepaintInTheErrorStateShowsError)
{
    // The 7 typed after the failure is in the entry text, but the error flag takes precedence in a
    // repaint.
    Press("5 / 0 = 7");
    dc.Clear();
    RepaintPanel();
    ASSERT_NE(dc.Find("ERROR"), nullptr);
    EXPECT_EQ(dc.Find("7."), nullptr);
}

TEST_F(EngineTest, RepaintDrawsTheValueAlsoWhileTheMacroKeepsThePanelQuiet)
{
    Press("7");
    Engine().paintingEnabled = 0;
    dc.Clear();
    RepaintPanel();
    ASSERT_NE(dc.Find("7."), nullptr);
}

TEST_F(EngineTest, WindowsDrawingObjectsAreUsed)
{
    // Five different colours, so that two objects swapped in the panel structure show up in the
    // checks below.
    BrushObject black{BS_SOLID, RGB(1, 2, 3)};
    BrushObject grey{BS_SOLID, RGB(4, 5, 6)};
    PenObject white{PS_SOLID, 1, RGB(7, 8, 9)};
    PenObject blackPen{PS_SOLID, 1, RGB(10, 11, 12)};
    PenObject dark{PS_SOLID, 1, RGB(13, 14, 15)};
    Panel() = {&black, &grey, &white, &blackPen, &dark};
    RepaintPanel();
    // The panel holds pointers to the local objects above, so they must be taken out before this
    // test returns.
    Panel() = PanelObjects{};
    EXPECT_EQ(dc.boxes[0].fill, RGB(4, 5, 6));
    EXPECT_EQ(dc.boxes[0].outline, RGB(10, 11, 12));
    EXPECT_EQ(dc.lines[0].color, RGB(7, 8, 9));
    EXPECT_EQ(dc.lines[3].color, RGB(13, 14, 15));
    EXPECT_EQ(dc.boxes[1].fill, RGB(1, 2, 3));
}

TEST_F(EngineTest, NoContextDrawsNothingAndStillComputes)
{
    DisplayContext() = nullptr;
    Press("2 + 3 * 4 = ( m+ 5 / 0 =");
    RepaintPanel();
    EXPECT_TRUE(dc.order.empty());
    EXPECT_EQ(Engine().errorFlag, 1);
    // 2 + 3 * 4 gives 14, and the open parenthesis leaves that value in place for m+ to add.
    EXPECT_EQ(Engine().memory, 14);
}

} // namespace
