// The keypad: captions and enabled states per display mode and during recording, the macro
// keys' own state, and finding a button's key.
#include "calc_fixture.h"
#include "platform/user/qt/window_records.h"
#include "platform/user/tooltips.h"
#include "tests/platform/text_fit.h"

#include <QAccessible>

namespace calc_test {
namespace {

// A grid row by row: each cell its caption (code page 437 bytes), "-" before it when the
// button is disabled.
using Grid = std::vector<std::vector<std::string>>;

// The grids are indexed row first, while Button and Click take the column first: sin is
// kScientific[2][2], but cos is kScientific[2][3] and Button(3, 2). Column 0 holds the macro keys,
// and inp and tst start disabled because nothing is being recorded.
const Grid kScientific = {
    {"A", "mc", "mr", "m+", "m-", "m\x1B\x1A", "rnd", "inv"},
    {"B", "sto", "x\xFD", "\xFB", "^", "1/x", "\xF8'\"", "\xE3"},
    {"C", "rcl", "sin", "cos", "tan", "log", "lnx", "k"},
    {"D", "\x0E", "7", "8", "9", "*", "/", "cnv"},
    {"E", "msg", "4", "5", "6", "+", "-", "fix"},
    {"F", "-inp", "1", "2", "3", "(", ")", "EE"},
    {"G", "-tst", "0", ".", "\xF1", "AC", "C", "="},
};

// A cell with a key of its own in Hex changes its caption, as sin does to a; a cell without one
// keeps the old caption and is disabled, like rnd. What a grid shows therefore depends on the mode
// before it, which the names record.
const Grid kHexAfterScientific = {
    {"A", "mc", "mr", "m+", "m-", "m\x1B\x1A", "-rnd", "-inv"},
    {"B", "sto", "<<", ">>", "and", "or", "xor", "not"},
    {"C", "rcl", "a", "b", "c", "d", "e", "f"},
    {"D", "\x0E", "7", "8", "9", "*", "/", "-cnv"},
    {"E", "msg", "4", "5", "6", "+", "-", "-fix"},
    {"F", "-inp", "1", "2", "3", "(", ")", "-EE"},
    {"G", "-tst", "0", "-.", "\xF1", "AC", "C", "="},
};

// Takes the grid by value, so the base grid stays as it was. Changes are given column first, like
// Button: {3, 2, "-b"} sets grid[2][3]. The grids built with it must be defined below their base,
// since globals of one source file are initialized in order.
Grid With(Grid grid, std::initializer_list<std::tuple<int, int, const char*>> changes)
{
    for (const auto& [column, row, cell] : changes)
        grid[row][column] = cell;
    return grid;
}

// Hexadecimal, then decimal: the letters stay as disabled captions.
const Grid kDecimalAfterHex = With(kHexAfterScientific, {{2, 2, "-a"}, {3, 2, "-b"}, {4, 2, "-c"}, {5, 2, "-d"}, {6, 2, "-e"}, {7, 2, "-f"}});
// Scientific straight to decimal: the functions stay as disabled captions.
const Grid kDecimalAfterScientific =
    With(kHexAfterScientific, {{2, 2, "-sin"}, {3, 2, "-cos"}, {4, 2, "-tan"}, {5, 2, "-log"}, {6, 2, "-lnx"}, {7, 2, "-k"}});
// Starts from the decimal grid and disables the digits 2 to 9, leaving 0 and 1. The captions stay,
// because no other key takes over a digit's cell in Binary.
const Grid kBinaryAfterScientific = With(kDecimalAfterScientific, {{2, 3, "-7"},
                                                                   {3, 3, "-8"},
                                                                   {4, 3, "-9"},
                                                                   {2, 4, "-4"},
                                                                   {3, 4, "-5"},
                                                                   {4, 4, "-6"},
                                                                   {3, 5, "-2"},
                                                                   {4, 5, "-3"}});
const Grid kOctalAfterScientific = With(kDecimalAfterScientific, {{3, 3, "-8"}, {4, 3, "-9"}});
const Grid kScientificRecording = With(kScientific, {{1, 5, "inp"}, {1, 6, "tst"}});

class Keypad : public CalcFixture {
protected:
    void SetUp() override
    {
        CalcFixture::SetUp();
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can rely
        // on the window and its buttons being there.
        ASSERT_EQ(Start(), 1);
    }

