// Program start: WinExec waits for the started program's ready byte, reports a program that
// ends first and a missing one, passes the arguments on, and finds the stand-ins.
//
// The program started is this test binary itself: when VELDRAM_EXEC_HELPER is set in its
// environment it acts as the helper before GoogleTest's main runs.
#include "platform/kernel/exec.h"

#include "platform/kernel/dos.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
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

// A viewer that listens takes the requests for its file; a second listener for the same file
// is refused, another file's is not; a request from this user is read whole and answered.
TEST_F(ExecTest, HelpRequestsGoToTheFilesOneViewer)
{
    const std::string file = dir_ + "/VELDRAM.HLP";
    EXPECT_FALSE(SendHelpRequest(file, "index")) << "no viewer yet";
    int listener = ListenForHelpRequests(file);
    ASSERT_GE(listener, 0);
    EXPECT_EQ(ListenForHelpRequests(file), -1) << "one viewer per file";
    int other = ListenForHelpRequests(dir_ + "/REGISTER.HLP");
    EXPECT_GE(other, 0);
    StopHelpRequests(other);

    std::thread viewer([listener] {
        std::string request;
        int sender = 0, connection = -1;
        if (!TakeHelpRequest(listener, &request, &sender, &connection)) {
            ADD_FAILURE() << "no request taken";
            return;
        }
        EXPECT_EQ(request, "context 101");
        EXPECT_EQ(sender, ::getpid());
        AnswerHelpRequest(connection);
    });
    EXPECT_TRUE(SendHelpRequest(file, "context 101"));
    viewer.join();
    StopHelpRequests(listener);
    EXPECT_FALSE(SendHelpRequest(file, "index")) << "the viewer has gone";
    listener = ListenForHelpRequests(file);
    EXPECT_GE(listener, 0) << "a new viewer may take the file";
    StopHelpRequests(listener);
}

} // namespace
