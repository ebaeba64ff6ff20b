// `veldram --export-macros FILE [--macro NAME]` and `veldram --import-macros
// FILE`: the prefix's macros as text (calc/macros/macro_text.h) in a file of
// the person's, with no window.
//
// Both expect the prefix's macro file loaded into the table (the console's
// LoadPrefix), and tell what went wrong on standard error. FILE is a host path;
// "-" is standard output or input.
#pragma once

#include <string>

// Writes the macro of the slot, or all macros when `slot` is -1, as text.
// Returns 0, or 1 when the file cannot be written.
int ExportMacroText(const std::string& file, int slot);

// Reads the text and puts its macros into the table as ImportMacros does, then
// saves the macro file under its lock, merging what another calculator saved
// meanwhile. Returns 0; or 1 when the text cannot be read or has a line that is
// no step (naming the line), when the table has no room for its new names, or
// when the save fails: then VELDRAM.MAC is unchanged.
int ImportMacroText(const std::string& file);
