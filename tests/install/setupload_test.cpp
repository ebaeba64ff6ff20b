// Finding and reading the setup file.
#include "install/setupinfo.h"

#include "install/setupstate.h"
#include "tests/install/dos_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test keeps its loaded image in info, and TearDown frees the last one. A test that loads
// more than once must free the earlier image itself before info is overwritten.
class Load : public DosFixture {
protected:
    void TearDown() override
    {
        // The image goes before the fixture does. After NothingFound info is still null, so
        // FreeSetupInfo gets a null pointer here.
        FreeSetupInfo(info);
        DosFixture::TearDown();
    }
    std::string Value(const char* section, const char* key)
    {
        char out[128];
        GetSectionKey(info, section, key, out, sizeof out);
        return out;
    }
    SetupInfo* info = nullptr;
};

TEST_F(Load, HostPathOpensAsItStands)
{
    Write("host/appsetup.inf", "[data]\ndefdir=C:\\VELDRAM\n");
    info = LoadSetupInfo(Host("host/appsetup.inf").c_str());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(CurrentSetupInfo(), info);
    EXPECT_EQ(Value("data", "defdir"), "C:\\VELDRAM");
}

TEST_F(Load, DosPathThroughTheDriveMap)
{
    // The host file is lower case and the name asked for is upper case, so the lookup has to match
    // without regard to case as well as map a: to the host's directory a.
    Write("a/appsetup.inf", "[data]\ndefdir=A\n");
    info = LoadSetupInfo("a:\\APPSETUP.INF");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Value("data", "defdir"), "A");
}

TEST_F(Load, SearchesDestDirSystemThenDestDir)
{
    // Each round adds a file in a place that is tried sooner and leaves the earlier ones standing,
    // so the value of from tells which place won.
    std::snprintf(DestDir, sizeof DestDir, "C:\\VELDRAM");
    Write("c/VELDRAM/SETUP.INF", "[data]\nfrom=destdir\n");
    info = LoadSetupInfo("SETUP.INF");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Value("data", "from"), "destdir");
    FreeSetupInfo(info);

    Write("c/VELDRAM/SYSTEM/SETUP.INF", "[data]\nfrom=system\n");
    info = LoadSetupInfo("SETUP.INF");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Value("data", "from"), "system");
    FreeSetupInfo(info);

    // The name as given comes first.
    Write("c/SETUP.INF", "[data]\nfrom=current\n");
    info = LoadSetupInfo("SETUP.INF");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Value("data", "from"), "current");
}

TEST_F(Load, LastAlongThePath)
{
    Write("bin/FIND.INF", "[data]\nfrom=path\n");
    const char* saved = std::getenv("PATH");
    // A copy, because setenv may invalidate what getenv returned.
    const std::string path = saved ? saved : "";
    ::setenv("PATH", ("/nonexistent:" + Host("bin")).c_str(), 1);
    info = LoadSetupInfo("FIND.INF");
    ::setenv("PATH", path.c_str(), 1);
    // Asserted only after PATH is restored: a failed ASSERT leaves the test at once and would pass
    // the changed PATH on to later tests.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Value("data", "from"), "path");
}

TEST_F(Load, NothingFound)
{
    EXPECT_EQ(LoadSetupInfo("NOWHERE.INF"), nullptr);
    EXPECT_EQ(LoadSetupInfo(Host("missing.inf").c_str()), nullptr);
    EXPECT_EQ(LoadSetupInfo(root.c_str()), nullptr);  // a directory is no setup file
    EXPECT_EQ(LoadSetupInfo(""), nullptr);
    EXPECT_EQ(CurrentSetupInfo(), nullptr);
}

TEST_F(Load, EmptyFileIsAnImageWithoutSections)
{
    Write("c/EMPTY.INF", "");
    info = LoadSetupInfo("C:\\EMPTY.INF");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(FindSection(info, "data"), nullptr);
}

TEST_F(Load, FilesOf64KiBAndMoreAreReadWhole)
{
    std::string text = "[first]\nk=1\n";
    // 70000 is past 65536, so a size kept in 16 bits would wrap to 4464 and [last] would not be
    // found.
    while (text.size() < 70000)
        text += "; padding padding padding padding padding padding padding padding\n";
    text += "[last]\nk=2\n";
    Write("c/BIG.INF", text);
    info = LoadSetupInfo("C:\\BIG.INF");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Value("first", "k"), "1");
    EXPECT_EQ(Value("last", "k"), "2");
}

} // namespace
