// What the installer leaves behind: WIN.INI entries, progman.ini's window placement and the
// Program Manager commands.
#include "install/groups.h"
#include "install/outcome.h"
#include "install/setupstate.h"
#include "install/winini.h"
#include "platform/kernel/profile.h"
#include "tests/install/dos_fixture.h"
#include "tests/install/recording_progman.h"
#include "tests/install/test_shell.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the installer's WIN.INI step and its Program Manager group step against a DOS fixture and
// checks what they leave behind. A test passes setup text to Load, calls one step, then reads the
// profile files back or compares the command list kept by the recorder. The steps take no setup
// text as an argument, so Load has to come first; they also depend on DestDir, which SetUp sets to
// C:\VELDRAM. The shell object supplies the screen size and records the progress dialog, and the
// parameterised classes reuse the same fixture for screen sizes and item texts.
class Registry : public DosFixture {
protected:
    void SetUp() override
    {
        DosFixture::SetUp();
        std::snprintf(DestDir, sizeof DestDir, "C:\\VELDRAM");
    }
    void TearDown() override
    {
        // The setup image goes before the base class takes down the DOS environment; as a member
        // it would otherwise outlive TearDown.
        setup.reset();
        DosFixture::TearDown();
    }
    // make_unique builds the new image before the assignment destroys the old one, so a second
    // Load within a test needs setup.reset() first. The added newline ends the last line, or
    // closes the last section with an empty line.
    void Load(const std::string& text) { setup = std::make_unique<CurrentSetup>(text + "\n"); }
    std::string WinIni(const char* section, const char* key)
    {
        char out[256];
        // The default "(missing)" tells an absent key from a key with an empty value, which reads
        // back as "".
        GetProfileString(section, key, "(missing)", out, sizeof out);
        return out;
    }
    std::string ProgmanWindow()
    {
        char out[64];
        GetPrivateProfileString("Settings", "Window", "(missing)", out, sizeof out, "progman.ini");
        return out;
    }

    TestShell shell;
    std::unique_ptr<CurrentSetup> setup;
    RecordingProgman progman;
};

TEST_F(Registry, MainSectionWritesDir)
{
    Load("[win.ini.sections]\nmain.section, VELDRAM\n");
    WriteWinIniSections();
    EXPECT_EQ(WinIni("VELDRAM", "Dir"), "C:\\VELDRAM");
}

// Blanks outside quotes are dropped from section names and values alike: "Veldram Extras" becomes
// VeldramExtras and "a b" becomes "ab", while the quoted "Scientific 4" keeps its blank and loses
// its quotes. A line without "=" writes no key, but "Empty =" writes an empty one. The capitals in
// MAIN.SECTION make no difference.
TEST_F(Registry, CopiedSectionValues)
{
    Load("[win.ini.sections]\n"
         "MAIN.SECTION, VELDRAM\n"
         "extras, Veldram Extras\n"
         "absent, Nothing\n"
         "\n"
         "[extras]\n"
         "Mode = \"Scientific 4\"  \n"
         "Plain = a b\n"
         "List = a, b\n"
         "Empty =\n"
         "NoEquals\n");
    WriteWinIniSections();
    EXPECT_EQ(WinIni("VELDRAM", "Dir"), "C:\\VELDRAM");
    EXPECT_EQ(WinIni("VeldramExtras", "Mode"), "Scientific 4");
    EXPECT_EQ(WinIni("VeldramExtras", "Plain"), "ab");
    EXPECT_EQ(WinIni("VeldramExtras", "List"), "a,b");
    EXPECT_EQ(WinIni("VeldramExtras", "Empty"), "");
    EXPECT_EQ(WinIni("VeldramExtras", "NoEquals"), "(missing)");
    char sections[256];
    // A null key asks for the names of the section's keys, so an empty answer shows that the entry
    // "absent", which has no section of its own, wrote nothing.
    GetProfileString("Nothing", nullptr, "", sections, sizeof sections);
    EXPECT_STREQ(sections, "");
}

TEST_F(Registry, NoListNothingWritten)
{
    Load("[data]\nx=1\n");
    WriteWinIniSections();
    EXPECT_EQ(WinIni("VELDRAM", "Dir"), "(missing)");
}

// The text is what the step must write for that screen. The first two numbers are a tenth of the
// width and height, rounded down; the third is the width less one tenth, the fourth the height
// less two tenths. For 645 by 489 that gives 64, 48, 645 - 64 = 581 and 489 - 96 = 393.
struct ScreenCase {
    int width;
    int height;
    const char* text;
};

class Screens : public Registry, public testing::WithParamInterface<ScreenCase> {};

