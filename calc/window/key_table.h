// The keyboard's table: for every key of the keypad, the View menu's six modes, Copy and
// Paste, the keys of the keyboard that press it, its short name and what it does.
//
// The one source of the main window's key handling, the keypad buttons' tooltips, the
// `veldram --keys` listing, the Keyboard topic of VELDRAM.HLP and the {name} keys of a typed
// key sequence. Pure: no window calls, so it builds without a display. Whether a key acts in a
// display mode is its keypad button's rule (calc/window/keypad_table.h), never a second copy.
#pragma once

#include "calc/engine/engine.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Modifier keys held with a non-character key.
inline constexpr std::uint8_t KEYMOD_SHIFT = 0x01;
inline constexpr std::uint8_t KEYMOD_CTRL = 0x02;

// One key of the keyboard, as the main window receives it: either a typed character (WM_CHAR:
// the printable bytes, Return 13, Backspace 8, Escape 27, and Ctrl+letter as its control code
// 1 to 26) or a key that types none (WM_KEYDOWN: Delete, the function keys), with the
// modifiers held. A letter is matched in either case; the table names it in lower case.
struct KeyStroke {
    std::uint8_t character = 0;  // the typed character; 0 for a non-character key
    std::uint8_t virtualKey = 0; // its VK_ code when character is 0
    std::uint8_t modifiers = 0;  // KEYMOD_ bits held with virtualKey

    bool Empty() const { return character == 0 && virtualKey == 0; }
};

// What a binding does besides dispatching a key code: the window commands the keyboard gives.
enum class KeyCommand : std::uint8_t {
    None, // dispatch keyCode
    Copy,  // Edit > Copy: the displayed value to the clipboard
    Paste, // Edit > Paste: the clipboard's number typed into the display
};

inline constexpr int KEY_STROKES_PER_BINDING = 3;

struct KeyBinding {
    const char* name;     // stable short name: {name} in a key sequence, the first column of --keys
    const char* spoken;   // what a screen reader says for its keypad button: "seven", "square root"
    KeyCode keyCode;      // the code dispatched, exactly what its keypad button or menu item sends
    KeyCommand command;   // KeyCommand::None, or the command given in place of a key code
    KeyStroke keys[KEY_STROKES_PER_BINDING]; // the keyboard keys, the first the one shown first
    const char* meaning;  // what it does, a few words (ASCII)
};

// Every binding, in the order --keys and the help list them. Names are unique; no keyboard key
// is in two bindings; every keypad key has a binding with at least one keyboard key.
std::span<const KeyBinding> KeyBindings();

// The binding named `name` exactly (case matters: "C" is the clear key, "c" the digit), or null.
const KeyBinding* FindKeyByName(std::string_view name);

// The binding the typed character presses (letters in either case), or null; a character is
// looked up whatever the mode.
const KeyBinding* FindKeyByChar(unsigned char c);

// The binding of a non-character key with these KEYMOD_ modifiers, or null.
const KeyBinding* FindKeyByVirtualKey(unsigned virtualKey, std::uint8_t modifiers);

// The binding whose key code is `keyCode` (KeyCommand::None ones only), or null.
const KeyBinding* FindKeyByCode(KeyCode keyCode);

// Whether the binding acts in display mode `mode` while recording is or is not on: exactly
// when its keypad button is active there (inp and tst only while recording, a to f only in
// Hex, sin only in the floating modes, …). A binding without a keypad button (the modes,
// Copy, Paste) always acts. The main window asks its real button instead, which a recording or
// playback may also have disabled (the macro keys).
bool KeyWorksIn(const KeyBinding& binding, DisplayMode mode, bool recording);

// FindKeyByChar or FindKeyByVirtualKey, then null unless KeyWorksIn.
const KeyBinding* KeyForChar(unsigned char c, DisplayMode mode, bool recording);
const KeyBinding* KeyForVirtualKey(unsigned virtualKey, std::uint8_t modifiers, DisplayMode mode, bool recording);

// What a screen reader hears for a keypad button, in the ANSI code page: its spoken name
// ("seven", "square root"; a macro key's is "macro key" and its caption, "macro key A") and
// its keyboard keys as the button's shortcut ("Ctrl+L", "Return or ="). Empty for a code
// that has no binding.
struct KeypadSpeech {
    std::string name;
    std::string shortcut;
};
KeypadSpeech KeypadAccessibleText(KeyCode keyCode, const char* caption);

// What a person reads for a key: "s", "Ctrl+L", "F9", "Shift+F1", "Return", "Escape",
// "Backspace", "Delete", "Space".
std::string KeyStrokeText(const KeyStroke& stroke);

// All of a binding's keys for reading: "Delete or Backspace", "Return or =".
std::string KeysText(const KeyBinding& binding);

// The keypad caption of a binding's key in UTF-8 ("x²", "m←→", "♫"), or its name when it has
// no keypad button (the modes, Copy, Paste). The macro keys show "A" to "G" here.
std::string KeyCaptionText(const KeyBinding& binding);

// A keypad button's tooltip: its caption (code page 437 bytes, as on the button) and its
// keyboard key, in the ANSI code page: "sin  s", "mc  Ctrl+L". A caption that ANSI lacks
// (♫, m←→) is written with the binding's name. Empty for a code that has no binding.
std::string KeypadTooltip(KeyCode keyCode, const char* caption);

// The `veldram --keys` listing, UTF-8, a header line and a line a binding: name (as typed in
// braces), caption, keyboard keys, meaning.
std::string KeyListing();

// The table part of the help's Keyboard topic: a header line and a line a binding, in the help
// file's format (preformatted, two blanks in front), ANSI bytes, each ending with CR LF.
std::string KeyboardHelpText();

// The help file `helpFile` (VELDRAM.HLP's bytes) with KeyboardHelpText in place of what stands
// between its two marker comments, the line that begins "; Made from the calculator's key
// table" and the line "; End of the part made from the key table."; empty when either is
// missing. The build target keyboard_help writes it back to the shipped file.
std::string WithKeyboardHelp(std::string_view helpFile);
