// Program start: WinExec waits for the started program's ready byte, reports a program that
// ends first and a missing one, passes the arguments on, and finds the stand-ins.
//
// The program started is this test binary itself: when VELDRAM_EXEC_HELPER is set in its
// environment it acts as the helper before GoogleTest's main runs.
#include "platform/kernel/exec.h"

#include "platform/kernel/codepage.h"
#include "platform/kernel/dos.h"
#include "tests/platform/help_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The helper: "ready" writes its arguments to VELDRAM_EXEC_OUT, signals and lingers a little;
// "exit" ends at once without signalling; "late" signals after half a second.
const bool g_helperRan = [] {
    const char* mode = std::getenv("VELDRAM_EXEC_HELPER");
    if (!mode)
        return false;
    if (std::strcmp(mode, "exit") == 0)
        ::_exit(3);
    if (const char* out = std::getenv("VELDRAM_EXEC_OUT")) {
        std::ofstream file(out);
        file << "cmdshow=" << (std::getenv("VELDRAM_CMDSHOW") ? std::getenv("VELDRAM_CMDSHOW") : "") << "\n";
        std::ifstream cmdline("/proc/self/cmdline");
        std::string all((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
        file << all.substr(all.find('\0') + 1);
    }
    if (std::strcmp(mode, "late") == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (std::strcmp(mode, "too-late") == 0) {
        // Answers after WinExec stopped waiting, with a plain write() as any program might;
        // it must live on to say so.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        long fd = std::strtol(std::getenv("VELDRAM_READY_FD"), nullptr, 10);
        bool written = ::write(int(fd), "R", 1) == 1;
        std::ofstream(std::string(std::getenv("VELDRAM_EXEC_OUT")) + ".late") << (written ? "written" : "refused");
        ::_exit(0);
    }
    SignalProgramReady();
    SignalProgramReady(); // a second call does nothing
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::_exit(0);
}();

std::string SelfPath()
{
    char exe[4096];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    exe[n > 0 ? n : 0] = '\0';
    return exe;
}

// What the helper writes for these arguments.
std::string HelperOutput(const char* cmdShow, const std::vector<std::string>& args)
{
    std::string out = std::string("cmdshow=") + cmdShow + "\n";
    for (const std::string& a : args)
        out += a + '\0';
    return out;
}

std::string ReadHost(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ExecTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(g_helperRan);
        char pattern[] = "/tmp/veldram-exec-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ::setenv("VELDRAM_PREFIX", (dir_ + "/prefix").c_str(), 1);
        DosResetNamespace();
        out_ = dir_ + "/out.txt";
        ::setenv("VELDRAM_EXEC_OUT", out_.c_str(), 1);
        char dos[DOS_MAX_PATH];
        ASSERT_EQ(HostToDosPath(SelfPath(), dos, sizeof dos), DOS_OK);
        selfDos_ = dos;
    }
    void TearDown() override
    {
        ::unsetenv("VELDRAM_EXEC_HELPER");
        ::unsetenv("VELDRAM_EXEC_OUT");
        ::unsetenv("VELDRAM_PROGRAMS");
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    std::string dir_;
    std::string out_;
    std::string selfDos_;
};

TEST(CommandLineTest, WordsAndQuotes)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitCommandLine("C:\\VELDRAM\\VELDRAM.EXE"), V{"C:\\VELDRAM\\VELDRAM.EXE"});
    EXPECT_EQ(SplitCommandLine("  prog  a\tb  "), (V{"prog", "a", "b"}));
    EXPECT_EQ(SplitCommandLine("prog \"two words\" x\"y z\""), (V{"prog", "two words", "xy z"}));
    EXPECT_EQ(SplitCommandLine("prog \"\""), (V{"prog", ""}));
    EXPECT_EQ(SplitCommandLine("   "), V{});
}

TEST_F(ExecTest, ReturnsOnceTheProgramIsReadyWithItsArguments)
{
    ::setenv("VELDRAM_EXEC_HELPER", "late", 1);
    auto start = std::chrono::steady_clock::now();
    UINT result = WinExec((selfDos_ + " first \"second arg\"").c_str(), 7);
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GT(result, 31u);
    EXPECT_GE(waited, std::chrono::milliseconds(450)); // it waited for the late ready byte
    EXPECT_EQ(ReadHost(out_), HelperOutput("7", {"first", "second arg"}));
}

TEST_F(ExecTest, ASilentProgramCountsAsStartedAndMayAnswerLate)
{
    ::setenv("VELDRAM_EXEC_HELPER", "too-late", 1);
    WinExecSetReadyTimeout(150);
    auto start = std::chrono::steady_clock::now();
    EXPECT_GT(WinExec(selfDos_.c_str(), 1), 31u);
    WinExecSetReadyTimeout(-1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(550));
    std::string late;
    for (int i = 0; i < 50 && late.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        late = ReadHost(out_ + ".late");
    }
    EXPECT_EQ(late, "written"); // no SIGPIPE: its byte waits in the kept channel
}

TEST_F(ExecTest, AProgramThatEndsFirstIsAnError)
{
    ::setenv("VELDRAM_EXEC_HELPER", "exit", 1);
    EXPECT_EQ(WinExec(selfDos_.c_str(), 1), WINEXEC_BAD_FORMAT);
}

TEST_F(ExecTest, MissingProgramsAreReported)
{
    EXPECT_EQ(WinExec("C:\\NOPE.EXE", 1), WINEXEC_FILE_NOT_FOUND);
    EXPECT_EQ(WinExec("C:\\NODIR\\NOPE.EXE", 1), WINEXEC_PATH_NOT_FOUND);
    EXPECT_EQ(WinExec("", 1), WINEXEC_FILE_NOT_FOUND);
    EXPECT_EQ(WinExec("C:\\WINDOWS", 1), WINEXEC_FILE_NOT_FOUND); // a directory
    std::string plain = dir_ + "/prefix/drive_c/DATA.TXT";
    std::ofstream(plain) << "not a program";
    EXPECT_EQ(WinExec("C:\\DATA.TXT", 1), WINEXEC_ACCESS_DENIED);
}

TEST_F(ExecTest, InstalledProgramsAreFoundWithOrWithoutExe)
{
    std::string installed = dir_ + "/prefix/drive_c/veldram";
    ASSERT_EQ(::mkdir(installed.c_str(), 0777), 0);
    ASSERT_EQ(::symlink(SelfPath().c_str(), (installed + "/veldram").c_str()), 0);
    ::setenv("VELDRAM_EXEC_HELPER", "ready", 1);
    EXPECT_GT(WinExec("C:\\VELDRAM\\VELDRAM.EXE", 1), 31u);
    EXPECT_GT(WinExec("c:\\veldram\\veldram", 1), 31u);
}

// Program Manager keeps an item's command line without quotes; a path with blanks, quoted or
// not, names the program, and the words after it are its arguments.
TEST_F(ExecTest, ProgramPathsWithBlanksStart)
{
    std::string installed = dir_ + "/prefix/drive_c/MY APPS";
    ASSERT_EQ(::mkdir(installed.c_str(), 0777), 0);
    ASSERT_EQ(::symlink(SelfPath().c_str(), (installed + "/VELDRAM.EXE").c_str()), 0);
    ::setenv("VELDRAM_EXEC_HELPER", "ready", 1);
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"C:\\MY APPS\\VELDRAM.EXE", {}},
        {"\"C:\\MY APPS\\VELDRAM.EXE\" one", {"one"}},
        {"C:\\MY APPS\\VELDRAM.EXE one \"two three\"", {"one", "two three"}},
        {"  c:\\my apps\\veldram  ", {}},
    };
    for (const auto& [line, args] : cases) {
        EXPECT_GT(WinExec(line, 1), 31u) << line;
        EXPECT_EQ(ReadHost(out_), HelperOutput("1", args)) << line;
    }
    EXPECT_EQ(WinExec("C:\\MY APPS\\NOPE.EXE", 1), WINEXEC_FILE_NOT_FOUND);
}

