// Program Manager in-process: its store keeps every item through a save, deletes groups and
// items with their files, and mirrors its groups into the desktop's menu — entries the
// desktop's own tools accept, whose Exec runs what a double-click runs, that follow every
// change and never touch another prefix's.
#include "platform/kernel/dos.h"
#include "platform/kernel/exec.h"
#include "platform/kernel/profile.h"
#include "platform/programs/progman/progman_desktop.h"
#include "platform/programs/progman/progman_groups.h"
#include "platform/windows.h"
#include "tests/desktop_exec.h"
#include "tests/e2e/x_display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

// Drives the Program Manager store and the desktop sync inside the test process. Both find their
// directories through environment variables, so the fixture points these into a temporary root
// before a test body runs. The groups are process-wide state, reset on both sides of a test so
// that no test sees what an earlier one created.
class Progman : public testing::Test {
protected:
    void SetUp() override
    {
        // A blank in every host path: the entries must quote them.
        char pattern[] = "/tmp/veldram progman-XXXXXX";
        // mkdtemp writes the chosen name over the X's in place, so the pattern has to be a
        // writable array, and root can be taken from it only after the call.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        UsePrefix("prefix");
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("VELDRAM_PROGRAMS", WINHELP_DIR, 1);
        ResetProgmanGroups();
    }
    void TearDown() override
    {
        ResetProgmanGroups();
        // With an error_code, remove_all reports a failure instead of throwing, so a directory
        // that can't be removed doesn't fail the test.
        std::error_code ignored;
        fs::remove_all(root, ignored);
        DosResetNamespace();
    }

    // A prefix of its own under the test's directory, with an installed program and files.
    void UsePrefix(const std::string& name)
    {
        // TwoPrefixesWithTheSameGroupKeepTheirOwnEntries calls this a second time. Only prefix and
        // VELDRAM_PREFIX move then; root and the XDG directories stay, so both prefixes write into
        // one desktop.
        prefix = root / name;
        ::setenv("VELDRAM_PREFIX", prefix.c_str(), 1);
        // The reset has to follow the setenv, so that DOS paths are looked up under the new prefix
        // from here on.
        DosResetNamespace();
        // The fixture itself creates only APPS and MY DOCS. Tests that write straight into
        // drive_c/WINDOWS rely on that directory existing by the time this helper is done.
        ASSERT_FALSE(DosPrefixDirectory().empty());
        const fs::path app = prefix / "drive_c" / "APPS";
        fs::create_directories(app);
        for (const char* file : {"CALC.EXE", "CALC.HLP"})
            std::ofstream(app / file) << "x";
        // One letter of content is enough, because the tests compare the Exec line and don't start
        // the program. The owner bits include execute permission, which CALC.HLP is not given.
        fs::permissions(app / "CALC.EXE", fs::perms::owner_all);
        // CALC.EXE holds a single letter and so carries no picture. This is the only icon file the
        // fixture provides, and one test names it as an item's icon.
        ASSERT_TRUE(WriteIconFile(LoadIcon(nullptr, IDI_QUESTION), (app / "CALC.ICO").c_str()));
        fs::create_directories(prefix / "drive_c" / "MY DOCS");
        std::ofstream(prefix / "drive_c" / "MY DOCS" / "README.TXT") << "x";
    }

    // Runs a command string as a sequence, stopping at the first command that is refused. What the
    // earlier commands changed stays: "[deletegroup(B)][deleteitem(One)]" returns false, yet B is
    // gone.
    bool Run(const std::string& text)
    {
        std::vector<ProgmanCommand> commands;
        // The whole text is parsed before anything is executed, so a syntax error leaves the store
        // as it was.
        if (!ParseProgmanCommands(text, &commands))
            return false;
        for (const ProgmanCommand& command : commands) {
            ProgmanEffect effect;
            int group;
            if (!ExecuteProgmanCommand(command, &effect, &group))
                return false;
        }
        return true;
    }

    // Lists the names directly inside a directory, as a set so that the order of iteration doesn't
    // matter. A directory that doesn't exist gives an empty set, so a check for emptiness holds
    // whether the directory was removed or merely emptied. Files ending in .cache are left out, as
    // they are no entries.
    std::set<std::string> Files(const fs::path& directory)
    {
        std::set<std::string> names;
        if (fs::exists(directory))
            for (const auto& entry : fs::directory_iterator(directory))
                if (entry.path().extension() != ".cache")
                    names.insert(entry.path().filename());
        return names;
    }
    // Lies under root, not under prefix, so it shows the entries of both prefixes together;
    // Windows() below follows the current prefix.
    fs::path Applications() const { return root / "data" / "applications"; }
    fs::path Windows() const { return prefix / "drive_c" / "WINDOWS"; }

