/*
 * Holds the keypad's one table of keys and answers which of them act in a given display mode and
 * recording state. A cell may have several entries, and the mode bits in their masks decide which
 * one is its key. The scans run from the first entry to the one with mask 0, so table order and
 * that end entry matter to them. The table is shared, writable state: button handles, control ids,
 * shown values and macro captions change in place until a reset.
 */
#include "calc/window/keypad_table.h"

#include <cstring>

namespace {

// Each mode is one bit, tested with &. FLOATING and INTEGER share no bit and together make ALL, so
// two keys can share a cell: in column 2, row 1, 0x30 selects the square key and 0x0F the left
// shift.
constexpr std::uint8_t ALL = 0x3F;
constexpr std::uint8_t FLOATING = 0x30;
constexpr std::uint8_t INTEGER = 0x0F;
constexpr std::uint8_t REC = ALL | KEYPAD_RECORDING_ONLY;

} // namespace

// A real entry must have a non-zero mask, or the scans would stop at it and miss the keys after
// it. Digit masks drop the modes that lack the digit: 0x3E leaves out bit 0, 0x3C bits 0 and 1.
KeypadEntry KeypadTable[KEYPAD_ENTRY_COUNT + 1] = {
    {FLOATING, 7, 0, "inv", KEY_INVERSE, 0, nullptr, 0},
    {ALL, 1, 1, "sto", KEY_STORE, 0, nullptr, 0},
    {ALL, 1, 2, "rcl", KEY_RECALL, 0, nullptr, 0},
    {ALL, 1, 3, "\x0E", KEY_BEEP, 0, nullptr, 0},
    {ALL, 1, 4, "msg", KEY_MESSAGE, 0, nullptr, 0},
    {REC, 1, 5, "inp", KEY_INPUT, 1, nullptr, 0},
    {REC, 1, 6, "tst", KEY_TEST, 1, nullptr, 0},
    {ALL, 0, 0, " A ", KEY_MACRO_A, 0, nullptr, 0},
    {ALL, 1, 0, "mc", KEY_MEM_CLEAR, 0, nullptr, 0},
    {ALL, 2, 0, "mr", KEY_MEM_RECALL, 0, nullptr, 0},
    {ALL, 3, 0, "m+", KEY_MEM_ADD, 0, nullptr, 0},
    {ALL, 4, 0, "m-", KEY_MEM_SUBTRACT, 0, nullptr, 0},
    {ALL, 5, 0, "m\x1B\x1A", KEY_MEM_SWAP, 0, nullptr, 0},
    {FLOATING, 6, 0, "rnd", KEY_RANDOM, 0, nullptr, 0},
    {ALL, 0, 1, " B ", KEY_MACRO_A + 1, 0, nullptr, 0},
    {FLOATING, 2, 1, "x\xFD", KEY_SQUARE, 0, nullptr, 0},
    {FLOATING, 3, 1, "\xFB", KEY_SQUARE_ROOT, 0, nullptr, 0},
    {FLOATING, 4, 1, "^", KEY_POWER, 0, nullptr, 0},
    {FLOATING, 5, 1, "1/x", KEY_RECIPROCAL, 0, nullptr, 0},
    {FLOATING, 6, 1, "\xF8'\"", KEY_DEGREE, 0, nullptr, 0},
    {FLOATING, 7, 1, "\xE3", KEY_PI, 0, nullptr, 0},
    {INTEGER, 2, 1, "<<", KEY_SHIFT_LEFT, 0, nullptr, 0},
    {INTEGER, 3, 1, ">>", KEY_SHIFT_RIGHT, 0, nullptr, 0},
    {INTEGER, 4, 1, "and", KEY_AND, 0, nullptr, 0},
    {INTEGER, 5, 1, "or", KEY_OR, 0, nullptr, 0},
    {INTEGER, 6, 1, "xor", KEY_XOR, 0, nullptr, 0},
    {INTEGER, 7, 1, "not", KEY_NOT, 0, nullptr, 0},
    {ALL, 0, 2, " C ", KEY_MACRO_A + 2, 0, nullptr, 0},
    {FLOATING, 2, 2, "sin", KEY_SIN, 0, nullptr, 0},
    {FLOATING, 3, 2, "cos", KEY_COS, 0, nullptr, 0},
    {FLOATING, 4, 2, "tan", KEY_TAN, 0, nullptr, 0},
    {FLOATING, 5, 2, "log", KEY_LOG, 0, nullptr, 0},
    {FLOATING, 6, 2, "lnx", KEY_LN, 0, nullptr, 0},
    {FLOATING, 7, 2, "k", KEY_KONSTANT, 0, nullptr, 0},
    {MODE_HEX, 2, 2, "a", 'a', 0, nullptr, 0},
    {MODE_HEX, 3, 2, "b", 'b', 0, nullptr, 0},
    {MODE_HEX, 4, 2, "c", 'c', 0, nullptr, 0},
    {MODE_HEX, 5, 2, "d", 'd', 0, nullptr, 0},
    {MODE_HEX, 6, 2, "e", 'e', 0, nullptr, 0},
    {MODE_HEX, 7, 2, "f", 'f', 0, nullptr, 0},
    {ALL, 0, 3, " D ", KEY_MACRO_A + 3, 0, nullptr, 0},
    {0x3E, 2, 3, "7", '7', 0, nullptr, 0},
    {0x3C, 3, 3, "8", '8', 0, nullptr, 0},
    {0x3C, 4, 3, "9", '9', 0, nullptr, 0},
    {ALL, 5, 3, "*", '*', 0, nullptr, 0},
    {ALL, 6, 3, "/", '/', 0, nullptr, 0},
    {FLOATING, 7, 3, "cnv", KEY_CONVERT, 0, nullptr, 0},
    {ALL, 0, 4, " E ", KEY_MACRO_A + 4, 0, nullptr, 0},
    {0x3E, 2, 4, "4", '4', 0, nullptr, 0},
    {0x3E, 3, 4, "5", '5', 0, nullptr, 0},
    {0x3E, 4, 4, "6", '6', 0, nullptr, 0},
    {ALL, 5, 4, "+", '+', 0, nullptr, 0},
    {ALL, 6, 4, "-", '-', 0, nullptr, 0},
    {FLOATING, 7, 4, "fix", KEY_FIX, 0, nullptr, 0},
    {ALL, 0, 5, " F ", KEY_MACRO_A + 5, 0, nullptr, 0},
    {ALL, 2, 5, "1", '1', 0, nullptr, 0},
    {0x3E, 3, 5, "2", '2', 0, nullptr, 0},
    {0x3E, 4, 5, "3", '3', 0, nullptr, 0},
    {ALL, 5, 5, "(", '(', 0, nullptr, 0},
    {ALL, 6, 5, ")", ')', 0, nullptr, 0},
    {FLOATING, 7, 5, "EE", KEY_EXPONENT, 0, nullptr, 0},
    {ALL, 0, 6, " G ", KEY_MACRO_G, 0, nullptr, 0},
    {ALL, 2, 6, "0", '0', 0, nullptr, 0},
    {FLOATING, 3, 6, ".", '.', 0, nullptr, 0},
    {ALL, 4, 6, "\xF1", KEY_FLIP_SIGN, 0, nullptr, 0},
    {ALL, 5, 6, "AC", KEY_CLEAR_ALL, 0, nullptr, 0},
    {ALL, 6, 6, "C", KEY_CLEAR, 0, nullptr, 0},
    {ALL, 7, 6, "=", KEY_ENTER, 0, nullptr, 0},
    {0, 0, 0, "", 0, 0, nullptr, 0},
};

