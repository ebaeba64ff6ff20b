// The main window's pure text rules: typed characters to key codes, the clipboard text of the
// displayed value, and the clean-up of a typed message text. No window calls, so they are
// tested and fuzzed on their own.
#pragma once

#include <cstdint>
#include <string>

// The key code a typed character dispatches, or 0 when the character is ignored (letters,
// comma, Backspace, Escape). Return and "=" are KEY_ENTER, brackets and braces parentheses,
// "^" the power key.
std::uint8_t TranslateTypedChar(unsigned char c);

// The clipboard text of value x in display mode `mode` with `decimals` decimals: the low
// 16 bits of the integer part in the integer modes (signed in decimal, lower-case
// hexadecimal), the fixed or exponent form of the floating modes, with every blank removed.
std::string FormatCopyText(long double x, std::uint8_t mode, int decimals);

// Removes every carriage return and line feed from a zero-terminated text, in place.
void StripLineBreaks(char* text);