    void ExpectGrid(const Grid& expected)
    {
        for (int row = 0; row < KEYPAD_ROWS; ++row) {
            for (int column = 0; column < KEYPAD_COLUMNS; ++column) {
                HWND button = Button(column, row);
                ASSERT_NE(button, nullptr);
                // Builds the cell the way the grids write it: "-" in front when the button is
                // disabled, then the caption. One comparison so checks both, and a failure shows
                // both.
                const std::string actual = (IsWindowEnabled(button) ? "" : "-") + Text(button);
                EXPECT_EQ(actual, expected[row][column]) << "column " << column << ", row " << row;
            }
        }
    }
};

TEST_F(Keypad, FiftySixButtonsInTheirPlaces)
{
    const int captionHeight = GetSystemMetrics(SM_CYCAPTION);
    // Integer arithmetic, so the order counts: multiply first, then divide. With a charHeight of
    // 16, q is 20 and layoutBottom 52; with 17, q is 21, the fraction dropped.
    const int q = Engine().charHeight * 5 / 4;
    const int layoutBottom = 2 * q + 12;
    for (int column = 0; column < KEYPAD_COLUMNS; ++column) {
        for (int row = 0; row < KEYPAD_ROWS; ++row) {
            HWND button = Button(column, row);
            ASSERT_NE(button, nullptr);
            char name[16] = {};
            GetClassName(button, name, sizeof name);
            EXPECT_STREQ(AnsiUpper(name), "BUTTON");
            RECT r;
            GetWindowRect(button, &r);
            POINT p{r.left, r.top};
            ScreenToClient(Main(), &p);
            // Columns are 39 pixels apart and buttons 36 wide, leaving a gap of 3; rows are 24
            // apart and 21 high, with the same gap. The last column starts at 10 + 39 * 7 = 283.
            EXPECT_EQ(p.x, 10 + 39 * column);
            EXPECT_EQ(p.y, 24 * row + captionHeight + layoutBottom - 3);
            EXPECT_EQ(r.right - r.left, 36);
            EXPECT_EQ(r.bottom - r.top, 21);
            EXPECT_EQ(GetWindowFont(button), App().keypadFont);
        }
    }
    const LOGFONT& font = App().keypadFont->logFont;
    EXPECT_EQ(font.lfCharSet, OEM_CHARSET);
    EXPECT_EQ(font.lfPitchAndFamily & 3, FIXED_PITCH);
    EXPECT_EQ(font.lfHeight, 7);
    EXPECT_EQ(font.lfWeight, 300);
    // Every entry of a cell shares its button.
    for (const KeypadEntry* e = KeypadTable; e->modeMask; ++e) {
        EXPECT_EQ(e->button, Button(e->column, e->row));
        // Control ids run down the columns, seven to each: column 1, row 5 is KEYPAD_FIRST_ID +
        // 12. The 56 buttons thus take 56 consecutive ids, from offset 0 to 55.
        EXPECT_EQ(e->controlId, KEYPAD_FIRST_ID + 7 * e->column + e->row);
    }
}

TEST_F(Keypad, TableHasItsEntriesInOrder)
{
    int count = 0;
    while (KeypadTable[count].modeMask)
        ++count;
    EXPECT_EQ(count, KEYPAD_ENTRY_COUNT);
    EXPECT_EQ(KeypadTable[0].keyCode, KEY_INVERSE);
    EXPECT_EQ(KeypadTable[7].keyCode, KEY_MACRO_A);
    EXPECT_EQ(KeypadTable[34].keyCode, 'a');
    EXPECT_EQ(KeypadTable[67].keyCode, KEY_ENTER);
    // At most one entry of a cell is active in any mode.
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            const KeypadEntry& a = KeypadTable[i];
            const KeypadEntry& b = KeypadTable[j];
            if (a.column == b.column && a.row == b.row) {
                // Two entries overlap when they share one of the low six bits of modeMask. A bit
                // above those is masked off, so having it in common does not count.
                EXPECT_EQ(a.modeMask & b.modeMask & 0x3F, 0) << i << " and " << j;
            }
        }
    }
}

