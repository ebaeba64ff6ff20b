/*
 * Maps keyboard input to calculator keys, and keys back to readable text, through one constant
 * table that is searched from the top. Lookups return a pointer into that table or null, and the
 * KeyFor functions also drop a binding whose keypad button is inactive in the given mode. The text
 * functions start from the same bindings and take captions from the keypad table or from the
 * caller. Those captions are code page 437 bytes, so they are converted to ANSI for tooltips,
 * speech and the help file, and to UTF-8 for the listing.
 */
#include "calc/window/key_table.h"

#include "calc/window/keypad_table.h"
#include "platform/kernel/codepage.h"
#include "platform/user/winuser.h"

#include <array>
#include <cstdio>

namespace {

constexpr KeyStroke Char(char c)
{
    return KeyStroke{static_cast<std::uint8_t>(c), 0, 0};
}

// Ctrl+letter types the letter's control code, as Windows' TranslateMessage makes it.
constexpr KeyStroke Ctrl(char letter)
{
    // The letter must be upper case: 'L' gives 76 - 65 + 1 = 12. KeyStrokeText does the reverse.
    return KeyStroke{static_cast<std::uint8_t>(letter - 'A' + 1), 0, 0};
}

constexpr KeyStroke Virtual(UINT vk, std::uint8_t modifiers = 0)
{
    return KeyStroke{0, static_cast<std::uint8_t>(vk), modifiers};
}

// F1 to F12 have consecutive virtual key codes.
constexpr KeyStroke Function(int n, std::uint8_t modifiers = 0)
{
    return Virtual(VK_F1 + UINT(n - 1), modifiers);
}

constexpr KeyStroke RETURN = Char(13);
constexpr KeyStroke ESCAPE = Char(27);
constexpr KeyStroke BACKSPACE = Char(8);

// Strokes not given stay all zero, that is Empty, and both FindStroke and KeysText skip them, so a
// binding may have one, two or three keys.
constexpr KeyBinding Key(const char* name, const char* spoken, KeyCode code, const char* meaning, KeyStroke a, KeyStroke b = {},
                         KeyStroke c = {})
{
    return KeyBinding{name, spoken, code, KeyCommand::None, {a, b, c}, meaning};
}

// Letters: no function letter is one of the hexadecimal digits a to f, so a letter means the
// same in every mode. Ctrl+H, I, J, M and [ are Backspace, Tab, line feed, Return and Escape,
// so none of them is a binding of its own.
const KeyBinding bindings[] = {
    // Typing numbers.
    Key("0", "zero", '0', "digit 0", Char('0')),
    Key("1", "one", '1', "digit 1", Char('1')),
    Key("2", "two", '2', "digit 2", Char('2')),
    Key("3", "three", '3', "digit 3", Char('3')),
    Key("4", "four", '4', "digit 4", Char('4')),
    Key("5", "five", '5', "digit 5", Char('5')),
    Key("6", "six", '6', "digit 6", Char('6')),
    Key("7", "seven", '7', "digit 7", Char('7')),
    Key("8", "eight", '8', "digit 8", Char('8')),
    Key("9", "nine", '9', "digit 9", Char('9')),
    Key("a", "a", 'a', "hex digit a (Hex mode)", Char('a')),
    Key("b", "b", 'b', "hex digit b (Hex mode)", Char('b')),
    Key("c", "c", 'c', "hex digit c (Hex mode)", Char('c')),
    Key("d", "d", 'd', "hex digit d (Hex mode)", Char('d')),
    Key("e", "e", 'e', "hex digit e (Hex mode)", Char('e')),
    Key("f", "f", 'f', "hex digit f (Hex mode)", Char('f')),
    Key(".", "point", '.', "decimal point", Char('.'), Char(',')),
    Key("EE", "exponent", KEY_EXPONENT, "start the exponent", Char('x')),
    Key("+/-", "change sign", KEY_FLIP_SIGN, "change the sign", Function(9)),
    Key("C", "clear", KEY_CLEAR, "clear the value", Virtual(VK_DELETE), BACKSPACE),
    Key("AC", "all clear", KEY_CLEAR_ALL, "clear all; ends ERROR", ESCAPE),
    Key("=", "equals", KEY_ENTER, "finish the calculation", RETURN, Char('=')),
    // Operators.
    Key("+", "plus", '+', "add", Char('+')),
    Key("-", "minus", '-', "subtract", Char('-')),
    Key("*", "times", '*', "multiply", Char('*')),
    Key("/", "divided by", '/', "divide", Char('/')),
    Key("^", "power", KEY_POWER, "power; inv: root", Char('^')),
    Key("(", "open parenthesis", '(', "open a parenthesis", Char('('), Char('['), Char('{')),
    Key(")", "close parenthesis", ')', "close a parenthesis", Char(')'), Char(']'), Char('}')),
    Key("and", "and", KEY_AND, "bitwise and", Char('&')),
    Key("or", "or", KEY_OR, "bitwise or", Char('|')),
    Key("xor", "exclusive or", KEY_XOR, "bitwise exclusive or", Char('#')),
    Key("not", "not", KEY_NOT, "bitwise not", Char('~')),
    Key("<<", "shift left", KEY_SHIFT_LEFT, "shift left one bit", Char('<')),
    Key(">>", "shift right", KEY_SHIFT_RIGHT, "shift right one bit", Char('>')),
    // Functions.
    Key("inv", "inverse", KEY_INVERSE, "next function inverted", Char('i')),
    Key("x2", "square", KEY_SQUARE, "square", Char('q')),
    Key("sqrt", "square root", KEY_SQUARE_ROOT, "square root", Char('@')),
    Key("1/x", "reciprocal", KEY_RECIPROCAL, "reciprocal", Char('r')),
    Key("sin", "sine", KEY_SIN, "sine", Char('s')),
    Key("cos", "cosine", KEY_COS, "cosine", Char('o')),
    Key("tan", "tangent", KEY_TAN, "tangent", Char('t')),
    Key("log", "log", KEY_LOG, "common logarithm", Char('l')),
    Key("lnx", "natural log", KEY_LN, "natural logarithm", Char('n')),
    Key("dms", "degrees minutes seconds", KEY_DEGREE, "degrees, min., sec.", Char('m')),
    Key("pi", "pi", KEY_PI, "pi", Char('p')),
    Key("rnd", "random", KEY_RANDOM, "random number", Ctrl('D')),
    Key("k", "konstant", KEY_KONSTANT, "the chosen konstant", Char('k')),
    Key("cnv", "convert", KEY_CONVERT, "the chosen conversion", Char('v')),
    Key("fix", "fix", KEY_FIX, "next digit: decimals", Ctrl('F')),
    // Memory and registers.
    Key("mc", "memory clear", KEY_MEM_CLEAR, "clear the memory", Ctrl('L')),
    Key("mr", "memory recall", KEY_MEM_RECALL, "recall the memory", Ctrl('R')),
    Key("m+", "memory plus", KEY_MEM_ADD, "add to the memory", Ctrl('P')),
    Key("m-", "memory minus", KEY_MEM_SUBTRACT, "subtract from memory", Ctrl('Q')),
    Key("m<->", "memory swap", KEY_MEM_SWAP, "swap memory and value", Ctrl('E')),
    Key("sto", "store", KEY_STORE, "store in register nn", Ctrl('S')),
    Key("rcl", "recall", KEY_RECALL, "recall register nn", Ctrl('G')),
    // Macro steps and macro keys.
    Key("beep", "beep", KEY_BEEP, "sound the bell", Ctrl('B')),
    Key("msg", "message", KEY_MESSAGE, "message step", Char('"')),
    Key("inp", "input", KEY_INPUT, "input step (recording)", Char('?')),
    Key("tst", "test", KEY_TEST, "test step (recording)", Ctrl('T')),
    Key("macroA", "macro key", KEY_MACRO_A, "play macro key A", Function(1, KEYMOD_SHIFT)),
    Key("macroB", "macro key", KEY_MACRO_B, "play macro key B", Function(2, KEYMOD_SHIFT)),
    Key("macroC", "macro key", KEY_MACRO_C, "play macro key C", Function(3, KEYMOD_SHIFT)),
    Key("macroD", "macro key", KEY_MACRO_D, "play macro key D", Function(4, KEYMOD_SHIFT)),
    Key("macroE", "macro key", KEY_MACRO_E, "play macro key E", Function(5, KEYMOD_SHIFT)),
    Key("macroF", "macro key", KEY_MACRO_F, "play macro key F", Function(6, KEYMOD_SHIFT)),
    Key("macroG", "macro key", KEY_MACRO_G, "play macro key G", Function(7, KEYMOD_SHIFT)),
    // The View menu's modes, Edit > Copy and Edit > Paste.
    Key("sci", "scientific", KEY_MODE_SCIENTIFIC, "Scientific mode", Function(2)),
    Key("eng", "engineering", KEY_MODE_ENGINEERING, "Engineering mode", Function(3)),
    Key("hex", "hex", KEY_MODE_HEX, "Hex mode", Function(5)),
    Key("dec", "decimal", KEY_MODE_DECIMAL, "Decimal mode", Function(6)),
    Key("oct", "octal", KEY_MODE_OCTAL, "Octal mode", Function(7)),
    Key("bin", "binary", KEY_MODE_BINARY, "Binary mode", Function(8)),
    KeyBinding{"copy", "copy", 0, KeyCommand::Copy, {Ctrl('C'), {}, {}}, "copy the value"},
    KeyBinding{"paste", "paste", 0, KeyCommand::Paste, {Ctrl('V'), {}, {}}, "paste a number"},
};

// Only A to Z change; control codes pass through as they are, so Ctrl+L (12) is never mistaken for
// the letter l. Only the typed character is folded, not the table's, so a letter entered in the
// table in upper case would never be found.
unsigned char FoldLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Returns the first binding in table order with a stroke the predicate accepts. Empty strokes are
// skipped before the predicate runs, so it need not rule them out itself.
template <typename Matches>
const KeyBinding* FindStroke(Matches matches)
{
    for (const KeyBinding& b : bindings) {
        for (const KeyStroke& k : b.keys) {
            if (!k.Empty() && matches(k))
                return &b;
        }
    }
    return nullptr;
}

// The keypad caption of a binding's key as code page 437 bytes, without the blanks the macro
// keys' table captions carry; null for a binding without a button.
const char* KeypadCaption(const KeyBinding& binding, std::string& storage)
{
    // Command bindings hold key code 0 as a filler, so they are turned away before the keypad is
    // searched for it.
    if (binding.command != KeyCommand::None)
        return nullptr;
    const KeypadEntry* entry = FindKeypadKey(binding.keyCode);
    if (!entry)
        return nullptr;
    storage.clear();
    for (const char* p = entry->label; *p; ++p) {
        if (*p != ' ')
            storage += *p;
    }
    // The result points into storage, so the caller must keep that string alive and unchanged for
    // as long as it uses the caption.
    return storage.c_str();
}

// The caption in the ANSI code page, or the binding's name where ANSI lacks a character.
std::string AnsiCaption(const KeyBinding& binding, const char* caption)
{
    std::string ansi;
    for (const char* p = caption; *p; ++p) {
        const int b = codepage::ToAnsi(codepage::FromOem(static_cast<unsigned char>(*p)));
        // A single character without an ANSI form replaces the whole caption by the name; a
        // caption is never returned with a character left out.
        if (b < 0)
            return binding.name;
        ansi += char(b);
    }
    return ansi;
}

// Pads a UTF-8 text with blanks to `width` characters (counted as code points).
std::string Padded(const std::string& text, std::size_t width)
{
    std::size_t length = 0;
    for (unsigned char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. "x²" is three bytes
        // but two characters, so a width of 6 adds four blanks.
        if ((c & 0xC0) != 0x80)
            ++length;
    }
    // A text that fills its column or overruns it still gets one blank, so neighbouring columns
    // never run together.
    return length >= width ? text + ' ' : text + std::string(width - length, ' ');
}

std::string HelpLine(const std::string& keys, const std::string& key, const char* meaning)
{
    char line[160];
    // The widths count bytes, which is right here because callers pass ANSI text with one byte a
    // character. The first column is exactly as wide as the longest key text in the table, "Delete
    // or Backspace" with 19 characters; a longer one would push the rest of its line to the right.
    std::snprintf(line, sizeof line, "  %-19s %-5s %s\r\n", keys.c_str(), key.c_str(), meaning);
    return line;
}

} // namespace

