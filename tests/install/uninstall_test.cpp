// The install log and the uninstall it drives: what an installation records as it goes (the
// copy, the WIN.INI step and the group step write it), that removing by it leaves the prefix
// as it was before — WIN.INI byte for byte, a person's own files with their directory — that a
// stopped installation takes back what it made, and that a damaged or hostile log, or a link
// in the installation, removes nothing it should not.
#include "install/copy.h"
#include "install/groups.h"
#include "install/install_log.h"
#include "install/setupstate.h"
#include "install/uninstall.h"
#include "install/winini.h"
#include "platform/kernel/profile.h"
#include "tests/install/dos_fixture.h"
#include "tests/install/recording_progman.h"
#include "tests/install/test_shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

namespace {

// The names of the disks, copy and groups sections must agree with the texts TestShell::LoadText
// gives, since the installer asks the shell for them. The two lines under win.ini.sections lead to
// the keys Dir and Version under VELDRAM that the log test expects.
const char* const kSetup = "[disks]\n"
                           "1 = ., \"Disk 1\"\n"
                           "\n"
                           "[app.copy.appstuff]\n"
                           "#files, 0:\n"
                           "\n"
                           "[files]\n"
                           "1:CALC.EXE, \"the program\", 12\n"
                           "1:README.TXT, \"the read-me\", 6\n"
                           "\n"
                           "[win.ini.sections]\n"
                           "MAIN.SECTION, VELDRAM\n"
                           "extra, VELDRAM\n"
                           "\n"
                           "[extra]\n"
                           "Version = \"1.3\"\n"
                           "\n"
                           "[progman.groups]\n"
                           "Veldram, front\n"
                           "\n"
                           "[Veldram]\n"
                           "\"Calc\", CALC.EXE\n";

// A person's WIN.INI, with comments, odd spacing and a section of the same name as ours.
const char* const kWinIni = "; my settings\r\n"
                            "[windows]\r\n"
                            "device=PDF,PDF,C:\\OUT.PDF\r\n"
                            "\r\n"
                            "[Other]\r\n"
                            "  Key = value with  blanks \r\n";

class Uninstall : public DosFixture {
protected:
    void SetUp() override
    {
        DosFixture::SetUp();
        Write("a/DISK1/CALC.EXE", "program code");
        Write("a/DISK1/README.TXT", "read me");
        Write("c/WINDOWS/WIN.INI", kWinIni);
        // Program Manager has run in this prefix before: its own settings file is there.
        Write("c/WINDOWS/progman.ini", "[Settings]\r\nWindow=64 48 576 384 1\r\n");
        std::snprintf(SourceDir, sizeof SourceDir, "A:\\DISK1");
        setup = std::make_unique<CurrentSetup>(kSetup);
    }
    void TearDown() override
    {
        // A failed ASSERT in Install returns before its own EndInstallLog, so a log left open is
        // ended here, while the fixture's drives still exist.
        EndInstallLog();
        setup.reset();
        DosFixture::TearDown();
    }

    // The installer's steps that leave something behind, in their order.
    void Install(const char* destination)
    {
        std::snprintf(DestDir, sizeof DestDir, "%s", destination);
        BeginInstallLog(DestDir);
        ASSERT_TRUE(CopyFileList("app.copy.appstuff"));
        WriteWinIniSections();
        ASSERT_TRUE(BuildProgmanGroups(progman));
        ForgetUnfinishedInstallation();
        EndInstallLog();
    }

    LogState ReadLog(const std::string& directory, InstallLog* log)
    {
        std::string problem;
        return ReadInstallLog(directory, setup->info, log, &problem);
    }

    std::vector<std::string> Removed(const std::string& directory)
    {
        InstallLog log;
        EXPECT_EQ(ReadLog(directory, &log), LogState::Sound);
        RecordingProgman remover;
        RemovalResult result = RemoveInstallation(log, remover);
        EXPECT_FALSE(result.refused);
        deletes.clear();
        for (const std::string& call : remover.calls)
            if (call.rfind("[deletegroup", 0) == 0)
                deletes.push_back(call);
        return result.failures;
    }

    // Every file and directory under drive C:, but the DOS layer's own name cache.
    std::set<std::string> Listing()
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Host("c")))
            names.insert(entry.path().string().substr(root.size()));
        return names;
    }

    TestShell shell;
    std::unique_ptr<CurrentSetup> setup;
    RecordingProgman progman;
    // Holds the last Removed call only, as each call clears it first.
    std::vector<std::string> deletes;
};

