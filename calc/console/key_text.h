// KEYS, the text form of key presses that the command line takes: the characters the
// keyboard takes, and {name} for any keypad key by the name that `veldram --keys` lists;
// blanks and tabs between keys are ignored.
#pragma once

#include "calc/window/key_table.h"

#include <string>
#include <string_view>
#include <vector>

struct KeyText {
    std::vector<const KeyBinding*> keys; // the key table's bindings, in the order pressed
    // Empty when the whole text was read; otherwise why it could not be (no key is then
    // pressed for it at all).
    std::string error;
};

KeyText ParseKeyText(std::string_view text);
