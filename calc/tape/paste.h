// Edit ▸ Paste: the clipboard's text taken as a number typed into the display.
//
// The text is read in the current mode: in the binary, octal and hexadecimal modes as digits of
// the base (hexadecimal with or without "0x"), in the others as a decimal number in the forms
// people paste: "1234.5", "-1.5e-3", "1,234.5" (commas grouping thousands), "1 234,5" and
// "1.234,5" (a comma before the decimals), "1234,5"; a text that reads both ways, such as
// "1,234", is the grouping form. Blanks around it are ignored. Then it is typed with the keys
// that type it, through DispatchKey, so a recording stores those keys. A text that is no number
// of the mode, or one the display cannot take exactly, changes nothing and beeps.
#pragma once

#include "calc/engine/engine.h"

#include <string_view>
#include <vector>

// The keys that type the text's number in this mode and with these decimals, into `keys`;
// false when the text is refused (keys then unchanged).
bool PasteKeys(std::string_view text, DisplayMode mode, int fixDecimals, std::vector<KeyCode>& keys);

// Types the text's number into the display (a number being typed is cleared first with C, so
// the display shows exactly the pasted one). Refused, also in the error state and while a
// register number or fix digit is awaited: the beep, and nothing changes. Returns 1 when typed.
// The caller holds the display context, as for DispatchKey.
int PasteNumber(std::string_view text);

// Edit ▸ Paste in the running calculator (GUI build): PasteNumber with the clipboard's text.
// The caller holds the display context. The keyboard's Ctrl+V comes here too.
void PasteClipboardNumber();
