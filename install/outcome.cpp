// ===== What the run left out =====
#include "install/outcome.h"

namespace {
// Keeps one outcome for the process, which callers fill through the reference Outcome returns.
SetupOutcome outcome;
}

SetupOutcome& Outcome()
{
    return outcome;
}

// dirWithheld has no say here.
bool InstallComplete()
{
    return outcome.skippedFiles.empty() && outcome.unsentEntries.empty();
}

void ResetOutcome()
{
    outcome = SetupOutcome{};
}
