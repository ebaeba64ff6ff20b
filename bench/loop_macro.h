// The counting macro of the playback benchmarks: "+ 1 =" and a test of the value against
// register 00 that jumps back to step 1, so four steps a pass, until the value reaches the
// register.
#pragma once

#include "calc/engine/engine.h"
#include "calc/engine/hooks.h"
#include "calc/macros/macro_store.h"
#include "calc/macros/recorder.h"

#include <cstdint>
#include <vector>

inline constexpr int LOOP_STEPS_PER_PASS = 4;
inline constexpr const char* LOOP_MACRO_NAME = "count";

// Fresh engine and macro table holding only the loop, register 00 set to passes.
inline void MakeLoopMacro(int passes)
{
    ResetEngine();
    ClearMacros();
    Hooks().recordKey = RecordKey;
    Engine().registers[0] = passes;
    std::vector<std::uint8_t> steps{'+', '1', KEY_ENTER, KEY_TEST, COND_LESS, '0', '0', '0', '0', '1'};
    auto macro = CreateMacro();
    SetMacroName(*macro, LOOP_MACRO_NAME);
    LoadMacroSteps(*macro, steps.data(), int(steps.size()));
    Macros().slots[0] = std::move(macro);
}
