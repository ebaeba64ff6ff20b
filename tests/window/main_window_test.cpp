// The main window procedure: typed characters, keypad clicks and the error state, the menu and
// its commands, the clipboard, help, the About dialog and the message line.
#include "calc_fixture.h"
#include "platform/user/accessible.h"

#include "calc/tape/tape_commands.h"

#include <cstring>
#include <unistd.h>

namespace calc_test {
namespace {

class MainWindow : public CalcFixture {
protected:
    void SetUp() override
    {
        CalcFixture::SetUp();
        ASSERT_EQ(Start(), 1);
        // Drops whatever starting up has recorded, so each test sees only the calls it causes.
        Calls().clear();
    }

    // Returns an empty string when any step fails. The text is copied while the block is locked,
    // and the block is not freed, since it belongs to the clipboard; unlocking and closing follow
    // in the reverse order of the opening.
    std::string Clipboard()
    {
        std::string text;
        if (OpenClipboard(Main())) {
            if (HANDLE block = GetClipboardData(CF_TEXT)) {
                if (const char* p = static_cast<const char*>(GlobalLock(block))) {
                    text = p;
                    GlobalUnlock(block);
                }
            }
            CloseClipboard();
        }
        return text;
    }

    // The viewer's arguments that say who asked for help: this process, from the main window,
    // beside which the viewer is to open.
    std::string FromTheMainWindow()
    {
        RECT frame{};
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(GetWindowRect(Main(), &frame));
        // The blanks at both ends are part of the result: it is set between an option such as
        // "-context 100" and the path of the help file. The rectangle is written as left, top,
        // right, bottom.
        return " -opener " + std::to_string(getpid()) + " -beside " + std::to_string(frame.left) + "," +
               std::to_string(frame.top) + "," + std::to_string(frame.right) + "," + std::to_string(frame.bottom) + " ";
    }

