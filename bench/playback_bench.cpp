// Macro playback speed: a loop of "+ 1 =" and a test of the value against register 00 that
// jumps back to step 1, so four steps a pass, until the value reaches the register. Painting
// is off during a run, as it always is; every step includes the player's look at the queue.
//
// BM_PlaybackCore looks through a look that finds nothing (the player's own cost with the
// engine); BM_PlaybackWithQueue, built with the platform's windows, looks with PeekMessage on
// a real main window, as the calculator does.
#include "calc/engine/engine.h"
#include "calc/engine/hooks.h"
#include "calc/macros/macro_shell.h"
#include "calc/macros/macro_store.h"
#include "calc/macros/player.h"
#include "calc/macros/recorder.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int PASSES = 250000; // a million steps a playback
constexpr int STEPS_PER_PASS = 4;

void MakeLoopMacro()
{
    ResetEngine();
    ClearMacros();
    Hooks().recordKey = RecordMacroKey;
    Engine().registers[0] = PASSES;
    std::vector<std::uint8_t> steps{'+', '1', KEY_ENTER, KEY_TEST, COND_LESS, '0', '0', '0', '0', '1'};
    auto macro = CreateMacro();
    SetMacroName(*macro, "count");
    LoadMacroSteps(*macro, steps.data(), int(steps.size()));
    Macros().slots[0] = std::move(macro);
}

void RunLoop(benchmark::State& state)
{
    long steps = 0;
    for (auto _ : state) {
        Engine().displayValue = 0;
        StartPlayback("count");
        steps += long(PASSES) * STEPS_PER_PASS;
        if (Engine().displayValue != PASSES)
            state.SkipWithError("the loop did not count to its end");
    }
    state.counters["steps_per_second"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
}

void BM_PlaybackCore(benchmark::State& state)
{
    MakeLoopMacro();
    Shell() = MacroShell{};
    Shell().stopRequested = [] { return 0; };
    RunLoop(state);
}
BENCHMARK(BM_PlaybackCore)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
