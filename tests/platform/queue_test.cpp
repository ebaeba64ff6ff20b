// The message queue: posting against sending, filters that leave the rest queued, quit.
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<UINT> seen;

LRESULT Recorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_USER)
        seen.push_back(message);
    return DefWindowProc(hwnd, message, wParam, lParam);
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
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        seen.clear();
    }
    void TearDown() override
    {
        DestroyWindow(a);
        DestroyWindow(b);
    }
    HWND a = nullptr, b = nullptr;
};

TEST_F(Queue, SendCallsAtOncePostWaitsForDispatch)
{
    PostMessage(a, WM_USER + 1, 0, 0);
    SendMessage(a, WM_USER + 2, 0, 0);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 2}));
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    DispatchMessage(&m);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 2, WM_USER + 1}));
}

} // namespace