TEST_P(Screens, ProgmanWindowPlacement)
{
    shell.screenWidth = GetParam().width;
    shell.screenHeight = GetParam().height;
    WriteProgmanWindowSetting();
    EXPECT_EQ(ProgmanWindow(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, Screens,
                         testing::Values(ScreenCase{640, 480, "64 48 576 384 1"},
                                         ScreenCase{1024, 768, "102 76 922 616 1"},
                                         ScreenCase{645, 489, "64 48 581 393 1"}));

// Two groups, the second with a text after its comma. The items cover a disk prefix, a directory
// before the file name, an icon with an index, and an empty icon field followed by an index.
const char* kGroups = "[progman.groups]\n"
                      "Veldram\n"
                      "Tools, front\n"
                      "\n"
                      "[Veldram]\n"
                      "\"Veldram 1.3\", 1:VELDRAM.EXE\n"
                      "\"Read Me\", BIN\\NOTEPAD.EXE, C:\\VELDRAM\\README.ICO, 2\n"
                      "\n"
                      "[Tools]\n"
                      "Help, 0:WINHELP.EXE, , 1\n";

// One connection serves both groups, because the recorder reports a server once Connect has
// succeeded. The groups are created with their items first; after that Veldram is shown, and Tools
// is created a second time to bring it forward.
TEST_F(Registry, CommandOrderForTwoGroups)
{
    Load(kGroups);
    EXPECT_TRUE(BuildProgmanGroups(progman));
    const std::vector<std::string> expected = {
        "connect",
        "[creategroup(\"Veldram\")]",
        "[additem(\"C:\\VELDRAM\\VELDRAM.EXE\",\"Veldram 1.3\",,0)]",
        "[additem(\"C:\\VELDRAM\\NOTEPAD.EXE\",\"Read Me\",\"C:\\VELDRAM\\README.ICO\",2)]",
        "[creategroup(\"Tools\")]",
        "[additem(\"C:\\VELDRAM\\WINHELP.EXE\",\"Help\",,1)]",
        "[showgroup(\"Veldram\",2)]",
        "[creategroup(\"Tools\")]",
        "enable",
        "[exitprogman(1)]",
        "forget"};
    EXPECT_EQ(progman.calls, expected);
    EXPECT_EQ(ProgmanWindow(), "64 48 576 384 1");
}

TEST_F(Registry, GroupStepShowsItsProgress)
{
    Load(kGroups);
    BuildProgmanGroups(progman);
    // The lines keep their last texts, so the group and item seen here are those of the final
    // group. The bar counts groups, not items: two groups give range 2 and position 2.
    EXPECT_EQ(shell.lines[4001], "Building Program Manager Groups...");
    EXPECT_EQ(shell.lines[4002], "Tools");
    EXPECT_EQ(shell.lines[4003], "Help");
    EXPECT_EQ(shell.bar.range, 2u);
    EXPECT_EQ(shell.bar.position, 2u);
    EXPECT_EQ(shell.log.front(), "open");
    EXPECT_EQ(shell.log.back(), "close");
}

// An empty text after the comma still leaves the group its showgroup, unlike the "x" of Third.
// Second is also the first line with a comma, and it is the one created again for the front.
TEST_F(Registry, TrailingCommaGroupIsShownAndBroughtToTheFront)
{
    Load("[progman.groups]\nFirst\nSecond,\nThird, x\n");
    BuildProgmanGroups(progman);
    // The last six calls are the closing part, after the three creategroup commands; none of these
    // groups has an item section.
    const std::vector<std::string> tail(progman.calls.end() - 6, progman.calls.end());
    const std::vector<std::string> expected = {"[showgroup(\"First\",2)]", "[showgroup(\"Second\",2)]",
                                               "[creategroup(\"Second\")]", "enable",
                                               "[exitprogman(1)]", "forget"};
    EXPECT_EQ(tail, expected);
}

// An item's program contributes its file name; its arguments come as they are, whatever
// characters they hold.
TEST_F(Registry, ItemCommandLinesKeepTheirArguments)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1:VELDRAM.EXE", "C:\\VELDRAM\\VELDRAM.EXE"},
        {"\"PROG.EXE /q\"", "C:\\VELDRAM\\PROG.EXE /q"},
        {"\"UNINSTAL.EXE --uninstall\"", "C:\\VELDRAM\\UNINSTAL.EXE --uninstall"},
        {"\"1:BIN\\TOOL.EXE /a:b c\\d.txt\"", "C:\\VELDRAM\\TOOL.EXE /a:b c\\d.txt"},
        {"\"0:SUB/RUN.EXE  -x  /y\"", "C:\\VELDRAM\\RUN.EXE  -x  /y"},
        {"\"X.EXE /t\xeftle\"", "C:\\VELDRAM\\X.EXE /t\xeftle"},
    };
    for (const auto& [program, commandLine] : cases) {
        progman.calls.clear();
        setup.reset(); // one setup image at a time
        Load(("[progman.groups]\nG\n\n[G]\nX, " + std::string(program) + "\n").c_str());
        BuildProgmanGroups(progman);
        // Calls 0 and 1 are the connection and the creategroup, so the item stands at index 2. The
        // forget that ends each round clears the recorder's server flag, which makes the next
        // round connect again and keeps that index valid.
        ASSERT_GE(progman.calls.size(), 3u) << program;
        EXPECT_EQ(progman.calls[2], "[additem(\"" + std::string(commandLine) + "\",\"X\",,0)]") << program;
    }
}