std::span<const KeyBinding> KeyBindings()
{
    return bindings;
}

const KeyBinding* FindKeyByName(std::string_view name)
{
    for (const KeyBinding& b : bindings) {
        if (name == b.name)
            return &b;
    }
    return nullptr;
}

const KeyBinding* FindKeyByChar(unsigned char c)
{
    // Strokes of non-character keys hold character 0, so without this test a 0 would match the
    // first of them in the table, F9 for change sign.
    if (c == 0)
        return nullptr;
    const unsigned char folded = FoldLetter(c);
    return FindStroke([folded](const KeyStroke& k) { return k.character == folded; });
}

const KeyBinding* FindKeyByVirtualKey(unsigned virtualKey, std::uint8_t modifiers)
{
    // Strokes store the virtual key in eight bits and use 0 for none, so no binding can match a
    // value outside 1 to 0xFF.
    if (virtualKey == 0 || virtualKey > 0xFF)
        return nullptr;
    return FindStroke([virtualKey, modifiers](const KeyStroke& k) {
        // The modifiers must be equal, not merely included: F2 selects Scientific mode, Shift+F2
        // plays macro key B and Ctrl+F2 finds nothing.
        return k.character == 0 && k.virtualKey == virtualKey && k.modifiers == modifiers;
    });
}