    fs::path root, prefix;
};

// ===== The store =====

TEST_F(Progman, AGroupKeepsEveryItemThroughASave)
{
    ASSERT_TRUE(Run("[creategroup(Big)]"));
    // The titles have to differ: a title the group already has replaces that item instead of
    // adding one, and the count would stay below 1001.
    for (int i = 1; i <= 1001; ++i)
        ASSERT_TRUE(Run("[additem(C:\\X.EXE,\"Item " + std::to_string(i) + "\")]"));
    ASSERT_TRUE(SaveProgmanGroups());
    // Loading replaces the groups in memory with what the files hold, so the checks below see the
    // saved state. Exactly one group also shows that loading doesn't append to the old list.
    LoadProgmanGroups();
    ASSERT_EQ(ProgmanGroups().size(), 1u);
    ASSERT_EQ(ProgmanGroups()[0].items.size(), 1001u);
    EXPECT_EQ(ProgmanGroups()[0].items[1000].title, "Item 1001");
    char count[16];
    // The group Big is kept in BIG.GRP. Count is read as text, past the loader, to check the file
    // itself.
    GetPrivateProfileString("Group", "Count", "", count, int(sizeof count), "BIG.GRP");
    EXPECT_STREQ(count, "1001");
}

TEST_F(Progman, ADamagedCountMakesNoEmptyItems)
{
    // The files are written by hand because the store wouldn't produce them: the count claims two
    // billion items, while the only section is Item2.
    std::ofstream(Windows() / "progman.ini") << "[Groups]\r\nGroup1=ODD.GRP\r\n";
    std::ofstream(Windows() / "ODD.GRP") << "[Group]\r\nName=Odd\r\nCount=2000000000\r\n[Item2]\r\nTitle=Two\r\n";
    LoadProgmanGroups();
    ASSERT_EQ(ProgmanGroups().size(), 1u);
    // The gap at Item1 is closed, so the item from section Item2 comes out at index 0.
    ASSERT_EQ(ProgmanGroups()[0].items.size(), 1u);
    EXPECT_EQ(ProgmanGroups()[0].items[0].title, "Two");
}

// One row of the table below, run against the same starting store: group A with One and Two, then
// group B with Three.
struct CommandCase {
    const char* commands;
    // The result of the whole sequence. False doesn't mean an unchanged store, since the commands
    // before the refused one have taken effect.
    bool accepted;
    const char* titles; // the groups and their items afterwards: "Group:item,item;Group:"
};

// Deriving from Progman gives each row its own SetUp and TearDown, so rows can't influence one
// another.
class Commands : public Progman, public testing::WithParamInterface<CommandCase> {};

// Writes the store as one line for comparison, in the store's own order. Groups A with One and Two
// and an empty B give "A:One,Two;B:"; an empty store gives an empty string.
std::string Describe()
{
    std::string text;
    for (const ProgmanGroup& group : ProgmanGroups()) {
        text += (text.empty() ? "" : ";") + group.name + ":";
        for (std::size_t i = 0; i < group.items.size(); ++i)
            text += (i ? "," : "") + group.items[i].title;
    }
    return text;
}

TEST_P(Commands, ChangeTheStoreAsAsked)
{
    // B is created last and is therefore the group that additem and deleteitem in the row's
    // commands work on, until the row shows or creates another.
    ASSERT_TRUE(Run("[creategroup(A)][additem(C:\\A.EXE,One)][additem(C:\\A.EXE,Two)][creategroup(B)][additem(C:\\B.EXE,Three)]"));
    EXPECT_EQ(Run(GetParam().commands), GetParam().accepted) << GetParam().commands;
    EXPECT_EQ(Describe(), GetParam().titles) << GetParam().commands;
}