TEST_F(Uninstall, TheLogNamesWhatTheInstallationMadeAndNothingElse)
{
    Write("c/APP/README.TXT", "the person's own read-me");
    Install("C:\\APP\\NEW");
    // C:\APP was there before; README.TXT lands in a new directory, so it is new too.
    const InstallLog expected = {"C:\\APP\\NEW",
                                 {
                                     {LogKind::Directory, "C:\\APP\\NEW", {}},
                                     {LogKind::File, "C:\\APP\\NEW\\CALC.EXE", {}},
                                     {LogKind::File, "C:\\APP\\NEW\\README.TXT", {}},
                                     {LogKind::WinIni, "VELDRAM", "Dir"},
                                     {LogKind::WinIni, "VELDRAM", "Version"},
                                     {LogKind::Group, "Veldram", {}},
                                 }};
    InstallLog log;
    ASSERT_EQ(ReadLog("C:\\APP\\NEW", &log), LogState::Sound);
    EXPECT_EQ(log, expected);

    // Installed again over itself: nothing is new now, and the log still names it all.
    Install("C:\\APP\\NEW");
    ASSERT_EQ(ReadLog("C:\\APP\\NEW", &log), LogState::Sound);
    EXPECT_EQ(log, expected);
}

TEST_F(Uninstall, AFileThatWasThereBeforeIsNotTheInstallations)
{
    Write("c/APP/README.TXT", "the person's own read-me");
    Install("C:\\APP");
    InstallLog log;
    ASSERT_EQ(ReadLog("C:\\APP", &log), LogState::Sound);
    for (const LogRecord& record : log.records)
        EXPECT_NE(record.first, "C:\\APP\\README.TXT");
    EXPECT_TRUE(Removed("C:\\APP").empty());
    EXPECT_TRUE(Exists("c/APP/README.TXT")) << "it was there before the installation";
    EXPECT_FALSE(Exists("c/APP/CALC.EXE"));
}

TEST_F(Uninstall, InstallThenUninstallLeavesThePrefixAsItWas)
{
    const std::set<std::string> before = Listing();
    Install("C:\\VELDRAM");
    // Guards the comparison further down, which would also hold if the installation had written
    // nothing.
    EXPECT_NE(Listing(), before);
    // Asked before the removal, because the WIN.INI entries that lead to the directory are gone
    // afterwards.
    EXPECT_EQ(InstallLogDirectory(), "C:\\VELDRAM") << "found through WIN.INI";
    EXPECT_TRUE(Removed("C:\\VELDRAM").empty());
    EXPECT_EQ(deletes, std::vector<std::string>{"[deletegroup(\"Veldram\")]"});
    EXPECT_EQ(Listing(), before);
    EXPECT_EQ(Read("c/WINDOWS/WIN.INI"), kWinIni);
}

TEST_F(Uninstall, APersonsFileSurvivesWithItsDirectoryAndIsReported)
{
    Install("C:\\VELDRAM");
    // Written after the log was ended, so no record names it. It keeps the directory from being
    // empty, and the directory is therefore the single failure reported.
    Write("c/VELDRAM/NOTES.TXT", "mine");
    const std::vector<std::string> failures = Removed("C:\\VELDRAM");
    ASSERT_EQ(failures.size(), 1u);
    // The blank after the path matters: a message about a file inside would go on with a backslash
    // and would not match.
    EXPECT_NE(failures[0].find("C:\\VELDRAM "), std::string::npos) << failures[0];
    EXPECT_EQ(Read("c/VELDRAM/NOTES.TXT"), "mine");
    EXPECT_FALSE(Exists("c/VELDRAM/CALC.EXE"));
    EXPECT_FALSE(Exists("c/VELDRAM/INSTALL.LOG"));
    EXPECT_EQ(Read("c/WINDOWS/WIN.INI"), kWinIni);
}

TEST_F(Uninstall, WhatCannotBeRemovedIsReportedAndTheRestGoes)
{
    Install("C:\\VELDRAM");
    InstallLog log;
    ASSERT_EQ(ReadLog("C:\\VELDRAM", &log), LogState::Sound);
    RecordingProgman remover;
    remover.refused = "[deletegroup(\"Veldram\")]";
    const RemovalResult result = RemoveInstallation(log, remover);
    EXPECT_EQ(result.failures, std::vector<std::string>{"Program Manager group Veldram"});
    EXPECT_FALSE(Exists("c/VELDRAM"));
}

