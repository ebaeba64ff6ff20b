// The keyboard's table: every keypad key reachable, no key pressing two things, names that a
// key sequence can use, and keys that act exactly where their keypad buttons do.
#include "calc/window/key_table.h"

#include "calc/engine/engine.h"
#include "calc/window/keypad_table.h"
#include "platform/user/winuser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace {

// KeysActWhereTheirButtonsDo walks this list, so a display mode left out of it would go unchecked
// there.
constexpr DisplayMode ALL_MODES[] = {MODE_BINARY, MODE_OCTAL, MODE_DECIMAL, MODE_HEX, MODE_ENGINEERING, MODE_SCIENTIFIC};

TEST(KeyTable, NamesAreUniqueAndFoundAgain)
{
    std::set<std::string> names;
    // Taken by reference because the lookup below is compared with the address of the table's own
    // element; a copy would never match it.
    for (const KeyBinding& b : KeyBindings()) {
        ASSERT_NE(b.name, nullptr);
        const std::string name = b.name;
        EXPECT_FALSE(name.empty());
        // A key sequence writes a name between braces, as in {sin}, so a brace, blank or tab
        // inside the name would break it up.
        EXPECT_EQ(name.find_first_of("{} \t"), std::string::npos) << name << " cannot be written in braces";
        EXPECT_TRUE(names.insert(name).second) << "two keys named " << name;
        EXPECT_EQ(FindKeyByName(name), &b) << name;
        EXPECT_NE(std::string(b.meaning), "") << name;
    }
    EXPECT_EQ(FindKeyByName("sinus"), nullptr);
    EXPECT_EQ(FindKeyByName(""), nullptr);
    // Case matters: the clear key and the hexadecimal digit.
    EXPECT_EQ(FindKeyByName("C")->keyCode, KEY_CLEAR);
    EXPECT_EQ(FindKeyByName("c")->keyCode, 'c');
}

// No keyboard key is in two bindings; letters are written in lower case (they match either),
// and none but the hexadecimal digits is one of a to f.
TEST(KeyTable, NoKeyboardKeyPressesTwoThings)
{
    // The key is the whole stroke and the value is the name of the binding that claimed it first.
    // F1 with Shift and F1 alone are therefore two different keys.
    std::map<std::tuple<int, int, int>, std::string> seen;
    for (const KeyBinding& b : KeyBindings()) {
        int strokes = 0;
        for (const KeyStroke& k : b.keys) {
            if (k.Empty())
                continue;
            ++strokes;
            // An upper-case letter finds the binding written in lower case, so 'S' in one binding
            // and 's' in another would be the same key, a clash that the map below could not see.
            EXPECT_FALSE(k.character >= 'A' && k.character <= 'Z') << b.name;
            // In Hex these letters are typed digits whose key code is the letter itself. A
            // function placed on one would be ambiguous there, which is why cos sits on o and not
            // on c.
            if (k.character >= 'a' && k.character <= 'f') {
                EXPECT_EQ(b.keyCode, k.character) << b.name << " takes a hexadecimal digit's letter";
            }
            // Backspace, Tab, line feed, Return and Escape are Ctrl+H, I, J, M and [.
            if (k.character < 32) {
                // Codes 8, 13 and 27 are let through because Backspace, Return and Escape are
                // bound keys themselves; 9 and 10 must stay free for Tab and line feed.
                EXPECT_TRUE(k.character != 9 && k.character != 10) << b.name;
            }
            const auto key = std::make_tuple(int(k.character), int(k.virtualKey), int(k.modifiers));
            const auto [it, fresh] = seen.emplace(key, b.name);
            EXPECT_TRUE(fresh) << KeyStrokeText(k) << " is both " << it->second << " and " << b.name;
            // Character 0 marks a stroke made of a virtual key, which is looked up together with
            // its modifiers. Either lookup must lead back to this very binding.
            if (k.character)
                EXPECT_EQ(FindKeyByChar(k.character), &b) << b.name;
            else
                EXPECT_EQ(FindKeyByVirtualKey(k.virtualKey, k.modifiers), &b) << b.name;
        }
        EXPECT_GT(strokes, 0) << b.name << " has no keyboard key";
        // The unused places come after the used ones.
        for (int i = 1; i < KEY_STROKES_PER_BINDING; ++i)
            EXPECT_FALSE(b.keys[i - 1].Empty() && !b.keys[i].Empty()) << b.name;
    }
}