// A program's arguments are host text: words in the code page arrive in UTF-8, words that are
// UTF-8 already and ASCII ones as they were, and nothing of them is lost.
TEST_F(ExecTest, ArgumentsArriveAsUtf8)
{
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {" /q", {"/q"}},
        {" /t\xedtle", {"/t\xc3\xadtle"}},
        {" \"caf\xe9 cr\xe8me\" \x80", {"caf\xc3\xa9 cr\xc3\xa8me", "\xe2\x82\xac"}},
        {" d\xc3\xa9j\xc3\xa0 --x=1", {"d\xc3\xa9j\xc3\xa0", "--x=1"}},
    };
    for (const auto& [arguments, expected] : cases) {
        std::vector<std::string> argv;
        ASSERT_EQ(ResolveCommandLine((selfDos_ + arguments).c_str(), &argv), 0u) << arguments;
        EXPECT_EQ(std::vector<std::string>(argv.begin() + 1, argv.end()), expected) << arguments;
    }
}

TEST(HostText, WellFormedUtf8IsTold)
{
    const std::pair<std::string_view, bool> cases[] = {
        {"", true},
        {"plain", true},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82", true},
        {"caf\xe9", false},          // the code page's é
        {"\xc3", false},             // cut short
        {"\xc0\xaf", false},         // an overlong "/"
        {"\xed\xa0\x80", false},     // a surrogate
        {"\xf4\x90\x80\x80", false}, // beyond U+10FFFF
        {"\x80" "abc", false},        // a continuation byte alone
    };
    for (const auto& [bytes, wellFormed] : cases)
        EXPECT_EQ(codepage::IsUtf8(bytes), wellFormed) << bytes;
    EXPECT_EQ(codepage::AnsiToUtf8("Gr\xfc\xdf \x80\x85"), "Gr\xc3\xbc\xc3\x9f \xe2\x82\xac\xe2\x80\xa6");
}

