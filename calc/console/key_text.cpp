/*
 * Translates the text form of key presses into key table bindings. ParseKeyText walks the text
 * once, skips blanks, looks up single characters and names in braces, and stops at the first thing
 * it cannot read. Shown makes the offending text printable for the error message.
 */
#include "calc/console/key_text.h"


#include <cstdio>

namespace {

// Bytes outside printable ASCII are written as \x and two hex digits, so input cannot send control
// characters to the terminal: a tab becomes \x09.
std::string Shown(std::string_view text)
{
    std::string shown;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F) {
            shown += char(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        }
    }
    return shown;
}

} // namespace

KeyText ParseKeyText(std::string_view text)
{
    KeyText result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == '\t')
            continue;
        if (c == '{') {
            const std::size_t end = text.find('}', i + 1);
            if (end == std::string_view::npos) {
                result.error = "a { at column " + std::to_string(i + 1) + " has no }";
                break;
            }
            const std::string_view name = text.substr(i + 1, end - i - 1);
            const KeyBinding* key = FindKeyByName(name);
            if (!key) {
                result.error = "no key is named {" + Shown(name) + "} (veldram --keys lists the names)";
                break;
            }
            result.keys.push_back(key);
            // Moves to the closing brace, and the loop steps past it: in {sto}07 the index goes
            // from 0 to 4 and the next key read is the 0.
            i = end;
            continue;
        }
        const KeyBinding* key = FindKeyByChar(c);
        if (!key) {
            result.error = "no key is typed as '" + Shown(text.substr(i, 1)) + "' (column " + std::to_string(i + 1) +
                           "; veldram --keys lists the keys)";
            break;
        }
        result.keys.push_back(key);
    }
    // Callers may loop over the keys without looking at the error first, as playback does.
    if (!result.error.empty())
        result.keys.clear();
    return result;
}