TEST_F(Keypad, StartsInScientific)
{
    ExpectGrid(kScientific);
}

TEST_F(Keypad, ScientificToHex)
{
    // The numbers given to Choose are the View menu's commands: 401 Binary, 402 Octal, 403
    // Decimal, 404 Hex, 405 Engineering and 406 Scientific.
    Choose(404);
    ExpectGrid(kHexAfterScientific);
}

TEST_F(Keypad, HexToDecimalKeepsLettersDisabled)
{
    Choose(404);
    Choose(403);
    ExpectGrid(kDecimalAfterHex);
}

TEST_F(Keypad, ScientificToDecimalKeepsFunctionsDisabled)
{
    Choose(403);
    ExpectGrid(kDecimalAfterScientific);
}

TEST_F(Keypad, BinaryAndOctalDigits)
{
    Choose(401);
    ExpectGrid(kBinaryAfterScientific);
    // Goes back through Scientific first, so that the disabled cells show the function captions
    // kOctalAfterScientific expects.
    Choose(406);
    Choose(402);
    ExpectGrid(kOctalAfterScientific);
}

TEST_F(Keypad, EngineeringAndBackToScientific)
{
    Choose(404);
    Choose(405);
    // Floating keys come back; the letters' cells show the functions again.
    ExpectGrid(kScientific);
    Choose(406);
    ExpectGrid(kScientific);
}

TEST_F(Keypad, RecordingEnablesInpAndTst)
{
    Engine().recording = 1;
    // Setting the flag does not touch the buttons by itself; the refresh works out their states
    // again for the current mode.
    RefreshKeypad(Engine().displayMode);
    ExpectGrid(kScientificRecording);
    Engine().recording = 0;
    RefreshKeypad(Engine().displayMode);
    ExpectGrid(kScientific);
}

TEST_F(Keypad, RecordingInHexKeepsInpAndTst)
{
    Engine().recording = 1;
    RefreshKeypad(Engine().displayMode);
    // The mode change refreshes the keypad while the recording is on, and must take the flag into
    // account again instead of falling back to disabled.
    Choose(404);
    EXPECT_TRUE(IsWindowEnabled(Button(1, 5)));
    EXPECT_TRUE(IsWindowEnabled(Button(1, 6)));
}

TEST_F(Keypad, DisabledMacroKeysStayDisabledThroughModeChanges)
{
    for (int key = KEY_MACRO_A; key <= KEY_MACRO_G; ++key)
        EnableKeypadKey(std::uint8_t(key), 0);
    // A mode change works out the states of all the buttons anew. Macro keys act in every mode, so
    // without a state of their own they would come back enabled here.
    Choose(404);
    Choose(406);
    for (int row = 0; row < 7; ++row)
        EXPECT_FALSE(IsWindowEnabled(Button(0, row))) << "row " << row;
    for (int key = KEY_MACRO_A; key <= KEY_MACRO_G; ++key)
        EnableKeypadKey(std::uint8_t(key), 1);
    for (int row = 0; row < 7; ++row)
        EXPECT_TRUE(IsWindowEnabled(Button(0, row))) << "row " << row;
}

TEST_F(Keypad, EnableKeypadKeyIgnoresUnknownCodes)
{
    EnableKeypadKey(200, 0);
    EnableKeypadKey(KEY_MODE_HEX, 0);
    ExpectGrid(kScientific);
}

TEST_F(Keypad, MacroKeyCaptions)
{
    // The first argument counts the macro keys from 0 to 6, and a caption is cut to three
    // characters: "LONGER" becomes "LON". Index 7 is out of range, and the last key must keep its
    // caption.
    SetMacroKeyCaption(0, "Tax");
    SetMacroKeyCaption(6, "LONGER");
    EXPECT_EQ(Text(Button(0, 0)), "Tax");
    EXPECT_EQ(Text(Button(0, 6)), "LON");
    SetMacroKeyCaption(7, "no");
    EXPECT_EQ(Text(Button(0, 6)), "LON");
}