// Killed half-way (no rollback): the log and the note of the unfinished installation stay, and
// an uninstall from the disk finds it although WIN.INI names no installation yet.
TEST_F(Uninstall, AnInstallationThatBrokeOffHalfWayIsFoundAndRemoved)
{
    const std::set<std::string> before = Listing();
    std::snprintf(DestDir, sizeof DestDir, "C:\\ELSEWHERE");
    BeginInstallLog(DestDir);
    // The second file is not on the disk: the prompt for it is answered Abort.
    std::filesystem::remove(Host("a/DISK1/README.TXT"));
    shell.diskAnswers = {{0, ""}};
    EXPECT_FALSE(CopyFileList("app.copy.appstuff"));
    EndInstallLog();
    ASSERT_TRUE(Exists("c/ELSEWHERE/CALC.EXE"));
    EXPECT_EQ(InstallLogDirectory(), "C:\\ELSEWHERE");
    EXPECT_TRUE(Removed("C:\\ELSEWHERE").empty());
    EXPECT_EQ(Listing(), before) << "the note of the unfinished installation goes with it";
}

// A stopped copy takes back what this run made and nothing else: the earlier installation's
// files, log and settings stay, and a later uninstall still removes all of it.
TEST_F(Uninstall, AStoppedReinstallTakesBackOnlyWhatItMade)
{
    const std::set<std::string> before = Listing();
    Install("C:\\VELDRAM");
    const std::string firstLog = Read("c/VELDRAM/INSTALL.LOG");
    const std::set<std::string> installed = Listing();

    // The second run copies a new file first, then is stopped at the second one.
    setup.reset();
    setup = std::make_unique<CurrentSetup>(std::string(kSetup).insert(std::string(kSetup).find("1:CALC.EXE"),
                                                                      "1:NEW.DAT, \"new\", 3\n"));
    Write("a/DISK1/NEW.DAT", "new");
    std::filesystem::remove(Host("a/DISK1/CALC.EXE"));
    shell.diskAnswers = {{0, ""}};
    std::snprintf(DestDir, sizeof DestDir, "C:\\VELDRAM");
    BeginInstallLog(DestDir);
    EXPECT_FALSE(CopyFileList("app.copy.appstuff"));
    ASSERT_TRUE(Exists("c/VELDRAM/NEW.DAT"));
    EXPECT_TRUE(RollBackInstallation().empty());
    EndInstallLog();
    EXPECT_EQ(Listing(), installed);
    EXPECT_EQ(Read("c/VELDRAM/INSTALL.LOG"), firstLog);

    EXPECT_TRUE(Removed("C:\\VELDRAM").empty());
    EXPECT_EQ(Listing(), before);
    EXPECT_EQ(Read("c/WINDOWS/WIN.INI"), kWinIni);
}

TEST_F(Uninstall, AStoppedFirstInstallLeavesNothing)
{
    const std::set<std::string> before = Listing();
    Write("c/APP/MINE.TXT", "mine");
    std::filesystem::remove(Host("a/DISK1/README.TXT"));
    shell.diskAnswers = {{0, ""}};
    std::snprintf(DestDir, sizeof DestDir, "C:\\APP\\NEW\\SUB");
    BeginInstallLog(DestDir);
    EXPECT_FALSE(CopyFileList("app.copy.appstuff"));
    EXPECT_EQ(RollBackInstallation(), std::vector<std::string>{});
    EndInstallLog();
    EXPECT_FALSE(Exists("c/APP/NEW")) << "the directories it made go too";
    EXPECT_EQ(Read("c/APP/MINE.TXT"), "mine");
    std::filesystem::remove_all(Host("c/APP"));
    EXPECT_EQ(Listing(), before);
}

// Program Manager that ran before the removal (the removal started from it) keeps running.
TEST_F(Uninstall, ProgramManagerIsAskedToEndOnlyWhenTheRemovalStartedIt)
{
    Install("C:\\VELDRAM");
    for (const bool started : {false, true}) {
        InstallLog log;
        ASSERT_EQ(ReadLog("C:\\VELDRAM", &log), LogState::Sound);
        RecordingProgman remover;
        remover.started = started;
        remover.refused = "[deletegroup(\"Veldram\")]"; // the group stays for the second round
        RemoveInstallation(log, remover);
        const bool exited = std::find(remover.calls.begin(), remover.calls.end(), "[exitprogman(1)]") != remover.calls.end();
        EXPECT_EQ(exited, started);
        EXPECT_NE(std::find(remover.calls.begin(), remover.calls.end(), "enable"), remover.calls.end());
        // The files went in the first round: put the log back for the second.
        Install("C:\\VELDRAM");
    }
}