// Several rules show only in the expected texts. Group names and titles match without regard to
// case. Creating a group that exists keeps its items and makes it current again, while deleting it
// first puts the new one at the end, empty. Replacing an item takes over the new spelling, so
// "One" becomes "one" in the same place.
const CommandCase kCommands[] = {
    {"[deletegroup(A)]", true, "B:Three"},
    {"[deletegroup(\"b\")]", true, "A:One,Two"},
    {"[deletegroup(Nowhere)]", false, "A:One,Two;B:Three"},
    {"[deletegroup()]", false, "A:One,Two;B:Three"},
    {"[deletegroup(A,B)]", false, "A:One,Two;B:Three"},
    {"[deleteitem(Three)]", true, "A:One,Two;B:"},
    {"[deleteitem(One)]", false, "A:One,Two;B:Three"}, // not in the group created last
    {"[showgroup(A,1)][deleteitem(one)]", true, "A:Two;B:Three"},
    {"[deletegroup(B)][deleteitem(One)]", false, "A:One,Two"}, // no group shown or created now
    {"[deletegroup(B)][additem(C:\\X.EXE,X)]", false, "A:One,Two"},
    {"[deletegroup(A)][creategroup(A)]", true, "B:Three;A:"},
    // The same title again is the same item again, in its place; in another group it is another.
    {"[creategroup(A)][additem(C:\\NEW.EXE,one)]", true, "A:one,Two;B:Three"},
    {"[additem(C:\\NEW.EXE,One)]", true, "A:One,Two;B:Three,One"},
};
INSTANTIATE_TEST_SUITE_P(Cases, Commands, testing::ValuesIn(kCommands));

TEST_F(Progman, ADeletedGroupLeavesNoFileAndProgmanIniForgetsIt)
{
    ASSERT_TRUE(Run("[creategroup(Tools)][additem(C:\\X.EXE)][creategroup(Games)]"));
    // This first save puts TOOLS.GRP on disk; without it the check after the deletion would hold
    // even if no file were ever removed.
    ASSERT_TRUE(SaveProgmanGroups());
    ASSERT_TRUE(fs::exists(Windows() / "TOOLS.GRP"));
    ASSERT_TRUE(Run("[deletegroup(Tools)]"));
    ASSERT_TRUE(SaveProgmanGroups());
    EXPECT_FALSE(fs::exists(Windows() / "TOOLS.GRP"));
    // Reading back from disk shows that progman.ini no longer lists Tools, which the groups in
    // memory couldn't prove.
    LoadProgmanGroups();
    ASSERT_EQ(ProgmanGroups().size(), 1u);
    EXPECT_EQ(ProgmanGroups()[0].name, "Games");
}

// ===== Starting items =====

TEST(ItemKind, FollowsTheProgramsExtension)
{
    // The kind comes from the extension of the program part alone: arguments such as /x don't
    // count, nor does the dot in the directory APP.D. No extension means a program, case doesn't
    // matter, and quotes keep a path with a blank in one piece.
    const std::pair<const char*, ItemKind> cases[] = {
        {"C:\\APP\\CALC.EXE", ItemKind::Program},     {"C:\\APP\\CALC.EXE /x", ItemKind::Program},
        {"C:\\APP\\INSTALL", ItemKind::Program},      {"C:\\APP.D\\INSTALL", ItemKind::Program},
        {"C:\\APP\\RUN.BAT", ItemKind::Program},      {"C:\\APP\\CALC.HLP", ItemKind::Help},
        {"c:\\app\\calc.hlp", ItemKind::Help},        {"C:\\APP\\README.TXT", ItemKind::Document},
        {"\"C:\\MY APPS\\NOTES.WRI\"", ItemKind::Document},
    };
    for (const auto& [command, kind] : cases) {
        ProgmanItem item;
        item.command = command;
        EXPECT_EQ(ItemKindOf(item), kind) << command;
    }
}

// ===== Desktop entries =====

