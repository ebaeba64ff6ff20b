// The install log and the uninstall it drives: what an installation records as it goes (the
// copy, the WIN.INI step and the group step write it), and that removing by it leaves the
// prefix as it was before — WIN.INI byte for byte, a person's own files with their directory —
// while a damaged log removes nothing.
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
#include <memory>
#include <set>

namespace {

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
        EndInstallLog();
    }

    std::vector<std::string> Removed(const std::string& directory)
    {
        std::vector<LogRecord> records;
        EXPECT_EQ(ReadInstallLog(directory, &records), LogState::Sound);
        RecordingProgman remover;
        std::vector<std::string> failures = RemoveInstallation(directory, records, remover);
        deletes.clear();
        for (const std::string& call : remover.calls)
            if (call.rfind("[deletegroup", 0) == 0)
                deletes.push_back(call);
        return failures;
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
    std::vector<std::string> deletes;
};

TEST_F(Uninstall, TheLogNamesWhatTheInstallationMadeAndNothingElse)
{
    Write("c/APP/README.TXT", "the person's own read-me");
    Install("C:\\APP\\NEW");
    // C:\APP was there before; README.TXT lands in a new directory, so it is new too.
    const std::vector<LogRecord> expected = {
        {LogKind::Directory, "C:\\APP\\NEW", {}},
        {LogKind::File, "C:\\APP\\NEW\\CALC.EXE", {}}, {LogKind::File, "C:\\APP\\NEW\\README.TXT", {}},
        {LogKind::WinIni, "VELDRAM", "Dir"},       {LogKind::WinIni, "VELDRAM", "Version"},
        {LogKind::Group, "Veldram", {}},
    };
    std::vector<LogRecord> records;
    ASSERT_EQ(ReadInstallLog("C:\\APP\\NEW", &records), LogState::Sound);
    EXPECT_EQ(records, expected);

    // Installed again over itself: nothing is new now, and the log still names it all.
    Install("C:\\APP\\NEW");
    ASSERT_EQ(ReadInstallLog("C:\\APP\\NEW", &records), LogState::Sound);
    EXPECT_EQ(records, expected);
}

TEST_F(Uninstall, AFileThatWasThereBeforeIsNotTheInstallations)
{
    Write("c/APP/README.TXT", "the person's own read-me");
    Install("C:\\APP");
    std::vector<LogRecord> records;
    ASSERT_EQ(ReadInstallLog("C:\\APP", &records), LogState::Sound);
    for (const LogRecord& record : records)
        EXPECT_NE(record.first, "C:\\APP\\README.TXT");
    EXPECT_TRUE(Removed("C:\\APP").empty());
    EXPECT_TRUE(Exists("c/APP/README.TXT")) << "it was there before the installation";
    EXPECT_FALSE(Exists("c/APP/CALC.EXE"));
}

TEST_F(Uninstall, InstallThenUninstallLeavesThePrefixAsItWas)
{
    const std::set<std::string> before = Listing();
    Install("C:\\VELDRAM");
    EXPECT_NE(Listing(), before);
    EXPECT_EQ(InstallLogDirectory(), "C:\\VELDRAM") << "found through WIN.INI";
    EXPECT_TRUE(Removed("C:\\VELDRAM").empty());
    EXPECT_EQ(deletes, std::vector<std::string>{"[deletegroup(\"Veldram\")]"});
    EXPECT_EQ(Listing(), before);
    EXPECT_EQ(Read("c/WINDOWS/WIN.INI"), kWinIni);
}

TEST_F(Uninstall, APersonsFileSurvivesWithItsDirectoryAndIsReported)
{
    Install("C:\\VELDRAM");
    Write("c/VELDRAM/NOTES.TXT", "mine");
    const std::vector<std::string> failures = Removed("C:\\VELDRAM");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("C:\\VELDRAM "), std::string::npos) << failures[0];
    EXPECT_EQ(Read("c/VELDRAM/NOTES.TXT"), "mine");
    EXPECT_FALSE(Exists("c/VELDRAM/CALC.EXE"));
    EXPECT_FALSE(Exists("c/VELDRAM/INSTALL.LOG"));
    EXPECT_EQ(Read("c/WINDOWS/WIN.INI"), kWinIni);
}

TEST_F(Uninstall, WhatCannotBeRemovedIsReportedAndTheRestGoes)
{
    Install("C:\\VELDRAM");
    std::vector<LogRecord> records;
    ASSERT_EQ(ReadInstallLog("C:\\VELDRAM", &records), LogState::Sound);
    RecordingProgman remover;
    remover.refused = "[deletegroup(\"Veldram\")]";
    const std::vector<std::string> failures = RemoveInstallation("C:\\VELDRAM", records, remover);
    EXPECT_EQ(failures, std::vector<std::string>{"Program Manager group Veldram"});
    EXPECT_FALSE(Exists("c/VELDRAM"));
}

TEST_F(Uninstall, AnInstallationThatBrokeOffHalfWayHasItsLog)
{
    std::snprintf(DestDir, sizeof DestDir, "C:\\VELDRAM");
    BeginInstallLog(DestDir);
    // The second file is not on the disk: the prompt for it is answered Abort.
    std::filesystem::remove(Host("a/DISK1/README.TXT"));
    shell.diskAnswers = {{0, ""}};
    EXPECT_FALSE(CopyFileList("app.copy.appstuff"));
    EndInstallLog();
    ASSERT_TRUE(Exists("c/VELDRAM/CALC.EXE"));
    EXPECT_TRUE(Removed("C:\\VELDRAM").empty());
    EXPECT_FALSE(Exists("c/VELDRAM"));
}

struct DamagedCase {
    const char* name;
    const char* text;
};

class DamagedLog : public Uninstall, public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedLog, IsNotSound)
{
    std::vector<LogRecord> records;
    Write("c/VELDRAM/INSTALL.LOG", GetParam().text);
    EXPECT_EQ(ReadInstallLog("C:\\VELDRAM", &records), LogState::Damaged);
    EXPECT_TRUE(records.empty());
}

const DamagedCase kDamaged[] = {
    {"Empty", ""},
    {"NoHeader", "file\tC:\\VELDRAM\\CALC.EXE\r\n"},
    {"WrongHeader", "Veldram install log 2\r\n"},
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
    std::vector<LogRecord> records;
    EXPECT_EQ(ReadInstallLog("C:\\VELDRAM", &records), LogState::Missing);
    EXPECT_EQ(ReadInstallLog("", &records), LogState::Missing);
}

TEST(InstallLogText, RoundTrips)
{
    const std::vector<LogRecord> records = {{LogKind::Directory, "C:\\MY APPS", {}},
                                            {LogKind::File, "C:\\MY APPS\\A,B (1).EXE", {}},
                                            {LogKind::WinIni, "My Section", "Key Name"},
                                            {LogKind::Group, "My, (odd) group", {}}};
    std::vector<LogRecord> read;
    ASSERT_TRUE(ParseInstallLog(FormatInstallLog(records), &read));
    EXPECT_EQ(read, records);
}

} // namespace