void ResetKeypadTable()
{
    static const char* const tableCaptions[7] = {" A ", " B ", " C ", " D ", " E ", " F ", " G "};
    for (KeypadEntry* e = KeypadTable; e->modeMask != 0; ++e) {
        // Gives 1 to the recording-only keys and 0 to the others, matching the table's
        // initialisers.
        e->shown = (e->modeMask & KEYPAD_RECORDING_ONLY) ? 1 : 0;
        // Only forgets the handle; the button window is not destroyed here.
        e->button = nullptr;
        e->controlId = 0;
        // The subtraction needs the seven macro codes to be consecutive: KEY_MACRO_A + 3 gives
        // index 3, " D ".
        if (e->keyCode >= KEY_MACRO_A && e->keyCode <= KEY_MACRO_G)
            CopyKeypadCaption(e->label, tableCaptions[e->keyCode - KEY_MACRO_A]);
    }
}

bool IsKeypadEntryActiveIn(const KeypadEntry& entry, DisplayMode mode, bool recording)
{
    // For example, "7" has mask 0x3E, and 0x3E & 0x01 is 0, so it is inactive in mode 0x01 whether
    // or not a recording runs.
    if (!(entry.modeMask & mode))
        return false;
    return !(entry.modeMask & KEYPAD_RECORDING_ONLY) || recording;
}

bool IsKeypadEntryActive(const KeypadEntry& entry)
{
    return IsKeypadEntryActiveIn(entry, Engine().displayMode, Engine().recording);
}

KeypadEntry* FindKeypadKey(KeyCode keyCode)
{
    // The end entry is never compared, so key code 0 gives null rather than that entry.
    for (KeypadEntry* e = KeypadTable; e->modeMask != 0; ++e) {
        if (e->keyCode == keyCode)
            return e;
    }
    return nullptr;
}

void CopyKeypadCaption(char (&label)[4], const char* caption)
{
    // strncpy writes no terminator when the caption has 3 or more characters, so the last byte is
    // set separately; "sin2" becomes "sin". A null caption gives an empty label.
    std::strncpy(label, caption ? caption : "", sizeof label - 1);
    label[sizeof label - 1] = '\0';
}
