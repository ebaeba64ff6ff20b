// The words of a macro's steps, as the View Macro dialog, the Build Conditional dialog and the
// printed listing show them: STORE IN 12, IF X < RECALL 03 GOTO 007, and so on. The table of
// these words is the one source of every step's text: the listings write from it, and the
// macro text format (macro_text.h) reads by it.
#pragma once

#include "calc/macros/macro_store.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// How a step's operand bytes stand in its text.
enum class StepOperands : std::uint8_t {
    None,       // a fixed phrase
    Digits,     // each %c of the text is one operand byte, a digit key
    Test,       // %s is the condition's operator text, each %c a register or target digit
    Message,    // the text, then the message between double quotes
    Conversion, // the text, then the factor as a number
    Konstant,   // the text, then the konstant's name
};

struct StepForm {
    std::uint8_t key;
    StepOperands operands;
    const char* text; // a printf format for Digits and Test, the leading words for the others
};

// Every step with words of its own; a byte without a form stands for itself ("+", "7", "a").
std::span<const StepForm> StepForms();
// The form of a step's first byte, or null.
const StepForm* StepFormOf(std::uint8_t key);

// The operator texts of the condition codes COND_LESS to COND_NOT_EQUAL.
inline constexpr const char* CONDITION_TEXTS[] = {"<", "<=", ">", ">=", "=", "<>"};

// Describe next step: the text of the step at the macro's cursor, which then moves past the
// step. Returns false, leaving text alone, when the cursor is at the end, or when the step's
// operands are cut off by the end of the steps (a KEY_TEST whose Build Conditional dialog is
// still open ends a listing this way). A message without terminator runs to the end.
bool DescribeNextStep(Macro& macro, std::string& text);

// The whole listing from the first step, one line per step as "%03d: %s" (step numbers from
// 1; a thousandth step shows four digits). Leaves the cursor where the listing ended.
std::vector<std::string> MacroListing(Macro& macro);
