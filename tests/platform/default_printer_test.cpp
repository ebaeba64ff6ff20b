// A prefix laid out for the first time gets a default printer in its WIN.INI; a prefix that
// exists already, or a WIN.INI that names a printer, is left as the user has it.
#include "platform/kernel/dos.h"
#include "platform/kernel/profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string TestDevice() { return "Office,PDF,C:\\WINDOWS\\OUT.PDF"; }

class DefaultPrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/veldram-printer-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        prefix_ = pattern;
        setenv("VELDRAM_PREFIX", prefix_.c_str(), 1);
        DosResetNamespace();
        DosSetDefaultPrinterSource(TestDevice);
    }
    void TearDown() override
    {
        DosSetDefaultPrinterSource(nullptr);
        DosResetNamespace();
        fs::remove_all(prefix_);
    }
    std::string Device()
    {
        char device[100];
        GetProfileString("windows", "device", "", device, sizeof device);
        return device;
    }
    std::string prefix_;
};

TEST_F(DefaultPrinterTest, NewPrefixGetsTheSourcesDevice)
{
    EXPECT_EQ(Device(), TestDevice());
}

TEST_F(DefaultPrinterTest, LaidOutWinIniKeepsItsEntriesAndGainsTheDevice)
{
    fs::create_directories(prefix_ + "/drive_c/WINDOWS");
    std::ofstream(prefix_ + "/drive_c/WINDOWS/WIN.INI", std::ios::binary) << "[VELDRAM]\r\nDir=C:\\VELDRAM\r\n";
    EXPECT_EQ(Device(), TestDevice());
    char dir[80];
    GetProfileString("VELDRAM", "Dir", "", dir, sizeof dir);
    EXPECT_STREQ(dir, "C:\\VELDRAM");
}

TEST_F(DefaultPrinterTest, ChosenPrinterStays)
{
    fs::create_directories(prefix_ + "/drive_c/WINDOWS");
    std::ofstream(prefix_ + "/drive_c/WINDOWS/WIN.INI", std::ios::binary) << "[windows]\r\ndevice=Mine,TTY,LPT1:\r\n";
    EXPECT_EQ(Device(), "Mine,TTY,LPT1:");
}

// The program entry loads the prefix on a helper while Qt starts. The prefix is the one set
// when the loading began, and it is laid out as a prefix loaded in line is.
TEST_F(DefaultPrinterTest, PrefixLoadedAheadIsTheOneSetThenAndGetsTheDevice)
{
    const std::string later = prefix_ + "-later";
    DosLoadNamespaceAhead();
    setenv("VELDRAM_PREFIX", later.c_str(), 1);
    DosAwaitNamespace();
    EXPECT_EQ(DosPrefixDirectory(), prefix_);
    EXPECT_TRUE(fs::is_regular_file(prefix_ + "/drives.ini"));
    EXPECT_TRUE(fs::is_directory(prefix_ + "/drive_c/WINDOWS"));
    EXPECT_EQ(Device(), TestDevice());
    EXPECT_FALSE(fs::exists(later));
}

TEST_F(DefaultPrinterTest, ExistingPrefixGetsNoPrinter)
{
    std::ofstream(prefix_ + "/drives.ini", std::ios::binary) << "[Drives]\r\nC:=" << prefix_ << "/drive_c\r\n";
    EXPECT_EQ(Device(), "");
}

} // namespace
