// The DDE conversation between processes: this test process against the real Program Manager
// (started with WinExec as the installer starts it), through the socket transport.
#include "dos_fixture.h"
#include "test_shell.h"

#include "install/dde_client.h"
#include "install/groups.h"
#include "install/setupinfo.h"
#include "install/setupstate.h"
#include "platform/dde.h"
#include "platform/exec.h"
#include "platform/profile.h"
#include "platform/testhook.h"
#include "platform/windows.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

namespace {

struct Seen {
    UINT message;
    HWND from;
    LPARAM lParam;
};
std::vector<Seen> seen;

LRESULT ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_DDE_FIRST && message <= WM_DDE_LAST) {
        seen.push_back({message, HandleFromValue(wParam), lParam});
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

pid_t PeerOf(HWND remote)
{
    return pid_t(HandleValue(remote) >> 16);
}

bool Ended(pid_t pid)
{
    for (int i = 0; i < 500; ++i) {
        if (::kill(pid, 0) != 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class DdeConversation : public DosFixture {
protected:
    void SetUp() override
    {
        DosFixture::SetUp();
        ::setenv("VELDRAM_PROGRAMS", PROGMAN_DIR, 1);
        seen.clear();
        ASSERT_TRUE(CreateDdeWindow(nullptr, nullptr));
        std::strcpy(DestDir, "C:\\VELDRAM");
    }
    void TearDown() override
    {
        for (pid_t pid : started)
            if (::kill(pid, 0) == 0)
                ::kill(pid, SIGTERM);
        DestroyDdeWindow();
        UnregisterClass("ddeClass", nullptr);
        if (image)
            FreeSetupInfo(image);
        DosFixture::TearDown();
    }
    HWND Connect()
    {
        HWND server = DdeConnect("PROGMAN", "PROGMAN");
        if (server)
            started.push_back(PeerOf(server));
        return server;
    }
    // Waits (pumping) for a DDE message to the probe.
    bool WaitFor(UINT message)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            for (const Seen& s : seen)
                if (s.message == message)
                    return true;
            MSG msg;
            if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    std::string Ini(const char* file, const char* section, const char* key)
    {
        char value[256];
        GetPrivateProfileString(section, key, "", value, int(sizeof value), file);
        return value;
    }
    std::vector<pid_t> started;
    SetupInfo* image = nullptr;
};

TEST_F(DdeConversation, InitiateExecuteAcknowledgeAndTerminateBetweenProcesses)
{
    ASSERT_GT(WinExec("PROGMAN", SW_SHOWNORMAL), 31u);
    WNDCLASS wc;
    wc.lpfnWndProc = ProbeProc;
    wc.lpszClassName = "DdeProbe";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND probe = CreateWindow("DdeProbe", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);

    const ATOM application = GlobalAddAtom("PROGMAN");
    const ATOM topic = GlobalAddAtom("PROGMAN");
    DdeBroadcastInitiate(probe, LPARAM(MAKELONG(application, topic)));
    GlobalDeleteAtom(application);
    GlobalDeleteAtom(topic);
    ASSERT_EQ(seen.size(), 1u) << "the acknowledgement arrives during the broadcast";
    ASSERT_EQ(seen[0].message, UINT(WM_DDE_ACK));
    HWND server = seen[0].from;
    ASSERT_TRUE(IsRemoteWindow(server));
    started.push_back(PeerOf(server));
    char name[64];
    GlobalGetAtomName(LOWORD(DWORD(seen[0].lParam)), name, int(sizeof name));
    EXPECT_STREQ(name, "PROGMAN");
    GlobalGetAtomName(HIWORD(DWORD(seen[0].lParam)), name, int(sizeof name));
    EXPECT_STREQ(name, "PROGMAN");

    seen.clear();
    HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, 32);
    std::strcpy(static_cast<char*>(GlobalLock(block)), "[creategroup(Tools)]");
    GlobalUnlock(block);
    ASSERT_TRUE(PostMessage(server, WM_DDE_EXECUTE, WPARAM(probe), PackDDElParam(WM_DDE_EXECUTE, 0, std::uintptr_t(block))));
    ASSERT_TRUE(WaitFor(WM_DDE_ACK));
    std::uintptr_t status = 0, handle = 0;
    ASSERT_TRUE(UnpackDDElParam(WM_DDE_ACK, seen[0].lParam, &status, &handle));
    EXPECT_EQ(status, 0x8000u);
    EXPECT_EQ(reinterpret_cast<HGLOBAL>(handle), block) << "the acknowledgement names our own block";
    FreeDDElParam(WM_DDE_ACK, seen[0].lParam);
    GlobalFree(block);

    seen.clear();
    ASSERT_TRUE(PostMessage(server, WM_DDE_TERMINATE, WPARAM(probe), 0));
    ASSERT_TRUE(WaitFor(WM_DDE_TERMINATE));
    EXPECT_EQ(seen[0].from, server);

    EXPECT_EQ(DdeExecute(server, "[exitprogman(1)]"), 0x8000u);
    EXPECT_TRUE(Ended(PeerOf(server)));
    EXPECT_EQ(Ini("TOOLS.GRP", "Group", "Name"), "Tools");
    DestroyWindow(probe);
    UnregisterClass("DdeProbe", nullptr);
}

struct CommandCase {
    const char* command;
    unsigned reply;
};

TEST_F(DdeConversation, MalformedAndImpossibleCommandsAreRefusedAndTheServerGoesOn)
{
    HWND server = Connect();
    ASSERT_NE(server, nullptr) << "Program Manager is started when nobody answers";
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
    const std::string huge = "[creategroup(" + std::string(5000, 'x') + ")]";
    EXPECT_EQ(DdeExecute(server, huge.c_str()), 0u);
    EXPECT_EQ(DdeExecute(server, "[exitprogman(1)]"), 0x8000u);
    EXPECT_TRUE(Ended(PeerOf(server)));
    EXPECT_EQ(Ini("TOOLS.GRP", "Group", "Count"), "1");
    EXPECT_EQ(Ini("TOOLS.GRP", "Item1", "Command"), "C:\\X.EXE");
    EXPECT_EQ(Ini("MYODDGRO.GRP", "Group", "Name"), "My, (odd) group");
    EXPECT_EQ(Ini("MYODDGRO.GRP", "Item1", "Title"), "Y.EXE");
}

TEST_F(DdeConversation, AServerThatIsGoneEndsTheWait)
{
    HWND server = Connect();
    ASSERT_NE(server, nullptr);
    ::kill(PeerOf(server), SIGKILL);
    ASSERT_TRUE(Ended(PeerOf(server)));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(DdeExecute(server, "[creategroup(Late)]"), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(kDdeReplyTimeoutMs / 1000));
}

const char* const kGroups = "[progman.groups]\n"
                            "Veldram, front\n"
                            "\n"
                            "[Veldram]\n"
                            "\"Veldram 1.3\", 1:VELDRAM.EXE\n"
                            "\"Read Me\", README.TXT\n"
                            "\"Veldram Help\", VELDRAM.HLP, VELDRAM.EXE, 2\n"
                            "\n";

struct RunCase {
    const char* name;
    bool alreadyRunning;
};

class DdeGroups : public DdeConversation, public testing::WithParamInterface<RunCase> {};

TEST_P(DdeGroups, TheGroupArrivesWithItsItemsInOrder)
{
    pid_t running = 0;
    if (GetParam().alreadyRunning) {
        ASSERT_GT(WinExec("PROGMAN", SW_SHOWNORMAL), 31u);
        HWND server = DdeInitiate(GlobalAddAtom("PROGMAN"), GlobalAddAtom("PROGMAN"));
        ASSERT_NE(server, nullptr);
        running = PeerOf(server);
        started.push_back(running);
        ::DdeProgman().ForgetServer();
    }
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
    EXPECT_EQ(Ini("VELDRAM.GRP", "Item3", "IconFile"), "VELDRAM.EXE");
    EXPECT_EQ(Ini("VELDRAM.GRP", "Item3", "IconIndex"), "2");
    if (running) {
        EXPECT_TRUE(Ended(running)) << "the running instance got the commands and the exitprogman";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DdeGroups,
                         testing::Values(RunCase{"Started", false}, RunCase{"AlreadyRunning", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
