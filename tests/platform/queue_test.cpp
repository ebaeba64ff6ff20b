// The message queue: posting against sending, filters that leave the rest queued, paints that
// wait for the window's other messages, key translation, quit, nested loops, readiness.
#include "platform/user/testhook.h"
#include "platform/windows.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    bool shift; // GetKeyState(VK_SHIFT) while the message was handled
};
std::vector<Seen> seen;

LRESULT Recorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_USER || message == WM_CHAR || message == WM_PAINT || message == WM_KEYDOWN)
        seen.push_back({hwnd, message, wParam, GetKeyState(VK_SHIFT) < 0});
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void Drain()
{
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
}

class Queue : public ::testing::Test {
protected:
    void SetUp() override
    {
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc;
            wc.lpfnWndProc = Recorder;
            wc.lpszClassName = "QueueTest";
            ASSERT_NE(RegisterClass(&wc), 0);
            registered = true;
        }
        a = CreateWindow("QueueTest", "a", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        b = CreateWindow("QueueTest", "b", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(a && b);
        ValidateRect(a, nullptr);
        ValidateRect(b, nullptr);
        Drain();
        seen.clear();
    }
    void TearDown() override
    {
        DestroyWindow(a);
        DestroyWindow(b);
        Drain();
    }
    static UINT Next(HWND filter = nullptr, UINT first = 0, UINT last = 0)
    {
        MSG m;
        return PeekMessage(&m, filter, first, last, PM_REMOVE) ? m.message : 0;
    }
    HWND a = nullptr, b = nullptr;
};

TEST_F(Queue, SendCallsAtOnceWhilePostWaitsForDispatch)
{
    PostMessage(a, WM_USER + 1, 0, 0);
    SendMessage(a, WM_USER + 2, 0, 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, WM_USER + 2);
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    DispatchMessage(&m);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].message, WM_USER + 1);
}

TEST_F(Queue, WindowFilterLeavesOtherWindowsMessagesInOrder)
{
    PostMessage(a, WM_USER + 1, 0, 0);
    PostMessage(b, WM_USER + 2, 0, 0);
    PostMessage(a, WM_USER + 3, 0, 0);
    EXPECT_EQ(Next(b), WM_USER + 2);
    EXPECT_EQ(Next(b), 0u);
    EXPECT_EQ(Next(), WM_USER + 1);
    EXPECT_EQ(Next(), WM_USER + 3);
}

TEST_F(Queue, RangeFilterLeavesTheRestQueued)
{
    PostMessage(a, WM_USER + 1, 0, 0);
    PostMessage(a, WM_DDE_ACK, 0, 0);
    PostMessage(a, WM_USER + 2, 0, 0);
    EXPECT_EQ(Next(nullptr, WM_DDE_FIRST, WM_DDE_LAST), WM_DDE_ACK);
    EXPECT_EQ(Next(nullptr, WM_DDE_FIRST, WM_DDE_LAST), 0u);
    EXPECT_EQ(Next(), WM_USER + 1);
    EXPECT_EQ(Next(), WM_USER + 2);
}

TEST_F(Queue, NoRemoveLeavesTheMessage)
{
    PostMessage(a, WM_USER + 1, 7, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_EQ(Next(), WM_USER + 1);
}

TEST_F(Queue, PaintComesOnlyOncePostedMessagesAreTaken)
{
    InvalidateRect(a, nullptr, FALSE);
    PostMessage(a, WM_USER + 1, 0, 0);
    PostMessage(b, WM_USER + 2, 0, 0);
    std::vector<UINT> order;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(m.message);
        DispatchMessage(&m);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_PAINT}));
    // Painting validated the window: no second paint.
    EXPECT_EQ(Next(), 0u);
}

