// The macro subsystem in the running calculator (offscreen): the dialogs driven as a user
// would, the menu and keypad changes, the player's look at the real queue, and the files in
// the installation directory.
#include "calc/engine/real10.h"
#include "calc/macros/macro_dialogs.h"
#include "calc/macros/macro_file.h"
#include "calc/macros/macro_keys.h"
#include "calc/macros/macro_shell.h"
#include "calc/macros/player.h"
#include "calc/macros/recorder.h"
#include "calc/macros/step_text.h"
#include "tests/macros/macro_file_image.h"
#include "tests/platform/text_fit.h"
#include "tests/window/calc_fixture.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using calc_test::CalcFixture;
using calc_test::ReadHostFile;
using calc_test::WriteHostFile;
using Bytes = std::vector<std::uint8_t>;

// Shared ground for the tests below. OnDialog registers what the user does in a dialog, then Menu
// or Click opens that dialog and runs the action while it is up. Checks follow on the engine
// state, the menu and the files in installDir.
class MacroWindow : public CalcFixture {
protected:
    void SetUp() override
    {
        CalcFixture::SetUp();
        // The macro table, key bindings, shell, engine and hooks are reached through global
        // accessors and outlive a single test, so each is put back before the next one starts.
        ClearMacros();
        ResetMacroKeys();
        Shell() = MacroShell{};
        EndPlayback();
        Engine() = EngineState{};
        // Several tests replace Hooks().setMessageText and leave it replaced, so the hooks are
        // installed afresh for each test.
        InstallMacroHooks();
        dialogsHooked = 0;
        dialogsShown = 0;
    }

    // Every hooked dialog must really have been shown, or its checks would pass unseen.
    void TearDown() override
    {
        // An EXPECT rather than an ASSERT: a fatal failure would return here and skip the base
        // class's TearDown.
        EXPECT_EQ(dialogsShown, dialogsHooked);
        CalcFixture::TearDown();
    }

    // Must be called before the command that opens the dialog, since that command runs the dialog
    // to its end. A hook may itself call OnDialog for a dialog opened from inside the first; both
    // then count towards the check in TearDown.
    static void OnDialog(const char* name, std::function<void(HWND)> action)
    {
        ++dialogsHooked;
        TestOnDialog(name, [action](HWND dialog) {
            // Counted before the action runs, so an ASSERT that leaves the action early still
            // counts the dialog as shown.
            ++dialogsShown;
            action(dialog);
        });
    }
    // Static because OnDialog is static, which lets dialog actions that capture nothing call it
    // too.
    static inline int dialogsHooked = 0;
    static inline int dialogsShown = 0;

    // Writes the macro file first and starts the calculator second, because start-up is when the
    // file is read. The order of the list decides the slot numbers: the first macro gets index 0.
    // A failed ASSERT in here leaves this helper only, not the calling test.
    void StartWith(const std::vector<std::pair<std::string, Bytes>>& macros)
    {
        WriteHostFile(installDir / "VELDRAM.MAC", MacroFileImage(macros));
        ASSERT_EQ(Start(), 1);
    }

    bool Grayed(UINT id) const { return GetMenuState(App().menu, id, MF_BYCOMMAND) & MF_GRAYED; }

    // Used mostly for command 408, whose label changes between "Stop Recording" and "Stop Playing"
    // with the state of the shell.
    std::string MenuText(UINT id) const
    {
        char text[64] = {};
        GetMenuString(App().menu, id, text, sizeof text, MF_BYCOMMAND);
        return text;
    }

    static std::string ItemText(HWND dialog, int id)
    {
        char text[128] = {};
        GetDlgItemText(dialog, id, text, sizeof text);
        return text;
    }

    // Returns the entries in the order the list shows them, which for macro names is sorted and
    // can differ from the slot order in the file.
    static std::vector<std::string> ListItems(HWND list)
    {
        std::vector<std::string> items;
        // ListBox_GetText is given no buffer size, so an entry has to fit in 255 characters and
        // the terminator.
        char text[256];
        for (int i = 0; i < ListBox_GetCount(list); ++i) {
            ListBox_GetText(list, i, text);
            items.push_back(text);
        }
        return items;
    }

    // A menu command as the menu delivers it to the main window.
    void Menu(UINT id)
    {
        // SendMessage returns only after the command is handled, including any modal dialog it
        // opens. The queue is run afterwards for whatever the command posted.
        SendMessage(Main(), WM_COMMAND, WPARAM(id), 0);
        TestRunQueue();
    }

    static void Command(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, WPARAM(id), 0); }

    static void Notify(HWND dialog, int id, UINT code)
    {
        // The id travels alone in wParam; the control's handle and the notification code are
        // packed together into lParam.
        SendMessage(dialog, WM_COMMAND, WPARAM(id), MAKE_WM_COMMAND_LPARAM(GetDlgItem(dialog, id), code));
    }

    // Gives an empty vector both for a name that is not in the table and for a macro without
    // steps. An emptiness check therefore does not prove that the macro exists; tests that need to
    // know ask FindMacro, which gives -1 for an unknown name.
    static Bytes StepsOf(const char* name)
    {
        const Macro* macro = MacroAt(FindMacro(name));
        if (!macro || macro->length == 0)
            return {};
        return Bytes(macro->steps.get(), macro->steps.get() + macro->length);
    }

    // The macro keys are row 0 of the keypad, with k from 0 for key A to 6 for the seventh. The
    // recording keys used below are in row 1: 4 is msg, 5 is inp and 6 is tst.
    HWND MacroKeyButton(int k) const { return Button(0, k); }
};

// Command 407 opens the recorder, 408 stops and 409 opens the player. While a recording runs, 408
// is the one of the three that can be chosen; after the stop, 407 is available again and 408 is
// not.
TEST_F(MacroWindow, RecordThroughTheDialogThenStopSavesTheFile)
{
    StartWith({});
    OnDialog("STARTREC", [](HWND d) {
        SetDlgItemText(d, 104, "Total");
        Command(d, IDOK);
    });
    Menu(407);
    ASSERT_TRUE(Engine().recording);
    // The two groups of keys swap: macro keys are off during a recording, while inp, which makes
    // sense only inside a macro, is on.
    EXPECT_FALSE(IsWindowEnabled(MacroKeyButton(0)));
    EXPECT_TRUE(IsWindowEnabled(Button(1, 5))); // inp
    EXPECT_TRUE(Grayed(407));
    EXPECT_TRUE(Grayed(409));
    EXPECT_FALSE(Grayed(408));

    // Starting the recording may have beeped already, so the count is cleared to leave just the
    // recorded keys: 1, +, 2 and Enter make 4.
    TestResetBeepCount();
    Char('1');
    Char('+');
    Char('2');
    Char(13);
    EXPECT_EQ(TestBeepCount(), 4);
    Menu(408);
    EXPECT_FALSE(Engine().recording);
    EXPECT_TRUE(IsWindowEnabled(MacroKeyButton(0)));
    EXPECT_FALSE(IsWindowEnabled(Button(1, 5)));
    EXPECT_TRUE(Grayed(408));
    EXPECT_FALSE(Grayed(407));
    // Not 3.0000: the sum typed while recording leaves no result in the display after the stop.
    EXPECT_STREQ(Engine().displayText, "0.0000");
    // The Return character, 13, is stored as the step code KEY_ENTER and not as the character
    // typed.
    EXPECT_EQ(ReadHostFile(installDir / "VELDRAM.MAC"), MacroFileImage({{"Total", {'1', '+', '2', KEY_ENTER}}}));
}

