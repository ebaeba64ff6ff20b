// The operands of a conditional jump, as the Build Conditional dialog takes them: the checks
// of its two fields and the recording of the six operand bytes after the KEY_TEST byte that
// the dispatcher recorded. The dialog itself is in macro_dialogs.cpp.
#pragma once

#include <cstdint>

// Which field of the dialog is in error, if any.
enum class ConditionalField { None, Register, Target };

struct ConditionalOperands {
    char registerDigits[2];
    char targetDigits[3];
};

// Checks the register text (at most 2 characters) and the target text (at most 3), the
// register first: empty, too long or holding a non-digit is an error on that field. A single
// register digit d becomes "0d"; the target is padded on the left with zeros to three digits.
ConditionalField ParseConditionalFields(const char* registerText, const char* targetText, ConditionalOperands& out);

// Records the condition code (0 to 5) and the five digits with RecordKey, each with its beep.
// When one of them cannot be stored (the recording then ended), the part of the step already
// stored is taken back out with its KEY_TEST byte, so the macro never keeps half a step.
// Returns 0 in that case.
int RecordConditional(std::uint8_t condition, const ConditionalOperands& operands);

// Cancel: takes the KEY_TEST byte that the dispatcher recorded back out of the current macro,
// so that no test step without operands stays in it.
void WithdrawTestKey();
