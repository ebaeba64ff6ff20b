// The key table's two lookups that the command line needs: the key a typed character
// presses, and the keypad key of a {name}.
#pragma once

#include <string_view>

// The key code, or -1 when the character presses no key.
int KeyForChar(unsigned char c);
// The key code, or -1 when no key has the name.
int KeyForName(std::string_view name);
