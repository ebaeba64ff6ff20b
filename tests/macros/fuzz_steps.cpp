// Walks any bytes as the steps of a macro the three ways the calculator does: the listing,
// the jump search and playback (with a macro of the empty name that the unbound macro keys
// reach, and a budget of looks that stands in for the user's Escape).
#include "calc/engine/engine.h"
#include "calc/engine/hooks.h"
#include "calc/macros/macro_keys.h"
#include "calc/macros/macro_shell.h"
#include "calc/macros/player.h"
#include "calc/macros/recorder.h"
#include "calc/macros/step_text.h"

#include <cstdlib>

namespace {

long looksLeft = 0;

int StopWhenSpent()
{
    return --looksLeft <= 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > MACRO_MAX_CAPACITY)
        return 0;
    ResetEngine();
    ClearMacros();
    ResetMacroKeys();
    Hooks().recordKey = RecordKey;
    Hooks().playMacroKey = PlayMacroKey;
    Shell().stopRequested = StopWhenSpent;

    auto macro = CreateMacro();
    LoadMacroSteps(*macro, data, int(size));
    Macros().slots[0] = std::move(macro);
    Macro& m = *Macros().slots[0];

    std::vector<std::string> lines = MacroListing(m);
    if (m.cursor > m.length || lines.size() > size)
        std::abort();
    for (int number = 0; number <= 1000; number += 37) {
        int offset = StepOffset(m, number);
        if (offset < -1 || offset >= m.length)
            std::abort();
    }

    looksLeft = 20000;
    StartPlayback("");
    while (Engine().macroRunning && looksLeft > 0) {
        DispatchKey(KEY_ENTER);
        ResumePlayback();
    }
    if (Engine().macroRunning)
        EndPlayback();
    return 0;
}