    void Type(const char* keys)
    {
        // The cast keeps bytes from 0x80 up, such as 0xE9, from turning negative where char is
        // signed.
        for (const char* c = keys; *c; ++c)
            Char(static_cast<unsigned char>(*c));
    }
};

TEST_F(MainWindow, TypedCharactersAreTranslated)
{
    Type("7*6\r");
    const std::vector<int> expected = {'7', '*', '6', KEY_ENTER};
    EXPECT_EQ(RecordedKeys(), expected);
    EXPECT_STREQ(Engine().displayText, "42.0000");
    Calls().clear();
    Type("[{]}^=");
    const std::vector<int> brackets = {'(', '(', ')', ')', KEY_POWER, KEY_ENTER};
    EXPECT_EQ(RecordedKeys(), brackets);
}

// The display's readout, what a screen reader reads for the panel, follows the value as it is
// typed and computed.
TEST_F(MainWindow, TheDisplayReadoutFollowsTheValue)
{
    auto readout = [&] {
        char text[128] = {};
        GetWindowReadoutText(Main(), text, sizeof text);
        return std::string(text);
    };
    EXPECT_EQ(readout(), "0.0000");
    Type("7+6");
    EXPECT_EQ(readout(), "6.");
    Type("\r");
    EXPECT_EQ(readout(), "13.0000");
    // Character 0x10 is Ctrl+P, the m+ key, which stores the 13 just computed. The readout then
    // adds the memory and the open parenthesis to the value, separated by commas.
    Type("\x10(");
    EXPECT_EQ(readout(), "13.0000, memory, 1 open parenthesis");
}

TEST_F(MainWindow, IgnoredCharactersReachNothing)
{
    Choose(404);
    Calls().clear();
    // In Hex: the point, EE, the power and the functions are disabled; blanks, Tab, Delete's
    // character and high bytes are no keys.
    Type(",.x^sq\t \x7F\xE9");
    EXPECT_TRUE(RecordedKeys().empty());
    EXPECT_TRUE(Calls().empty());
    // A key that does nothing is passed over in silence; a beep would show that it had been
    // treated as a mistake.
    EXPECT_EQ(TestBeepCount(), 0);
}

// Every kind of keyboard key through the real input path, in the mode of each case: it sends
// what its keypad button sends, or nothing while that button is disabled.
TEST_F(MainWindow, KeypadKeysFromTheKeyboard)
{
    // A case gives either a typed character or, with typed 0, a key with its Shift and Ctrl state.
    // Ctrl+L is given as the key 'L' with control set, so its way to character 12 is tested too.
    struct Case {
        const char* what;
        UINT mode;              // the View command
        unsigned char typed;    // a character, or 0 for the key below
        UINT virtualKey;
        bool shift, control;
        int expected;           // the key dispatched, -1 for none
    } const cases[] = {
        {"s is sin", 406, 's', 0, false, false, KEY_SIN},
        {"S is sin", 406, 'S', 0, false, false, KEY_SIN},
        {"no sin in Hex", 404, 's', 0, false, false, -1},
        {"a in Hex", 404, 'a', 0, false, false, 'a'},
        {"A in Hex", 404, 'A', 0, false, false, 'a'},
        {"no a in Decimal", 403, 'a', 0, false, false, -1},
        {"no 2 in Binary", 401, '2', 0, false, false, -1},
        {"x is EE", 406, 'x', 0, false, false, KEY_EXPONENT},
        {"| is or in Octal", 402, '|', 0, false, false, KEY_OR},
        {"Escape is AC", 406, 27, 0, false, false, KEY_CLEAR_ALL},
        {"Backspace is C", 406, 8, 0, false, false, KEY_CLEAR},
        {"Delete is C", 406, 0, VK_DELETE, false, false, KEY_CLEAR},
        {"F9 is the sign", 403, 0, VK_F1 + 8, false, false, KEY_FLIP_SIGN},
        {"Ctrl+L is mc", 406, 0, 'L', false, true, KEY_MEM_CLEAR},
        {"Ctrl+Q is m-", 404, 0, 'Q', false, true, KEY_MEM_SUBTRACT},
        {"Shift+F2 is macro B", 406, 0, VK_F1 + 1, true, false, KEY_MACRO_B},
        {"F5 is Hex", 406, 0, VK_F1 + 4, false, false, KEY_MODE_HEX},
        {"F8 is Binary", 404, 0, VK_F1 + 7, false, false, KEY_MODE_BINARY},
        {"inp needs a recording", 406, '?', 0, false, false, -1},
        {"tst needs a recording", 406, 0, 'T', false, true, -1},
        {"F1 is no key", 406, 0, VK_F1, false, false, -1},
        {"Shift+F9 is no key", 406, 0, VK_F1 + 8, true, false, -1},
        {"Ctrl+S is sto (last: two digits follow)", 406, 0, 'S', false, true, KEY_STORE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mode is chosen before the calls are cleared, because the choice is itself recorded
        // as a key. The cases share one calculator, so sto has to come last: it would take the
        // next keys as its digits.
        Choose(c.mode);
        Calls().clear();
        if (c.typed)
            Char(c.typed);
        else
            TestKey(Main(), c.virtualKey, c.shift, c.control);
        TestRunQueue();
        // A case expecting nothing becomes an empty list, so the comparison also fails when a key
        // is sent twice.
        const std::vector<int> expected = c.expected < 0 ? std::vector<int>{} : std::vector<int>{c.expected};
        EXPECT_EQ(RecordedKeys(), expected);
    }
}

// A macro key that a recording or playback disabled stays silent from the keyboard too.
TEST_F(MainWindow, DisabledMacroKeyDoesNothingFromTheKeyboard)
{
    // Macro keys act in every mode, so the mode alone would let Shift+F1 through. The keyboard
    // path must also respect the state set here, as the second half shows by enabling the key
    // again.
    EnableKeypadKey(KEY_MACRO_A, 0);
    TestKey(Main(), VK_F1, true);
    TestRunQueue();
    EXPECT_TRUE(RecordedKeys().empty());
    EnableKeypadKey(KEY_MACRO_A, 1);
    TestKey(Main(), VK_F1, true);
    TestRunQueue();
    const std::vector<int> expected = {KEY_MACRO_A};
    EXPECT_EQ(RecordedKeys(), expected);
}

TEST_F(MainWindow, EscapeRecoversFromTheErrorState)
{
    Type("1/0=");
    ASSERT_TRUE(Engine().errorFlag);
    Char(27);
    EXPECT_FALSE(Engine().errorFlag);
    EXPECT_STREQ(Engine().displayText, "0.0000");
    Type("2+3=");
    EXPECT_STREQ(Engine().displayText, "5.0000");
}

TEST_F(MainWindow, KeysWhileTypingAMessageStayWithTheMessageLine)
{
    // These three lines set up the state of a message being typed: the engine's flag, an enabled
    // message line and the focus in it.
    Engine().messageInput = 1;
    EnableWindow(App().messageLine, TRUE);
    SetFocus(App().messageLine);
    // Sent straight to the main window, past the focus, so that it is the window's own handling
    // that turns them away. The second is F5, which would otherwise switch to Hex.
    SendMessage(Main(), WM_CHAR, 's', 0);
    SendMessage(Main(), WM_KEYDOWN, VK_F1 + 4, 0);
    TestRunQueue();
    EXPECT_TRUE(RecordedKeys().empty());
    EXPECT_EQ(Engine().displayMode, MODE_SCIENTIFIC);
    EXPECT_EQ(GetFocus(), App().messageLine);
}

TEST_F(MainWindow, TypedCharactersPassTheErrorState)
{
    Type("5/0=");
    ASSERT_TRUE(Engine().errorFlag);
    Calls().clear();
    Type("7");
    // The window passes typed keys on to the engine even in the error state; it is clicks that it
    // holds back, as the next test shows.
    const std::vector<int> expected = {'7'};
    EXPECT_EQ(RecordedKeys(), expected);
}

TEST_F(MainWindow, InTheErrorStateOnlyACClicks)
{
    Type("5/0=");
    ASSERT_TRUE(Engine().errorFlag);
    Calls().clear();
    // Even C is held back here, although it is a clearing key: AC alone gets through by a click
    // and ends the error.
    Click(2, 3); // 7
    Click(5, 4); // +
    Click(6, 6); // C
    EXPECT_TRUE(RecordedKeys().empty());
    // The menu still works.
    Choose(404);
    EXPECT_EQ(Engine().displayMode, MODE_HEX);
    Calls().clear();
    Click(5, 6); // AC
    const std::vector<int> expected = {KEY_CLEAR_ALL};
    EXPECT_EQ(RecordedKeys(), expected);
    EXPECT_FALSE(Engine().errorFlag);
}

TEST_F(MainWindow, ClickGivesTheFocusBack)
{
    Click(2, 3);
    // Clicking moves the focus to the button. It has to come back to the main window, or the keys
    // typed next would not reach it.
    EXPECT_EQ(GetFocus(), Main());
}

TEST_F(MainWindow, ClickWhileTypingAMessageKeepsTheMessageLineFocused)
{
    Engine().messageInput = 1;
    EnableWindow(App().messageLine, TRUE);
    SetFocus(App().messageLine);
    Click(2, 3);
    // The menu command is turned down as well while a message is being typed, so the mode stays
    // Scientific.
    Choose(404);
    EXPECT_TRUE(RecordedKeys().empty());
    EXPECT_EQ(Engine().displayMode, MODE_SCIENTIFIC);
    EXPECT_EQ(GetFocus(), App().messageLine);
}

TEST_F(MainWindow, PlaybackKeys)
{
    Engine().macroRunning = 1;
    Char(27);
    Char(13);
    Char('=');
    Click(7, 6);
    // Escape stops the playback without sending a key. Return, = and a click on the = button each
    // send the same key and then resume the macro, which gives the pair three times. macroRunning
    // stays set throughout the test, as the later resumeMacro calls show.
    const std::vector<std::string> expected = {"stopPlayback", "key 1", "resumeMacro", "key 1", "resumeMacro",
                                               "key 1", "resumeMacro"};
    EXPECT_EQ(Calls(), expected);
}

TEST_F(MainWindow, MinimizedWindowIgnoresCharacters)
{
    ShowWindow(Main(), SW_MINIMIZE);
    TestRunQueue();
    ASSERT_TRUE(IsIconic(Main()));
    Type("7");
    EXPECT_TRUE(RecordedKeys().empty());
}

struct MenuRow {
    const char* text;
    UINT id; // 0: a separator
    UINT state;
};

TEST_F(MainWindow, MenuBarAsTheResourceHasIt)
{
    // The state column holds what a fresh start shows: Scientific is checked, and Stop Recording
    // is grey because there is nothing to stop.
    const std::vector<std::pair<const char*, std::vector<MenuRow>>> expected = {
        // The calculator's own items, and after them the additions of the tape and the paste.
        {"&Edit", {{"&Copy", 400, 0}, {"&Paste\tCtrl+V", CMD_PASTE, 0}}},
        {"&View",
         {{"&Binary", 401, 0},
          {"&Octal", 402, 0},
          {"&Decimal", 403, 0},
          {"&Hex", 404, 0},
          {"&Engineering", 405, 0},
          {"&Scientific", 406, MF_CHECKED},
          {"", 0, MF_SEPARATOR},
          {"&Tape", CMD_TAPE, 0}}},
        {"&Extras", {{"&Konstants...", 413, 0}, {"&Conversions...", 414, 0}}},
        {"&Macro",
         {{"&Record...", 407, 0},
          {"&Stop Recording", 408, MF_GRAYED},
          {"", 0, MF_SEPARATOR},
          {"&Assign...", 421, 0},
          {"&Play...", 409, 0},
          {"&View...", 416, 0},
          {"&Delete...", 415, 0},
          // The macros as text, after the menu's own items.
          {"", 0, MF_SEPARATOR},
          {"&Export...", CMD_EXPORT_MACROS, 0},
          {"&Import...", CMD_IMPORT_MACROS, 0},
          {"Pas&te", CMD_PASTE_MACROS, 0}}},
        {"&Help",
         {{"&Keyboard", 417, 0}, {"&Macros", 418, 0}, {"&Functions", 419, 0}, {"", 0, MF_SEPARATOR}, {"&About...", 412, 0}}},
    };
    HMENU bar = GetMenu(Main());
    ASSERT_EQ(bar, App().menu);
    ASSERT_EQ(GetMenuItemCount(bar), int(expected.size()));
    for (int p = 0; p < int(expected.size()); ++p) {
        char text[64] = {};
        // Looked up by position, since a popup in the menu bar has no command id to find it by.
        GetMenuString(bar, UINT(p), text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, expected[p].first);
        HMENU popup = GetSubMenu(bar, p);
        ASSERT_NE(popup, nullptr);
        const auto& rows = expected[p].second;
        ASSERT_EQ(GetMenuItemCount(popup), int(rows.size())) << expected[p].first;
        for (int i = 0; i < int(rows.size()); ++i) {
            const UINT state = GetMenuState(popup, UINT(i), MF_BYPOSITION);
            // A separator has neither text nor command worth comparing, so its kind is checked and
            // the rest skipped.
            if (rows[i].id == 0) {
                EXPECT_TRUE(state & MF_SEPARATOR) << expected[p].first << " item " << i;
                continue;
            }
            EXPECT_EQ(GetMenuItemID(popup, i), rows[i].id);
            GetMenuString(popup, UINT(i), text, sizeof text, MF_BYPOSITION);
            EXPECT_STREQ(text, rows[i].text);
            // The mask leaves the check mark and the grey state; other bits that GetMenuState
            // reports are not compared.
            EXPECT_EQ(state & (MF_CHECKED | MF_GRAYED), rows[i].state) << rows[i].text;
        }
    }
}

TEST_F(MainWindow, ViewCommandsGoThroughTheDispatcherAndMoveTheCheck)
{
    const UINT views[] = {401, 402, 403, 404, 405, 406};
    for (UINT id : views) {
        Calls().clear();
        Choose(id);
        // The View commands and the mode keys run in the same order, so the distance from 401
        // carries over: 404 becomes KEY_MODE_BINARY + 3, the Hex key.
        const std::vector<int> expected = {int(KEY_MODE_BINARY + (id - 401))};
        EXPECT_EQ(RecordedKeys(), expected);
        // Looks at all six items after each choice, which proves that the old check mark was taken
        // away as well as the new one set.
        for (UINT other : views)
            EXPECT_EQ(bool(GetMenuState(App().menu, other, MF_BYCOMMAND) & MF_CHECKED), other == id);
    }
}

TEST_F(MainWindow, CommandsOfLaterSubsystemsCallTheirHooks)
{
    const std::pair<UINT, const char*> cases[] = {
        {413, "openKonstants"}, {414, "openConversions"}, {407, "startRecording"}, {421, "assignMacro"},
        {409, "playMacro"},     {416, "viewMacro"},       {415, "deleteMacro"},
    };
    for (const auto& [id, hook] : cases) {
        Calls().clear();
        SendMessage(Main(), WM_COMMAND, id, 0);
        ASSERT_EQ(Calls().size(), 1u) << id;
        EXPECT_EQ(Calls()[0], hook);
    }
    Calls().clear();
    SendMessage(Main(), WM_COMMAND, 408, 0);
    // Stop Recording serves two ends: the same command stops the playback while a macro is running
    // and the recording otherwise.
    Engine().macroRunning = 1;
    SendMessage(Main(), WM_COMMAND, 408, 0);
    const std::vector<std::string> stops = {"stopRecording", "stopPlayback"};
    EXPECT_EQ(Calls(), stops);
}

TEST_F(MainWindow, CommandsWithoutHooksDoNothing)
{
    // Replaces the recording hooks with empty ones, so a command that called its hook without
    // looking first would fail here.
    WindowCalls() = WindowHooks{};
    for (UINT id : {407u, 408u, 409u, 413u, 414u, 415u, 416u, 421u})
        SendMessage(Main(), WM_COMMAND, id, 0);
    EXPECT_TRUE(IsWindow(Main()));
    EXPECT_STREQ(Engine().displayText, "0.0000");
}

struct CopyCase {
    const char* keys;
    UINT mode; // View command, 0 for scientific
    const char* text;
};

TEST_F(MainWindow, CopyPutsTheValueOnTheClipboard)
{
    // The last two modes show the least obvious forms. In Binary, -1 is copied as sixteen ones,
    // its two's complement in 16 bits; in Engineering, 1500 becomes 1.5000e3. Hexadecimal digits
    // are copied in lower case, unlike on the display.
    const CopyCase cases[] = {
        {"7*6=", 0, "42.0000"},
        {"200=", 403, "200"},
        {"255=", 404, "ff"},
        {"0-1=", 403, "-1"},
        {"0-1=", 401, "1111111111111111"},
        {"1500=", 405, "1.5000e3"},
    };
    for (const CopyCase& c : cases) {
        // Each case starts from Scientific and a cleared value. The keys are typed there and the
        // mode is changed afterwards, so that 255 can be entered before it is shown in Hex.
        Choose(406);
        Click(5, 6); // AC
        Type(c.keys);
        if (c.mode)
            Choose(c.mode);
        Choose(400);
        EXPECT_EQ(Clipboard(), c.text) << c.keys;
    }
}

TEST_F(MainWindow, CtrlCCopies)
{
    Type("6*7=");
    TestKey(Main(), 'C', false, true);
    TestRunQueue();
    EXPECT_EQ(Clipboard(), "42.0000");
    EXPECT_EQ(RecordedKeys(), (std::vector<int>{'6', '*', '7', KEY_ENTER})) << "Copy is no key";
}

TEST_F(MainWindow, CopyOfPi)
{
    Click(7, 1); // pi
    Choose(400);
    EXPECT_EQ(Clipboard(), "3.1416");
}

TEST_F(MainWindow, HelpCommandsOpenTheHelpFile)
{
    std::string host;
    ASSERT_EQ(DosToHostPath("C:\\VELDRAM\\VELDRAM.HLP", &host), DOS_OK);
    Choose(417);
    Choose(418);
    Choose(419);
    const std::string from = FromTheMainWindow();
    // Keyboard, Macros and Functions open the same file at topics 100, 101 and 102. The log has
    // one line per request, so the order of the three is checked too.
    EXPECT_EQ(HelpLog(), "-context 100" + from + host + "\n-context 101" + from + host + "\n-context 102" + from + host + "\n");
}

TEST_F(MainWindow, AboutDialogWithRegister)
{
    std::string registerHelp;
    ASSERT_EQ(DosToHostPath("C:\\VELDRAM\\REGISTER.HLP", &registerHelp), DOS_OK);
    bool seen = false;
    // The handler has to be in place before the command, because the dialog is modal and Choose
    // returns only after it has ended. The seen flag catches a dialog that never opened, in which
    // case none of these checks would have run.
    TestOnDialog("AboutBox", [&](HWND dialog) {
        seen = true;
        EXPECT_EQ(Text(dialog), "About Veldram");
        char name[32] = {};
        GetClassName(dialog, name, sizeof name);
        EXPECT_STREQ(name, "bordlg");
        for (int id : {213, 214, IDOK, 212})
            EXPECT_NE(GetDlgItem(dialog, id), nullptr) << id;
        EXPECT_EQ(Text(GetDlgItem(dialog, 212)), "Register");
        TestClick(GetDlgItem(dialog, 212));
        TestRunQueue();
        EXPECT_TRUE(IsWindow(dialog)) << "Register leaves the dialog open";
        TestClick(GetDlgItem(dialog, IDOK));
    });
    Choose(412);
    EXPECT_TRUE(seen);
    EXPECT_EQ(HelpLog(), "-index" + FromTheMainWindow() + registerHelp + "\n");
    EXPECT_TRUE(IsWindowEnabled(Main()));
}

TEST_F(MainWindow, EscapeEndsTheAboutBox)
{
    TestOnDialog("AboutBox", [](HWND dialog) {
        TestKey(nullptr, VK_ESCAPE);
        // Reached only when Escape left the box open: Register opens help, OK ends it.
        PostMessage(dialog, WM_COMMAND, 212, 0);
        // Makes sure that the dialog ends in any case; without it, a failure would leave the test
        // waiting for ever.
        PostMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    Choose(412);
    EXPECT_EQ(HelpLog(), "") << "the box ended on Escape, before Register";
    EXPECT_TRUE(IsWindowEnabled(Main()));
}

TEST_F(MainWindow, AboutProcedure)
{
    // A dialog procedure answers TRUE for a message it has handled. Setting up counts as handled;
    // an unknown command and a timer do not.
    EXPECT_TRUE(About(nullptr, WM_INITDIALOG, 0, 0));
    EXPECT_FALSE(About(nullptr, WM_COMMAND, 300, 0));
    EXPECT_FALSE(About(nullptr, WM_TIMER, 0, 0));
}

class MessageLine : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        Engine().messageInput = 1;
        EnableWindow(App().messageLine, TRUE);
        SetFocus(App().messageLine);
        Edit_SetText(App().messageLine, "");
        TestRunQueue();
        // Setting the focus and emptying the line can cause calls of their own, which must not
        // show up in the tests.
        Calls().clear();
    }

    int TextWidth(const std::string& text)
    {
        HDC dc = GetDC(App().messageLine);
        // GetTextExtent packs the size into one number, with the width in the low word and the
        // height in the high word.
        const int width = LOWORD(GetTextExtent(dc, text.c_str(), int(text.size())));
        ReleaseDC(App().messageLine, dc);
        return width;
    }
};

TEST_F(MessageLine, TextNeverGrowsWiderThanTheDisplay)
{
    TestType(App().messageLine, std::string(80, 'W').c_str());
    TestRunQueue();
    const std::string text = Text(App().messageLine);
    const RECT r = Engine().displayRect;
    EXPECT_GT(text.size(), 3u);
    EXPECT_LT(text.size(), 80u);
    // Both edges of displayRect count as part of the width, hence the + 1. The two checks close in
    // on the limit from both sides: the text fits, and one more W would not.
    EXPECT_LE(TextWidth(text), r.right - r.left + 1);
    EXPECT_GT(TextWidth(text + "W"), r.right - r.left + 1) << "only the overflowing change was taken back";
}

TEST_F(MessageLine, ReturnEndsTheEntryWithoutLineBreaks)
{
    TestType(App().messageLine, "Rate?");
    TestKey(App().messageLine, VK_RETURN);
    TestRunQueue();
    // The hook receives the text exactly as typed, so a line break added by Return would show
    // here.
    const std::vector<std::string> expected = {"finishMessageEntry Rate?"};
    EXPECT_EQ(Calls(), expected);
    EXPECT_EQ(GetFocus(), Main());
}

class Painting : public MainWindow {
protected:
    void Repaint()
    {
        // Marks the whole window for repainting, background included, and UpdateWindow then paints
        // at once instead of waiting for the queue. The pixels read afterwards therefore come from
        // the paint handler.
        InvalidateRect(Main(), nullptr, TRUE);
        UpdateWindow(Main());
        TestRunQueue();
    }
    // Whether some pixel of the rectangle has the colour.
    bool Has(const RECT& r, COLORREF colour)
    {
        // The right and bottom edges are left out, as usual for a RECT, so an empty rectangle has
        // no pixel to find.
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                if (TestGetPixel(Main(), x, y) == colour)
                    return true;
            }
        }
        return false;
    }
    RECT Display() { return Engine().displayRect; }
};

TEST_F(Painting, PanelFrameAndDisplay)
{
    Repaint();
    // Dark edges at the left and top with white ones at the right and bottom make the panel look
    // sunken.
    EXPECT_EQ(TestGetPixel(Main(), 10, 30), RGB(90, 90, 90)) << "left edge";
    EXPECT_EQ(TestGetPixel(Main(), 100, 7), RGB(90, 90, 90)) << "top edge";
    EXPECT_EQ(TestGetPixel(Main(), 317, 30), RGB(255, 255, 255)) << "right edge";
    EXPECT_EQ(TestGetPixel(Main(), 100, 63), RGB(255, 255, 255)) << "bottom edge";
    EXPECT_EQ(TestGetPixel(Main(), 12, 30), RGB(192, 192, 192)) << "face";
    const RECT d = Display();
    EXPECT_EQ(TestGetPixel(Main(), d.left + 1, d.bottom - 2), RGB(0, 0, 0)) << "display";
    EXPECT_TRUE(Has(d, RGB(0, 255, 0))) << "the value in green";
}

TEST_F(Painting, ExponentInGreyAboveTheValue)
{
    Choose(405);
    Type("1500=");
    const RECT d = Display();
    const int cw = Engine().charWidth;
    // A strip about three characters wide at the right end of the display and 20 pixels high from
    // its top, where the 3 of 1.5e3 is drawn apart from the green value.
    const RECT exponent{d.right - 3 * cw - 4, d.top, d.right - 3, d.top + 4 + 16};
    EXPECT_TRUE(Has(exponent, RGB(200, 200, 200)));
    Repaint();
    EXPECT_TRUE(Has(exponent, RGB(200, 200, 200))) << "the repaint draws the exponent again";
    EXPECT_TRUE(Has(d, RGB(0, 255, 0)));
}

TEST_F(Painting, Indicators)
{
    const RECT d = Display();
    // The indicators stand at the left of the display, within 60 pixels. Each has its own grey,
    // 100 for the parenthesis and 180 for the memory, so the colour alone tells which one is
    // showing.
    const RECT left{d.left, d.top, d.left + 60, d.bottom};
    Type("(");
    EXPECT_TRUE(Has(left, RGB(100, 100, 100))) << "parenthesis indicator";
    Click(3, 0); // m+
    EXPECT_TRUE(Has(left, RGB(180, 180, 180))) << "memory indicator";
    Click(1, 0); // mc
    EXPECT_FALSE(Has(left, RGB(180, 180, 180)));
}

TEST_F(Painting, ErrorShowsInRedAfterARepaint)
{
    Type("5/0=");
    Repaint();
    EXPECT_TRUE(Has(Display(), RGB(255, 0, 0)));
    EXPECT_FALSE(Has(Display(), RGB(0, 255, 0)));
}

TEST_F(Painting, MinimizedRepaintDrawsNothing)
{
    ShowWindow(Main(), SW_MINIMIZE);
    TestRunQueue();
    ASSERT_TRUE(IsIconic(Main()));
    // Only a repaint would draw ERROR for this state.
    Engine().errorFlag = 1;
    Repaint();
    EXPECT_FALSE(Has(Display(), RGB(255, 0, 0)));
}

} // namespace
} // namespace calc_test