TEST(DesktopValues, ExecArgumentsComeBackAsTheyWent)
{
    // The words cover what an Exec line treats specially: blanks, quotes, backslashes, dollar
    // signs, backquotes, percent signs, shell characters, a tab, and an empty argument, which
    // would vanish if it weren't quoted.
    const std::vector<std::vector<std::string>> cases = {
        {"/usr/bin/env", "VELDRAM_PREFIX=/tmp/p", "/tmp/p/drive_c/VELDRAM/VELDRAM.EXE"},
        {"/my apps/x", "a \"quoted\" word", "back\\slash", "$HOME", "`id`", "100%", "it's", "", "(a;b|c&d)"},
        {"/x", "~", "*?#", "<>", "tab\there"},
    };
    for (const std::vector<std::string>& argv : cases) {
        std::vector<std::string> read;
        const std::string value = DesktopExecValue(argv);
        ASSERT_TRUE(desktop::SplitExec(value, &read)) << value;
        EXPECT_EQ(read, argv) << value;
    }
    // A round trip alone would also pass if writer and reader shared a mistake, so these three
    // lines pin the exact text. Plain words stay unquoted.
    EXPECT_EQ(DesktopExecValue({"/a/b", "c"}), "/a/b c");
    // Two layers of escaping add up: quoting the argument turns its one backslash into two, and
    // escaping the value as a desktop string turns these into four, which the C++ literal writes
    // as eight.
    EXPECT_EQ(DesktopExecValue({"/a b\\c"}), "\"/a b\\\\\\\\c\"");
    // A percent sign starts a field code in Exec, so a literal one has to be doubled.
    EXPECT_EQ(DesktopExecValue({"50%"}), "50%%");
}

TEST(DesktopValues, StringsAreUtf8WithTheirEscapes)
{
    EXPECT_EQ(DesktopStringValue("Read Me"), "Read Me");
    // Only the leading blank needs the \s escape, as a reader would skip it after the equals sign;
    // the blank inside "Read Me" stays.
    EXPECT_EQ(DesktopStringValue(" lead"), "\\slead");
    EXPECT_EQ(DesktopStringValue("a\\b"), "a\\\\b");
    // The input is in the Windows code page 1252: byte E9 is é, C3 A9 in UTF-8, and byte 80 is the
    // euro sign, E2 82 AC.
    EXPECT_EQ(DesktopStringValue("Caf\xe9 \x80"), "Caf\xc3\xa9 \xe2\x82\xac");
}

TEST(DesktopValues, IdentityNamesThePrefix)
{
    EXPECT_EQ(DesktopIdentity("/home/a/p"), DesktopIdentity("/home/a/p"));
    EXPECT_NE(DesktopIdentity("/home/a/p"), DesktopIdentity("/home/a/q"));
    // The length doesn't depend on the path: even "/x" gives the 8 characters of "veldram-" and 16
    // more.
    EXPECT_EQ(DesktopIdentity("/x").size(), std::string("veldram-").size() + 16);
}