TEST_F(Queue, QuitComesAfterThePostedMessagesAndIgnoresTheRange)
{
    PostMessage(a, WM_USER + 1, 0, 0);
    PostQuitMessage(3);
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_USER + 1);
    EXPECT_FALSE(GetMessage(&m, nullptr, WM_DDE_FIRST, WM_DDE_LAST));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(Queue, TranslateTurnsAKeyIntoItsCharacterNext)
{
    PostMessage(a, WM_KEYDOWN, 'A', 0);
    PostMessage(a, WM_USER + 1, 0, 0);
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_TRUE(TranslateMessage(&m));
    DispatchMessage(&m);
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_CHAR);
    EXPECT_EQ(m.wParam, WPARAM('a'));
    PostMessage(a, WM_KEYDOWN, VK_F3, 0);
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0)); // WM_USER + 1
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_FALSE(TranslateMessage(&m)) << "F3 yields no character";
}

TEST_F(Queue, NativeKeyPressBecomesKeyDownThenItsCharacter)
{
    ShowWindow(a, SW_SHOW);
    TestType(a, "[");
    std::vector<UINT> chars;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        if (m.message == WM_CHAR)
            chars.push_back(UINT(m.wParam));
        DispatchMessage(&m);
    }
    EXPECT_EQ(chars, (std::vector<UINT>{'['}));
}

// Shift, Ctrl and Alt are as they were with the key being handled, not as the keyboard is by
// the time the program takes it: a quick Shift+F1 is released long before.
TEST_F(Queue, KeyStateIsThatOfTheKeyBeingHandled)
{
    ShowWindow(a, SW_SHOW);
    TestKey(a, VK_F1, true);
    TestKey(a, VK_SHIFT); // down while its own key is handled, as in Windows
    TestKey(a, VK_F1 + 1);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
    std::vector<std::pair<WPARAM, bool>> keys;
    for (const Seen& s : seen) {
        if (s.message == WM_KEYDOWN)
            keys.emplace_back(s.wParam, s.shift);
    }
    const std::vector<std::pair<WPARAM, bool>> expected = {{VK_F1, true}, {VK_SHIFT, true}, {VK_F1 + 1, false}};
    EXPECT_EQ(keys, expected);
}

TEST_F(Queue, PostingToADestroyedWindowFailsAndItsMessagesAreDropped)
{
    HWND c = CreateWindow("QueueTest", "c", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    PostMessage(c, WM_USER + 1, 0, 0);
    DestroyWindow(c);
    EXPECT_FALSE(PostMessage(c, WM_USER + 2, 0, 0));
    EXPECT_FALSE(IsWindow(c));
    EXPECT_EQ(Next(), 0u);
}

TEST_F(Queue, GetMessageLetsQtRunWhileItWaits)
{
    HWND target = a;
    QTimer::singleShot(5, [target] { PostMessage(target, WM_USER + 9, 0, 0); });
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_USER + 9);
}

// A loop of empty looks (the macro player's) lets Qt run now and then: a message that Qt's
// timer posts arrives each time, also after a pause without looks.
TEST_F(Queue, EmptyLooksLetQtRunNowAndThen)
{
    HWND target = a;
    for (int round = 0; round < 6; ++round) {
        if (round % 2 == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QTimer::singleShot(2, [target] { PostMessage(target, WM_USER + 10, 0, 0); });
        MSG m;
        bool arrived = false;
        for (long look = 0; look < 200000000 && !arrived; ++look)
            arrived = PeekMessage(&m, target, WM_USER + 10, WM_USER + 10, PM_REMOVE);
        EXPECT_TRUE(arrived) << "round " << round;
    }
}

// The macro player's empty looks at a window, as many as given.
void FastLooks(HWND target, UINT message, long looks)
{
    MSG m;
    for (long look = 0; look < looks; ++look)
        PeekMessage(&m, target, message, message, PM_REMOVE);
}

// Has Qt's timer post message to target in a millisecond, and looks for it with a step of work
// before each look; how long it took to arrive (the test fails when it never does).
std::chrono::steady_clock::duration SlowLooksUntilPosted(HWND target, UINT message, std::chrono::microseconds step)
{
    QTimer::singleShot(1, [target, message] { PostMessage(target, message, 0, 0); });
    const auto start = std::chrono::steady_clock::now();
    MSG m;
    bool arrived = false;
    while (!arrived && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        const auto stepStart = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - stepStart < step) {
        }
        arrived = PeekMessage(&m, target, message, message, PM_REMOVE);
    }
    EXPECT_TRUE(arrived);
    return std::chrono::steady_clock::now() - start;
}

