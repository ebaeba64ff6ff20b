// Macro playback speed on the counting loop of loop_macro.h. Painting is off during a run, as
// it always is; every step includes the player's look at the queue.
//
// BM_PlaybackCore looks through a look that finds nothing (the player's own cost with the
// engine); BM_PlaybackWithQueue, built with the platform's windows, installs the calculator's
// own macro calls and looks with PeekMessage on a real (offscreen) main window.
#include "loop_run.h"

#include "calc/macros/macro_shell.h"
#include "calc/macros/player.h"

#include <benchmark/benchmark.h>

#ifdef VELDRAM_BENCH_WITH_WINDOWS
#include "calc/window/app.h"
#include "calc/window/window_hooks.h"
#include "platform/windows.h"

#include <cstdlib>
#endif

#include <vector>

namespace {

void BM_PlaybackCore(benchmark::State& state)
{
    MakeLoopMacro(LOOP_RUN_PASSES);
    Shell() = MacroShell{};
    Shell().stopRequested = [] { return 0; };
    RunLoop(state);
}
BENCHMARK(BM_PlaybackCore)->Unit(benchmark::kMillisecond);

#ifdef VELDRAM_BENCH_WITH_WINDOWS
LRESULT PlainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND MakeMainWindow()
{
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainWindowProc;
    wc.lpszClassName = "PlaybackBench";
    RegisterClass(&wc);
    return CreateWindow("PlaybackBench", "Playback", WS_OVERLAPPEDWINDOW, 0, 0, 332, 283, nullptr, nullptr, nullptr,
                        nullptr);
}

void BM_PlaybackWithQueue(benchmark::State& state)
{
    static HWND window = MakeMainWindow();
    App().mainWindow = window;
    MakeLoopMacro(LOOP_RUN_PASSES);
    Shell() = MacroShell{};
    InstallMacroHooks();
    RunLoop(state);

    // Escape posted before a run stops it at its first look: no step runs.
    Engine().displayValue = 0;
    PostMessage(window, WM_CHAR, 27, 0);
    StartPlayback(LOOP_MACRO_NAME);
    if (Engine().displayValue != 0)
        state.SkipWithError("a posted Escape did not stop the run before its first step");
}
BENCHMARK(BM_PlaybackWithQueue)->Unit(benchmark::kMillisecond);

// The same with the main window waiting to be painted, as when the Play Macro dialog has just
// closed over it: every look then finds that paint, and discards it.
void BM_PlaybackWithPendingPaint(benchmark::State& state)
{
    static HWND window = MakeMainWindow();
    App().mainWindow = window;
    MakeLoopMacro(LOOP_RUN_PASSES);
    Shell() = MacroShell{};
    InstallMacroHooks();
    InvalidateRect(window, nullptr, TRUE);
    RunLoop(state);
}
BENCHMARK(BM_PlaybackWithPendingPaint)->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char** argv)
{
#ifdef VELDRAM_BENCH_WITH_WINDOWS
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