// UTF-8 back into the code page: strictly, telling why not, and for showing, with "?".
TEST(HostText, Utf8BecomesAnsi)
{
    using codepage::Utf8ToAnsiResult;
    const struct {
        std::string_view utf8;
        Utf8ToAnsiResult strict;
        const char* ansi; // strict: what it gives when Done
        const char* shown;
    } cases[] = {
        {"12 \xc3\x97 3 \xc3\xb7 4", Utf8ToAnsiResult::Done, "12 \xd7 3 \xf7 4", "12 \xd7 3 \xf7 4"},
        {"\xe2\x80\x94 \xc2\xbb \xc2\xb0 \xe2\x82\xac", Utf8ToAnsiResult::Done, "\x97 \xbb \xb0 \x80", "\x97 \xbb \xb0 \x80"},
        {"\xe2\x88\x9a 2", Utf8ToAnsiResult::NotInCodePage, nullptr, "? 2"}, // the square root sign
        {"\xff x \xc3", Utf8ToAnsiResult::NotUtf8, nullptr, "? x ?"},
        {"\xc0\xaf", Utf8ToAnsiResult::NotUtf8, nullptr, "??"}, // an overlong "/"
        {std::string_view("a\0b", 3), Utf8ToAnsiResult::NotUtf8, nullptr, nullptr},
        {"", Utf8ToAnsiResult::Done, "", ""},
    };
    for (const auto& c : cases) {
        std::string ansi;
        EXPECT_EQ(codepage::Utf8ToAnsi(c.utf8, ansi), c.strict) << c.utf8;
        if (c.ansi) {
            EXPECT_EQ(ansi, c.ansi) << c.utf8;
        }
        if (c.shown) {
            EXPECT_EQ(codepage::Utf8ToAnsiShown(c.utf8), c.shown) << c.utf8;
        }
    }
}