TEST_F(MacroWindow, FullDiskAtStopKeepsTheMacrosSavedBeforeAndSaysSoOnce)
{
    std::vector<std::string> boxes;
    TestAnswerMessageBoxes([&boxes](HWND owner, const std::string& text, const std::string& caption, UINT) {
        EXPECT_EQ(owner, App().mainWindow);
        boxes.push_back(caption + ": " + text);
        return IDOK;
    });
    StartWith({{"Old", {'9'}}});
    // Twenty bytes are too few for the macro file, so each save fails part way until the limit is
    // lifted with -1.
    DosSetWriteLimit(20);
    // Two failing stops in a row, but one box is expected: the warning is not repeated while saves
    // keep failing.
    for (const char* name : {"New", "Newer"}) {
        StartRecording(name);
        Char('1');
        Menu(408);
    }
    DosSetWriteLimit(-1);
    // A failed save must leave the earlier file whole, so it still holds exactly what StartWith
    // wrote.
    EXPECT_EQ(ReadHostFile(installDir / "VELDRAM.MAC"), MacroFileImage({{"Old", {'9'}}}));
    EXPECT_EQ(FindMacro("New"), 1); // still in memory, saved at the next chance
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("WARNING: The macros could not be saved to C:\\VELDRAM\\VELDRAM.MAC."), std::string::npos)
        << boxes[0];

    // Once a save works again, the next failure is told again.
    StartRecording("Third");
    // This stop succeeds. It also writes New and Newer, which had been waiting in memory, and
    // Third, which has no steps and is saved all the same.
    Menu(408);
    EXPECT_EQ(ReadHostFile(installDir / "VELDRAM.MAC"),
              MacroFileImage({{"Old", {'9'}}, {"New", {'1'}}, {"Newer", {'1'}}, {"Third", {}}}));
    DosSetWriteLimit(20);
    StartRecording("Fourth");
    Menu(408);
    DosSetWriteLimit(-1);
    // Box one came from New and box two from Fourth; the successful save of Third in between is
    // what allowed the second.
    EXPECT_EQ(boxes.size(), 2u);
}

// A macro file with a flipped header byte and a configuration file of someone else's: each is
// kept under a name of its own at its first save, told once in a box that names it, and a
// name the host already has in any case is passed over.
TEST_F(MacroWindow, UnreadableFilesAreKeptAndToldOnceEach)
{
    std::vector<std::string> boxes;
    TestAnswerMessageBoxes([&boxes](HWND, const std::string& text, const std::string& caption, UINT) {
        boxes.push_back(caption + ": " + text);
        return IDOK;
    });
    std::string macros = MacroFileImage({{"Old", {'9'}}});
    macros[3] = 'd';
    const std::string configuration = "[Settings]\nnot ours\n";
    WriteHostFile(installDir / "VELDRAM.MAC", macros);
    // The lower-case name occupies VELDRAM.MAC.BAD because names are compared without regard to
    // case, so the kept file must become .BAD1 and this one stay untouched.
    WriteHostFile(installDir / "veldram.mac.bad", "older");
    WriteHostFile(installDir / "VELDRAM.CFG", configuration);
    ASSERT_EQ(Start(), 1);
    // Nothing is taken from a macro file whose header is wrong, not even the macro after it that
    // is still intact.
    EXPECT_EQ(MacroAt(0), nullptr);
    for (const char* name : {"New", "Newer"}) {
        StartRecording(name);
        Char('1');
        Menu(408);
    }
    // The first stop moves the unreadable file aside and writes a new one. The second stop finds
    // the calculator's own file, so it has nothing to tell.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "WARNING: C:\\VELDRAM\\VELDRAM.MAC could not be read. It has been kept, unchanged, as "
                        "C:\\VELDRAM\\VELDRAM.MAC.BAD1; a new VELDRAM.MAC takes its place.");
    EXPECT_EQ(ReadHostFile(installDir / "VELDRAM.MAC.BAD1"), macros);
    EXPECT_EQ(ReadHostFile(installDir / "veldram.mac.bad"), "older");
    EXPECT_EQ(ReadHostFile(installDir / "VELDRAM.MAC"), MacroFileImage({{"New", {'1'}}, {"Newer", {'1'}}}));

    // The configuration is written at shutdown in this test, which is why its box comes only now
    // and the count was still one above.
    DestroyWindow(Main());
    TestRunQueue();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].find("C:\\VELDRAM\\VELDRAM.CFG could not be read. It has been kept, unchanged, as "
                            "C:\\VELDRAM\\VELDRAM.CFG.BAD;"),
              std::string::npos)
        << boxes[1];
    EXPECT_EQ(ReadHostFile(installDir / "VELDRAM.CFG.BAD"), configuration);
    EXPECT_EQ(ReadHostFile(installDir / "VELDRAM.CFG").size(), 1472u);
    EXPECT_EQ(ReadHostFile(installDir / "VELDRAM.MAC"), MacroFileImage({{"New", {'1'}}, {"Newer", {'1'}}}));
}