const KeyBinding* FindKeyByCode(KeyCode keyCode)
{
    for (const KeyBinding& b : bindings) {
        // Without the command test a search for code 0 would return the copy binding.
        if (b.command == KeyCommand::None && b.keyCode == keyCode)
            return &b;
    }
    return nullptr;
}

bool KeyWorksIn(const KeyBinding& binding, DisplayMode mode, bool recording)
{
    if (binding.command != KeyCommand::None)
        return true;
    const KeypadEntry* entry = FindKeypadKey(binding.keyCode);
    return !entry || IsKeypadEntryActiveIn(*entry, mode, recording);
}

const KeyBinding* KeyForChar(unsigned char c, DisplayMode mode, bool recording)
{
    // The character is looked up without regard to the mode and the mode is applied afterwards, so
    // a key that is inactive gives null and never falls through to another binding.
    const KeyBinding* b = FindKeyByChar(c);
    return b && KeyWorksIn(*b, mode, recording) ? b : nullptr;
}

const KeyBinding* KeyForVirtualKey(unsigned virtualKey, std::uint8_t modifiers, DisplayMode mode, bool recording)
{
    const KeyBinding* b = FindKeyByVirtualKey(virtualKey, modifiers);
    return b && KeyWorksIn(*b, mode, recording) ? b : nullptr;
}

