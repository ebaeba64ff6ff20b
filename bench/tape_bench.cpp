// What the tape costs macro playback: the counting loop of loop_macro.h (one tape entry a
// pass, four steps) played without the tape and with its watcher and file listener, the file
// itself left out (it is written once, when the playback ends).
#include "loop_macro.h"

#include "calc/macros/macro_shell.h"
#include "calc/macros/player.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int PASSES = 250000; // a million steps a playback

void RunLoop(benchmark::State& state)
{
    long steps = 0;
    for (auto _ : state) {
        Engine().displayValue = 0;
        StartPlayback(LOOP_MACRO_NAME);
        steps += long(PASSES) * LOOP_STEPS_PER_PASS;
        if (Engine().displayValue != PASSES)
            state.SkipWithError("the loop did not count to its end");
    }
    state.counters["steps_per_second"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
}

void Prepare(bool tape)
{
    MakeLoopMacro(PASSES);
    Shell() = MacroShell{};
    Shell().stopRequested = [] { return 0; };
    Hooks().playMacroKey = PlayMacroKey;
    Hooks().keyArriving = nullptr;
    Hooks().keyHandled = nullptr;
    ClearTape();
    ResetTapeWatcher();
    TapeListening() = TapeListeners{};
    if (tape) {
        InstallTapeWatcher();
        LoadTapeFile(); // no file calls: the entries wait in memory, bounded
    }
}

void BM_PlaybackWithoutTape(benchmark::State& state)
{
    Prepare(false);
    RunLoop(state);
}
BENCHMARK(BM_PlaybackWithoutTape)->Unit(benchmark::kMillisecond);

void BM_PlaybackWithTape(benchmark::State& state)
{
    Prepare(true);
    RunLoop(state);
    if (TapeEntries().size() != TAPE_MAX_ENTRIES)
        state.SkipWithError("the tape did not keep its newest entries");
}
BENCHMARK(BM_PlaybackWithTape)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
