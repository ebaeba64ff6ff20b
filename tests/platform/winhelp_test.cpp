// winhelp end to end: WinHelp starts the real viewer under X on a small help file, and its
// window (captioned with the file's title) is found with xdotool, as a person would see it.
#include "platform/dos.h"
#include "platform/exec.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string Capture(const std::string& command)
{
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        ::pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

class WinHelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display";
        std::string viewerDir = HostProgramDirectory() + "/../../platform/winhelp";
        ASSERT_EQ(::access((viewerDir + "/winhelp").c_str(), X_OK), 0) << viewerDir;
        ::setenv("VELDRAM_PROGRAMS", viewerDir.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1); // the suite runs offscreen; the viewer must not
        char pattern[] = "/tmp/veldram-winhelp-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        prefix_ = pattern;
        ::setenv("VELDRAM_PREFIX", prefix_.c_str(), 1);
        DosResetNamespace();
        ASSERT_EQ(DosPrefixDirectory(), prefix_); // lays out drive C
        std::ofstream(prefix_ + "/drive_c/TINY.HLP") << "VELDRAM HELP 1\n"
                                                        ".title Tiny Test Help\n"
                                                        ".topic 1 Contents\n[[5|Keys]]\n"
                                                        ".topic 5 Keys\n  F1  Help\n";
    }
    void TearDown() override
    {
        for (const std::string& window : windows_) {
            std::string pid = Capture("xdotool getwindowpid " + window);
            if (!pid.empty())
                ::kill(std::stoi(pid), SIGTERM);
        }
        if (!prefix_.empty())
            std::system(("rm -rf '" + prefix_ + "'").c_str());
    }
    // The id of a window whose caption matches, waiting for it up to ten seconds.
    std::string FindWindow(const std::string& name)
    {
        std::string id = Capture("timeout 10 xdotool search --sync --name '" + name + "' 2>/dev/null | head -1");
        if (!id.empty())
            windows_.push_back(id);
        return id;
    }
    std::string prefix_;
    std::vector<std::string> windows_;
};

TEST_F(WinHelpTest, OpensAtAContextWithTheFilesTitleAsCaption)
{
    ASSERT_TRUE(WinHelp(0, "C:\\TINY.HLP", HELP_CONTEXT, 5));
    std::string window = FindWindow("^Tiny Test Help");
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(Capture("xdotool getwindowname " + window), "Tiny Test Help - Keys");
}

TEST_F(WinHelpTest, AMissingFileIsSaidInTheWindow)
{
    ASSERT_TRUE(WinHelp(0, "C:\\MISSING.HLP", HELP_INDEX, 0));
    EXPECT_FALSE(FindWindow("^Windows Help$").empty());
}

// One viewer per file: a second request shows its topic in the same window; the window opens
// beside the asking one; HELP_QUIT from the process that asked closes it.
TEST_F(WinHelpTest, OneViewerPerFileBesideTheCallerUntilQuit)
{
    const RECT caller{40, 40, 372, 323};
    ASSERT_TRUE(WinHelpFile("C:\\TINY.HLP", HELP_INDEX, 0, &caller));
    std::string window = FindWindow("^Tiny Test Help - Contents$");
    ASSERT_FALSE(window.empty());
    const std::string geometry = Capture("xdotool getwindowgeometry --shell " + window + " | grep '^X='");
    ASSERT_EQ(geometry.rfind("X=", 0), 0u) << geometry;
    EXPECT_GE(std::stoi(geometry.substr(2)), caller.right) << "the viewer covers the asking window";
    const std::string pid = Capture("xdotool getwindowpid " + window);

    ASSERT_TRUE(WinHelpFile("C:\\TINY.HLP", HELP_CONTEXT, 5, &caller));
    EXPECT_EQ(Capture("xdotool getwindowname " + window), "Tiny Test Help - Keys") << "the same window, at the new topic";
    EXPECT_EQ(Capture("xdotool search --onlyvisible --name '^Tiny Test Help' | wc -l"), "1");

    ASSERT_TRUE(WinHelpFile("C:\\TINY.HLP", HELP_QUIT, 0, nullptr));
    bool ended = false;
    for (int attempt = 0; attempt < 50 && !ended; ++attempt) {
        ended = ::kill(std::stoi(pid), 0) != 0;
        if (!ended)
            ::usleep(100000);
    }
    EXPECT_TRUE(ended) << "HELP_QUIT from its only asker closes the viewer";
}

} // namespace
