// The main window's pure text rules: the clipboard text of the displayed value and the
// clean-up of a typed message text. No window calls, so they are tested and fuzzed on their
// own. Typed keys are the keyboard's table's (key_table.h).
#pragma once

#include <cstdint>
#include <string>

// The clipboard text of value x in display mode `mode` with `decimals` decimals: the low
// 16 bits of the integer part in the integer modes (signed in decimal, lower-case
// hexadecimal), the fixed or exponent form of the floating modes, with every blank removed.
std::string FormatCopyText(long double x, std::uint8_t mode, int decimals);

// Removes every carriage return and line feed from a zero-terminated text, in place.
void StripLineBreaks(char* text);
