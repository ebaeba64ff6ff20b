// The keypad: the 8 × 7 grid of push buttons over the keypad table (keypad_table.h), and the
// rule that keeps each button's caption and enabled state in step with the display mode and
// the recording state.
//
// Owns the 56 buttons, whose control ids are 200 + 7 × column + row.
#pragma once

#include "calc/window/keypad_table.h"
#include "platform/windows.h"

#include <cstdint>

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