// Saves killed between the temporary file and the rename leave ".NAME.XXXXXX" files beside
// the data files; start-up removes those and nothing else.
TEST_F(MacroWindow, StartRemovesWhatInterruptedSavesLeft)
{
    // What is removed has a leading dot, one of the two data file names, and a suffix of exactly
    // six letters or digits.
    const std::vector<std::string> left = {".VELDRAM.MAC.a1B2c3", ".VELDRAM.CFG.Zz09yY"};
    // Each name misses that pattern in one point: a suffix of five, a suffix of seven, no leading
    // dot, another data file's name, and a hyphen in the suffix.
    const std::vector<std::string> kept = {".VELDRAM.MAC.a1B2c", ".VELDRAM.MAC.a1B2c3d", "VELDRAM.MAC.a1B2c3",
                                           ".VELDRAM.CNV.a1B2c3", ".VELDRAM.MAC.a1-2c3"};
    for (const auto& names : {left, kept})
        for (const std::string& name : names)
            WriteHostFile(installDir / name, "partial");
    // This name fits the pattern, as "dir123" is six letters and digits, but it is a directory and
    // so must survive.
    std::filesystem::create_directory(installDir / ".VELDRAM.MAC.dir123");
    StartWith({{"Old", {'9'}}});
    for (const std::string& name : left)
        EXPECT_FALSE(std::filesystem::exists(installDir / name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(std::filesystem::exists(installDir / name)) << name;
    EXPECT_TRUE(std::filesystem::is_directory(installDir / ".VELDRAM.MAC.dir123"));
    EXPECT_EQ(FindMacro("Old"), 0);
}

// VELDRAM.MAC and VELDRAM.CFG as a FIFO, as a link to an endless device, as a directory: the
// calculator starts at once with nothing loaded, and its saves fail without replacing them.
class MacroWindowSpecialFiles : public MacroWindow, public testing::WithParamInterface<const char*> {};

TEST_P(MacroWindowSpecialFiles, StartWithoutWaitingAndSaveNothingOverThem)
{
    ::alarm(20); // a FIFO that blocked a read would otherwise hold the test for good
    const std::string kind = GetParam();
    // Both files are made special before Start, so start-up meets them at its first read.
    for (const char* name : {"VELDRAM.MAC", "VELDRAM.CFG"}) {
        const std::string host = (installDir / name).string();
        if (kind == "Fifo")
            ASSERT_EQ(::mkfifo(host.c_str(), 0600), 0);
        else if (kind == "LinkToZero")
            ASSERT_EQ(::symlink("/dev/zero", host.c_str()), 0);
        else
            ASSERT_TRUE(std::filesystem::create_directory(host));
    }
    int boxes = 0;
    TestAnswerMessageBoxes([&boxes](HWND, const std::string&, const std::string&, UINT) {
        ++boxes;
        return IDOK;
    });
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(MacroAt(0), nullptr);
    // With no configuration loaded, the keys keep their built-in captions, and key A reads "A".
    EXPECT_STREQ(MacroKeys()[0].caption, "A");
    StartRecording("New");
    Menu(408);
    // The stop above tried to save the macros and this call tries the configuration. Both must
    // fail, yet the user sees a single box for the two.
    WriteConfiguration();
    EXPECT_EQ(boxes, 1);
    for (const char* name : {"VELDRAM.MAC", "VELDRAM.CFG"}) {
        // symlink_status looks at the link itself. A call that followed it would report the device
        // behind the link and could not show that the link is still there.
        const auto status = std::filesystem::symlink_status(installDir / name).type();
        EXPECT_EQ(status, kind == "Fifo"         ? std::filesystem::file_type::fifo
                          : kind == "LinkToZero" ? std::filesystem::file_type::symlink
                                                 : std::filesystem::file_type::directory)
            << name;
    }
    ::alarm(0);
}

// The test body compares these names: "Fifo" and "LinkToZero" are matched, and anything else takes
// the directory branch, both when the file is made and when it is checked.
INSTANTIATE_TEST_SUITE_P(Kinds, MacroWindowSpecialFiles, testing::Values("Fifo", "LinkToZero", "Directory"));

TEST_F(MacroWindow, DoubleClickInTheRecorderRecordsAnExistingMacroAnew)
{
    StartWith({{"Old", {'9'}}, {"Other", {'8'}}});
    OnDialog("STARTREC", [](HWND d) {
        HWND list = GetDlgItem(d, 101);
        EXPECT_EQ(ListItems(list), (std::vector<std::string>{"Old", "Other"}));
        EXPECT_EQ(GetFocus(), GetDlgItem(d, 104));
        ListBox_SetCurSel(list, 0);
        // The double-click both chooses the name and accepts the dialog; no OK is sent.
        Notify(d, 101, LBN_DBLCLK);
    });
    Menu(407);
    // Recording under an existing name reuses that macro's slot, here 0, and drops its old steps
    // as soon as the recording starts.
    EXPECT_EQ(Macros().current, 0);
    EXPECT_TRUE(StepsOf("Old").empty());
}

TEST_F(MacroWindow, CancelledRecorderStartsNothing)
{
    StartWith({});
    OnDialog("STARTREC", [](HWND d) { Command(d, IDCANCEL); });
    Menu(407);
    EXPECT_FALSE(Engine().recording);
    // Cancel must not leave an entry under the empty name that the untouched name field holds.
    EXPECT_EQ(FindMacro(""), -1);
}

TEST_F(MacroWindow, PlayThroughTheDialog)
{
    // Keys 1 and 2 form 12, then + 3 and Enter give 15, shown with the default four decimals.
    StartWith({{"Sum", {'1', '2', '+', '3', KEY_ENTER}}});
    OnDialog("PLAYREC", [](HWND d) {
        ListBox_SetCurSel(GetDlgItem(d, 101), 0);
        Command(d, IDOK);
    });
    Menu(409);
    EXPECT_STREQ(Engine().displayText, "15.0000");
    // Nothing in this macro waits for the user, so the run is over by the time Menu returns and
    // the menu is already back in its idle state.
    EXPECT_FALSE(Engine().macroRunning);
    EXPECT_EQ(MenuText(408), "Stop Recording");
    EXPECT_TRUE(Grayed(408));
    EXPECT_FALSE(Grayed(409));
}

TEST_F(MacroWindow, PlayWithoutSelectionDoesNothing)
{
    StartWith({{"Sum", {'7'}}});
    OnDialog("PLAYREC", [](HWND d) { Command(d, IDOK); });
    Menu(409);
    // Had the macro been played without a selection, the display would read 7.0000.
    EXPECT_STREQ(Engine().displayText, "0.0000");
}

// A message step followed by a test that always jumps back: the run never ends by itself.
Bytes EndlessMessages()
{
    // Step 001 is the message x between its two KEY_MESSAGE marks. Step 002 tests for equality
    // with register 00 and goes to step 001. The display and the register both start at 0 and no
    // step changes either, so the jump is taken on every pass.
    return {KEY_MESSAGE, 'x', KEY_MESSAGE, KEY_TEST, COND_EQUAL, '0', '0', '0', '0', '1'};
}

TEST_F(MacroWindow, EscapeTypedDuringARunStopsItBeforeTheNextStep)
{
    StartWith({{"Spin", EndlessMessages()}});
    // Static because the hook lambda captures nothing. It is zeroed in a separate statement, since
    // a static's initializer runs only once even if the test is repeated in one process.
    static int messages;
    messages = 0;
    // On the third message the user presses Escape: the look after that step takes the key
    // down, the next one its character, and the run stops before any further message.
    Hooks().setMessageText = [](const char*) {
        if (++messages == 3)
            PostMessage(App().mainWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    };
    // Returns only when the run has stopped, so a missed Escape would hang here rather than fail a
    // check.
    StartPlayback("Spin");
    EXPECT_FALSE(Engine().macroRunning);
    EXPECT_LE(messages, 4);
    EXPECT_GE(messages, 3);
}

TEST_F(MacroWindow, PostedEscapeCharacterStopsAtTheNextLook)
{
    StartWith({{"Spin", EndlessMessages()}});
    static int messages;
    messages = 0;
    Hooks().setMessageText = [](const char*) {
        if (++messages == 3)
            PostMessage(App().mainWindow, WM_CHAR, 27, 0);
    };
    StartPlayback("Spin");
    // Exact, unlike the test above: the posted character needs no key-down to be translated first,
    // so the very next look sees it.
    EXPECT_EQ(messages, 3);
}

TEST_F(MacroWindow, EscapeStopsARunStartedFromAMacroKey)
{
    // A thousand passes of a message and a count, started by a click on key A: the keys the
    // user types meanwhile must reach the player's look, not the clicked button.
    Bytes steps{KEY_MESSAGE, 'x', KEY_MESSAGE, '+', '1', KEY_ENTER, KEY_TEST, COND_LESS, '0', '0', '0', '0', '1'};
    StartWith({{"Count", steps}});
    // Register 00 is the limit. Each pass adds 1 to the display and goes back to step 001 while
    // the display is below 1000, so an Escape that goes unseen gives 1000 messages and a failed
    // check instead of a hang.
    Engine().registers[0] = 1000;
    std::strcpy(MacroKeys()[0].macroName, "Count");
    static int messages;
    messages = 0;
    Hooks().setMessageText = [](const char*) {
        if (++messages == 3)
            TestKey(GetFocus(), VK_ESCAPE);
    };
    // TestKey in the hook sends Escape to whatever has the focus, so the focus has to be on the
    // button for this test to mean anything.
    SetFocus(MacroKeyButton(0)); // where a mouse click leaves it
    Click(0, 0);
    EXPECT_FALSE(Engine().macroRunning);
    EXPECT_LE(messages, 4);
}

TEST_F(MacroWindow, StopCommandDuringARunStopsIt)
{
    StartWith({{"Spin", EndlessMessages()}});
    static int messages;
    messages = 0;
    Hooks().setMessageText = [](const char*) {
        if (++messages == 5)
            PostMessage(App().mainWindow, WM_COMMAND, 408, 0);
    };
    StartPlayback("Spin");
    // The command is posted during the fifth message and must take effect at the look right after
    // that step.
    EXPECT_EQ(messages, 5);
    EXPECT_TRUE(Grayed(408));
}

TEST_F(MacroWindow, OtherMessagesDuringARunAreDiscarded)
{
    StartWith({{"One", {'1', '2'}}});
    // Both messages are already waiting when the run begins, so its looks at the queue are what
    // removes them.
    PostMessage(Main(), WM_CHAR, '5', 0);
    PostMessage(Main(), WM_COMMAND, 416, 0); // View... would open a dialog if dispatched
    StartPlayback("One");
    // Runs whatever is still queued. A surviving 5 would change the 12 in the display, and a
    // surviving command would open a dialog.
    TestRunQueue();
    EXPECT_STREQ(Engine().displayText, "12.0000");
}

TEST_F(MacroWindow, PauseThenEnterTypedResumes)
{
    // The run stops at KEY_INPUT with 2 * pending. The user's 3 and Enter complete it to 6, and
    // the macro goes on with + 1 to 7.
    StartWith({{"Times", {'2', '*', KEY_INPUT, '+', '1', KEY_ENTER}}});
    StartPlayback("Times");
    // Playback counts as running during the pause although StartPlayback has returned; the macro
    // keys stay off and command 408 now reads "Stop Playing".
    ASSERT_TRUE(Engine().macroRunning);
    EXPECT_EQ(MenuText(408), "Stop Playing");
    EXPECT_FALSE(Grayed(408));
    EXPECT_FALSE(IsWindowEnabled(MacroKeyButton(0)));
    Char('3');
    Char(13);
    EXPECT_FALSE(Engine().macroRunning);
    EXPECT_STREQ(Engine().displayText, "7.0000");
    EXPECT_TRUE(IsWindowEnabled(MacroKeyButton(0)));
}

// A macro's prompt waits in the message line, a disabled field, and reads clearly there.
TEST_F(MacroWindow, TheWaitingPromptReadsClearly)
{
    StartWith({{"Area", {KEY_MESSAGE, 'R', 'a', 'd', 'i', 'u', 's', '?', KEY_MESSAGE, KEY_INPUT, KEY_SQUARE}}});
    StartPlayback("Area");
    ASSERT_TRUE(Engine().macroRunning);
    TestRunQueue();
    EXPECT_EQ(Text(App().messageLine), "Radius?");
    EXPECT_FALSE(IsWindowEnabled(App().messageLine));
    // The message line is disabled, and disabled text is commonly drawn faint, so the contrast is
    // measured on the widget itself.
    QWidget* line = text_fit::WidgetOf(App().messageLine);
    ASSERT_NE(line, nullptr);
    EXPECT_GE(text_fit::TextContrast(line), 4.5);
    // Escape ends the waiting run, so the test does not finish in the middle of a playback.
    Char(27);
}

TEST_F(MacroWindow, EscapeWhilePausedEndsPlayback)
{
    StartWith({{"Wait", {KEY_INPUT, '9'}}});
    StartPlayback("Wait");
    Char(27);
    EXPECT_FALSE(Engine().macroRunning);
    // The label going back shows that the shell, and not just the engine, has left the playing
    // state.
    EXPECT_EQ(MenuText(408), "Stop Recording");
}

TEST_F(MacroWindow, MacroKeyPlaysTheBoundMacro)
{
    StartWith({{"Seven", {'7'}}});
    std::strcpy(MacroKeys()[0].macroName, "Seven");
    Click(0, 0);
    EXPECT_STREQ(Engine().displayText, "7.0000");
}

// Key A plays a macro that presses key B: when B's macro ends, its value is finished as at the
// end of playback, so a digit after the key starts a new number; then A's macro goes on.
struct NestedCase {
    // The name becomes the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    Bytes caller;
    Bytes called;
    const char* shown;
};

// GoogleTest finds this by its name and signature and prints the case's name in messages instead
// of the raw bytes of the struct.
void PrintTo(const NestedCase& c, std::ostream* os) { *os << c.name; }

class NestedMacro : public MacroWindow, public testing::WithParamInterface<NestedCase> {};

TEST_P(NestedMacro, EndsLikeAMacroAndTheCallerGoesOn)
{
    StartWith({{"chain", GetParam().caller}, {"inner", GetParam().called}});
    std::strcpy(MacroKeys()[0].macroName, "chain");
    std::strcpy(MacroKeys()[1].macroName, "inner");
    Click(0, 0);
    // The click returns after the whole chain, the inner macro included, so the display already
    // holds the caller's final value.
    EXPECT_STREQ(Engine().displayText, GetParam().shown);
    EXPECT_FALSE(Engine().macroRunning);
    EXPECT_TRUE(IsWindowEnabled(MacroKeyButton(1)));
    EXPECT_EQ(MenuText(408), "Stop Recording");
}

// In the first case the caller enters 1 +, B gives 5, and the 2 replaces it: 1 + 2 = 3, where
// digits running on would give 1 + 52 = 53. The second keeps the 5 as operand: 1 + 5 * 2 = 11. In
// the third, 1.2 is finished, so .5 starts anew as 0.5. In the fourth no Enter follows, so B's 7
// stays in the display with the addition pending.
INSTANTIATE_TEST_SUITE_P(
    Cases, NestedMacro,
    testing::Values(NestedCase{"DigitAfterTheKeyStartsANumber", {'1', '+', KEY_MACRO_B, '2', KEY_ENTER}, {'5'}, "3.0000"},
                    NestedCase{"ItsValueIsTheOperand", {'1', '+', KEY_MACRO_B, '*', '2', KEY_ENTER}, {'5'}, "11.0000"},
                    NestedCase{"PointAfterTheKeyStartsANumber", {KEY_MACRO_B, '.', '5'}, {'1', '.', '2'}, "0.5000"},
                    NestedCase{"KeyLastInTheCaller", {'1', '+', KEY_MACRO_B}, {'7'}, "7.0000"}),
    [](const auto& info) { return std::string(info.param.name); });

// A key nobody bound plays nothing, not even a macro recorded under the empty name; such a
// macro plays from the Play dialog, and Assign Macro does not bind a key to it.
struct BindingCase {
    const char* name;
    const char* binding;
    const char* shown;
};

void PrintTo(const BindingCase& c, std::ostream* os) { *os << c.name; }

class KeyBinding : public MacroWindow, public testing::WithParamInterface<BindingCase> {};

TEST_P(KeyBinding, PlaysOnlyABoundMacro)
{
    // The unnamed macro is there as a trap: a key that looked up its empty binding by name would
    // find it and show 9.
    StartWith({{"", {'9'}}, {"Eight", {'8'}}});
    std::strcpy(MacroKeys()[2].macroName, GetParam().binding);
    // Kept for comparison because a key with nothing to play must not touch the menu, whatever
    // state it was in.
    const int beforeMenu = Grayed(408);
    Click(0, 2);
    EXPECT_STREQ(Engine().displayText, GetParam().shown);
    EXPECT_EQ(Grayed(408), beforeMenu);
}

// "Gone" is a binding to a name that no macro has, as is left on a key after its macro is deleted.
INSTANTIATE_TEST_SUITE_P(Cases, KeyBinding,
                         testing::Values(BindingCase{"Bound", "Eight", "8.0000"}, BindingCase{"Unbound", "", "0.0000"},
                                         BindingCase{"DeletedMacro", "Gone", "0.0000"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MacroWindow, UnnamedMacroIsRecordedAndPlaysFromThePlayDialogOnly)
{
    StartWith({{"Sum", {'2'}}});
    OnDialog("STARTREC", [](HWND d) {
        SetDlgItemText(d, 104, "");
        Command(d, IDOK);
    });
    Menu(407);
    ASSERT_TRUE(Engine().recording);
    Char('9');
    Menu(408);
    // The slot does not matter here, only that the empty name was accepted as a name.
    ASSERT_GE(FindMacro(""), 0);

    Click(0, 0); // key A, never bound
    EXPECT_STREQ(Engine().displayText, "0.0000");

    OnDialog("PLAYREC", [](HWND d) {
        HWND list = GetDlgItem(d, 101);
        // An exact search is needed, because every entry begins with the empty string. The -1
        // starts the search at the top of the list.
        ListBox_SetCurSel(list, ListBox_FindStringExact(list, -1, ""));
        Command(d, IDOK);
    });
    Menu(409);
    EXPECT_STREQ(Engine().displayText, "9.0000");

    // Choosing the unnamed entry for key B, bound to Sum, leaves that binding; key A stays
    // unbound.
    std::strcpy(MacroKeys()[1].macroName, "Sum");
    OnDialog("ASSIGNMACRO", [](HWND d) {
        // The dialog's controls are numbered by key: the lists run from 701 and the caption
        // buttons from 601, so 702 and 602 belong to key B.
        HWND list = GetDlgItem(d, 702);
        ASSERT_EQ(ComboBox_GetLBTextLen(list, 0), 0); // the empty name sorts first
        ComboBox_SetCurSel(list, 0);
        Command(d, IDOK);
    });
    Menu(421);
    // The empty name cannot be told from "no binding", so choosing it must leave the old binding
    // alone instead of writing an empty one.
    EXPECT_STREQ(MacroKeys()[1].macroName, "Sum");
    EXPECT_STREQ(MacroKeys()[0].macroName, "");
}

TEST_F(MacroWindow, BuildConditionalRecordsTheOperands)
{
    StartWith({});
    StartRecording("Cond");
    Char('1');
    Char('+');
    // Hooked after the first two keys but before the tst key, whose click opens this dialog in the
    // middle of the recording.
    OnDialog("BUILD", [](HWND d) {
        HWND list = GetDlgItem(d, 107);
        EXPECT_EQ(ListItems(list), (std::vector<std::string>{"001: 1", "002: +"}));
        EXPECT_TRUE(IsDlgButtonChecked(d, 105));
        // A double click on the second entry names step 002.
        ListBox_SetCurSel(list, 1);
        Notify(d, 107, LBN_DBLCLK);
        EXPECT_EQ(ItemText(d, 110), "002");
        // Field 108 is the register and 110 the step to go to. They are padded to two and three
        // digits when recorded, so "5" becomes 0 5 and "12" becomes 0 1 2, replacing the 002 set
        // by the double-click.
        SetDlgItemText(d, 108, "5");
        SetDlgItemText(d, 110, "12");
        // Of the radio buttons 101 to 106, number 103 stands for COND_GREATER, as the recorded
        // steps show.
        CheckRadioButton(d, 101, 106, 103);
        Command(d, IDOK);
    });
    TestResetBeepCount();
    Click(1, 6); // tst
    EXPECT_EQ(StepsOf("Cond"), (Bytes{'1', '+', KEY_TEST, COND_GREATER, '0', '5', '0', '1', '2'}));
    // The count was cleared after 1 and +, so it covers just the new step: the test key, the
    // condition, two register digits and three target digits.
    EXPECT_EQ(TestBeepCount(), 7);
}

TEST_F(MacroWindow, BuildConditionalRejectsBadFieldsWithABeepAndFocus)
{
    StartWith({});
    StartRecording("Cond");
    OnDialog("BUILD", [](HWND d) {
        EXPECT_EQ(ListBox_GetCount(GetDlgItem(d, 107)), 0);
        // The fields are checked by comparing with this count, because the key that opened the
        // dialog may have beeped already.
        int beeps = TestBeepCount();
        // A register that is not a number is turned down first. Once it is mended, the empty step
        // number is turned down in its turn, and each time the focus goes to the field at fault.
        SetDlgItemText(d, 108, "a");
        SetDlgItemText(d, 110, "1");
        Command(d, IDOK);
        EXPECT_EQ(TestBeepCount(), beeps + 1);
        EXPECT_EQ(GetFocus(), GetDlgItem(d, 108));
        SetDlgItemText(d, 108, "1");
        SetDlgItemText(d, 110, "");
        Command(d, IDOK);
        EXPECT_EQ(TestBeepCount(), beeps + 2);
        EXPECT_EQ(GetFocus(), GetDlgItem(d, 110));
        EXPECT_TRUE(IsWindow(d));
        Command(d, IDCANCEL);
    });
    Click(1, 6);
    // Cancel took the test key back out: no half step stays.
    EXPECT_TRUE(StepsOf("Cond").empty());
    // Recording goes on after the cancel, and the next key lands as a clean first step.
    Char('4');
    EXPECT_EQ(StepsOf("Cond"), Bytes{'4'});
}

TEST_F(MacroWindow, MessageTypedIntoTheMessageLine)
{
    StartWith({});
    StartRecording("Msg");
    Click(1, 4); // msg
    // The msg key switches to message entry: the message line, otherwise disabled, is enabled and
    // given the focus.
    ASSERT_TRUE(Engine().messageInput);
    EXPECT_TRUE(IsWindowEnabled(App().messageLine));
    EXPECT_EQ(GetFocus(), App().messageLine);
    TestType(App().messageLine, "Total");
    // The typed characters have to reach the field before Return closes the entry, or the message
    // would be recorded short.
    TestRunQueue();
    TestKey(App().messageLine, VK_RETURN);
    TestRunQueue();
    EXPECT_FALSE(Engine().messageInput);
    EXPECT_FALSE(IsWindowEnabled(App().messageLine));
    // The text is stored between two KEY_MESSAGE codes, the closing one being added by Return.
    EXPECT_EQ(StepsOf("Msg"), (Bytes{KEY_MESSAGE, 'T', 'o', 't', 'a', 'l', KEY_MESSAGE}));
    EXPECT_EQ(Text(App().messageLine), "Total");
}

TEST_F(MacroWindow, ViewListsTheStepsOfTheDoubleClickedMacro)
{
    StartWith({{"Sum", {'1', KEY_STORE, '0', '7', KEY_ENTER}}, {"Empty", {}}});
    OnDialog("VIEWMAC", [](HWND d) {
        HWND names = GetDlgItem(d, 101);
        // Sorted for display, though Sum comes first in the file; index 1 below is therefore Sum.
        ASSERT_EQ(ListItems(names), (std::vector<std::string>{"Empty", "Sum"}));
        ListBox_SetCurSel(names, 1);
        Notify(d, 101, LBN_DBLCLK);
        // One line is one step, not one byte: STORE and its two digits share number 002, so five
        // bytes give three lines.
        EXPECT_EQ(ListItems(GetDlgItem(d, 104)), (std::vector<std::string>{"001: 1", "002: STORE IN 07", "003: ENTER (=)"}));
        ListBox_SetCurSel(names, 0);
        Notify(d, 101, LBN_DBLCLK);
        // A second double-click replaces the listing, so an empty macro must clear what Sum left
        // there.
        EXPECT_TRUE(ListItems(GetDlgItem(d, 104)).empty());
        Command(d, IDCANCEL);
    });
    Menu(416);
}

// The macro dialogs with the keyboard alone: Build Conditional's six radio buttons are one Tab
// stop, at the checked one, and the arrows move and check inside them; Return in a list whose
// double-click means something does what the double-click does, and in Delete Macro's list,
// whose double-click means nothing, still presses OK.
TEST_F(MacroWindow, TheMacroDialogsWorkFromTheKeyboardAlone)
{
    StartWith({{"Old", {'9'}}, {"Sum", {'1', KEY_STORE, '0', '7', KEY_ENTER}}});
    // The queue is run after every key so that focus changes and commands have taken effect before
    // the next key or check.
    auto press = [](UINT vk, bool shift = false) {
        TestKey(nullptr, vk, shift);
        TestRunQueue();
    };
    auto focusedId = [] { return GetDlgCtrlID(GetFocus()); };

    StartRecording("Cond");
    Char('1');
    Char('+');
    // Captures by reference are fine here because the dialog opens and closes inside the Click
    // below, while these locals still exist.
    OnDialog("BUILD", [&](HWND d) {
        EXPECT_EQ(focusedId(), 105) << "the dialog opens on the checked radio button";
        std::vector<int> tabs;
        // Seven presses make the full round: the six stops outside the radio group, then back to
        // 105, the one checked button in it.
        for (int i = 0; i < 7; ++i) {
            press(VK_TAB);
            tabs.push_back(focusedId());
        }
        EXPECT_EQ(tabs, (std::vector<int>{108, 110, 107, IDOK, IDCANCEL, IDHELP, 105}));
        press(VK_TAB, true);
        EXPECT_EQ(focusedId(), IDHELP) << "Shift+Tab goes back round";
        press(VK_TAB);
        // Up moves from 105 to 103, so the order inside the group is not that of the id numbers.
        press(VK_UP);
        EXPECT_EQ(focusedId(), 103);
        EXPECT_TRUE(IsDlgButtonChecked(d, 103));
        EXPECT_FALSE(IsDlgButtonChecked(d, 105));
        press(VK_TAB);
        press(VK_TAB, true);
        EXPECT_EQ(focusedId(), 103) << "the group's stop follows its check";
        // Into the list, the second step, Return: its number goes to the GOTO field.
        for (int i = 0; i < 3; ++i)
            press(VK_TAB);
        ASSERT_EQ(focusedId(), 107);
        // The list opens with no entry chosen, so the first Down takes entry one and the second
        // takes entry two.
        press(VK_DOWN);
        press(VK_DOWN);
        press(VK_RETURN);
        EXPECT_TRUE(IsWindow(d)) << "Return in the list did not press OK";
        EXPECT_EQ(ItemText(d, 110), "002");
        SetDlgItemText(d, 108, "5");
        // Back to the GOTO field first: Return in the list would repeat the double-click, while
        // from the field it presses OK.
        press(VK_TAB, true);
        press(VK_RETURN);
    });
    Click(1, 6); // tst
    EXPECT_EQ(StepsOf("Cond"), (Bytes{'1', '+', KEY_TEST, COND_GREATER, '0', '5', '0', '0', '2'}));
    StopRecording();

    OnDialog("VIEWMAC", [&](HWND d) {
        ASSERT_EQ(focusedId(), 101);
        // The names are sorted as Cond, Old, Sum, so End lands on Sum.
        press(VK_END);
        press(VK_RETURN);
        EXPECT_TRUE(IsWindow(d));
        EXPECT_EQ(ListItems(GetDlgItem(d, 104)), (std::vector<std::string>{"001: 1", "002: STORE IN 07", "003: ENTER (=)"}));
        press(VK_ESCAPE);
    });
    Menu(416);

    OnDialog("STARTREC", [&](HWND) {
        ASSERT_EQ(focusedId(), 104);
        press(VK_TAB);
        // Typing a letter in the list jumps to the name that starts with it, here Old.
        TestType(nullptr, "o");
        press(VK_RETURN);
    });
    Menu(407);
    EXPECT_EQ(Macros().current, FindMacro("Old")) << "Return on a name records that macro anew";
    EXPECT_TRUE(StepsOf("Old").empty());
    StopRecording();

    // Old picked with the Delete button (Space), then Return in the list: OK deletes the pick.
    OnDialog("DELETEREC", [&](HWND) {
        ASSERT_EQ(focusedId(), 101);
        TestType(nullptr, "o");
        press(VK_TAB);
        press(VK_TAB);
        ASSERT_EQ(focusedId(), 102);
        // Picks Old for deletion by pressing the focused Delete button; the removal itself waits
        // for OK.
        press(VK_SPACE);
        press(VK_TAB, true);
        press(VK_TAB, true);
        // Leaves another name selected when Return presses OK. Cond and Sum must both survive,
        // since OK deletes what was picked and not what is selected.
        press(VK_DOWN);
        press(VK_RETURN);
    });
    Menu(415);
    EXPECT_EQ(FindMacro("Old"), -1);
    EXPECT_NE(FindMacro("Cond"), -1);
    EXPECT_NE(FindMacro("Sum"), -1);
}

// The listings' widest fixed texts, the conditional jumps with their targets among them, show
// whole in View Macro's list and in Build Conditional's, also beside a scroll bar.
TEST_F(MacroWindow, ListingsShowTheWidestStepsWhole)
{
    Bytes steps;
    // Six conditions taken twice give 12 test steps, each with register 99 and target 999. The
    // four steps added below bring the listing to the 16 lines checked in the dialog, and the
    // second round makes the list longer.
    for (int twice = 0; twice < 2; ++twice)
        for (std::uint8_t op = COND_LESS; op <= COND_NOT_EQUAL; ++op)
            steps.insert(steps.end(), {KEY_TEST, op, '9', '9', '9', '9', '9'});
    steps.insert(steps.end(), {KEY_FIX, '9', KEY_MEM_RECALL, KEY_RECALL, '9', '9', KEY_STORE, '9', '9'});
    StartWith({{"Widest", steps}});
    OnDialog("VIEWMAC", [](HWND d) {
        ListBox_SetCurSel(GetDlgItem(d, 101), 0);
        Notify(d, 101, LBN_DBLCLK);
        EXPECT_EQ(ListItems(GetDlgItem(d, 104)).size(), 16u);
        EXPECT_EQ(text_fit::CutTexts(d), std::vector<std::string>{});
        Command(d, IDCANCEL);
    });
    Menu(416);

    // Created straight from its template with a procedure that does nothing but accept
    // WM_INITDIALOG, so the list can be filled by hand. It bypasses OnDialog and is not part of
    // the dialog count.
    HWND build = CreateDialog(nullptr, "BUILD", Main(), [](HWND, UINT m, WPARAM, LPARAM) -> BOOL { return m == WM_INITDIALOG; });
    ASSERT_NE(build, nullptr);
    // A macro built outside the table, just to be turned into listing lines; it owns its steps and
    // frees them at the end of the test.
    Macro macro{};
    macro.steps = std::make_unique<std::uint8_t[]>(steps.size());
    std::copy(steps.begin(), steps.end(), macro.steps.get());
    macro.capacity = macro.length = std::int16_t(steps.size());
    for (const std::string& line : MacroListing(macro))
        ListBox_AddString(GetDlgItem(build, 107), line.c_str());
    EXPECT_EQ(text_fit::CutTexts(build), std::vector<std::string>{});
    DestroyWindow(build);
}

TEST_F(MacroWindow, PrintHandsTheSelectedMacroToThePrinting)
{
    StartWith({{"Sum", {'1'}}});
    static std::string printed;
    printed.clear();
    // The printing function is a replaceable global, so it is kept here and put back after the
    // dialog for the tests that follow.
    PrintMacroCall kept = PrintMacroListing();
    PrintMacroListing() = [](HWND, Macro& macro) { printed = macro.name; };
    OnDialog("VIEWMAC", [](HWND d) {
        Command(d, 102); // nothing selected, no name chosen: nothing printed
        EXPECT_EQ(printed, "");
        ListBox_SetCurSel(GetDlgItem(d, 101), 0);
        Command(d, 102);
        Command(d, IDCANCEL);
    });
    Menu(416);
    PrintMacroListing() = kept;
    EXPECT_EQ(printed, "Sum");
}

TEST_F(MacroWindow, AssignBindsAKeyAndItsCaptionAndWritesTheConfiguration)
{
    StartWith({{"Area", {'1'}}, {"Sum", {'2'}}});
    OnDialog("ASSIGNMACRO", [](HWND d) {
        HWND list = GetDlgItem(d, 702);
        EXPECT_EQ(ComboBox_GetCount(list), 2);
        EXPECT_EQ(ComboBox_GetCurSel(list), CB_ERR); // unbound: no selection
        EXPECT_EQ(ItemText(d, 602), "B");
        ComboBox_SetCurSel(list, ComboBox_FindString(list, -1, "Sum"));
        // Hooked from inside the first dialog's action, just before the button that opens it is
        // pressed; its dialog runs to the end within that Command.
        OnDialog("ASSIGNKEY", [](HWND k) {
            EXPECT_EQ(ItemText(k, 101), "B");
            SetDlgItemText(k, 101, "Sm");
            Command(k, IDOK);
        });
        Command(d, 602);
        // The new caption shows on the dialog's own button at once, before OK applies it to the
        // keypad.
        EXPECT_EQ(ItemText(d, 602), "Sm");
        Command(d, IDOK);
    });
    Menu(421);
    EXPECT_STREQ(MacroKeys()[1].macroName, "Sum");
    EXPECT_STREQ(MacroKeys()[1].caption, "Sm");
    EXPECT_STREQ(MacroKeys()[0].macroName, "");
    EXPECT_EQ(Text(MacroKeyButton(1)), "Sm");
    std::string cfg = ReadHostFile(installDir / "VELDRAM.CFG");
    ASSERT_EQ(cfg.size(), 1472u);
    // After a 12-byte signature come 52-byte records, one per key, each with 48 bytes of name and
    // 4 of caption. Key B's record starts at 12 + 52 = 64.
    EXPECT_EQ(cfg.substr(12 + 52, 4), std::string("Sum\0", 4));
    Click(0, 1);
    EXPECT_STREQ(Engine().displayText, "2.0000");
}

// Another calculator on the same installation bound key C and re-recorded, deleted and added
// macros while this one ran: this one's next writes take all of it in, beside its own changes.
TEST_F(MacroWindow, AnotherCalculatorsChangesReachThisOneAtItsSaves)
{
    StartWith({{"Area", {'1'}}, {"Sum", {'2'}}});
    std::string other = SerializeConfiguration(); // the other started from the same files
    // Key C is record 2, at offset 12 + 104 = 116. The name is filled with zeros to 48 bytes and
    // the caption to 4, so the replacement is exactly 52 bytes and later records keep their
    // places.
    other.replace(12 + 2 * 52, 52, std::string("Sum").append(45, '\0') + std::string("S+\0\0", 4));
    WriteHostFile(installDir / "VELDRAM.CFG", other);
    // Against the file both started from, the other calculator deleted Area, changed Sum and added
    // Diff.
    WriteHostFile(installDir / "VELDRAM.MAC", MacroFileImage({{"Sum", {'3'}}, {"Diff", {'4'}}}));

    OnDialog("ASSIGNMACRO", [](HWND d) {
        HWND list = GetDlgItem(d, 702);
        ComboBox_SetCurSel(list, ComboBox_FindString(list, -1, "Sum"));
        Command(d, IDOK);
    });
    Menu(421);
    EXPECT_STREQ(MacroKeys()[1].macroName, "Sum");
    // Key C was never touched here, yet OK brings in the other's binding and caption while writing
    // this one's choice for key B.
    EXPECT_STREQ(MacroKeys()[2].macroName, "Sum");
    EXPECT_EQ(Text(MacroKeyButton(2)), "S+");
    std::string cfg = ReadHostFile(installDir / "VELDRAM.CFG");
    ASSERT_EQ(cfg.size(), 1472u);
    EXPECT_EQ(cfg.substr(12 + 52, 4), std::string("Sum\0", 4));
    EXPECT_EQ(cfg.substr(12 + 2 * 52, 4), std::string("Sum\0", 4));

    StartRecording("Mine");
    // Stopping saves the macros, and that save is where the other's changes to them are taken in.
    Menu(408);
    EXPECT_EQ(FindMacro("Area"), -1);
    EXPECT_EQ(StepsOf("Sum"), Bytes{'3'});
    // The other's new macro takes the slot its deleted one left.
    EXPECT_EQ(ReadHostFile(installDir / "VELDRAM.MAC"),
              MacroFileImage({{"Diff", {'4'}}, {"Sum", {'3'}}, {"Mine", {}}}));
    Click(0, 2); // key C plays the other's recording
    EXPECT_STREQ(Engine().displayText, "3.0000");
}

TEST_F(MacroWindow, AssignCancelKeepsBindingsAndCaptions)
{
    StartWith({{"Area", {'1'}}});
    std::strcpy(MacroKeys()[2].macroName, "Area");
    OnDialog("ASSIGNMACRO", [](HWND d) {
        EXPECT_EQ(ComboBox_GetCurSel(GetDlgItem(d, 703)), 0); // the bound name is preselected
        OnDialog("ASSIGNKEY", [](HWND k) {
            SetDlgItemText(k, 101, "New");
            Command(k, IDOK);
        });
        Command(d, 603);
        Command(d, IDCANCEL);
    });
    Menu(421);
    EXPECT_STREQ(MacroKeys()[2].caption, "C");
    EXPECT_EQ(Text(MacroKeyButton(2)), "C");
    // StartWith writes no configuration, so the file's absence shows that Cancel saved nothing.
    EXPECT_FALSE(std::filesystem::exists(installDir / "VELDRAM.CFG"));
}

TEST_F(MacroWindow, AssignKeyTakesAtMostThreeCharacters)
{
    StartWith({});
    std::strcpy(MacroKeys()[0].caption, "A");
    OnDialog("ASSIGNMACRO", [](HWND d) {
        OnDialog("ASSIGNKEY", [](HWND k) {
            HWND field = GetDlgItem(k, 101);
            SetFocus(field);
            // Selects the old caption so that the typed characters replace it instead of being
            // added to it.
            Edit_SetSel(field, 0, -1);
            TestType(field, "WXYZ");
            PostMessage(k, WM_COMMAND, IDOK, 0); // after the typed keys
        });
        Command(d, 601);
        PostMessage(d, WM_COMMAND, IDOK, 0);
    });
    Menu(421);
    // The Z is refused by the field. Three characters and a terminator fill the four bytes a
    // caption has.
    EXPECT_STREQ(MacroKeys()[0].caption, "WXY");
}

TEST_F(MacroWindow, DeletePicksAndOkRemoves)
{
    StartWith({{"a", {'1'}}, {"b", {'2'}}, {"c", {'3'}}});
    OnDialog("DELETEREC", [](HWND d) {
        HWND list = GetDlgItem(d, 101);
        Command(d, 102); // nothing selected: nothing happens
        EXPECT_EQ(ListBox_GetCount(list), 3);
        ListBox_SetCurSel(list, 1);
        Command(d, 102);
        EXPECT_EQ(ListItems(list), (std::vector<std::string>{"a", "c"}));
        Command(d, IDOK);
    });
    Menu(415);
    // Deleting empties slot 1 without moving the others: a stays at 0 and c at 2, so the next new
    // macro, d, goes into slot 1.
    EXPECT_EQ(FindMacro("b"), -1);
    EXPECT_EQ(FindMacro("a"), 0);
    EXPECT_EQ(FindMacro("c"), 2);
    StartRecording("d");
    EXPECT_EQ(Macros().current, 1);
}

TEST_F(MacroWindow, DeleteCancelKeepsEveryPick)
{
    StartWith({{"a", {'1'}}, {"b", {'2'}}});
    OnDialog("DELETEREC", [](HWND d) {
        HWND list = GetDlgItem(d, 101);
        ListBox_SetCurSel(list, 0);
        Command(d, 102);
        // Index 0 again, but by now it is b, as the first pick has left the list.
        ListBox_SetCurSel(list, 0);
        Command(d, 102);
        Command(d, IDCANCEL);
    });
    Menu(415);
    EXPECT_EQ(FindMacro("a"), 0);
    EXPECT_EQ(FindMacro("b"), 1);
    // Cancel must also clear the mark the pick had set, or a later deletion could take the macro
    // with it.
    EXPECT_FALSE(MacroAt(0)->markedForDeletion);
}

TEST_F(MacroWindow, DeletedMacroLeavesTheFileAtTheEndAndItsKeyDoesNothing)
{
    StartWith({{"a", {'1'}}, {"b", {'2'}}});
    std::strcpy(MacroKeys()[0].macroName, "b");
    OnDialog("DELETEREC", [](HWND d) {
        ListBox_SetCurSel(GetDlgItem(d, 101), 1);
        Command(d, 102);
        Command(d, IDOK);
    });
    Menu(415);
    // Until the next save the file still has it.
    EXPECT_EQ(ReadHostFile(installDir / "VELDRAM.MAC"), MacroFileImage({{"a", {'1'}}, {"b", {'2'}}}));
    Click(0, 0);
    EXPECT_STREQ(Engine().displayText, "0.0000");
    // The binding outlives its macro: the key keeps the name and simply finds nothing to play.
    EXPECT_STREQ(MacroKeys()[0].macroName, "b");
    // Closing the main window is the next save, and it writes the table without b.
    DestroyWindow(Main());
    TestRunQueue();
    EXPECT_EQ(ReadHostFile(installDir / "VELDRAM.MAC"), MacroFileImage({{"a", {'1'}}}));
}

TEST_F(MacroWindow, StartUpReadsTheConfigurationAndShutdownWritesBothFiles)
{
    // The file is built by hand in its full layout: 12 bytes of signature, 7 keys of 52 bytes
    // (364), 100 registers of 10 bytes (1000) and 96 more bytes, in all 1472. Key D, index 3, and
    // register 5 carry values that differ from the defaults.
    std::string cfg = "VELDRAM CFG1";
    for (int k = 0; k < 7; ++k) {
        std::string name = k == 3 ? "Sum" : "";
        name.resize(48, '\0');
        std::string caption = k == 3 ? "S+" : std::string(1, char('A' + k));
        caption.resize(4, '\0');
        cfg += name + caption;
    }
    for (int r = 0; r < 100; ++r) {
        unsigned char real[10];
        // Registers are stored in the 10-byte real form. The 2.5 can be held exactly, so the check
        // after start-up may compare for equality.
        EncodeReal10(r == 5 ? 2.5L : 0.0L, real);
        cfg.append(reinterpret_cast<char*>(real), 10);
    }
    cfg += std::string(96, '\0');
    WriteHostFile(installDir / "VELDRAM.CFG", cfg);
    StartWith({{"Sum", {'4'}}});
    EXPECT_EQ(Text(MacroKeyButton(3)), "S+");
    EXPECT_EQ(Engine().registers[5], 2.5L);
    EXPECT_EQ(FindMacro("Sum"), 0);

    std::strcpy(MacroKeys()[0].macroName, "Sum");
    DestroyWindow(Main());
    TestRunQueue();
    std::string written = ReadHostFile(installDir / "VELDRAM.CFG");
    ASSERT_EQ(written.size(), 1472u);
    EXPECT_EQ(written.substr(12, 3), "Sum");
    EXPECT_EQ(ReadHostFile(installDir / "VELDRAM.MAC"), MacroFileImage({{"Sum", {'4'}}}));
    EXPECT_EQ(FindMacro("Sum"), -1); // freed at the end
}

TEST_F(MacroWindow, FullMemoryShowsTheWarning)
{
    StartWith({});
    static std::string seen;
    seen.clear();
    TestAnswerMessageBoxes([](HWND owner, const std::string& text, const std::string& caption, UINT style) {
        EXPECT_EQ(owner, App().mainWindow);
        seen = text + "|" + caption + "|" + std::to_string(style & MB_ICONSTOP);
        return IDOK;
    });
    StartRecording("Big");
    Macro& macro = *CurrentMacro();
    // Filled directly to the brink, without the keypad, so that the single key typed next is the
    // one that does not fit.
    while (macro.length < 32699)
        AppendStepByte(macro, '1');
    Char('2');
    EXPECT_EQ(seen, "Insufficient memory|WARNING|" + std::to_string(MB_ICONSTOP));
    // Running out of room ends the recording by itself, and the menu offers a new one again.
    EXPECT_FALSE(Engine().recording);
    EXPECT_FALSE(Grayed(407));
}

} // namespace

namespace {

// ---- Macros as text in the window ----

std::string ClipboardText()
{
    // Stays empty when the clipboard cannot be opened or holds no text.
    std::string text;
    if (OpenClipboard(App().mainWindow)) {
        if (HANDLE block = GetClipboardData(CF_TEXT)) {
            // Copied before the unlock and the close, because the block belongs to the clipboard
            // and the pointer is good only until then.
            text = static_cast<const char*>(GlobalLock(block));
            GlobalUnlock(block);
        }
        CloseClipboard();
    }
    return text;
}

void SetClipboardText(const std::string& text)
{
    // One byte more than the text, since CF_TEXT is read up to its terminating zero.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(App().mainWindow));
    EmptyClipboard();
    // From here the clipboard owns the block, so it is not freed in this function.
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

TEST_F(MacroWindow, ViewCopiesTheSelectedMacroAsTextThatPastesBack)
{
    // Two bytes test the text form: 0xE9, which is outside ASCII and must come through unchanged
    // inside a message, and '^', which the listing has no name for and writes as its number,
    // BYTES: 94.
    const Bytes steps{KEY_MESSAGE, 'C', 'a', 'f', 0xE9, '?', KEY_MESSAGE, KEY_INPUT, KEY_STORE, '0', '7', '^'};
    StartWith({{"Sum", steps}, {"Other", {'1'}}});
    SetClipboardText("before");
    OnDialog("VIEWMAC", [](HWND d) {
        EXPECT_EQ(ItemText(d, VIEW_MACRO_COPY_ID), "Copy");
        Command(d, VIEW_MACRO_COPY_ID); // nothing selected: the clipboard keeps its text
        EXPECT_EQ(ClipboardText(), "before");
        // The list is sorted, so Sum is at 1 behind Other although it holds slot 0.
        ListBox_SetCurSel(GetDlgItem(d, 101), 1);
        Command(d, VIEW_MACRO_COPY_ID);
        Command(d, IDCANCEL);
    });
    Menu(416);
    EXPECT_EQ(ClipboardText(), "MACRO NAME: Sum\r\n001: MSG \"Caf\xE9?\"\r\n002: WAIT FOR INPUT\r\n003: STORE IN 07\r\n"
                               "004: BYTES: 94\r\n");

    // Pasted back over other steps: the same steps under the same name, saved at once.
    const std::uint8_t other = '9';
    // Sum's steps are overwritten first, so that finding the original steps afterwards can only be
    // the work of the paste.
    LoadMacroSteps(*MacroAt(FindMacro("Sum")), &other, 1);
    Menu(CMD_PASTE_MACROS);
    EXPECT_EQ(StepsOf("Sum"), steps);
    EXPECT_EQ(ReadHostFile(installDir / "VELDRAM.MAC"), MacroFileImage({{"Sum", steps}, {"Other", {'1'}}}));
}

TEST_F(MacroWindow, PasteOfTextWithABadLineSaysWhereAndImportsNothing)
{
    StartWith({{"Sum", {'1'}}});
    // The bad line is the fourth. The good macro Sum before it must not be taken over either: the
    // import is all or nothing.
    SetClipboardText("MACRO NAME: Sum\r\n2\r\nMACRO NAME: New\r\nSTORE IN 7 \xE9\r\n");
    std::string told;
    TestAnswerMessageBoxes([&told](HWND, const std::string& text, const std::string&, UINT) {
        told = text;
        return IDOK;
    });
    Menu(CMD_PASTE_MACROS);
    // The answer holds a reference to the local string told, so it is removed before that string
    // goes away.
    TestAnswerMessageBoxes(nullptr);
    EXPECT_EQ(told, "the clipboard:4: not a macro step: STORE IN 7 \xE9\n\nNo macro was imported.");
    EXPECT_EQ(StepsOf("Sum"), Bytes{'1'});
    EXPECT_EQ(FindMacro("New"), -1);
}

TEST_F(MacroWindow, TheTextCommandsAreInTheMacroMenuAndWaitForARecording)
{
    StartWith({{"Sum", {'1'}}});
    EXPECT_EQ(MenuText(CMD_EXPORT_MACROS), "&Export...");
    EXPECT_EQ(MenuText(CMD_IMPORT_MACROS), "&Import...");
    EXPECT_EQ(MenuText(CMD_PASTE_MACROS), "Pas&te");
    SetClipboardText("MACRO NAME: Sum\n2\n");
    // The flag is set directly, without starting a real recording, so the refusal depends on
    // nothing else: one beep and Sum unchanged.
    Engine().recording = 1;
    const int beeps = TestBeepCount();
    Menu(CMD_PASTE_MACROS);
    Engine().recording = 0;
    EXPECT_EQ(TestBeepCount(), beeps + 1);
    EXPECT_EQ(StepsOf("Sum"), Bytes{'1'});
}

} // namespace

namespace {

TEST_F(MacroWindow, ExportWritesTheChosenMacroOrAllAndImportReadsThemBack)
{
    StartWith({{"Area", {KEY_MESSAGE, 'r', '?', KEY_MESSAGE, KEY_INPUT, KEY_SQUARE, '*', KEY_PI, KEY_ENTER}},
               {"Sum", {'1', '+', '2', KEY_ENTER}}});
    const std::string one = InstallPath("\\AREA.TXT");
    const std::string all = InstallPath("\\ALL.TXT");
    static std::vector<std::string> asked;
    asked.clear();
    static std::string answer;
    // Stands in for the system's file dialogs: it notes which kind was asked for and under what
    // title, and returns the path in answer. An empty answer is Cancel.
    TestAnswerFileDialogs([](bool save, const std::string& title) {
        asked.push_back((save ? "save: " : "open: ") + title);
        return answer;
    });
    answer = one;
    OnDialog("EXPORTMAC", [](HWND d) {
        ASSERT_EQ(ListItems(GetDlgItem(d, 101)), (std::vector<std::string>{"Area", "Sum"}));
        const int beeps = TestBeepCount();
        // Without a choice the dialog beeps and stays open, so the same action can go on to select
        // a macro and press OK again.
        Command(d, IDOK); // no macro chosen yet
        EXPECT_EQ(TestBeepCount(), beeps + 1);
        ListBox_SetCurSel(GetDlgItem(d, 101), 0);
        Command(d, IDOK);
    });
    Menu(CMD_EXPORT_MACROS);
    EXPECT_EQ(ReadHostFile(installDir / "AREA.TXT"),
              "MACRO NAME: Area\n001: MSG \"r?\"\n002: WAIT FOR INPUT\n003: SQUARE\n004: *\n005: PI\n006: ENTER (=)\n");

    answer = all;
    OnDialog("EXPORTMAC", [](HWND d) { Command(d, EXPORT_ALL_ID); });
    Menu(CMD_EXPORT_MACROS);
    const std::string text = ReadHostFile(installDir / "ALL.TXT");
    // Exporting all gives each macro the same text as exporting it alone, with an empty line
    // between two macros.
    EXPECT_EQ(text, ReadHostFile(installDir / "AREA.TXT") + "\nMACRO NAME: Sum\n001: 1\n002: +\n003: 2\n004: ENTER (=)\n");

    // Cancel in the file dialog writes nothing.
    answer = "";
    OnDialog("EXPORTMAC", [](HWND d) { Command(d, EXPORT_ALL_ID); });
    Menu(CMD_EXPORT_MACROS);

    // Hand-written text is accepted too: the step numbers may be missing, and a remark after a
    // semicolon on the name line is not part of the name.
    WriteHostFile(installDir / "NEW.TXT", "MACRO NAME: Sum ; now doubled\n2\n*\n2\nENTER (=)\nMACRO NAME: Two\n2\n");
    answer = InstallPath("\\NEW.TXT");
    Menu(CMD_IMPORT_MACROS);
    TestAnswerFileDialogs(nullptr);
    // Three saves were asked for, the cancelled one included, and then one open.
    EXPECT_EQ(asked, (std::vector<std::string>{"save: Export Macros", "save: Export Macros", "save: Export Macros",
                                              "open: Import Macros"}));
    EXPECT_EQ(StepsOf("Sum"), (Bytes{'2', '*', '2', KEY_ENTER}));
    // The import replaces Sum in its own slot, 1, and adds Two behind it; Area, which the text
    // does not mention, stays as it was.
    EXPECT_EQ(FindMacro("Sum"), 1);
    EXPECT_EQ(StepsOf("Two"), Bytes{'2'});
    EXPECT_EQ(ReadHostFile(installDir / "VELDRAM.MAC"),
              MacroFileImage({{"Area", {KEY_MESSAGE, 'r', '?', KEY_MESSAGE, KEY_INPUT, KEY_SQUARE, '*', KEY_PI, KEY_ENTER}},
                              {"Sum", {'2', '*', '2', KEY_ENTER}},
                              {"Two", {'2'}}}));
}

} // namespace