// Every key of the keypad can be typed, and each key code has one binding only.
TEST(KeyTable, EveryKeypadKeyHasAKeyboardKey)
{
    std::set<int> codes;
    for (const KeyBinding& b : KeyBindings()) {
        // Bindings that carry a command are told apart by that command, so their key codes are
        // left out of the comparison.
        if (b.command == KeyCommand::None) {
            EXPECT_TRUE(codes.insert(b.keyCode).second) << "code " << int(b.keyCode) << " bound twice";
        }
    }
    int entries = 0;
    // An entry with modeMask 0 ends the table. Counting on the way lets the check below catch an
    // end marker that stands too early or too late.
    for (const KeypadEntry* e = KeypadTable; e->modeMask; ++e, ++entries) {
        const KeyBinding* b = FindKeyByCode(e->keyCode);
        ASSERT_NE(b, nullptr) << "keypad key " << e->label << " has no binding";
        EXPECT_FALSE(KeysText(*b).empty()) << b->name;
    }
    EXPECT_EQ(entries, KEYPAD_ENTRY_COUNT);
    for (KeyCode mode = KEY_MODE_BINARY; mode <= KEY_MODE_SCIENTIFIC; ++mode)
        EXPECT_NE(FindKeyByCode(mode), nullptr) << int(mode);
}

// A key acts exactly where its keypad button is enabled: in every mode, of a cell's keys at
// most one acts from the keyboard, and it is the one the cell shows.
TEST(KeyTable, KeysActWhereTheirButtonsDo)
{
    for (DisplayMode mode : ALL_MODES) {
        for (bool recording : {false, true}) {
            std::map<int, int> actingPerCell;
            for (const KeypadEntry* e = KeypadTable; e->modeMask; ++e) {
                // Dereferenced unchecked: this relies on each keypad code having a binding, which
                // EveryKeypadKeyHasAKeyboardKey asserts. A missing one would crash here instead of
                // failing.
                const KeyBinding& b = *FindKeyByCode(e->keyCode);
                const bool works = KeyWorksIn(b, mode, recording);
                EXPECT_EQ(works, IsKeypadEntryActiveIn(*e, mode, recording))
                    << b.name << " in mode " << int(mode) << (recording ? " recording" : "");
                // Column and row are packed into one number. Rows run from 0 to 6, so multiplying
                // by 8 keeps the cells apart: column 2, row 3 is 19 and column 3, row 2 is 26.
                if (works)
                    ++actingPerCell[e->column * 8 + e->row];
            }
            // A cell where nothing acts has no element in the map, so asking for exactly 1 here
            // amounts to at most one acting key per cell.
            for (const auto& [cell, count] : actingPerCell)
                EXPECT_EQ(count, 1) << "cell " << cell << " in mode " << int(mode);
        }
    }
}

struct TypedCase {
    const char* what;
    unsigned char character; // or 0 for a non-character key
    unsigned virtualKey;
    std::uint8_t modifiers;
    DisplayMode mode;
    bool recording;
    int expected; // the key code, -1 for nothing, -2 for the Copy command
};

