// The words of a macro's steps, as the View Macro dialog, the Build Conditional dialog and the
// printed listing show them: STORE IN 12, IF X < RECALL 03 GOTO 007, and so on.
#pragma once

#include "calc/macros/macro_store.h"

#include <string>
#include <vector>

// Describe next step: the text of the step at the macro's cursor, which then moves past the
// step. Returns false, leaving text alone, when the cursor is at the end, or when the step's
// operands are cut off by the end of the steps (a KEY_TEST whose Build Conditional dialog is
// still open ends a listing this way). A message without terminator runs to the end.
bool DescribeNextStep(Macro& macro, std::string& text);

// The whole listing from the first step, one line per step as "%03d: %s" (step numbers from
// 1; a thousandth step shows four digits). Leaves the cursor where the listing ended.
std::vector<std::string> MacroListing(Macro& macro);