TEST_F(ExecTest, StandInsComeFromVeldramPrograms)
{
    ::setenv("VELDRAM_PROGRAMS", (dir_ + "/none:" + dir_).c_str(), 1);
    EXPECT_EQ(FindStandInProgram("no-such-stand-in"), "");
    ASSERT_EQ(::symlink(SelfPath().c_str(), (dir_ + "/progman").c_str()), 0);
    EXPECT_EQ(FindStandInProgram("progman"), dir_ + "/progman");
    ::setenv("VELDRAM_EXEC_HELPER", "ready", 1);
    EXPECT_GT(WinExec("progman.exe", 1), 31u);
}

TEST_F(ExecTest, HelpStartsTheViewerWithContextOrIndex)
{
    ASSERT_EQ(::symlink(SelfPath().c_str(), (dir_ + "/winhelp").c_str()), 0);
    ::setenv("VELDRAM_PROGRAMS", dir_.c_str(), 1);
    ::setenv("VELDRAM_EXEC_HELPER", "ready", 1);
    const std::string self = std::to_string(::getpid());
    std::string host;
    ASSERT_EQ(DosToHostPath("C:\\VELDRAM\\VELDRAM.HLP", &host), DOS_OK);
    EXPECT_TRUE(WinHelpFile("C:\\VELDRAM\\VELDRAM.HLP", HELP_CONTEXT, 104, nullptr));
    EXPECT_EQ(ReadHost(out_), HelperOutput("1", {"-context", "104", "-opener", self, host}));
    const RECT caller{40, 30, 372, 313};
    EXPECT_TRUE(WinHelpFile("C:\\VELDRAM\\REGISTER.HLP", HELP_INDEX, 0, &caller));
    ASSERT_EQ(DosToHostPath("C:\\VELDRAM\\REGISTER.HLP", &host), DOS_OK);
    EXPECT_EQ(ReadHost(out_), HelperOutput("1", {"-index", "-opener", self, "-beside", "40,30,372,313", host}));
    EXPECT_TRUE(WinHelpFile("C:\\X.HLP", HELP_QUIT, 0, nullptr)) << "no viewer of the file: nothing to close";
    ::unsetenv("VELDRAM_PROGRAMS");
}

// Where the stand-ins are found when none is beside the running program: the directories of
// VELDRAM_PROGRAMS first, then PATH; nowhere else.
TEST_F(ExecTest, StandInsComeFromVeldramProgramsThenPath)
{
    for (const char* dir : {"/listed", "/onpath"}) {
        ASSERT_EQ(::mkdir((dir_ + dir).c_str(), 0777), 0);
        ASSERT_EQ(::symlink(SelfPath().c_str(), (dir_ + dir + "/winhelp").c_str()), 0);
    }
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    struct Case {
        std::optional<std::string> programs; // VELDRAM_PROGRAMS, or none
        std::string path;
        std::string found;
    };
    const Case cases[] = {
        {std::nullopt, dir_ + "/onpath:/usr/bin", dir_ + "/onpath/winhelp"},
        {"", dir_ + "/onpath", dir_ + "/onpath/winhelp"},
        {dir_ + "/listed", dir_ + "/onpath", dir_ + "/listed/winhelp"},
        {dir_ + "/none", dir_ + "/none:" + dir_ + "/onpath", dir_ + "/onpath/winhelp"},
        {std::nullopt, "/usr/bin:/bin", ""},
    };
    for (const Case& c : cases) {
        if (c.programs)
            ::setenv("VELDRAM_PROGRAMS", c.programs->c_str(), 1);
        else
            ::unsetenv("VELDRAM_PROGRAMS");
        ::setenv("PATH", c.path.c_str(), 1);
        EXPECT_EQ(FindStandInProgram("winhelp"), c.found) << c.programs.value_or("(none)") << " " << c.path;
    }
    ::setenv("PATH", path.c_str(), 1);
}

// ===== The help viewer's requests =====

// Services the listener until a whole request comes or the time is up, waiting as a viewer's
// loop waits: on its descriptors and its deadline.
std::vector<HelpRequest> AwaitRequests(HelpListener* listener, int limitMs = 3000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < end) {
        std::vector<pollfd> watched;
        for (int fd : HelpRequestDescriptors(*listener))
            watched.push_back({fd, POLLIN, 0});
        const int wait = HelpRequestWaitMs(*listener);
        ::poll(watched.data(), watched.size(), wait < 0 || wait > 50 ? 50 : wait);
        std::vector<HelpRequest> whole = ServiceHelpRequests(listener);
        if (!whole.empty())
            return whole;
    }
    return {};
}

