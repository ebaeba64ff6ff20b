// winhelp end to end: WinHelp starts the real viewer under X on a small help file, and its
// window (captioned with the file's title) is found with xdotool, as a person would see it.
// And the real viewer offscreen against a sender that trickles its request.
#include "platform/kernel/dos.h"
#include "platform/kernel/exec.h"
#include "tests/e2e/x_display.h"
#include "tests/platform/help_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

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

// Another process of the user connects to the viewer and sends a byte now and then, never a
// whole line: the viewer, which reads its requests in its window's thread, still answers every
// other request at once, and HELP_QUIT still closes it.
TEST(WinHelpRequests, ASenderThatTricklesItsBytesDoesNotFreezeTheViewer)
{
    ASSERT_EQ(::access(WINHELP_DIR "/winhelp", X_OK), 0) << WINHELP_DIR;
    ::setenv("VELDRAM_PROGRAMS", WINHELP_DIR, 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char pattern[] = "/tmp/veldram-winhelp-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string prefix = pattern;
    ::setenv("VELDRAM_PREFIX", prefix.c_str(), 1);
    DosResetNamespace();
    ASSERT_EQ(DosPrefixDirectory(), prefix);
    std::ofstream(prefix + "/drive_c/TINY.HLP") << "VELDRAM HELP 1\n.title Tiny\n.topic 1 Contents\nx\n.topic 5 Keys\ny\n";
    std::string host;
    ASSERT_EQ(DosToHostPath("C:\\TINY.HLP", &host), DOS_OK);
    ASSERT_TRUE(WinHelpFile("C:\\TINY.HLP", HELP_INDEX, 0, nullptr));

    const int trickler = ConnectToTheViewer();
    ASSERT_GE(trickler, 0);
    struct ucred viewer {};
    socklen_t size = sizeof viewer;
    ASSERT_EQ(::getsockopt(trickler, SOL_SOCKET, SO_PEERCRED, &viewer, &size), 0);
    std::atomic<bool> stop = false;
    std::thread trickle([&] {
        // "context 1", a byte every 700 ms, and never the line's end.
        for (const char* byte = "context 1"; *byte && !stop; ++byte) {
            ::send(trickler, byte, 1, MSG_NOSIGNAL);
            for (int i = 0; i < 7 && !stop; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    for (const char* request : {"context 5", "index", "context 5"}) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        EXPECT_TRUE(SendHelpRequest(host, request)) << request << ": answered while the trickle goes on";
    }
    stop = true;
    trickle.join();
    ::close(trickler);

    ASSERT_TRUE(WinHelpFile("C:\\TINY.HLP", HELP_QUIT, 0, nullptr));
    bool ended = false;
    for (int attempt = 0; attempt < 100 && !ended; ++attempt) {
        ended = ::kill(viewer.pid, 0) != 0;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(ended) << "HELP_QUIT closed the viewer";
    if (!ended)
        ::kill(viewer.pid, SIGKILL);
    std::system(("rm -rf '" + prefix + "'").c_str());
}

} // namespace
