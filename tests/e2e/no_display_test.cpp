// The calculator's command-line front end in the real program: it answers with no display,
// and with a display set it never connects to it (a listener on the display's TCP port
// stands in for an X server and counts who came).
#include "x_display.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace e2e {
namespace {

// A listening socket on 127.0.0.1, port 6000 + n for the first free n: DISPLAY=127.0.0.1:n
// makes an X client connect here.
class FakeXServer {
public:
    FakeXServer()
    {
        for (int n = 150; n < 400 && display_.empty(); ++n) {
            fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(std::uint16_t(6000 + n));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd_, 8) == 0) {
                display_ = "127.0.0.1:" + std::to_string(n);
            } else {
                close(fd_);
                fd_ = -1;
            }
        }
    }
    ~FakeXServer()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    const std::string& Display() const { return display_; }
    // Whether a client connected since the last look (the connection is then taken and closed).
    bool SomeoneCame()
    {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0)
            return false;
        const int client = accept(fd_, nullptr, nullptr);
        if (client >= 0)
            close(client);
        return true;
    }

private:
    int fd_ = -1;
    std::string display_;
};

struct Outcome {
    std::string out;
    int status = -1;
};

Outcome Veldram(const std::string& environment, const std::string& command)
{
    const std::string out =
        Output("cd " + Quote(testing::TempDir()) + " && env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY " + environment +
               " sh -c " + Quote(command) + " 2>&1; echo \"<$?>\"");
    const size_t mark = out.rfind('<');
    return Outcome{out.substr(0, mark), std::stoi(out.substr(mark + 1))};
}

const std::string kVeldram = Quote(VELDRAM_EXE);

TEST(NoDisplay, TheFrontEndAnswersWithoutADisplay)
{
    const Outcome r = Veldram("-u DISPLAY", "echo '(2+3)*4=' | " + kVeldram + " --batch -");
    EXPECT_EQ(r.out, "20.0000\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Veldram("-u DISPLAY", kVeldram + " --eval 1/0=").status, 1);
}

TEST(NoDisplay, ASetDisplayIsNeverConnectedTo)
{
    FakeXServer server;
    ASSERT_FALSE(server.Display().empty());
    ASSERT_FALSE(server.SomeoneCame());
    const std::string environment = "DISPLAY=" + server.Display() + " VELDRAM_PREFIX=" + Quote(testing::TempDir()) + "/none";
    struct Case {
        const char* command;
        const char* out;
        int status;
    } const cases[] = {
        {" --eval '(2+3)*4='", "20.0000\n", 0},
        {" --batch - < /dev/null", "", 0},
        {" --eval 1 --mode nonsense", nullptr, 2},
        {" --play Total", nullptr, 4},
        {" --keys", nullptr, 0},
        {" --eval 1 --bogus", nullptr, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const Outcome r = Veldram(environment, kVeldram + c.command);
        EXPECT_EQ(r.status, c.status) << r.out;
        if (c.out) {
            EXPECT_EQ(r.out, c.out);
        }
        EXPECT_FALSE(server.SomeoneCame()) << "the program connected to the display";
    }
    // The window program itself does look at the display (and so finds the listener).
    Veldram(environment, "timeout 1 " + kVeldram + " > /dev/null");
    EXPECT_TRUE(server.SomeoneCame()) << "the fake server was not found: the check above proves nothing";
}

// A macro played in a terminal (script(1) gives it one): its messages, and at each input pause
// the display and a prompt, then the result.
TEST(NoDisplay, AMacroPlaysInATerminalWithItsMessagesAndPauses)
{
    const std::string prefix = testing::TempDir() + "/no_display_terminal";
    const std::string installDir = prefix + "/drive_c/VELDRAM";
    Output("rm -rf " + Quote(prefix) + " && mkdir -p " + Quote(installDir) + " && cp " +
           Quote(VELDRAM_SOURCE_DIR "/tests/console/fixtures/VELDRAM.MAC") + " " + Quote(installDir));
    const Outcome r = Veldram("-u DISPLAY VELDRAM_PREFIX=" + Quote(prefix),
                              "printf '3+4\\n12.5\\n' | script -qec " +
                                  Quote(kVeldram + " --play Pauses") + " /dev/null");
    EXPECT_EQ(r.status, 0) << r.out;
    std::string out;
    for (char c : r.out)
        if (c != '\r')
            out += c;
    EXPECT_NE(out.find("First?\n0.0000> Second?\n7.0000> 87.5000\n"), std::string::npos) << out;
}

TEST(NoDisplay, HelpListsTheOptionsStatusesAndExamples)
{
    const Outcome help = Veldram("-u DISPLAY", kVeldram + " --help");
    EXPECT_EQ(help.status, 0);
    for (const char* part : {"--eval KEYS", "--batch FILE", "--play NAME", "--max-steps N", "--save", "--mode MODE",
                             "--fix N", "--format", "Exit status", "Examples", "veldram --eval '(2+3)*4='"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
}

} // namespace
} // namespace e2e