std::string KeyStrokeText(const KeyStroke& stroke)
{
    if (stroke.character) {
        // The control codes that have a key of their own are named first; otherwise 8 would read
        // as Ctrl+H and 13 as Ctrl+M.
        switch (stroke.character) {
        case 8: return "Backspace";
        case 13: return "Return";
        case 27: return "Escape";
        case ' ': return "Space";
        default: break;
        }
        if (stroke.character < 27)
            return std::string("Ctrl+") + char('A' + stroke.character - 1);
        return std::string(1, char(stroke.character));
    }
    std::string text;
    if (stroke.modifiers & KEYMOD_CTRL)
        text += "Ctrl+";
    if (stroke.modifiers & KEYMOD_SHIFT)
        text += "Shift+";
    if (stroke.virtualKey == VK_DELETE)
        return text + "Delete";
    // The function key codes are consecutive, so VK_F9 gives 0x78 - 0x70 + 1 = 9. The range stops
    // at F12; later function keys get the hexadecimal form below.
    if (stroke.virtualKey >= VK_F1 && stroke.virtualKey < VK_F1 + 12)
        return text + "F" + std::to_string(stroke.virtualKey - VK_F1 + 1);
    // Any other key is shown by its code, for example "key 2D" for VK_INSERT, so a stroke newly
    // added to the table is never shown as blank.
    char code[16];
    std::snprintf(code, sizeof code, "key %02X", unsigned(stroke.virtualKey));
    return text + code;
}

std::string KeysText(const KeyBinding& binding)
{
    std::array<std::string, KEY_STROKES_PER_BINDING> texts;
    // Used strokes are gathered first because the separator depends on which of them is the last,
    // and an empty slot must not count.
    std::size_t count = 0;
    for (const KeyStroke& k : binding.keys) {
        if (!k.Empty())
            texts[count++] = KeyStrokeText(k);
    }
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        // Three keys read "(, [ or {": at i = 1 a comma is added, and at i = 2, the last, " or ".
        // Two keys get only " or ".
        if (i > 0)
            text += i + 1 == count ? " or " : ", ";
        text += texts[i];
    }
    return text;
}