// Each button's tooltip is its caption and its keyboard key, and follows the caption.
TEST_F(Keypad, TooltipsNameTheKeyboardKeys)
{
    auto tip = [&](int column, int row) {
        char text[128] = {};
        GetWindowToolTip(Button(column, row), text, sizeof text);
        return std::string(text);
    };
    // The two texts are what the same button says in Scientific and then in Hex. The swap key
    // reads m<-> because ANSI has no arrows, and inp has its tooltip although the button is
    // disabled.
    struct Case {
        int column, row;
        const char* scientific;
        const char* hex;
    } const cases[] = {
        {2, 2, "sin: key s", "a: key a"},
        {7, 2, "k: key k", "f: key f"},
        {2, 1, "x\xB2: key q", "<<: key <"},
        {1, 0, "mc: key Ctrl+L", "mc: key Ctrl+L"},
        {5, 0, "m<->: key Ctrl+E", "m<->: key Ctrl+E"},
        {1, 3, "beep: key Ctrl+B", "beep: key Ctrl+B"},
        {6, 6, "C: key Delete or Backspace", "C: key Delete or Backspace"},
        {5, 6, "AC: key Escape", "AC: key Escape"},
        {7, 6, "=: key Return or =", "=: key Return or ="},
        {4, 6, "\xB1: key F9", "\xB1: key F9"},
        {0, 0, "A: key Shift+F1", "A: key Shift+F1"},
        {1, 5, "inp: key ?", "inp: key ?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tip(c.column, c.row), c.scientific) << c.column << "," << c.row;
    for (int column = 0; column < KEYPAD_COLUMNS; ++column)
        for (int row = 0; row < KEYPAD_ROWS; ++row)
            EXPECT_NE(tip(column, row).find(": key "), std::string::npos) << column << "," << row;
    Choose(404);
    for (const Case& c : cases)
        EXPECT_EQ(tip(c.column, c.row), c.hex) << c.column << "," << c.row;
    SetMacroKeyCaption(0, "Tax");
    EXPECT_EQ(tip(0, 0), "Tax: key Shift+F1");
}

// What a screen reader finds of a button: a push button with a spoken name and the keyboard
// key that presses it, both following the mode; its press action presses the key.
TEST_F(Keypad, ScreenReadersHearNamesAndKeys)
{
    auto accessible = [&](int column, int row) {
        return QAccessible::queryAccessibleInterface(plat::Find(Button(column, row))->widget);
    };
    auto heard = [&](int column, int row) {
        QAccessibleInterface* a = accessible(column, row);
        const QString press = QAccessibleActionInterface::pressAction();
        // Joins the spoken name and the first keyboard binding with a bar, so one string compares
        // both. value(0) gives an empty string for an empty list, where indexing would go out of
        // bounds.
        return (a->text(QAccessible::Name) + "|" + a->actionInterface()->keyBindingsForAction(press).value(0))
            .toStdString();
    };
    const struct {
        int column, row;
        const char* scientific;
        const char* hex;
    } cases[] = {
        {2, 2, "sine|s", "a|a"},
        {2, 1, "square|q", "shift left|<"},
        {5, 0, "memory swap|Ctrl+E", "memory swap|Ctrl+E"},
        {1, 3, "beep|Ctrl+B", "beep|Ctrl+B"},
        {7, 6, "equals|Return or =", "equals|Return or ="},
        {0, 0, "macro key A|Shift+F1", "macro key A|Shift+F1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(accessible(c.column, c.row)->role(), QAccessible::Button);
        EXPECT_EQ(heard(c.column, c.row), c.scientific) << c.column << "," << c.row;
    }
    Choose(404);
    for (const auto& c : cases)
        EXPECT_EQ(heard(c.column, c.row), c.hex) << c.column << "," << c.row;
    Choose(406);
    // Presses the button the way an assistive tool does, without a mouse click. The queue is run
    // before the display is read, so that whatever the press has posted is handled; the cell is 7
    // in Scientific.
    accessible(2, 3)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    TestRunQueue();
    EXPECT_STREQ(Engine().displayText, "7.");
}

TEST_F(Keypad, FindKeypadEntryFollowsTheMode)
{
    const int sinCell = KEYPAD_FIRST_ID + 7 * 2 + 2;
    ASSERT_NE(FindKeypadEntry(sinCell), nullptr);
    EXPECT_EQ(FindKeypadEntry(sinCell)->keyCode, KEY_SIN);
    Choose(404);
    EXPECT_EQ(FindKeypadEntry(sinCell)->keyCode, 'a');
    Choose(403);
    // No key of this cell acts in Decimal, so the lookup gives null although the button still
    // shows the caption a, disabled.
    EXPECT_EQ(FindKeypadEntry(sinCell), nullptr);
    // The recording-only bit is not looked at: the disabled button sends nothing anyway.
    ASSERT_NE(FindKeypadEntry(KEYPAD_FIRST_ID + 7 + 5), nullptr);
    EXPECT_EQ(FindKeypadEntry(KEYPAD_FIRST_ID + 7 + 5)->keyCode, KEY_INPUT);
    EXPECT_EQ(FindKeypadEntry(199), nullptr);
    EXPECT_EQ(FindKeypadEntry(256), nullptr);
}

TEST_F(Keypad, ClickOnADisabledKeyNeverReachesTheEngine)
{
    Calls().clear();
    Click(1, 5); // inp, disabled outside recording
    Choose(403);
    // Choosing a mode is itself recorded as a key, so the list is emptied to leave room for the
    // click alone.
    Calls().clear();
    Click(2, 2); // sin's cell in decimal: disabled, no entry
    EXPECT_TRUE(RecordedKeys().empty());
}

TEST_F(Keypad, ClicksSendTheirKeys)
{
    Calls().clear();
    Click(2, 3); // 7
    Click(5, 3); // *
    Click(4, 4); // 6
    Click(7, 6); // =
    const std::vector<int> expected = {'7', '*', '6', KEY_ENTER};
    EXPECT_EQ(RecordedKeys(), expected);
    EXPECT_STREQ(Engine().displayText, "42.0000");
    Choose(404);
    Calls().clear();
    Click(2, 2); // a
    Click(7, 2); // f
    const std::vector<int> hex = {'a', 'f'};
    EXPECT_EQ(RecordedKeys(), hex);
    // The key codes of the hexadecimal digits are lower case, but the display shows them in upper
    // case.
    EXPECT_STREQ(Engine().displayText, "AF");
}

} // namespace
} // namespace calc_test

namespace calc_test {
namespace {

// Whether an arrowhead with its tip at (x, y) opens towards `dir` (+1 right of the tip for a
// left arrow): two diagonals of dark pixels, not a vertical stroke.
bool HeadAt(const QImage& img, int x, int y, int dir)
{
    // A point outside the image counts as not dark, so callers need not check the edges. Dark
    // means a grey value under 80 on the scale from 0 to 255.
    auto dark = [&img](int px, int py) {
        return img.rect().contains(px, py) && qGray(img.pixel(px, py)) < 80;
    };
    // With the tip at (10, 10) and dir 1, the pixels (11, 9), (12, 8), (11, 11) and (12, 12) must
    // be dark, while (11, 8) and (11, 12) must not. A vertical stroke at x = 11 would darken those
    // last two and is turned down.
    return dark(x + dir, y - 1) && dark(x + 2 * dir, y - 2) && dark(x + dir, y + 1) && dark(x + 2 * dir, y + 2) &&
           !dark(x + dir, y - 2) && !dark(x + dir, y + 2);
}

TEST_F(Keypad, MemorySwapCaptionShowsBothArrowheads)
{
    const KeypadEntry* swap = nullptr;
    for (const KeypadEntry* e = KeypadTable; e->modeMask; ++e)
        if (e->keyCode == KEY_MEM_SWAP)
            swap = e;
    ASSERT_TRUE(swap && swap->button);
    auto* button = qobject_cast<QPushButton*>(text_fit::WidgetOf(swap->button));
    ASSERT_NE(button, nullptr);
    const QImage img = button->grab().toImage();
    bool left = false, right = false;
    // The margin of two pixels keeps the button's outermost edge from being taken for a tip, and
    // lets the points up to two pixels away fall inside the image.
    for (int y = 2; y < img.height() - 2; ++y)
        for (int x = 2; x < img.width() - 2; ++x) {
            left = left || HeadAt(img, x, y, 1);
            right = right || HeadAt(img, x, y, -1);
        }
    EXPECT_TRUE(left) << "the left arrow's head";
    EXPECT_TRUE(right) << "the right arrow's head";
}

} // namespace
} // namespace calc_test