TEST_F(Progman, EveryItemBecomesAnEntryThatRunsWhatADoubleClickRuns)
{
    ASSERT_TRUE(Run("[creategroup(\"Veldram 1.3\")]"
                    "[additem(C:\\APPS\\CALC.EXE,\"Veldram 1.3\")]"
                    "[additem(\"C:\\MY DOCS\\README.TXT\",\"Read Me\")]"
                    "[additem(C:\\APPS\\CALC.HLP,\"Help\")]"
                    "[additem(C:\\APPS\\NOWHERE.EXE,\"Missing\")]"));
    SyncDesktopMenu(ProgmanGroups());
    const std::string identity = DesktopIdentity(prefix.string());
    // The group's part of the name is its file's stem in lower case: "Veldram 1.3" without blank
    // and dot is veldram13, cut to eight characters veldram1.
    const std::string menu = identity + "-veldram1";
    EXPECT_EQ(Files(Applications()),
              (std::set<std::string>{menu + "-1.desktop", menu + "-2.desktop", menu + "-3.desktop"}))
        << "an item whose program is missing gets no entry";
    EXPECT_EQ(Files(root / "data" / "desktop-directories"), std::set<std::string>{menu + ".directory"});
    EXPECT_EQ(Files(root / "config" / "menus" / "applications-merged"), std::set<std::string>{identity + ".menu"});

    // An empty path means the validator isn't installed. This test then skips those checks,
    // whereas ItemsBecomeEntriesTheDesktopTakes insists on it.
    const std::string validate = FindProgramOnPath("desktop-file-validate");
    const std::string host = (prefix / "drive_c" / "APPS").string();
    // In the order of the items, as the loop compares by index. Programs and help get
    // VELDRAM_PREFIX through env, so that they start in this prefix; a document goes to xdg-open
    // under its host path.
    const std::vector<std::vector<std::string>> commands = {
        {FindProgramOnPath("env"), "VELDRAM_PREFIX=" + prefix.string(), host + "/CALC.EXE"},
        {FindProgramOnPath("xdg-open"), (prefix / "drive_c" / "MY DOCS" / "README.TXT").string()},
        {FindProgramOnPath("env"), "VELDRAM_PREFIX=" + prefix.string(), FindStandInProgram("winhelp"), "-index",
         host + "/CALC.HLP"},
    };
    const char* const titles[] = {"Veldram 1.3", "Read Me", "Help"};
    const char* const icons[] = {"", "text-x-generic", "help-browser"};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string path = (Applications() / (menu + "-" + std::to_string(i + 1) + ".desktop")).string();
        auto keys = desktop::ReadEntry(path);
        EXPECT_EQ(keys["Type"], "Application");
        EXPECT_EQ(desktop::Unescape(keys["Name"]), titles[i]);
        if (i == 0) {
            // The program's own icon, in the hicolor theme at every usual size.
            ASSERT_EQ(keys["Icon"].rfind(identity + "-calc-", 0), 0u) << keys["Icon"];
            for (const char* size : {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"})
                EXPECT_TRUE(fs::exists(root / "data" / "icons" / "hicolor" / size / "apps" / (keys["Icon"] + ".png"))) << size;
        } else {
            EXPECT_EQ(keys["Icon"], icons[i]);
        }
        std::vector<std::string> argv;
        ASSERT_TRUE(desktop::SplitExec(keys["Exec"], &argv)) << keys["Exec"];
        EXPECT_EQ(argv, commands[i]);
        if (!validate.empty()) {
            // The single quotes are needed because the temporary root has a blank in its path.
            EXPECT_EQ(std::system((validate + " '" + path + "' >/dev/null 2>&1").c_str()), 0) << path;
        }
    }
    if (!validate.empty()) {
        EXPECT_EQ(std::system((validate + " '" + (root / "data" / "desktop-directories" / (menu + ".directory")).string()
                               + "' >/dev/null 2>&1").c_str()), 0);
    }
    // The merge file ties the entries to the submenu, so it has to name both the group's
    // .directory file and its entries; the last entry stands for the others here.
    std::ifstream merge(root / "config" / "menus" / "applications-merged" / (identity + ".menu"));
    const std::string text((std::istreambuf_iterator<char>(merge)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<Directory>" + menu + ".directory</Directory>"), std::string::npos);
    EXPECT_NE(text.find("<Filename>" + menu + "-3.desktop</Filename>"), std::string::npos);
}

// One item a row: its title and command, and the entry the desktop gets for it. Every entry
// is one the desktop's validator takes without a word; texts of the code page arrive in UTF-8
// and arguments as they were given.
struct EntryCase {
    const char* title;
    const char* command;
    // Null means that the item must get no entry, and the remaining fields are then not looked at.
    const char* name;       // the Name, in UTF-8
    // An empty list marks the document row, whose expected command is xdg-open with the README's
    // host path.
    std::vector<std::string> exec; // after env and VELDRAM_PREFIX; "@" stands for C:\APPS's host path
    const char* categories;
    const char* windowClass;
};

TEST_F(Progman, ItemsBecomeEntriesTheDesktopTakes)
{
    const fs::path apps = prefix / "drive_c" / "APPS";
    std::ofstream(apps / "VELDRAM.EXE") << "x";
    fs::permissions(apps / "VELDRAM.EXE", fs::perms::owner_all);
    // A directory whose name is code-page bytes, as no installation makes any more.
    fs::create_directories(prefix / "drive_c" / "V\xc9LDRAM");
    // The program really exists there, so the lack of an entry can be due only to the path: byte
    // C9 followed by L is not valid UTF-8.
    fs::copy_file(apps / "CALC.EXE", prefix / "drive_c" / "V\xc9LDRAM" / "CALC.EXE");
    fs::permissions(prefix / "drive_c" / "V\xc9LDRAM" / "CALC.EXE", fs::perms::owner_all);
    const std::string winhelp = FindStandInProgram("winhelp");
    // The order matters for the last row. All rows write to the same entry file, so "Nowhere" also
    // checks that the entry left by "Read Me" is taken away.
    const EntryCase cases[] = {
        {"Veldram 1.3", "C:\\APPS\\VELDRAM.EXE", "Veldram 1.3", {"@/VELDRAM.EXE"}, "Utility;Calculator;", "VELDRAM.EXE"},
        {"X", "C:\\APPS\\CALC.EXE /q", "X", {"@/CALC.EXE", "/q"}, "Utility;", "CALC.EXE"},
        {"V\xc9LDRAM \x80", "C:\\APPS\\CALC.EXE /t\xedtle \"a b\" 50% $HOME", "V\xc3\x89LDRAM \xe2\x82\xac",
         {"@/CALC.EXE", "/t\xc3\xadtle", "a b", "50%", "$HOME"}, "Utility;", "CALC.EXE"},
        {"Remove", "C:\\APPS\\CALC.EXE --uninstall", "Remove", {"@/CALC.EXE", "--uninstall"}, "Utility;", "CALC.EXE"},
        {"Help", "C:\\APPS\\CALC.HLP", "Help", {winhelp, "-index", "@/CALC.HLP"}, "Utility;Documentation;", "winhelp"},
        {"Read Me", "C:\\MY DOCS\\README.TXT", "Read Me", {}, "Utility;Documentation;", ""},
        {"Nowhere", "C:\\V\xc9LDRAM\\CALC.EXE", nullptr, {}, "", ""},
    };
    const std::string host = apps.string();
    const std::string validate = FindProgramOnPath("desktop-file-validate");
    ASSERT_FALSE(validate.empty()) << "desktop-file-validate (desktop-file-utils) is needed";
    for (const EntryCase& c : cases) {
        ProgmanGroup group;
        group.name = "Gr\xfcn";
        // The group doesn't come from the store, so its file name is set by hand; it supplies the
        // "grun" in the entry's name, while the ü appears only in the Comment.
        group.file = "GRUN.GRP";
        group.items.push_back({c.title, c.command, "", 0});
        SyncDesktopMenu({group});
        const fs::path path = Applications() / (DesktopIdentity(prefix.string()) + "-grun-1.desktop");
        if (!c.name) {
            EXPECT_FALSE(fs::exists(path)) << c.title << ": a host path that is no UTF-8 gets no entry";
            continue;
        }
        ASSERT_TRUE(fs::exists(path)) << c.title;
        auto keys = desktop::ReadEntry(path.string());
        EXPECT_EQ(desktop::Unescape(keys["Name"]), c.name);
        EXPECT_EQ(desktop::Unescape(keys["Comment"]), std::string(c.name) + " (Gr\xc3\xbcn group)");
        EXPECT_EQ(keys["Categories"], c.categories) << c.title;
        EXPECT_EQ(keys["StartupWMClass"], c.windowClass) << c.title;
        std::vector<std::string> argv;
        ASSERT_TRUE(desktop::SplitExec(keys["Exec"], &argv)) << keys["Exec"];
        if (c.exec.empty()) {
            EXPECT_EQ(argv, (std::vector<std::string>{FindProgramOnPath("xdg-open"), (prefix / "drive_c" / "MY DOCS" / "README.TXT").string()}));
        } else {
            std::vector<std::string> expected{FindProgramOnPath("env"), "VELDRAM_PREFIX=" + prefix.string()};
            for (std::string word : c.exec)
                expected.push_back(word.rfind("@/", 0) == 0 ? host + word.substr(1) : word);
            EXPECT_EQ(argv, expected) << c.title;
        }
        // The validator's messages are merged into the output, so comparing with "status=0" alone
        // also fails on a warning that leaves the exit status at 0.
        const std::string said = e2e::Output(validate + " '" + path.string() + "' 2>&1; echo status=$?");
        EXPECT_EQ(said, "status=0") << c.title;
    }
}

TEST_F(Progman, EntriesFollowChangesAndGoWithTheirGroup)
{
    ASSERT_TRUE(Run("[creategroup(Tools)][additem(C:\\APPS\\CALC.EXE,One)][additem(C:\\APPS\\CALC.HLP,Two)]"));
    SyncDesktopMenu(ProgmanGroups());
    const std::string menu = DesktopIdentity(prefix.string()) + "-tools";
    ASSERT_EQ(Files(Applications()).size(), 2u);

    ASSERT_TRUE(Run("[deleteitem(One)]"));
    SyncDesktopMenu(ProgmanGroups());
    // Entries are numbered by the item's position, so Two moves from -2 to -1. The Name check that
    // follows shows that the file was rewritten and isn't the old entry of One.
    EXPECT_EQ(Files(Applications()), std::set<std::string>{menu + "-1.desktop"});
    EXPECT_EQ(desktop::ReadEntry((Applications() / (menu + "-1.desktop")).string())["Name"], "Two");

    ASSERT_TRUE(Run("[deletegroup(Tools)]"));
    // The list is empty now, so the sync has to find what it wrote earlier without a group to lead
    // it there.
    SyncDesktopMenu(ProgmanGroups());
    EXPECT_TRUE(Files(Applications()).empty());
    EXPECT_TRUE(Files(root / "data" / "icons" / "hicolor" / "48x48" / "apps").empty());
    EXPECT_TRUE(Files(root / "data" / "desktop-directories").empty());
    EXPECT_TRUE(Files(root / "config" / "menus" / "applications-merged").empty());
}

// A program installed again into its group: one item, with the new command and icon, and
// one entry in the desktop's menu.
TEST_F(Progman, AnItemAddedAgainIsReplacedInTheGroupAndTheMenu)
{
    const std::string install = "[creategroup(Tools)][additem(C:\\APPS\\CALC.EXE,Calc)][additem(C:\\APPS\\CALC.HLP,Help)]";
    ASSERT_TRUE(Run(install));
    SyncDesktopMenu(ProgmanGroups());
    const std::set<std::string> entries = Files(Applications());
    ASSERT_EQ(entries.size(), 2u);
    // The repeated creategroup makes Tools current again without emptying it. Calc is then
    // replaced twice, first by the same command and then by the README with its own icon, and
    // keeps its first place.
    ASSERT_TRUE(Run(install + "[additem(\"C:\\MY DOCS\\README.TXT\",Calc,C:\\APPS\\CALC.ICO,2)]"));
    ASSERT_TRUE(SaveProgmanGroups());
    LoadProgmanGroups();
    ASSERT_EQ(ProgmanGroups().size(), 1u);
    ASSERT_EQ(ProgmanGroups()[0].items.size(), 2u);
    EXPECT_EQ(ProgmanGroups()[0].items[0].command, "C:\\MY DOCS\\README.TXT");
    EXPECT_EQ(ProgmanGroups()[0].items[0].iconFile, "C:\\APPS\\CALC.ICO");
    EXPECT_EQ(ProgmanGroups()[0].items[0].iconIndex, 2);
    SyncDesktopMenu(ProgmanGroups());
    // The same file names as before mean that no third entry appeared; the Exec check below shows
    // that the content did change.
    EXPECT_EQ(Files(Applications()), entries);
    const std::string menu = DesktopIdentity(prefix.string()) + "-tools";
    EXPECT_NE(desktop::ReadEntry((Applications() / (menu + "-1.desktop")).string())["Exec"].find("README.TXT"),
              std::string::npos);
}

TEST_F(Progman, TwoPrefixesWithTheSameGroupKeepTheirOwnEntries)
{
    ASSERT_TRUE(Run("[creategroup(Veldram)][additem(C:\\APPS\\CALC.EXE,Calc)]"));
    SyncDesktopMenu(ProgmanGroups());
    const std::set<std::string> first = Files(Applications());
    ASSERT_EQ(first.size(), 1u);

    UsePrefix("second");
    // The groups in memory are still those of the first prefix. Without the reset, the commands
    // below would find Veldram and Calc already there instead of creating them.
    ResetProgmanGroups();
    ASSERT_TRUE(Run("[creategroup(Veldram)][additem(C:\\APPS\\CALC.EXE,Calc)]"));
    SyncDesktopMenu(ProgmanGroups());
    EXPECT_EQ(Files(Applications()).size(), 2u);
    for (const std::string& name : Files(Applications())) {
        std::vector<std::string> argv;
        desktop::SplitExec(desktop::ReadEntry((Applications() / name).string())["Exec"], &argv);
        ASSERT_EQ(argv.size(), 3u);
        // The entry's name tells its owner: names seen before the switch belong to "prefix", the
        // new one to "second". The assignment is the second word, after env.
        EXPECT_EQ(argv[1], "VELDRAM_PREFIX=" + (root / (first.count(name) ? "prefix" : "second")).string()) << name;
    }

    // The second prefix's groups going away leaves the first prefix's entries alone.
    ResetProgmanGroups();
    // Syncing an empty list while the second prefix is current may remove only entries with that
    // prefix's identity, though the first prefix's lie in the same directory.
    SyncDesktopMenu(ProgmanGroups());
    EXPECT_EQ(Files(Applications()), first);
}

} // namespace
