// The timed part of the playback benchmarks that play the counting loop alone: a million
// steps a playback, the steps per second reported.
#pragma once

#include "loop_macro.h"

#include "calc/macros/player.h"

#include <benchmark/benchmark.h>

inline constexpr int LOOP_RUN_PASSES = 250000; // a million steps a playback

inline void RunLoop(benchmark::State& state)
{
    long steps = 0;
    for (auto _ : state) {
        Engine().displayValue = 0;
        StartPlayback(LOOP_MACRO_NAME);
        steps += long(LOOP_RUN_PASSES) * LOOP_STEPS_PER_PASS;
        if (Engine().displayValue != LOOP_RUN_PASSES)
            state.SkipWithError("the loop did not count to its end");
    }
    state.counters["steps_per_second"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
}