TEST_F(Registry, DestDirEndingInABackslash)
{
    std::snprintf(DestDir, sizeof DestDir, "C:\\");
    Load("[progman.groups]\nG\n\n[G]\nCalc, 1:CALC.EXE\n");
    BuildProgmanGroups(progman);
    EXPECT_EQ(progman.calls[2], "[additem(\"C:\\\\CALC.EXE\",\"Calc\",,0)]");
}

// The window placement does not depend on the group list. Without a list the step returns false
// and neither connects nor opens the progress dialog.
TEST_F(Registry, MissingGroupListWritesOnlyTheWindowPlacement)
{
    Load("[data]\nx=1\n");
    EXPECT_FALSE(BuildProgmanGroups(progman));
    EXPECT_TRUE(progman.calls.empty());
    EXPECT_TRUE(shell.log.empty());
    EXPECT_EQ(ProgmanWindow(), "64 48 576 384 1");
}

// Each of the two groups makes one attempt to connect. Failing both is no failure of the step,
// which still returns true and closes its dialog, but sends no closing commands.
TEST_F(Registry, NoProgramManagerSendsNothing)
{
    Load(kGroups);
    progman.connectAnswers = {false, false};
    EXPECT_TRUE(BuildProgmanGroups(progman));
    EXPECT_EQ(progman.calls, (std::vector<std::string>{"connect", "connect"}));
    EXPECT_EQ(shell.log.back(), "close");
}

// The first group is lost with its failed connection and is not made up for later. The closing
// commands still go through the list from the start, so Veldram gets its showgroup although it was
// not created here.
TEST_F(Registry, EachGroupTriesToConnectAgain)
{
    Load(kGroups);
    progman.connectAnswers = {false, true};
    BuildProgmanGroups(progman);
    const std::vector<std::string> expected = {
        "connect", "connect", "[creategroup(\"Tools\")]",
        "[additem(\"C:\\VELDRAM\\WINHELP.EXE\",\"Help\",,1)]",
        "[showgroup(\"Veldram\",2)]", "[creategroup(\"Tools\")]", "enable", "[exitprogman(1)]", "forget"};
    EXPECT_EQ(progman.calls, expected);
}

TEST_F(Registry, CommandTooLongForProgramManagerIsNotSent)
{
    // With 120 letters the creategroup command comes to 14 + 120 + 3 = 137 characters. The whole
    // group is then left out, its item included, and its name is reported once.
    const std::string name(120, 'g');
    Load("[progman.groups]\n" + name + ", x\nShort\n\n[" + name + "]\nItem, A.EXE\n\n[Short]\nS, S.EXE\n");
    BuildProgmanGroups(progman);
    const std::vector<std::string> expected = {
        "connect", "[creategroup(\"Short\")]", "[additem(\"C:\\VELDRAM\\S.EXE\",\"S\",,0)]",
        "[showgroup(\"Short\",2)]", "enable", "[exitprogman(1)]", "forget"};
    EXPECT_EQ(progman.calls, expected);
    EXPECT_EQ(Outcome().unsentEntries, std::vector<std::string>{name});
    ResetOutcome();
}

// Every text of an item goes between double quotes, so that none can end its parameter or its
// command; a command that does not fit is not sent and is reported at the end.
struct ItemCase {
    const char* name;
    const char* line;
    const char* sent; // the additem command, or null when it must not be sent
};

class ItemTexts : public Registry, public testing::WithParamInterface<ItemCase> {};

TEST_P(ItemTexts, AreQuotedOrNotSent)
{
    // The outcome outlives a test, and the assertion below can leave before the closing reset, so
    // each case starts by clearing it.
    ResetOutcome();
    Load(std::string("[progman.groups]\nG\n\n[G]\n") + GetParam().line + "\n");
    BuildProgmanGroups(progman);
    ASSERT_EQ(progman.calls[1], "[creategroup(\"G\")]");
    if (GetParam().sent) {
        EXPECT_EQ(progman.calls[2], GetParam().sent);
        EXPECT_TRUE(Outcome().unsentEntries.empty());
    } else {
        // With the item left out, the closing showgroup moves up to index 2.
        EXPECT_EQ(progman.calls[2], "[showgroup(\"G\",2)]");
        EXPECT_EQ(Outcome().unsentEntries.size(), 1u);
    }
    ResetOutcome();
}

// Brackets, parentheses and commas inside a quoted field stay part of that one text. The third
// case is too long as a whole command, so it is dropped, not shortened.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemTexts,
    testing::Values(
        ItemCase{"InjectedIconField", "Calc, CALC.EXE, \"x)][additem(Z:\\bin\\sh -c id,Evil,,0)][additem(x\", 0",
                 "[additem(\"C:\\VELDRAM\\CALC.EXE\",\"Calc\",\"x)][additem(Z:\\bin\\sh -c id,Evil,,0)][additem(x\",0)]"},
        ItemCase{"PunctuatedTitle", "\"A, (b) [c]\", CALC.EXE",
                 "[additem(\"C:\\VELDRAM\\CALC.EXE\",\"A, (b) [c]\",,0)]"},
        ItemCase{"TooLong", "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT, CALC.EXE, C:\\ICONS\\IIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIII", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
