// winhelp end to end: WinHelp starts the real viewer under X on a small help file, and its
// window (captioned with the file's title) is found with xdotool, as a person would see it.
#include "platform/kernel/dos.h"
#include "platform/kernel/exec.h"
#include "tests/e2e/x_display.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using e2e::Output;

class WinHelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display";
        ASSERT_EQ(::access(WINHELP_DIR "/winhelp", X_OK), 0) << WINHELP_DIR;
        ::setenv("VELDRAM_PROGRAMS", WINHELP_DIR, 1);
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
            std::string pid = Output("xdotool getwindowpid " + window);
            if (!pid.empty())
                ::kill(std::stoi(pid), SIGTERM);
        }
        if (!prefix_.empty())
            std::system(("rm -rf '" + prefix_ + "'").c_str());
    }
    // The id of a window of a viewer on this test's prefix whose caption matches, waiting for it
    // up to twenty seconds.
    std::string FindWindow(const std::string& name)
    {
        std::string id = e2e::AwaitWindow([&] {
            for (const std::string& w : e2e::VisibleWindows(name))
                if (e2e::ShownFromPrefix(w, prefix_))
                    return w;
            return std::string();
        });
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
    EXPECT_EQ(Output("xdotool getwindowname " + window), "Tiny Test Help - Keys");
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
    const std::string geometry = Output("xdotool getwindowgeometry --shell " + window + " | grep '^X='");
    ASSERT_EQ(geometry.rfind("X=", 0), 0u) << geometry;
    EXPECT_GE(std::stoi(geometry.substr(2)), caller.right) << "the viewer covers the asking window";
    const std::string pid = Output("xdotool getwindowpid " + window);

    ASSERT_TRUE(WinHelpFile("C:\\TINY.HLP", HELP_CONTEXT, 5, &caller));
    EXPECT_EQ(Output("xdotool getwindowname " + window), "Tiny Test Help - Keys") << "the same window, at the new topic";
    // One look can miss every window while other tests' windows come and go: look until one shows.
    std::ptrdiff_t viewers = 0;
    e2e::AwaitWindow([&] {
        const std::vector<std::string> shown = e2e::VisibleWindows("^Tiny Test Help");
        viewers = std::count_if(shown.begin(), shown.end(), [&](const std::string& w) { return e2e::ShownFromPrefix(w, prefix_); });
        return viewers > 0 ? std::string("shown") : std::string();
    });
    EXPECT_EQ(viewers, 1);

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
