/*
 * Checks the data file calls against real files reached through DOS paths: reading, writing and
 * renaming, with the status each returns. The fixture gives each case its own path and clears what
 * stands there, so a case starts without its file. Cases then write through the calls under test,
 * read back to see which bytes survived, and use host paths where a DOS name would hide the
 * spelling.
 */
#include "calc/macros/data_files.h"

#include "platform/kernel/dos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

namespace {

class DataFiles : public ::testing::Test {
protected:
    // CTest runs the cases side by side in one prefix, so each has a file of its own.
    void SetUp() override
    {
        DosResetNamespace();
        DosMakeDirectory("C:\\VELDRAM");
        name = std::string("C:\\VELDRAM\\") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The directory takes 11 characters, so 20 leaves nine of the test's name: "RenameMov",
        // "RenameNev". A new case must differ within those nine or it shares a file. The min keeps
        // a shorter name from being padded with NULs.
        name.resize(std::min<std::size_t>(name.size(), 20));
        name += ".MAC";
        // Points into name's own buffer, so name must not change after this.
        path = name.c_str();
        OpenFile(path, nullptr, OF_DELETE);
    }
    // Lifts the write limit even when a case ends early.
    void TearDown() override { DosSetWriteLimit(-1); }
    std::string name;
    const char* path = nullptr;
};

TEST_F(DataFiles, WriteThenReadGivesTheBytesBack)
{
    // The explicit length carries the bytes past the embedded NUL: 14 + 3 = 17.
    std::string bytes("VELDRAM MACROS\0\x01\x02", 17);
    ASSERT_EQ(WriteDataFile(path, bytes), 1);
    std::string back;
    ASSERT_EQ(ReadDataFile(path, back, 1 << 20), 1);
    EXPECT_EQ(back, bytes);
}

TEST_F(DataFiles, FullDiskKeepsTheOldFile)
{
    ASSERT_EQ(WriteDataFile(path, "old contents"), 1);
    DosSetWriteLimit(5);
    EXPECT_EQ(WriteDataFile(path, "new contents that do not fit"), 0);
    DosSetWriteLimit(-1);
    std::string back;
    ASSERT_EQ(ReadDataFile(path, back, 1 << 20), 1);
    EXPECT_EQ(back, "old contents");
}

TEST_F(DataFiles, MissingFileReadsAsAbsent)
{
    std::string back = "unchanged";
    EXPECT_EQ(ReadDataFile(path, back, 100), 0);
    EXPECT_EQ(back, "unchanged");
}

TEST_F(DataFiles, ReadStopsAtTheLimit)
{
    ASSERT_EQ(WriteDataFile(path, std::string(10000, 'x')), 1);
    std::string back;
    // A cut read still returns 1; only the size shows it.
    ASSERT_EQ(ReadDataFile(path, back, 5000), 1);
    EXPECT_EQ(back.size(), 5000u);
}

// The host name of a DOS path in the test's directory.
std::filesystem::path HostOf(const std::string& dosPath)
{
    std::string host;
    EXPECT_EQ(DosToHostPath(dosPath.c_str(), &host), DOS_OK);
    return host;
}

TEST_F(DataFiles, RenameMovesTheFileAndItsBytes)
{
    ASSERT_EQ(WriteDataFile(path, "kept bytes"), 1);
    const std::string kept = name + ".BAD";
    EXPECT_EQ(RenameDataFile(path, kept.c_str()), 1);
    std::string back;
    EXPECT_EQ(ReadDataFile(path, back, 100), 0);
    ASSERT_EQ(ReadDataFile(kept.c_str(), back, 100), 1);
    EXPECT_EQ(back, "kept bytes");
    EXPECT_EQ(HostOf(kept).filename().string(), std::filesystem::path(HostOf(path)).filename().string() + ".BAD");
    // SetUp deletes only path, so the renamed file has to go here.
    OpenFile(kept.c_str(), nullptr, OF_DELETE);
}

// A name is taken whatever stands there and in whatever case the host spells it, as the DOS
// names find it; nothing is renamed over it.
TEST_F(DataFiles, RenameNeverReplacesWhatHasTheName)
{
    ASSERT_EQ(WriteDataFile(path, "new"), 1);
    const std::string kept = name + ".BAD";
    std::filesystem::path lower = HostOf(kept);
    std::string spelled = lower.filename().string();
    for (char& c : spelled)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    lower.replace_filename(spelled);
    for (int kind = 0; kind < 3; ++kind) {
        if (kind == 0)
            std::filesystem::create_directory(lower);
        else if (kind == 1)
            std::filesystem::create_symlink("nowhere", lower);
        else
            WriteDataFile(kept.c_str(), "older");
        EXPECT_EQ(RenameDataFile(path, kept.c_str()), 0) << kind;
        std::string back;
        ASSERT_EQ(ReadDataFile(path, back, 100), 1);
        EXPECT_EQ(back, "new");
        std::filesystem::remove(kind == 2 ? HostOf(kept) : lower);
    }
}

TEST_F(DataFiles, RenameOfAMissingFileFails)
{
    EXPECT_EQ(RenameDataFile(path, (name + ".BAD").c_str()), -1);
}

} // namespace
