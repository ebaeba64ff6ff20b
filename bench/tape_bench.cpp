// What the tape costs macro playback: the counting loop of loop_macro.h (one tape entry a
// pass, four steps) played without the tape and with its watcher and file listener, the file
// itself left out (it is written once, when the playback ends).
#include "loop_run.h"

#include "calc/macros/macro_shell.h"
#include "calc/macros/player.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"

#include <benchmark/benchmark.h>

namespace {

void Prepare(bool tape)
{
    MakeLoopMacro(LOOP_RUN_PASSES);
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
