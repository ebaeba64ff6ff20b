// scripts/layout-prefix.sh: a fresh prefix gets the calculator's files and the WIN.INI entry;
// an existing one keeps the user's files and entries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as empty text, the same as an empty file. The texts expected
// here are all non-empty, so a missing file still fails its comparison.
std::string Read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Creates the missing parent directories first, so a test can put files into a prefix before the
// script has ever run. An existing file is replaced whole.
void Write(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
}

class LayoutPrefix : public testing::Test {
protected:
    void SetUp() override
    {
        // A directory of this test's own, even when several test programs run at once.
        const char* base = std::getenv("VELDRAM_PREFIX");
        // VELDRAM_PREFIX serves here only as the base directory; Run gives the script its own
        // value, the prefix below this root.
        root = fs::path(base ? base : testing::TempDir()) /
               ("layout_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(getpid()));
        fs::remove_all(root);
        build = root / "build";
        // Only named, not created: the fresh-prefix and missing-build tests need it absent when
        // the script starts.
        prefix = root / "prefix";
        // Each text carries its file's name and a version, so a mixed-up copy or a stale one shows
        // in the comparison.
        for (const char* name : {"README.TXT", "REGISTER.HLP", "VELDRAM.HLP", "VELDRAM.CNV"})
            Write(build / "calc/files" / name, std::string("shipped ") + name + " v1\r\n");
    }
    void TearDown() override { fs::remove_all(root); }

    // Returns the raw status of std::system, not an exit code, so compare it with 0 only. The
    // paths stand in single quotes and must not contain one themselves.
    int Run()
    {
        const std::string command = "VELDRAM_PREFIX='" + prefix.string() + "' '" VELDRAM_SOURCE_DIR
                                    "/scripts/layout-prefix.sh' '" + build.string() + "' >/dev/null";
        return std::system(command.c_str());
    }

    fs::path root, build, prefix;
};

TEST_F(LayoutPrefix, FreshPrefixGetsFilesAndEntry)
{
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Read(prefix / "drive_c/VELDRAM/README.TXT"), "shipped README.TXT v1\r\n");
    EXPECT_EQ(Read(prefix / "drive_c/VELDRAM/VELDRAM.CNV"), "shipped VELDRAM.CNV v1\r\n");
    EXPECT_EQ(Read(prefix / "drive_c/WINDOWS/WIN.INI"), "[VELDRAM]\r\nDir=C:\\VELDRAM\r\n");
}

TEST_F(LayoutPrefix, ExistingEntryAndOtherSectionsStay)
{
    // The lower-case section and key must count as the entry; otherwise a second one would be
    // added and the text would differ.
    const std::string ini = "[windows]\r\ndevice=TTY,TTY,LPT1\r\n\r\n[veldram]\r\ndir=D:\\CALC\r\n";
    Write(prefix / "drive_c/WINDOWS/WIN.INI", ini);
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Read(prefix / "drive_c/WINDOWS/WIN.INI"), ini);
}

TEST_F(LayoutPrefix, MissingDirIsAddedToItsSection)
{
    // [Last] follows so that a Dir line put at the end of the file, in the wrong section, would be
    // noticed.
    Write(prefix / "drive_c/WINDOWS/WIN.INI", "[VELDRAM]\r\nOther=1\r\n[Last]\r\nx=y\r\n");
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Read(prefix / "drive_c/WINDOWS/WIN.INI"), "[VELDRAM]\r\nOther=1\r\nDir=C:\\VELDRAM\r\n[Last]\r\nx=y\r\n");
}

TEST_F(LayoutPrefix, MissingSectionIsAppended)
{
    Write(prefix / "drive_c/WINDOWS/WIN.INI", "[windows]\r\nload=\r\n");
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Read(prefix / "drive_c/WINDOWS/WIN.INI"), "[windows]\r\nload=\r\n\r\n[VELDRAM]\r\nDir=C:\\VELDRAM\r\n");
}

TEST_F(LayoutPrefix, SavedAndChangedFilesStayWhileUntouchedOnesFollowTheBuild)
{
    // The first run installs v1, against which the second run tells edited files from untouched
    // ones.
    ASSERT_EQ(Run(), 0);
    const fs::path dir = prefix / "drive_c/VELDRAM";
    Write(dir / "VELDRAM.MAC", "macros");
    Write(dir / "VELDRAM.CFG", "config");
    Write(dir / "VELDRAM.CNV", "my own conversions\r\n");
    // VELDRAM.CNV gets a v2 as well, so the user's edit has to win over a newer shipped file.
    for (const char* name : {"README.TXT", "REGISTER.HLP", "VELDRAM.HLP", "VELDRAM.CNV"})
        Write(build / "calc/files" / name, std::string("shipped ") + name + " v2\r\n");
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Read(dir / "VELDRAM.MAC"), "macros");
    EXPECT_EQ(Read(dir / "VELDRAM.CFG"), "config");
    EXPECT_EQ(Read(dir / "VELDRAM.CNV"), "my own conversions\r\n");
    EXPECT_EQ(Read(dir / "README.TXT"), "shipped README.TXT v2\r\n");
    EXPECT_EQ(Read(dir / "REGISTER.HLP"), "shipped REGISTER.HLP v2\r\n");
}

TEST_F(LayoutPrefix, DirectoriesMatchWithoutRegardToCase)
{
    Write(prefix / "drive_c/veldram/VELDRAM.MAC", "macros");
    Write(prefix / "drive_c/windows/win.ini", "[VELDRAM]\r\nDir=C:\\VELDRAM\r\n");
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(fs::exists(prefix / "drive_c/veldram/README.TXT"));
    // On a case-sensitive file system an upper-case twin would be a second directory, splitting
    // the user's files from the shipped ones.
    EXPECT_FALSE(fs::exists(prefix / "drive_c/VELDRAM"));
    EXPECT_FALSE(fs::exists(prefix / "drive_c/WINDOWS"));
}

TEST_F(LayoutPrefix, MissingBuildIsAnError)
{
    fs::remove_all(build);
    EXPECT_NE(Run(), 0);
    // SetUp never makes the prefix, so finding it here would mean the script had written before it
    // failed.
    EXPECT_FALSE(fs::exists(prefix));
}

} // namespace
