// Run with QT_QPA_PLATFORM=offscreen (or under a display).
#include "platform/windows.h"

#include <benchmark/benchmark.h>

namespace {

LRESULT Count(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Shared by the posting and sending benchmarks, so the count runs on from one to the next;
    // only WM_USER raises it.
    static long handled = 0;
    if (message == WM_USER)
        return ++handled;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND Window()
{
    static HWND w = [] {
        WNDCLASS wc;
        wc.lpfnWndProc = Count;
        wc.lpszClassName = "BenchWindow";
        RegisterClass(&wc);
        HWND h = CreateWindow("BenchWindow", "bench", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        // Leaves no paint pending, which PeekMessage would otherwise report and EmptyPeek would
        // then time instead of an empty queue.
        ValidateRect(h, nullptr);
        return h;
    }();
    return w;
}

// The macro player's look between steps: one PeekMessage for the main window, nothing there.
void EmptyPeek(benchmark::State& state)
{
    HWND w = Window();
    MSG m;
    // Discards, undispatched, whatever creating the window queued, so the timed peeks start with
    // nothing to find.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(PeekMessage(&m, w, 0, 0, PM_REMOVE));
}
BENCHMARK(EmptyPeek);

void PostAndDispatch(benchmark::State& state)
{
    HWND w = Window();
    MSG m;
    for (auto _ : state) {
        PostMessage(w, WM_USER, 0, 0);
        // Takes out the message just posted, so the queue does not grow from one iteration to the
        // next.
        PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);
        benchmark::DoNotOptimize(DispatchMessage(&m));
    }
}
BENCHMARK(PostAndDispatch);

void SendToWindow(benchmark::State& state)
{
    HWND w = Window();
    // Calls Count without queueing a message, unlike PostAndDispatch.
    for (auto _ : state)
        benchmark::DoNotOptimize(SendMessage(w, WM_USER, 0, 0));
}
BENCHMARK(SendToWindow);

} // namespace

BENCHMARK_MAIN();