struct DamagedCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* text;
};

class DamagedLog : public Uninstall, public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedLog, IsNotSound)
{
    InstallLog log;
    Write("c/VELDRAM/INSTALL.LOG", GetParam().text);
    EXPECT_EQ(ReadLog("C:\\VELDRAM", &log), LogState::Damaged);
    EXPECT_TRUE(log.records.empty());
}

const DamagedCase kDamaged[] = {
    {"Empty", ""},
    {"NoHeader", "file\tC:\\VELDRAM\\CALC.EXE\r\n"},
    {"WrongHeader", "Veldram install log 3\r\ndestination\tC:\\VELDRAM\r\n"},
    {"NoDestination", "Veldram install log 2\r\nfile\tC:\\VELDRAM\\X\r\n"},
    {"DestinationTwice", "Veldram install log 2\r\ndestination\tC:\\VELDRAM\r\ndestination\tC:\\VELDRAM\r\n"},
    {"DestinationInTheOlderForm", "Veldram install log 1\r\ndestination\tC:\\VELDRAM\r\n"},
    {"LastLineCut", "Veldram install log 1\r\nfile\tC:\\VELDRAM\\CA"},
    {"UnknownKind", "Veldram install log 1\r\nlink\tC:\\X\r\n"},
    {"MissingField", "Veldram install log 1\r\nwinini\tVELDRAM\r\n"},
    {"ExtraField", "Veldram install log 1\r\nfile\tC:\\X\tC:\\Y\r\n"},
    {"EmptyField", "Veldram install log 1\r\nfile\t\r\n"},
    {"ControlByte", "Veldram install log 1\r\nfile\tC:\\X\x01\r\n"},
    {"BareLineFeeds", "Veldram install log 1\nfile\tC:\\X\n"},
};
INSTANTIATE_TEST_SUITE_P(Cases, DamagedLog, testing::ValuesIn(kDamaged),
                         [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

TEST_F(Uninstall, MissingLogIsMissing)
{
    InstallLog log;
    EXPECT_EQ(ReadLog("C:\\VELDRAM", &log), LogState::Missing);
    EXPECT_EQ(ReadLog("", &log), LogState::Missing);
}

TEST(InstallLogText, RoundTrips)
{
    const InstallLog log = {"C:\\MY APPS",
                            {{LogKind::Directory, "C:\\MY APPS", {}},
                             {LogKind::File, "C:\\MY APPS\\A,B (1).EXE", {}},
                             {LogKind::WinIni, "My Section", "Key Name"},
                             {LogKind::Group, "My, (odd) group", {}}}};
    InstallLog read;
    ASSERT_TRUE(ParseInstallLog(FormatInstallLog(log), &read));
    EXPECT_EQ(read, log);
}

} // namespace

namespace {

// ===== Hostile logs: each one names something the installation did not make =====

struct HostileCase {
    const char* name;
    std::string (*records)(const std::string& root); // the lines after the log's first two
};

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostileLog : public Uninstall, public testing::WithParamInterface<HostileCase> {};

std::string Line(const std::string& kind, const std::string& first, const std::string& second = {})
{
    return kind + "\t" + first + (second.empty() ? "" : "\t" + second) + "\r\n";
}

// The path of a host file through drive Z:, which maps "/".
std::string ThroughZ(const std::string& host)
{
    std::string path = "Z:" + host;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

TEST_P(HostileLog, MakesTheWholeLogDamagedAndNothingIsRemoved)
{
    Install("C:\\VELDRAM");
    Write("victim.txt", "the person's");
    Write("c/VELDRAMX/X.TXT", "beside");
    Write("c/VELDRAM/VELDRAM.MAC", "the person's macros");
    const std::string real = Read("c/VELDRAM/INSTALL.LOG");
    // The hostile record among the installation's own ones.
    Write("c/VELDRAM/INSTALL.LOG", real + GetParam().records(root));
    const std::set<std::string> installed = Listing();
    const std::string winIni = Read("c/WINDOWS/WIN.INI");

    InstallLog log;
    std::string problem;
    EXPECT_EQ(ReadInstallLog("C:\\VELDRAM", setup->info, &log, &problem), LogState::Damaged);
    EXPECT_FALSE(problem.empty());
    EXPECT_TRUE(log.records.empty()) << "nothing is left to remove";
    EXPECT_EQ(Listing(), installed);
    EXPECT_EQ(Read("c/WINDOWS/WIN.INI"), winIni);
    EXPECT_EQ(Read("victim.txt"), "the person's");
}

const HostileCase kHostile[] = {
    {"AFileOnTheHostThroughZ", [](const std::string& root) { return Line("file", ThroughZ(root + "/victim.txt")); }},
    {"ADirectoryOnTheHostThroughZ", [](const std::string& root) { return Line("directory", ThroughZ(root)); }},
    {"UpAndOutOfTheDirectory", [](const std::string&) { return Line("file", "C:\\VELDRAM\\..\\WINDOWS\\WIN.INI"); }},
    {"ADirectoryOfTheSameStart", [](const std::string&) { return Line("file", "C:\\VELDRAMX\\X.TXT"); }},
    {"TheDirectoryItselfAsAFile", [](const std::string&) { return Line("file", "C:\\VELDRAM"); }},
    {"APersonsFileInTheDirectory", [](const std::string&) { return Line("file", "C:\\VELDRAM\\VELDRAM.MAC"); }},
    {"ARelativePath", [](const std::string&) { return Line("file", "WINDOWS\\WIN.INI"); }},
    {"TheDefaultPrinter", [](const std::string&) { return Line("winini", "windows", "device"); }},
    {"TheWallpaper", [](const std::string&) { return Line("winini", "Desktop", "Wallpaper"); }},
    {"AKeyOfAnotherSection", [](const std::string&) { return Line("winini", "Other", "Version"); }},
    {"CommandsInAGroupName",
     [](const std::string&) { return Line("group", "\")][creategroup(Evil)][additem(Z:\\bin\\sh,\"x"); }},
    {"AnotherGroup", [](const std::string&) { return Line("group", "Main"); }},
    {"AGroupNameTooLongForACommand", [](const std::string&) { return Line("group", std::string(130, 'V')); }},
    // 900 KB of records that each ask for Program Manager: more than any installation makes.
    {"SixtyThousandRecords",
     [](const std::string&) {
         std::string lines;
         for (int i = 0; i < 60000; ++i)
             lines += Line("group", "Veldram");
         return lines;
     }},
};
INSTANTIATE_TEST_SUITE_P(Cases, HostileLog, testing::ValuesIn(kHostile),
                         [](const testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

TEST_F(Uninstall, ALogOfAnotherDirectoryIsDamaged)
{
    Install("C:\\VELDRAM");
    const std::string real = Read("c/VELDRAM/INSTALL.LOG");
    std::string moved = real;
    moved.replace(moved.find("C:\\VELDRAM"), std::strlen("C:\\VELDRAM"), "C:\\WINDOWS");
    Write("c/VELDRAM/INSTALL.LOG", moved);
    InstallLog log;
    EXPECT_EQ(ReadLog("C:\\VELDRAM", &log), LogState::Damaged);
}

TEST_F(Uninstall, ALogOfTheOlderFormIsTheDirectorysItLiesIn)
{
    Install("C:\\VELDRAM");
    std::string older = Read("c/VELDRAM/INSTALL.LOG");
    older.replace(0, older.find("directory"), "Veldram install log 1\r\n");
    Write("c/VELDRAM/INSTALL.LOG", older);
    EXPECT_TRUE(Removed("C:\\VELDRAM").empty());
    EXPECT_FALSE(Exists("c/VELDRAM"));
    Install("C:\\VELDRAM");
    Write("c/VELDRAM/INSTALL.LOG", "Veldram install log 1\r\nfile\tC:\\WINDOWS\\WIN.INI\r\n");
    InstallLog log;
    EXPECT_EQ(ReadLog("C:\\VELDRAM", &log), LogState::Damaged);
}

// WIN.INI entries and groups are checked against the setup file: without one, a log that
// names any is not taken on trust.
TEST_F(Uninstall, WithoutTheSetupFileWinIniRecordsCannotBeChecked)
{
    Install("C:\\VELDRAM");
    InstallLog log;
    std::string problem;
    EXPECT_EQ(ReadInstallLog("C:\\VELDRAM", nullptr, &log, &problem), LogState::Damaged);
    EXPECT_NE(problem.find("setup information file"), std::string::npos) << problem;
}

// The installation directory moved to another disk and linked back: the link is not the
// directory Setup installed into, and nothing at its target goes.
TEST_F(Uninstall, AnInstallationDirectoryThatIsALinkIsLeftWhole)
{
    Install("C:\\VELDRAM");
    std::filesystem::rename(Host("c/VELDRAM"), Host("c/MOVED"));
    std::filesystem::create_directory_symlink(Host("c/MOVED"), Host("c/VELDRAM"));
    const std::set<std::string> installed = Listing();
    InstallLog log;
    ASSERT_EQ(ReadLog("C:\\VELDRAM", &log), LogState::Sound);
    RecordingProgman remover;
    const RemovalResult result = RemoveInstallation(log, remover);
    EXPECT_TRUE(result.refused);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_NE(result.failures[0].find("symbolic link"), std::string::npos) << result.failures[0];
    EXPECT_EQ(Listing(), installed);
    EXPECT_TRUE(remover.calls.empty()) << "not even the group goes";
    EXPECT_EQ(Read("c/MOVED/CALC.EXE"), "program code");
}

// A directory of the installation replaced by a link to elsewhere: the walk does not enter it.
TEST_F(Uninstall, ALinkWhereADirectoryIsExpectedIsReportedAndLeft)
{
    setup.reset();
    std::string text = kSetup;
    text.insert(text.find("\n", text.find("#files, 0:")) + 1, "1:README.TXT, 0:SUB, 7\n");
    setup = std::make_unique<CurrentSetup>(text);
    Install("C:\\VELDRAM");
    ASSERT_EQ(Read("c/VELDRAM/SUB/README.TXT"), "read me");
    std::filesystem::rename(Host("c/VELDRAM/SUB"), Host("outside"));
    Write("outside/README.TXT", "the person's");
    std::filesystem::create_directory_symlink(Host("outside"), Host("c/VELDRAM/SUB"));
    const std::vector<std::string> failures = Removed("C:\\VELDRAM");
    EXPECT_EQ(Read("outside/README.TXT"), "the person's");
    EXPECT_NE(std::find(failures.begin(), failures.end(), "C:\\VELDRAM\\SUB (a symbolic link: left as it is)"),
              failures.end());
    EXPECT_TRUE(std::filesystem::is_symlink(Host("c/VELDRAM/SUB")));
    EXPECT_FALSE(Exists("c/VELDRAM/CALC.EXE"));
}

// The directories go deepest first whatever order the log names them in.
TEST_F(Uninstall, DirectoriesGoDeepestFirstInAnyOrder)
{
    const std::set<std::string> before = Listing();
    Install("C:\\APP\\NEW\\SUB");
    std::string log = Read("c/APP/NEW/SUB/INSTALL.LOG");
    const std::string outer = Line("directory", "C:\\APP");
    const std::string inner = Line("directory", "C:\\APP\\NEW\\SUB");
    ASSERT_NE(log.find(outer), std::string::npos) << log;
    ASSERT_NE(log.find(inner), std::string::npos) << log;
    log.erase(log.find(inner), inner.size());
    log.insert(log.find(outer), inner); // the deepest first in the file: last to be tried in its order
    Write("c/APP/NEW/SUB/INSTALL.LOG", log);
    EXPECT_EQ(Removed("C:\\APP\\NEW\\SUB"), std::vector<std::string>{});
    EXPECT_EQ(Listing(), before);
}

// A long log shows the progress dialog, a step a record; a short one does not.
TEST_F(Uninstall, ALongLogShowsItsProgress)
{
    for (const int extra : {0, int(kProgressRecords)}) {
        Install("C:\\VELDRAM");
        std::string log = Read("c/VELDRAM/INSTALL.LOG");
        for (int i = 0; i < extra; ++i)
            log += Line("directory", "C:\\VELDRAM\\GONE" + std::to_string(i));
        Write("c/VELDRAM/INSTALL.LOG", log);
        shell.log.clear();
        EXPECT_TRUE(Removed("C:\\VELDRAM").empty());
        const bool shown = std::find(shell.log.begin(), shell.log.end(), "open") != shell.log.end();
        EXPECT_EQ(shown, extra > 0) << extra;
        EXPECT_EQ(shell.openCount, 0);
        if (shown) {
            EXPECT_EQ(shell.lines[IDC_PROGRESS_LINE1], "Removing the installation...");
            EXPECT_EQ(shell.bar.position, shell.bar.range) << "a step for each record";
        }
    }
}

} // namespace
