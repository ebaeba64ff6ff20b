// What of the run did not go as planned, so that the completion message can say so instead of
// reporting success: the files the person chose to go on without after a copy error, and the
// Program Manager groups and items whose texts could not be put into a command.
//
// Owns: those two lists (process-wide, one installer per process, kept for the whole run).
#pragma once

#include <string>
#include <vector>

struct SetupOutcome {
    std::vector<std::string> skippedFiles;  // as the copy error dialog showed them
    std::vector<std::string> unsentEntries; // group names and item titles
};
SetupOutcome& Outcome();

// True when nothing was left out: the installation is complete.
bool InstallComplete();

// Forgets all of it (the installer run again in the same process, by tests).
void ResetOutcome();