std::string KeyCaptionText(const KeyBinding& binding)
{
    std::string storage;
    const char* caption = KeypadCaption(binding, storage);
    if (!caption)
        return binding.name;
    std::string text;
    // One caption byte can become several UTF-8 bytes, so the result's size is not its width on
    // screen; KeyListing therefore aligns it with Padded.
    for (const char* p = caption; *p; ++p)
        codepage::AppendUtf8(text, codepage::FromOem(static_cast<unsigned char>(*p)));
    return text;
}

std::string KeypadTooltip(KeyCode keyCode, const char* caption)
{
    const KeyBinding* b = FindKeyByCode(keyCode);
    if (!b)
        return {};
    // A caption "sin" gives "sin: key s". The caption is used as passed, blanks included, while
    // KeypadAccessibleText removes them.
    return AnsiCaption(*b, caption ? caption : "") + ": key " + KeysText(*b);
}

KeypadSpeech KeypadAccessibleText(KeyCode keyCode, const char* caption)
{
    const KeyBinding* b = FindKeyByCode(keyCode);
    if (!b)
        return {};
    std::string name = b->spoken;
    // The macro keys share one spoken name, so their caption is added to tell them apart. The
    // range test relies on KEY_MACRO_A to KEY_MACRO_G being consecutive codes.
    if (keyCode >= KEY_MACRO_A && keyCode <= KEY_MACRO_G) {
        std::string trimmed;
        for (const char* p = caption ? caption : ""; *p; ++p) {
            if (*p != ' ')
                trimmed += *p;
        }
        // A caption of blanks alone leaves just "macro key". One that ANSI cannot write is
        // replaced by the binding's name, as in "macro key macroA".
        if (!trimmed.empty())
            name += ' ' + AnsiCaption(*b, trimmed.c_str());
    }
    return {name, KeysText(*b)};
}

std::string KeyListing()
{
    std::string text = Padded("Name", 10) + Padded("Key", 6) + Padded("Keyboard", 21) + "What it does\n";
    for (const KeyBinding& b : bindings) {
        const std::string line = Padded(std::string("{") + b.name + "}", 10) + Padded(KeyCaptionText(b), 6) +
                                 Padded(KeysText(b), 21) + b.meaning;
        text += line + "\n";
    }
    return text;
}

std::string KeyboardHelpText()
{
    std::string text = HelpLine("Keyboard", "Key", "What it does");
    for (const KeyBinding& b : bindings) {
        // Declared before caption, which may point into it, and in the same scope, so it lives
        // until the line is built.
        std::string storage;
        const char* caption = KeypadCaption(b, storage);
        const std::string key = caption ? AnsiCaption(b, caption) : std::string(b.name);
        text += HelpLine(KeysText(b), key, b.meaning);
    }
    return text;
}

std::string WithKeyboardHelp(std::string_view helpFile)
{
    // Both markers include the line feed before them, so they match only at the start of a line,
    // and never on the file's first line.
    constexpr std::string_view begin = "\n; Made from the calculator's key table";
    constexpr std::string_view end = "\n; End of the part made from the key table.";
    const std::size_t b = helpFile.find(begin);
    // The end marker is searched for from the begin marker onwards, so an earlier one is ignored.
    // If the begin marker is missing, e becomes npos too, and one test covers both cases.
    const std::size_t e = b == std::string_view::npos ? b : helpFile.find(end, b);
    if (e == std::string_view::npos)
        return {};
    // b is the line feed before the marker, so the search starts one further on to find the end of
    // the marker's own line. It always succeeds, because the end marker found above starts with a
    // line feed.
    const std::size_t afterBegin = helpFile.find('\n', b + 1);
    std::string file(helpFile.substr(0, afterBegin + 1));
    // The marker comment may run over several lines, each a comment.
    std::size_t from = afterBegin + 1;
    // e + 1 is the semicolon of the end marker, so the loop stops before copying that line. The
    // table's own lines start with blanks, which keeps a later run from taking them for comments.
    while (from < e + 1 && helpFile[from] == ';') {
        const std::size_t next = helpFile.find('\n', from);
        file += helpFile.substr(from, next - from + 1);
        from = next + 1;
    }
    file += KeyboardHelpText();
    // The line feed at e goes with the old table, because the new text already ends with CR LF.
    // Running the function on its own output therefore adds no blank lines.
    file += helpFile.substr(e + 1);
    return file;
}
