// End to end under a real X display: a program on the platform puts text on the desktop
// clipboard and another program (xclip) reads it back while the first one keeps running.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <vector>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string Output(const char* command)
{
    std::string out;
    if (FILE* p = popen(command, "r")) {
        char buf[256];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

// Starts the probe on the text and, once it is ready, reads the clipboard with xclip while the
// probe still runs; what xclip read.
void CopyAndReadBack(std::string text, std::string* got)
{
    int ready[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ready), 0); // the channel WinExec uses
    std::string fd = "VELDRAM_READY_FD=" + std::to_string(ready[1]);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0 && std::string(*e).rfind("VELDRAM_READY_FD=", 0) != 0)
            env.push_back(*e);
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back(fd);
    std::vector<char*> envp;
    for (std::string& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(PROBE_PATH), text.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, PROBE_PATH, nullptr, nullptr, argv, envp.data()), 0);
    close(ready[1]);
    pollfd p{ready[0], POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 15000), 1) << "the program never became ready";
    char r = 0;
    EXPECT_EQ(read(ready[0], &r, 1), 1);
    EXPECT_EQ(r, 'R');
    close(ready[0]);
    *got = Output("timeout 5 xclip -o -selection clipboard 2>/dev/null");
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
}

TEST(ClipboardEndToEnd, TextCopiedByAPlatformProgramIsReadByXclip)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (Xvfb)";
    // The clipboard is the display's one, and a program of another test run on the same display
    // may take it between the probe's copy and the read. Each try's text ends in a number of its
    // own: a text without it is that other program's, and only then is the copy made again. Ours
    // read back wrongly still carries the number, and fails.
    std::string got, expected;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::string mark = " " + std::to_string(std::random_device()());
        // The text in the programs' code page: n with tilde and the degree sign are 1252 bytes.
        ASSERT_NO_FATAL_FAILURE(CopyAndReadBack("3.1416 \xF1 45\xB0" + mark, &got));
        expected = "3.1416 \xC3\xB1 45\xC2\xB0" + mark;
        if (got.size() >= mark.size() && got.compare(got.size() - mark.size(), mark.size(), mark) == 0)
            break;
    }
    EXPECT_EQ(got, expected) << "read back as UTF-8";
}

} // namespace
