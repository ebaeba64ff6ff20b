// The macro store: the 100-slot macro table, the Macro record with its growable step buffer,
// the step encoding and the walk over it, and the current macro.
//
// Owns every macro of the process and the number of the current slot (the one being
// recorded or played). The recorder appends here, the player, the listing and printing walk
// the steps with the same step sizes, and the macro file copies them byte for byte. No window
// calls: everything here is plain data, so tests and fuzzers use it directly.
#pragma once

#include <cstdint>
#include <memory>

inline constexpr int MACRO_SLOTS = 100;
inline constexpr int MACRO_NAME_SIZE = 48; // 47 characters and the terminator
inline constexpr int MACRO_GROWTH = 100;
// length and capacity are 16-bit signed, as in the macro file's counts; a buffer never
// grows beyond this, and an append that would need more fails like an exhausted heap.
inline constexpr int MACRO_MAX_CAPACITY = 32767;
inline constexpr int REAL10_SIZE = 10;

// Condition codes of a KEY_TEST step: the byte after the key.
inline constexpr std::uint8_t COND_LESS = 0;
inline constexpr std::uint8_t COND_LESS_EQUAL = 1;
inline constexpr std::uint8_t COND_GREATER = 2;
inline constexpr std::uint8_t COND_GREATER_EQUAL = 3;
inline constexpr std::uint8_t COND_EQUAL = 4;
inline constexpr std::uint8_t COND_NOT_EQUAL = 5;

// Bytes of a KEY_TEST step: the key, the condition, two register digits, three target digits.
inline constexpr int TEST_STEP_SIZE = 7;

struct Macro {
    char name[MACRO_NAME_SIZE] = {};
    std::unique_ptr<std::uint8_t[]> steps; // absent until recording begins or steps load
    std::int16_t capacity = 0;
    std::int16_t length = 0;
    std::int16_t cursor = 0;
    std::uint8_t markedForDeletion = 0;
    // Set when a recording begins on the macro; the macro file's save clears it once the file
    // holds the macro. A save takes what this calculator recorded over what another one left.
    std::uint8_t recordedHere = 0;
};

struct MacroStore {
    std::unique_ptr<Macro> slots[MACRO_SLOTS];
    int current = -1; // the slot being recorded or played; -1 while unset
};

// The one macro table of the process.
MacroStore& Macros();

// ---- Operations on a macro -----------------------------------------------------------------

// A macro with no step buffer and length 0, or null when memory is exhausted.
std::unique_ptr<Macro> CreateMacro();

// Copies text into the name, cut to 47 characters.
void SetMacroName(Macro& macro, const char* text);

// Drops the old steps and starts an empty buffer of 100 bytes, and marks the macro as
// recorded here. Returns 0 when the buffer cannot be had; the macro then has no steps.
int BeginMacroSteps(Macro& macro);

// Appends one byte, first growing the buffer by 100 bytes when fewer than two are free (one
// byte always stays free while recording). Returns 0 when the growth fails; the steps so far
// and the capacity stay as they were.
int AppendStepByte(Macro& macro, std::uint8_t byte);

// Appends a real as its 10-byte extended form, growing by 100 bytes when fewer than 11 are free.
int AppendStepReal(Macro& macro, long double x);

// Replaces the steps with a copy of n bytes; capacity and length become n. Returns 0 when the
// copy cannot be had (also when n is beyond MACRO_MAX_CAPACITY).
int LoadMacroSteps(Macro& macro, const std::uint8_t* bytes, int n);

void RewindMacro(Macro& macro);

// ---- The step walk -------------------------------------------------------------------------

// The operand bytes that follow a step's first byte by the encoding, 0 for most; a message's
// text has no fixed size and counts 0 here.
int StepOperandCount(std::uint8_t key);

// The offset of the step after the one that starts at `pos`, never beyond `length`: a message
// ends after its terminator or at `length`, every other step by its size.
int NextStepOffset(const std::uint8_t* steps, int length, int pos);

// Skip one step: moves the cursor past the step that starts there.
void SkipStep(Macro& macro);

// The first byte of step number `number` (steps count from 1; 0 means step 1 as well), or -1
// when the macro has no such step.
int StepOffset(const Macro& macro, int number);

// ---- Operations on the table ---------------------------------------------------------------

// The lowest slot whose macro has exactly this name, or -1.
int FindMacro(const char* name);

// The lowest empty slot, or -1 when all 100 are in use.
int LowestEmptySlot();

// The macro of a slot, or null for an empty slot or a number outside 0 to 99.
Macro* MacroAt(int slot);

// The current macro, or null while none is set.
Macro* CurrentMacro();

// Destroys every macro and empties every slot; the current macro becomes unset.
void ClearMacros();