TEST(KeyTable, TypedKeysInTheirModes)
{
    // Control characters are given by number: a letter with Ctrl is its place in the alphabet, so
    // Ctrl+L is 12 and Ctrl+P is 16. Function keys count from VK_F1, which makes VK_F1 + 8 F9.
    // Many keys appear both in a mode where they act and in one where they do not.
    const TypedCase cases[] = {
        {"s is sin", 's', 0, 0, MODE_SCIENTIFIC, false, KEY_SIN},
        {"S is sin too", 'S', 0, 0, MODE_ENGINEERING, false, KEY_SIN},
        {"no sin in Hex", 's', 0, 0, MODE_HEX, false, -1},
        {"a is a digit in Hex", 'a', 0, 0, MODE_HEX, false, 'a'},
        {"A is that digit too", 'A', 0, 0, MODE_HEX, false, 'a'},
        {"F in Hex", 'F', 0, 0, MODE_HEX, false, 'f'},
        {"no hex digit in Decimal", 'a', 0, 0, MODE_DECIMAL, false, -1},
        {"no hex digit in Scientific", 'e', 0, 0, MODE_SCIENTIFIC, false, -1},
        {"8 not in Octal", '8', 0, 0, MODE_OCTAL, false, -1},
        {"7 in Octal", '7', 0, 0, MODE_OCTAL, false, '7'},
        {"2 not in Binary", '2', 0, 0, MODE_BINARY, false, -1},
        {"x is EE", 'x', 0, 0, MODE_SCIENTIFIC, false, KEY_EXPONENT},
        {"no EE in Decimal", 'x', 0, 0, MODE_DECIMAL, false, -1},
        {"q is x squared", 'q', 0, 0, MODE_SCIENTIFIC, false, KEY_SQUARE},
        {"@ is the root", '@', 0, 0, MODE_SCIENTIFIC, false, KEY_SQUARE_ROOT},
        {"r is 1/x", 'r', 0, 0, MODE_SCIENTIFIC, false, KEY_RECIPROCAL},
        {"o is cos", 'o', 0, 0, MODE_SCIENTIFIC, false, KEY_COS},
        {"t is tan", 't', 0, 0, MODE_SCIENTIFIC, false, KEY_TAN},
        {"l is log", 'l', 0, 0, MODE_SCIENTIFIC, false, KEY_LOG},
        {"n is lnx", 'n', 0, 0, MODE_SCIENTIFIC, false, KEY_LN},
        {"i is inv", 'i', 0, 0, MODE_SCIENTIFIC, false, KEY_INVERSE},
        {"p is pi", 'p', 0, 0, MODE_SCIENTIFIC, false, KEY_PI},
        {"m is dms", 'm', 0, 0, MODE_SCIENTIFIC, false, KEY_DEGREE},
        {"k is the konstant", 'k', 0, 0, MODE_SCIENTIFIC, false, KEY_KONSTANT},
        {"v is the conversion", 'v', 0, 0, MODE_SCIENTIFIC, false, KEY_CONVERT},
        {"Return", 13, 0, 0, MODE_BINARY, false, KEY_ENTER},
        {"=", '=', 0, 0, MODE_HEX, false, KEY_ENTER},
        {"[ opens", '[', 0, 0, MODE_SCIENTIFIC, false, '('},
        {"} closes", '}', 0, 0, MODE_DECIMAL, false, ')'},
        {"^ power", '^', 0, 0, MODE_SCIENTIFIC, false, KEY_POWER},
        {"no power in Hex", '^', 0, 0, MODE_HEX, false, -1},
        {"& and in Hex", '&', 0, 0, MODE_HEX, false, KEY_AND},
        {"no and in Scientific", '&', 0, 0, MODE_SCIENTIFIC, false, -1},
        {"~ not", '~', 0, 0, MODE_BINARY, false, KEY_NOT},
        {"< shift", '<', 0, 0, MODE_OCTAL, false, KEY_SHIFT_LEFT},
        {"comma is the point", ',', 0, 0, MODE_SCIENTIFIC, false, '.'},
        {"no point in Decimal", '.', 0, 0, MODE_DECIMAL, false, -1},
        {"Escape is AC", 27, 0, 0, MODE_HEX, false, KEY_CLEAR_ALL},
        {"Backspace is C", 8, 0, 0, MODE_SCIENTIFIC, false, KEY_CLEAR},
        {"Delete is C", 0, VK_DELETE, 0, MODE_SCIENTIFIC, false, KEY_CLEAR},
        {"Ctrl+Delete is nothing", 0, VK_DELETE, KEYMOD_CTRL, MODE_SCIENTIFIC, false, -1},
        {"F9 is the sign", 0, VK_F1 + 8, 0, MODE_DECIMAL, false, KEY_FLIP_SIGN},
        {"Ctrl+L mc", 12, 0, 0, MODE_SCIENTIFIC, false, KEY_MEM_CLEAR},
        {"Ctrl+R mr", 18, 0, 0, MODE_SCIENTIFIC, false, KEY_MEM_RECALL},
        {"Ctrl+P m+", 16, 0, 0, MODE_SCIENTIFIC, false, KEY_MEM_ADD},
        {"Ctrl+Q m-", 17, 0, 0, MODE_SCIENTIFIC, false, KEY_MEM_SUBTRACT},
        {"Ctrl+C copies", 3, 0, 0, MODE_HEX, false, -2},
        {"Ctrl+V pastes", 22, 0, 0, MODE_BINARY, true, -3},
        {"inp needs a recording", '?', 0, 0, MODE_SCIENTIFIC, false, -1},
        {"inp while recording", '?', 0, 0, MODE_SCIENTIFIC, true, KEY_INPUT},
        {"tst while recording", 20, 0, 0, MODE_DECIMAL, true, KEY_TEST},
        {"Shift+F1 macro A", 0, VK_F1, KEYMOD_SHIFT, MODE_SCIENTIFIC, false, KEY_MACRO_A},
        {"Shift+F7 macro G", 0, VK_F1 + 6, KEYMOD_SHIFT, MODE_BINARY, false, KEY_MACRO_G},
        {"F5 Hex mode", 0, VK_F1 + 4, 0, MODE_SCIENTIFIC, false, KEY_MODE_HEX},
        {"F2 Scientific from Binary", 0, VK_F1 + 1, 0, MODE_BINARY, false, KEY_MODE_SCIENTIFIC},
        {"F1 is not a key", 0, VK_F1, 0, MODE_SCIENTIFIC, false, -1},
        {"Delete's character", 127, 0, 0, MODE_SCIENTIFIC, false, -1},
        {"Tab", 9, 0, 0, MODE_SCIENTIFIC, false, -1},
        {"space", ' ', 0, 0, MODE_SCIENTIFIC, false, -1},
        {"a high byte", 0xE9, 0, 0, MODE_SCIENTIFIC, false, -1},
    };
    for (const TypedCase& c : cases) {
        // Unlike FindKeyByChar and FindKeyByVirtualKey, these two take the mode and the recording
        // flag, and give null for a bound key that does not act there: 'a' is a digit in Hex but
        // null in Decimal.
        const KeyBinding* b = c.character ? KeyForChar(c.character, c.mode, c.recording)
                                          : KeyForVirtualKey(c.virtualKey, c.modifiers, c.mode, c.recording);
        // Null is tested first because the other tests read through b. Copy and Paste become -2
        // and -3, negative numbers that cannot be mistaken for the key codes expected in the other
        // cases.
        const int got = !b                                 ? -1
                        : b->command == KeyCommand::Copy  ? -2
                        : b->command == KeyCommand::Paste ? -3
                                                          : b->keyCode;
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(KeyTable, WhatAPersonReads)
{
    // A binding's strokes are joined in words: two with "or", three with a comma before that, as
    // in "(, [ or {". A control character is written as its Ctrl letter, so character 12 of mc
    // reads Ctrl+L.
    const struct {
        const char* name;
        const char* keys;
    } cases[] = {
        {"sin", "s"},          {"mc", "Ctrl+L"},      {"+/-", "F9"},         {"C", "Delete or Backspace"},
        {"AC", "Escape"},      {"=", "Return or ="}, {"(", "(, [ or {"},    {"macroA", "Shift+F1"},
        {"copy", "Ctrl+C"},    {"paste", "Ctrl+V"},    {"msg", "\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeysText(*FindKeyByName(c.name)), c.keys) << c.name;

    EXPECT_EQ(KeyCaptionText(*FindKeyByName("x2")), "x\u00B2");
    EXPECT_EQ(KeyCaptionText(*FindKeyByName("m<->")), "m\u2190\u2192");
    EXPECT_EQ(KeyCaptionText(*FindKeyByName("macroB")), "B");
    EXPECT_EQ(KeyCaptionText(*FindKeyByName("hex")), "hex");

    // Tooltips are ANSI; a caption ANSI cannot write is the key's name.
    EXPECT_EQ(KeypadTooltip(KEY_SIN, "sin"), "sin: key s");
    // The caption goes in as code page 437 bytes and comes out in ANSI: superscript two is 0xFD
    // before and 0xB2 after. Byte 0x0E in the next case has no ANSI character, so the tooltip
    // falls back on the name beep.
    EXPECT_EQ(KeypadTooltip(KEY_SQUARE, "x\xFD"), "x\xB2: key q");
    EXPECT_EQ(KeypadTooltip(KEY_BEEP, "\x0E"), "beep: key Ctrl+B");
    EXPECT_EQ(KeypadTooltip(KEY_MACRO_C, "Sq"), "Sq: key Shift+F3");
    EXPECT_EQ(KeypadTooltip(KEY_MODE_HEX + 100, "?"), "");
}

// A screen reader speaks each keypad key by a name of its own, in words, with its keyboard key.
TEST(KeyTable, WhatAScreenReaderSays)
{
    std::map<std::string, int> spoken;
    for (const KeypadEntry* e = KeypadTable; e->modeMask; ++e) {
        const KeypadSpeech speech = KeypadAccessibleText(e->keyCode, e->label);
        EXPECT_FALSE(speech.shortcut.empty()) << speech.name;
        const auto [it, fresh] = spoken.emplace(speech.name, e->keyCode);
        // Two table entries may share a spoken name only when they carry the same key code, since
        // then both press the same key.
        EXPECT_TRUE(fresh || it->second == e->keyCode) << "two keys spoken " << speech.name;
        EXPECT_EQ(speech.name.find_first_of("^*/+<>()&|#~\x7F"), std::string::npos) << speech.name;
    }
    // The macro cases fix how a caption is joined on: " A " loses its outer blanks, "Tax" is
    // spoken as it stands, and an empty caption leaves "macro key" with no blank after it.
    const struct {
        KeyCode code;
        const char* caption;
        const char* name;
        const char* shortcut;
    } cases[] = {
        {'7', "7", "seven", "7"},
        {'+', "+", "plus", "+"},
        {KEY_ENTER, "=", "equals", "Return or ="},
        {KEY_SQUARE_ROOT, "\xFB", "square root", "@"},
        {KEY_STORE, "sto", "store", "Ctrl+S"},
        {KEY_RECALL, "rcl", "recall", "Ctrl+G"},
        {KEY_MEM_SWAP, "m\x1B\x1A", "memory swap", "Ctrl+E"},
        {KEY_BEEP, "\x0E", "beep", "Ctrl+B"},
        {KEY_MESSAGE, "msg", "message", "\""},
        {KEY_MACRO_A, " A ", "macro key A", "Shift+F1"},
        {KEY_MACRO_C, "Tax", "macro key Tax", "Shift+F3"},
        {KEY_MACRO_D, "", "macro key", "Shift+F4"},
    };
    for (const auto& c : cases) {
        const KeypadSpeech speech = KeypadAccessibleText(c.code, c.caption);
        EXPECT_EQ(speech.name, c.name);
        EXPECT_EQ(speech.shortcut, c.shortcut) << c.name;
    }
    EXPECT_TRUE(KeypadAccessibleText(KEY_MODE_HEX + 100, "?").name.empty());
}

TEST(KeyTable, ListingHasALinePerKey)
{
    const std::string listing = KeyListing();
    std::size_t lines = 0;
    for (char c : listing)
        lines += c == '\n';
    EXPECT_EQ(lines, KeyBindings().size() + 1);
    // This pins the column widths: the name in braces fills 10 characters and the caption 6, so
    // {sin} is followed by five blanks and sin by three.
    EXPECT_NE(listing.find("{sin}     sin   s"), std::string::npos) << listing;
    EXPECT_NE(listing.find("{sto}"), std::string::npos);

    const std::string help = KeyboardHelpText();
    for (const KeyBinding& b : KeyBindings())
        EXPECT_NE(help.find(KeysText(b)), std::string::npos) << b.name;
    // Every line is a preformatted line of the help file, narrow enough for its viewer.
    std::size_t start = 0;
    while (start < help.size()) {
        const std::size_t end = help.find("\r\n", start);
        // Fatal, because npos + 2 wraps round to 1 and the loop would start over instead of
        // ending.
        ASSERT_NE(end, std::string::npos);
        const std::string line = help.substr(start, end - start);
        EXPECT_EQ(line.rfind("  ", 0), 0u) << line;
        EXPECT_LE(line.size(), 50u) << line;
        start = end + 2;
    }
}

// The shipped help's Keyboard topic is the table's own text, not a copy kept by hand.
TEST(KeyTable, ShippedHelpHasTheTable)
{
    // Opened in binary so that the CR LF line ends reach the comparison unchanged.
    std::ifstream in(VELDRAM_SOURCE_DIR "/calc/resources/files/VELDRAM.HLP", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(file.empty());
    // WithKeyboardHelp puts the current table into the text it is given, so a file that is up to
    // date comes back byte for byte the same. A difference means that file and table have parted.
    EXPECT_EQ(WithKeyboardHelp(file), file) << "VELDRAM.HLP is behind the key table: run "
                                               "cmake --build build --target keyboard_help";
    EXPECT_NE(file.find(KeyboardHelpText()), std::string::npos);
}

TEST(KeyTable, HelpTableReplacesWhatStandsBetweenItsMarkers)
{
    // The start marker is a comment of two lines. The table goes below the second one, so both
    // lines must survive the replacement.
    const std::string before = "VELDRAM HELP 1\r\n.topic 100 Keys\r\nText.\r\n\r\n"
                               "; Made from the calculator's key table, by the build;\r\n; a second line.\r\n";
    const std::string after = "; End of the part made from the key table.\r\n\r\nMore.\r\n";
    const std::string made = before + KeyboardHelpText() + after;
    // Three starting points must give the same text: nothing between the markers, old lines there,
    // and the finished text itself. The last shows that running the replacement again changes
    // nothing.
    EXPECT_EQ(WithKeyboardHelp(before + after), made);
    EXPECT_EQ(WithKeyboardHelp(before + "  an old line\r\n  and another\r\n" + after), made);
    EXPECT_EQ(WithKeyboardHelp(made), made);
    // With either marker missing there is no telling which part to replace, so the result is empty
    // instead of a half-changed text.
    EXPECT_EQ(WithKeyboardHelp(before), "") << "no end marker";
    EXPECT_EQ(WithKeyboardHelp(after), "") << "no start marker";
}

} // namespace
