// The keypad table: the 68 keys the 8 × 7 grid can show, each with its cell, caption, key
// code and the display modes in which it is its cell's key, and each one's shown state and
// button once the keypad exists. The rule that a key is active is here too; the buttons
// themselves are calc/window/keypad.h's.
//
// Pure: the keyboard's table (calc/window/key_table.h) asks it which keys act in a mode, in a
// build without a display as well.
#pragma once

#include "calc/engine/engine.h"
#include "platform/user/winuser.h"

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

// An entry is active in `mode` when its mask has the mode's bit and, for the recording-only
// keys, `recording` is set.
bool IsKeypadEntryActiveIn(const KeypadEntry& entry, DisplayMode mode, bool recording);

// The same for the engine's current mode and recording state.
bool IsKeypadEntryActive(const KeypadEntry& entry);

// The first entry with this key code, or null. Every key code is on one entry at most.
KeypadEntry* FindKeypadKey(KeyCode keyCode);

// Copies a caption of at most 3 characters (longer ones are cut) into an entry's label.
void CopyKeypadCaption(char (&label)[4], const char* caption);
