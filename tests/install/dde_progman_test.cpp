// The DDE conversation between processes: this test process against the real Program Manager
// (started with WinExec as the installer starts it), through the socket transport.
#include "dos_fixture.h"
#include "test_shell.h"

#include "install/dde_client.h"
#include "install/groups.h"
#include "install/setupinfo.h"
#include "install/setupstate.h"
#include "platform/dde/dde.h"
#include "platform/kernel/exec.h"
#include "platform/kernel/profile.h"
#include "platform/user/testhook.h"
#include "platform/windows.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>

// posix_spawn is handed this environment, which is how the VELDRAM_FLOOD_ settings made with
// setenv reach the flooding process.
extern char** environ;

namespace {

// One DDE message as the probe got it. lParam is kept raw: for an answer to WM_DDE_EXECUTE it is
// still packed, and the test that reads it must unpack and free it.
struct Seen {
    UINT message;
    HWND from;
    LPARAM lParam;
};
// Filled by ProbeProc and read by the tests as seen[0]. It has to be cleared before each new
// exchange, or WaitFor would return at once on an older message of the same kind.
std::vector<Seen> seen;

// Records DDE messages without answering them or freeing anything they carry; other messages get
// the default handling.
LRESULT ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_DDE_FIRST && message <= WM_DDE_LAST) {
        seen.push_back({message, HandleFromValue(wParam), lParam});
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// The process id of a window's owner sits above the low 16 bits of the handle value: 0x04D20001
// gives 0x04D2, process 1234.
pid_t PeerOf(HWND remote)
{
    return pid_t(HandleValue(remote) >> 16);
}

// Signal 0 delivers nothing and only asks whether the process exists. It is asked up to 500 times,
// 10 ms apart, so the wait is about five seconds. A child that has exited but has not been reaped
// still counts as existing. No messages are pumped meanwhile.
bool Ended(pid_t pid)
{
    for (int i = 0; i < 500; ++i) {
        if (::kill(pid, 0) != 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Gives each test a DDE window and a clean record, and ends the processes a test leaves behind.
// Tests either talk through DdeConnect and DdeExecute, or open a probe window to see the raw
// messages.
class DdeConversation : public DosFixture {
protected:
    void SetUp() override
    {
        DosFixture::SetUp();
        ::setenv("VELDRAM_PROGRAMS", PROGMAN_DIR, 1);
        seen.clear();
        ASSERT_TRUE(CreateDdeWindow(nullptr, nullptr));
        // The group tests expect this directory in front of the item commands, as in
        // C:\VELDRAM\VELDRAM.EXE.
        std::strcpy(DestDir, "C:\\VELDRAM");
    }
    void TearDown() override
    {
        // Servers told to exit are normally gone by now. This catches the ones left when an
        // assertion ends a test early.
        for (pid_t pid : started)
            if (::kill(pid, 0) == 0)
                ::kill(pid, SIGTERM);
        DestroyDdeWindow();
        // A window class outlives its windows, so it is removed here to let the next SetUp start
        // afresh.
        UnregisterClass("ddeClass", nullptr);
        if (image)
            FreeSetupInfo(image);
        DosFixture::TearDown();
    }
    // Notes the server's process for TearDown before handing it back, so a failure later in the
    // test leaves nothing running. Returns null when no connection was made.
    HWND Connect()
    {
        HWND server = DdeConnect("PROGMAN", "PROGMAN");
        if (server)
            started.push_back(PeerOf(server));
        return server;
    }
    // A window of our own that records the DDE messages it gets (`seen`).
    HWND OpenProbe()
    {
        WNDCLASS wc;
        wc.lpfnWndProc = ProbeProc;
        wc.lpszClassName = "DdeProbe";
        if (!RegisterClass(&wc))
            return nullptr;
        return CreateWindow("DdeProbe", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    }
    // Asks every server for PROGMAN/PROGMAN on the probe's behalf.
    void BroadcastInitiate(HWND probe)
    {
        // The initiate message carries the application atom in the low word and the topic atom in
        // the high word. Both can be released straight after the broadcast, because the answers
        // arrive while it runs.
        const ATOM application = GlobalAddAtom("PROGMAN");
        const ATOM topic = GlobalAddAtom("PROGMAN");
        DdeBroadcastInitiate(probe, LPARAM(MAKELONG(application, topic)));
        GlobalDeleteAtom(application);
        GlobalDeleteAtom(topic);
    }
    // Waits (pumping) for a DDE message to the probe.
    bool WaitFor(UINT message)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            // The record is searched before anything is pumped, so a message that has already
            // arrived counts too.
            for (const Seen& s : seen)
                if (s.message == message)
                    return true;
            MSG msg;
            // PeekMessage does not block, which lets the loop keep its ten second limit; the short
            // sleep spares the processor while the queue is empty.
            if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // A missing file, section or key reads as an empty string, so a comparison with the expected
    // text fails plainly. Values are cut at 255 characters.
    std::string Ini(const char* file, const char* section, const char* key)
    {
        char value[256];
        GetPrivateProfileString(section, key, "", value, int(sizeof value), file);
        return value;
    }
    // Processes that TearDown ends if they still exist. The flooding neighbour is listed here as
    // well as the servers.
    std::vector<pid_t> started;
    SetupInfo* image = nullptr;
};

TEST_F(DdeConversation, InitiateExecuteAcknowledgeAndTerminateBetweenProcesses)
{
    // WinExec reports failure with values below 32, hence the comparison with 31.
    ASSERT_GT(WinExec("PROGMAN", SW_SHOWNORMAL), 31u);
    HWND probe = OpenProbe();
    ASSERT_TRUE(probe);

    BroadcastInitiate(probe);
    ASSERT_EQ(seen.size(), 1u) << "the acknowledgement arrives during the broadcast";
    ASSERT_EQ(seen[0].message, UINT(WM_DDE_ACK));
    HWND server = seen[0].from;
    ASSERT_TRUE(IsRemoteWindow(server));
    started.push_back(PeerOf(server));
    char name[64];
    // The answer to an initiate holds its two atoms directly in lParam, unlike the answer to an
    // execute below, which has to be unpacked.
    GlobalGetAtomName(LOWORD(DWORD(seen[0].lParam)), name, int(sizeof name));
    EXPECT_STREQ(name, "PROGMAN");
    GlobalGetAtomName(HIWORD(DWORD(seen[0].lParam)), name, int(sizeof name));
    EXPECT_STREQ(name, "PROGMAN");

    seen.clear();
    // The 20 characters of the command and its closing zero fit in the 32 bytes.
    HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, 32);
    std::strcpy(static_cast<char*>(GlobalLock(block)), "[creategroup(Tools)]");
    GlobalUnlock(block);
    ASSERT_TRUE(PostMessage(server, WM_DDE_EXECUTE, WPARAM(probe), PackDDElParam(WM_DDE_EXECUTE, 0, std::uintptr_t(block))));
    ASSERT_TRUE(WaitFor(WM_DDE_ACK));
    std::uintptr_t status = 0, handle = 0;
    ASSERT_TRUE(UnpackDDElParam(WM_DDE_ACK, seen[0].lParam, &status, &handle));
    EXPECT_EQ(status, 0x8000u);
    // The handle must be the one valid in this process, since the sender frees the block once the
    // answer names it.
    EXPECT_EQ(reinterpret_cast<HGLOBAL>(handle), block) << "the acknowledgement names our own block";
    FreeDDElParam(WM_DDE_ACK, seen[0].lParam);
    GlobalFree(block);

    seen.clear();
    // A terminate is answered with a terminate. It ends only the probe's conversation: the server
    // still takes the exitprogman below.
    ASSERT_TRUE(PostMessage(server, WM_DDE_TERMINATE, WPARAM(probe), 0));
    ASSERT_TRUE(WaitFor(WM_DDE_TERMINATE));
    EXPECT_EQ(seen[0].from, server);

    EXPECT_EQ(DdeExecute(server, "[exitprogman(1)]"), 0x8000u);
    // The group file is read only after the server has ended, so nothing can still be writing it.
    EXPECT_TRUE(Ended(PeerOf(server)));
    EXPECT_EQ(Ini("TOOLS.GRP", "Group", "Name"), "Tools");
    DestroyWindow(probe);
    UnregisterClass("DdeProbe", nullptr);
}

// Program Manager acknowledges exitprogman and ends at once: read only after it has gone, the
// acknowledgement still arrives, with its status and our block.
TEST_F(DdeConversation, TheLastAcknowledgementOfAServerThatEndsArrives)
{
    ASSERT_GT(WinExec("PROGMAN", SW_SHOWNORMAL), 31u);
    HWND probe = OpenProbe();
    ASSERT_TRUE(probe);
    BroadcastInitiate(probe);
    ASSERT_EQ(seen.size(), 1u);
    HWND server = seen[0].from;
    started.push_back(PeerOf(server));

    seen.clear();
    HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, 32);
    std::strcpy(static_cast<char*>(GlobalLock(block)), "[exitprogman(1)]");
    GlobalUnlock(block);
    ASSERT_TRUE(PostMessage(server, WM_DDE_EXECUTE, WPARAM(probe), PackDDElParam(WM_DDE_EXECUTE, 0, std::uintptr_t(block))));
    // Ended only sleeps and pumps nothing, so the acknowledgement has to outlast its sender until
    // WaitFor reads it.
    ASSERT_TRUE(Ended(PeerOf(server))) << "nothing is read here until the server has gone";
    ASSERT_TRUE(WaitFor(WM_DDE_ACK));
    std::uintptr_t status = 0, handle = 0;
    ASSERT_TRUE(UnpackDDElParam(WM_DDE_ACK, seen[0].lParam, &status, &handle));
    EXPECT_EQ(status, 0x8000u);
    EXPECT_EQ(reinterpret_cast<HGLOBAL>(handle), block);
    FreeDDElParam(WM_DDE_ACK, seen[0].lParam);
    GlobalFree(block);
    DestroyWindow(probe);
    UnregisterClass("DdeProbe", nullptr);
}

// A command string and the status expected for it: 0x8000 when it is accepted, 0 when it is
// refused.
struct CommandCase {
    const char* command;
    unsigned reply;
};

TEST_F(DdeConversation, MalformedAndImpossibleCommandsAreRefusedAndTheServerGoesOn)
{
    HWND server = Connect();
    ASSERT_NE(server, nullptr) << "Program Manager is started when nobody answers";
    // The order matters, because all the cases go to one server and its state carries over. The
    // same additem is refused at first and accepted once Tools exists, and the last case makes a
    // second group that takes its own item.
    const CommandCase cases[] = {
        {"[additem(C:\\X.EXE,\"X\",,0)]", 0},  // no group created yet
        {"[creategroup(Tools)]", 0x8000},
        {"[additem(C:\\X.EXE,\"X\",,0)]", 0x8000},
        {"", 0},
        {"creategroup(Tools)", 0},
        {"[creategroup(Tools)", 0},
        {"[creategroup(\"Tools)]", 0},
        {"[creategroup()]", 0},
        {"[creategroup(a\tb)]", 0},
        {"[additem(C:\\X.EXE,\"X\",,abc)]", 0},
        {"[showgroup(Nowhere,2)]", 0},
        {"[showgroup(Tools)]", 0},
        {"[deletegroup(Nowhere)]", 0},
        {"[deleteitem(Nobody)]", 0},
        {"[]", 0},
        {"[[[[((((", 0},
        {"[showgroup(Tools,2)]", 0x8000},
        {"[creategroup(\"My, (odd) group\")][additem(C:\\Y.EXE)]", 0x8000},
    };
    for (const CommandCase& c : cases)
        EXPECT_EQ(DdeExecute(server, c.command), c.reply) << c.command;
    // A well-formed command of 5015 characters: 13 before the name, 5000 in it and 2 after. Only
    // its length can be the reason for refusal.
    const std::string huge = "[creategroup(" + std::string(5000, 'x') + ")]";
    EXPECT_EQ(DdeExecute(server, huge.c_str()), 0u);
    EXPECT_EQ(DdeExecute(server, "[exitprogman(1)]"), 0x8000u);
    EXPECT_TRUE(Ended(PeerOf(server)));
    // One item shows that the refused additem commands left nothing behind, and that the last one
    // went to the newer group.
    EXPECT_EQ(Ini("TOOLS.GRP", "Group", "Count"), "1");
    EXPECT_EQ(Ini("TOOLS.GRP", "Item1", "Command"), "C:\\X.EXE");
    // The file name keeps only the letters of the group name, in capitals and cut to eight: "My,
    // (odd) group" becomes MYODDGRO. The full name is kept inside the file.
    EXPECT_EQ(Ini("MYODDGRO.GRP", "Group", "Name"), "My, (odd) group");
    // An additem without a title takes the file name of its command.
    EXPECT_EQ(Ini("MYODDGRO.GRP", "Item1", "Title"), "Y.EXE");
}

TEST_F(DdeConversation, AServerThatIsGoneEndsTheWait)
{
    HWND server = Connect();
    ASSERT_NE(server, nullptr);
    ::kill(PeerOf(server), SIGKILL);
    // SIGKILL leaves the server no chance to say goodbye, and waiting for its end makes sure the
    // command is sent to a process that no longer exists.
    ASSERT_TRUE(Ended(PeerOf(server)));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(DdeExecute(server, "[creategroup(Late)]"), 0u);
    // A status of 0 alone would not tell a quick failure from a wait that ran out, so the time is
    // checked against the reply timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(kDdeReplyTimeoutMs / 1000));
}

// What the kernel says of a process: resident kilobytes, and seconds of processor time.
long ResidentKb(pid_t pid)
{
    // The line reads like "VmRSS:   5120 kB". Skipping the six characters of the label leaves atol
    // the number, and it stops at the unit. The result is -1 when the process or the line is not
    // there.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// Adds user and system time since the process started, so a caller takes two readings and
// subtracts. The process must still exist.
double CpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the name, which ends with the last ")": utime and stime are the 12th
    // and 13th of them.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i)
        if (i >= 12)
            ticks += std::atol(field.c_str());
    // The kernel counts in clock ticks: at 100 ticks a second, 150 ticks are 1.5 seconds.
    return double(ticks) / double(::sysconf(_SC_CLK_TCK));
}

// A file that does not exist yet reads as empty, which lets the flood test poll for a report
// before it has been written.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The neighbour process (dde_peer.cpp) in one of its modes, and the lines it reports.
class DdePeer : public DdeConversation {
protected:
    void Start(const char* mode)
    {
        report = root + "/peer.txt";
        ::setenv("VELDRAM_PEER_REPORT", report.c_str(), 1);
        char path[] = PEER_PATH;
        char* argv[] = {path, const_cast<char*>(mode), nullptr};
        ASSERT_EQ(::posix_spawn(&peer, path, nullptr, nullptr, argv, environ), 0);
    }
    bool Reported(const std::string& line) const
    {
        return ("\n" + ReadFile(report)).find("\n" + line + "\n") != std::string::npos;
    }
    // Waits for the line, handling this process's messages meanwhile as a live program does
    // (so the neighbour's initiate is answered at once). Fails at once, with what the
    // neighbour said, when it ends without writing the line.
    testing::AssertionResult AwaitReport(const std::string& line)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!Reported(line)) {
            int status = 0;
            if (peer && ::waitpid(peer, &status, WNOHANG) == peer) {
                peer = 0;
                if (Reported(line))
                    break;
                return testing::AssertionFailure() << "the neighbour ended (status " << status << ") without \""
                                                   << line << "\"; it reported:\n" << ReadFile(report);
            }
            if (std::chrono::steady_clock::now() >= end)
                return testing::AssertionFailure() << "no \"" << line << "\" in 60 s; reported:\n" << ReadFile(report);
            MSG msg;
            if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return testing::AssertionSuccess();
    }
    void Stop()
    {
        if (peer) {
            ::kill(peer, SIGKILL);
            ::waitpid(peer, nullptr, 0);
            peer = 0;
        }
    }
    void TearDown() override
    {
        Stop();
        DdeConversation::TearDown();
    }
    std::string report;
    pid_t peer = 0;
};

// The installer's DDE window is reachable by every process of the user, and must never answer
// for Program Manager: a neighbour that only listens hears nobody until Program Manager runs,
// and then Program Manager alone.
TEST_F(DdePeer, OnlyProgramManagerAnswersForProgramManager)
{
    Start("listen");
    ASSERT_TRUE(AwaitReport("answered 0"));
    Stop();

    HWND server = Connect();
    ASSERT_NE(server, nullptr);
    std::filesystem::remove(report);
    Start("listen");
    ASSERT_TRUE(AwaitReport("answered 1"));
    EXPECT_TRUE(Reported("ack " + std::to_string(PeerOf(server)) + " PROGMAN PROGMAN")) << ReadFile(report);
    EXPECT_EQ(DdeExecute(server, "[exitprogman(1)]"), 0x8000u);
}

// Another process of the user holds hundreds of connections to Program Manager, past its
// descriptor limit, and posts 128 MB of data blocks it never frees: Program Manager keeps its
// memory, does not spin, and answers the installer's commands all the while.
TEST_F(DdePeer, AFloodingNeighbourLeavesOthersServed)
{
    // Program Manager with a small descriptor limit, as it inherits it from the test.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    const rlimit low{256, old.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    HWND server = Connect();
    ::setrlimit(RLIMIT_NOFILE, &old);
    ASSERT_NE(server, nullptr);
    const pid_t progman = PeerOf(server);
    const long before = ResidentKb(progman);

    ::setenv("VELDRAM_PEER_SERVER", std::to_string(HandleValue(server)).c_str(), 1);
    ::setenv("VELDRAM_FLOOD_CONNECTIONS", "400", 1);
    ::setenv("VELDRAM_FLOOD_FRAMES", "2000", 1);
    Start("flood");
    ASSERT_TRUE(AwaitReport("flooding"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(DdeExecute(server, ("[creategroup(During" + std::to_string(i) + ")]").c_str()), 0x8000u);
    ASSERT_TRUE(AwaitReport("done"));

    const double cpu = CpuSeconds(progman);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_LT(CpuSeconds(progman) - cpu, 0.5) << "Program Manager rests while the connections are held";
    EXPECT_EQ(DdeExecute(server, "[creategroup(After)]"), 0x8000u);
    EXPECT_LT(ResidentKb(progman) - before, 32 * 1024) << "kilobytes grown";
    Stop();
    EXPECT_EQ(DdeExecute(server, "[exitprogman(1)]"), 0x8000u);
    EXPECT_TRUE(Ended(progman));
    EXPECT_EQ(Ini("AFTER.GRP", "Group", "Name"), "After");
}

// A server of some other application that acknowledges every initiate (here a window of this
// process, reached by the same broadcast) is not taken for Program Manager.
LRESULT OtherServerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DDE_INITIATE) {
        PostMessage(HandleFromValue(wParam), WM_DDE_ACK, WPARAM(window),
                    LPARAM(MAKELONG(GlobalAddAtom("OTHER"), GlobalAddAtom("SYSTEM"))));
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(DdeConversation, AnAcknowledgementNamingAnotherApplicationIsPassedOver)
{
    WNDCLASS wc;
    wc.lpfnWndProc = OtherServerProc;
    wc.lpszClassName = "OtherServer";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND other = CreateWindow("OtherServer", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(other);
    const ATOM application = GlobalAddAtom("PROGMAN");
    const ATOM topic = GlobalAddAtom("PROGMAN");
    EXPECT_EQ(DdeInitiate(application, topic), nullptr) << "nobody answered for Program Manager";
    GlobalDeleteAtom(application);
    GlobalDeleteAtom(topic);
    EXPECT_EQ(GlobalFindAtom("OTHER"), 0) << "the passed-over acknowledgement's atoms are freed";

    HWND server = Connect();
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(IsRemoteWindow(server)) << "Program Manager's window, not the other server's";
    EXPECT_EQ(DdeExecute(server, "[exitprogman(1)]"), 0x8000u);
    DestroyWindow(other);
    UnregisterClass("OtherServer", nullptr);
}

// Covers the forms an item line can take: a quoted title, a command with or without a disk number
// in front, and an optional icon file with its index.
const char* const kGroups = "[progman.groups]\n"
                            "Veldram, front\n"
                            "\n"
                            "[Veldram]\n"
                            "\"Veldram 1.3\", 1:VELDRAM.EXE\n"
                            "\"Read Me\", README.TXT\n"
                            "\"Veldram Help\", VELDRAM.HLP, VELDRAM.EXE, 2\n"
                            "\n";

// The name becomes the last part of the test's name, so it may hold only letters, digits and
// underscores.
struct RunCase {
    const char* name;
    bool alreadyRunning;
};

class DdeGroups : public DdeConversation, public testing::WithParamInterface<RunCase> {};

TEST_P(DdeGroups, TheGroupArrivesWithItsItemsInOrder)
{
    // Stays 0 when no instance was started beforehand; the check at the end is then skipped.
    pid_t running = 0;
    if (GetParam().alreadyRunning) {
        ASSERT_GT(WinExec("PROGMAN", SW_SHOWNORMAL), 31u);
        HWND server = DdeInitiate(GlobalAddAtom("PROGMAN"), GlobalAddAtom("PROGMAN"));
        ASSERT_NE(server, nullptr);
        running = PeerOf(server);
        started.push_back(running);
        ::DdeProgman().ForgetServer();
    }
    // Kept in the fixture's member so that TearDown frees it even when an assertion stops the
    // test.
    image = SetupInfoFromBytes(kGroups, std::strlen(kGroups));
    TestShell shell;
    ::DdeProgman progman;
    EXPECT_TRUE(BuildProgmanGroups(progman));
    EXPECT_EQ(Ini("progman.ini", "Groups", "Group1"), "VELDRAM.GRP");
    EXPECT_EQ(Ini("VELDRAM.GRP", "Group", "Count"), "3");
    EXPECT_EQ(Ini("VELDRAM.GRP", "Item1", "Title"), "Veldram 1.3");
    EXPECT_EQ(Ini("VELDRAM.GRP", "Item1", "Command"), "C:\\VELDRAM\\VELDRAM.EXE");
    EXPECT_EQ(Ini("VELDRAM.GRP", "Item2", "Title"), "Read Me");
    EXPECT_EQ(Ini("VELDRAM.GRP", "Item3", "Command"), "C:\\VELDRAM\\VELDRAM.HLP");
    // The icon file is passed on as written, while the command above gets the destination
    // directory in front.
    EXPECT_EQ(Ini("VELDRAM.GRP", "Item3", "IconFile"), "VELDRAM.EXE");
    EXPECT_EQ(Ini("VELDRAM.GRP", "Item3", "IconIndex"), "2");
    if (running) {
        // Its end shows that the groups went to the instance already running and not to a second
        // one.
        EXPECT_TRUE(Ended(running)) << "the running instance got the commands and the exitprogman";
    }
}

TEST_F(DdeConversation, AnItemFieldCannotPlantItemsOfItsOwn)
{
    // The quoted icon field contains ")]" and "[additem(". Put bare into a command, it would close
    // that command and begin others. A count of 1 and the field read back whole show that it
    // travelled as one value.
    const char* const groups = "[progman.groups]\nVeldram, front\n\n[Veldram]\n"
                               "Calc, 1:VELDRAM.EXE, \"x)][additem(Z:\\bin\\sh -c id,Evil,,0)][additem(x\", 0\n";
    image = SetupInfoFromBytes(groups, std::strlen(groups));
    TestShell shell;
    ::DdeProgman progman;
    EXPECT_TRUE(BuildProgmanGroups(progman));
    EXPECT_EQ(Ini("VELDRAM.GRP", "Group", "Count"), "1");
    EXPECT_EQ(Ini("VELDRAM.GRP", "Item1", "Command"), "C:\\VELDRAM\\VELDRAM.EXE");
    EXPECT_EQ(Ini("VELDRAM.GRP", "Item1", "IconFile"), "x)][additem(Z:\\bin\\sh -c id,Evil,,0)][additem(x");
}

// Runs the group test twice, as Cases/DdeGroups.TheGroupArrivesWithItsItemsInOrder/Started and
// /AlreadyRunning.
INSTANTIATE_TEST_SUITE_P(Cases, DdeGroups,
                         testing::Values(RunCase{"Started", false}, RunCase{"AlreadyRunning", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