// Looks that slow down at once (a macro reaching slow steps after fast ones) still let Qt run
// soon, though the looks read the clock only now and then: the count of looks between two
// reads is bounded. Rounds of different lengths meet the slowing down at different points of
// the count.
TEST_F(Queue, LooksThatSlowDownStillLetQtRunSoon)
{
    for (int round = 0; round < 8; ++round) {
        FastLooks(a, WM_USER + 11, 5000000 + round * 777777);
        EXPECT_LT(SlowLooksUntilPosted(a, WM_USER + 11, std::chrono::microseconds(40)), std::chrono::milliseconds(300))
            << "round " << round;
    }
}

// Slow looks after a wait in GetMessage (printing's looks between pages, after a macro's fast
// ones) let Qt run within a few of them: no count is left over from before the wait.
TEST_F(Queue, SlowLooksAfterAWaitLetQtRunAtOnce)
{
    HWND target = a;
    for (int round = 0; round < 8; ++round) {
        FastLooks(target, WM_USER + 12, 5000000 + round * 777777);
        QTimer::singleShot(1, [target] { PostMessage(target, WM_USER + 13, 0, 0); });
        MSG m;
        ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
        EXPECT_LT(SlowLooksUntilPosted(target, WM_USER + 12, std::chrono::microseconds(500)),
                  std::chrono::milliseconds(100))
            << "round " << round;
    }
}

TEST_F(Queue, WaitReportsReadinessOnceAndForgetsTheDescriptor)
{
    int fds[2]; // the channel WinExec hands its programs
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    setenv("VELDRAM_READY_FD", std::to_string(fds[1]).c_str(), 1);
    HWND target = a;
    QTimer::singleShot(5, [target] { PostMessage(target, WM_USER + 9, 0, 0); });
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    char buf[4] = {};
    ASSERT_EQ(read(fds[0], buf, sizeof buf), 1);
    EXPECT_EQ(buf[0], 'R');
    EXPECT_EQ(std::getenv("VELDRAM_READY_FD"), nullptr);
    // The write end was closed: the reader sees the end.
    EXPECT_EQ(read(fds[0], buf, sizeof buf), 0);
    close(fds[0]);
}

// A modal dialog's loop runs inside the outer one: messages posted meanwhile are handled by
// the inner loop, and a quit ends the inner loop and stays for the outer one.
TEST_F(Queue, QuitInsideAModalLoopEndsItAndReachesTheOuterLoop)
{
    RegisterDialogTemplate({.name = "QUEUEMODAL", .caption = "modal", .cx = 50, .cy = 20});
    HWND target = a;
    TestOnDialog("QUEUEMODAL", [target](HWND) {
        PostMessage(target, WM_USER + 5, 0, 0);
        PostQuitMessage(4);
    });
    int r = DialogBox(nullptr, "QUEUEMODAL", a, [](HWND, UINT, WPARAM, LPARAM) -> BOOL { return FALSE; });
    EXPECT_EQ(r, 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, WM_USER + 5);
    MSG m;
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 4u);
    EXPECT_TRUE(IsWindowEnabled(a));
}

TEST_F(Queue, CloseFromTheDesktopReachesTheProgramAsSysCommand)
{
    DestroyWindow(b);
    b = CreateWindow("QueueTest", "b", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    PostMessage(b, WM_SYSCOMMAND, SC_CLOSE, 0);
    TestRunQueue();
    EXPECT_FALSE(IsWindow(b)) << "DefWindowProc: SC_CLOSE -> WM_CLOSE -> DestroyWindow";
    b = nullptr;
}

} // namespace
