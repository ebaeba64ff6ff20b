// The keypad: the 8 × 7 grid of push buttons, the table of the 68 keys it can show, and the
// rule that keeps each button's caption and enabled state in step with the display mode and
// the recording state.
//
// Owns KeypadTable (the keys, their cells, captions and shown states) and the 56 buttons,
// whose control ids are 200 + 7 × column + row.
#pragma once

#include "calc/engine/engine.h"
#include "platform/windows.h"

#include <cstdint>

inline constexpr int KEYPAD_COLUMNS = 8;
inline constexpr int KEYPAD_ROWS = 7;
inline constexpr int KEYPAD_FIRST_ID = 200;
inline constexpr int KEYPAD_ENTRY_COUNT = 68;

struct KeypadEntry {
    std::uint8_t modeMask; // modes in which this is its cell's key, plus KEYPAD_RECORDING_ONLY
    std::uint8_t column;   // 0 to 7, left to right
    std::uint8_t row;      // 0 to 6, top to bottom
    char label[4];         // caption in code page 437; the macro keys' is rewritten
    std::uint8_t keyCode;  // the key the button sends
    std::int8_t shown;     // 0 not on the button, 1 on it and active, -1 on it but disabled
    HWND button;           // the cell's button, once the keypad exists
    std::uint8_t controlId;
};

// The keys in table order (the order decides which entry is found first), then an entry of
// mask 0 that ends the table.
extern KeypadEntry KeypadTable[KEYPAD_ENTRY_COUNT + 1];

// Puts the table back in its initial state (shown values, macro key captions, no buttons),
// for a second main window in the same process.
void ResetKeypadTable();

// An entry is active when its mask has the current mode's bit and, for the recording-only
// keys, a macro is being recorded.
bool IsKeypadEntryActive(const KeypadEntry& entry);

// Creates the 56 buttons below the keypad layout rectangle whose bottom is `layoutBottom`,
// with the keypad font, and fills every entry's button and control id.
void CreateKeypad(HINSTANCE instance, HWND parent, int layoutBottom, HFONT font);

// Sets the entry's caption on its button and enables the button exactly when the entry is
// active and `enable` is non-zero. Does not change `shown`.
void ApplyKeypadEntry(int index, int enable);

// Applies the first entry with this key code; a code that no entry has is ignored.
void EnableKeypadKey(std::uint8_t keyCode, int enable);

// Brings one cell's button in step with the mode and the recording state.
void UpdateKeypadCell(int column, int row, int enable);

// UpdateKeypadCell for every cell, column by column.
void RefreshKeypad(int enable);

// The first entry with this control id that is its cell's key in the current mode, or null.
const KeypadEntry* FindKeypadEntry(int controlId);

// Writes a macro key's caption (at most 3 characters; longer ones are cut) into its entry and
// onto its button. index 0 is A, 6 is G.
void SetMacroKeyCaption(int index, const char* caption);