// A viewer that listens takes the requests for its file; a second listener for the same file
// is refused, another file's is not; a request from this user is read whole and answered; a
// socket left by a viewer that ended without removing it is taken over.
TEST_F(ExecTest, HelpRequestsGoToTheFilesOneViewer)
{
    const std::string file = dir_ + "/VELDRAM.HLP";
    EXPECT_FALSE(SendHelpRequest(file, "index")) << "no viewer yet";
    EXPECT_FALSE(std::filesystem::exists(DosPrefixDirectory() + "/help")) << "asking leaves nothing behind";
    HelpListener listener, second, other;
    ASSERT_TRUE(ListenForHelpRequests(file, &listener));
    EXPECT_FALSE(ListenForHelpRequests(file, &second)) << "one viewer per file";
    EXPECT_TRUE(ListenForHelpRequests(dir_ + "/REGISTER.HLP", &other));
    StopHelpRequests(&other);

    std::thread viewer([&listener] {
        const std::vector<HelpRequest> requests = AwaitRequests(&listener);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].text, "context 101");
        EXPECT_EQ(requests[0].senderPid, ::getpid());
        AnswerHelpRequest(requests[0].connection);
    });
    EXPECT_TRUE(SendHelpRequest(file, "context 101"));
    viewer.join();
    StopHelpRequests(&listener);
    EXPECT_FALSE(SendHelpRequest(file, "index")) << "the viewer has gone";
    ASSERT_TRUE(ListenForHelpRequests(file, &listener)) << "a new viewer may take the file";

    // A viewer that ended without a word leaves its socket behind.
    ::close(listener.listenFd);
    listener.listenFd = -1;
    EXPECT_FALSE(SendHelpRequest(file, "index"));
    EXPECT_TRUE(ListenForHelpRequests(file, &listener)) << "the socket nobody answers on is replaced";
    StopHelpRequests(&listener);
}

// Senders that never finish their line hold nothing but their own connection: each service
// returns at once, a whole request that comes meanwhile is taken, and the others are dropped
// by their deadline (or at once, when their line can no longer be a request).
TEST_F(ExecTest, SlowOrBrokenSendersDoNotHoldTheViewer)
{
    const std::string file = dir_ + "/VELDRAM.HLP";
    HelpListener listener;
    ASSERT_TRUE(ListenForHelpRequests(file, &listener));
    struct Sender {
        const char* name;
        std::string sent;
        bool closes;     // closes its end after sending
        bool dropsAtOnce; // the viewer gives up on it before the deadline
    };
    const Sender senders[] = {
        {"silent", "", false, false},
        {"one byte of a line", "c", false, false},
        {"half a line, then gone", "cont", true, true},
        {"a line too long", std::string(200, 'x'), false, true},
    };
    std::vector<int> clients;
    for (const Sender& sender : senders) {
        const int fd = ConnectToTheViewer();
        ASSERT_GE(fd, 0) << sender.name;
        if (!sender.sent.empty()) {
            ASSERT_EQ(::send(fd, sender.sent.data(), sender.sent.size(), MSG_NOSIGNAL), ssize_t(sender.sent.size()));
        }
        if (sender.closes)
            ::close(fd);
        else
            clients.push_back(fd);
    }
    std::size_t slow = 0;
    for (const Sender& sender : senders)
        slow += sender.dropsAtOnce ? 0 : 1;
    for (int i = 0; i < 4; ++i) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(ServiceHelpRequests(&listener).empty());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << "a service never waits";
    }
    EXPECT_EQ(listener.waiting.size(), slow) << "the broken ones are dropped at once";
    EXPECT_GT(HelpRequestWaitMs(listener), 0);
    EXPECT_LE(HelpRequestWaitMs(listener), kHelpRequestDeadlineMs);

    std::thread asker([&file] { EXPECT_TRUE(SendHelpRequest(file, "index")) << "answered while the others wait"; });
    const std::vector<HelpRequest> requests = AwaitRequests(&listener);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, "index");
    AnswerHelpRequest(requests[0].connection);
    asker.join();

    // The slow ones go once their time is up; their ends see the connection closed.
    EXPECT_TRUE(AwaitRequests(&listener, kHelpRequestDeadlineMs + 1000).empty());
    EXPECT_TRUE(listener.waiting.empty());
    EXPECT_EQ(HelpRequestWaitMs(listener), -1);
    for (int fd : clients) {
        char byte;
        const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
        // A connection closed with bytes left unread is reset.
        EXPECT_TRUE(n == 0 || (n < 0 && errno == ECONNRESET)) << "closed by the viewer";
        ::close(fd);
    }
    clients.clear();

    // However many come, only a bounded number wait.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < kMaxWaitingHelpRequests / 2 + 4; ++i)
            clients.push_back(ConnectToTheViewer());
        ServiceHelpRequests(&listener);
    }
    EXPECT_EQ(listener.waiting.size(), kMaxWaitingHelpRequests);
    StopHelpRequests(&listener);
    for (int fd : clients)
        if (fd >= 0)
            ::close(fd);
}

// The help sockets' directory is this user's alone: what stands in its place that is not a
// directory of this user's is refused (no viewer listens in it and no request goes into it),
// and one that others could enter is closed to them.
TEST_F(ExecTest, TheHelpSocketsLiveWhereNoOtherUserCanTakeTheirNames)
{
    const std::string file = dir_ + "/VELDRAM.HLP";
    const std::string prefix = DosPrefixDirectory(), help = prefix + "/help";
    const std::string elsewhere = dir_ + "/elsewhere";
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    const uid_t nobody = 65534;
    struct Case {
        const char* name;
        std::function<bool()> plant;
        bool listens;
        bool needsRoot = false; // to make a directory another user's
    };
    const Case cases[] = {
        {"none yet", [] { return true; }, true},
        {"ours, open to all", [&] { return ::mkdir(help.c_str(), 0777) == 0 && ::chmod(help.c_str(), 0777) == 0; }, true},
        {"a link to a directory", [&] { return ::symlink(elsewhere.c_str(), help.c_str()) == 0; }, false},
        {"a file", [&] { return bool(std::ofstream(help)); }, false},
        {"another user's", [&] { return ::mkdir(help.c_str(), 0777) == 0 && ::chown(help.c_str(), nobody, nobody) == 0; },
         false, true},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        std::filesystem::remove_all(help);
        ASSERT_TRUE(c.plant()) << c.name;
        HelpListener listener;
        EXPECT_EQ(ListenForHelpRequests(file, &listener), c.listens) << c.name;
        struct stat st {};
        if (c.listens) {
            ASSERT_EQ(::lstat(help.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0700u) << c.name;
        }
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << c.name << ": nothing made through the link";
        StopHelpRequests(&listener);
        EXPECT_FALSE(SendHelpRequest(file, "index")) << c.name;
    }

    // Another user cannot put a socket of theirs under the viewer's name.
    std::filesystem::remove_all(help);
    HelpListener listener;
    ASSERT_TRUE(ListenForHelpRequests(file, &listener));
    const std::string squatted = help + "/" + listener.socketName;
    StopHelpRequests(&listener);
    if (::geteuid() != 0)
        GTEST_SKIP() << "taking the name as another user needs root";
    const pid_t child = ::fork();
    if (child == 0) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, squatted.c_str(), sizeof address.sun_path - 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool taken = ::setresgid(nobody, nobody, nobody) == 0 && ::setresuid(nobody, nobody, nobody) == 0
                           && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::_exit(taken ? 1 : 0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another user took the name";
    EXPECT_TRUE(ListenForHelpRequests(file, &listener));
    StopHelpRequests(&listener);
}

} // namespace
