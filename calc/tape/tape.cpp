// The tape's entries, their text form and the watcher that makes them from the keys.
#include "calc/tape/tape.h"

#include "calc/engine/engine.h"
#include "calc/engine/hooks.h"
#include "calc/macros/macro_store.h"
#include "platform/kernel/codepage.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view MACRO_MARK = "» ";
constexpr std::string_view MARK_OPEN = "— ";
constexpr std::string_view MARK_CLOSE = " —";
constexpr std::string_view EQUALS = " = ";
constexpr std::string_view ERROR_TEXT = "ERROR";
constexpr std::string_view ELLIPSIS = "…";
// An expression longer than this keeps its newest part (48 levels and 99 parentheses fit many
// times over; only functions applied over and over grow an operand without end).
constexpr std::size_t MAX_EXPRESSION = 2000;

// Well-formed UTF-8 with no control character.
bool IsCleanUtf8(std::string_view text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return false;
    return codepage::IsUtf8(text);
}

// A byte of a program text as a character that a tape line can hold.
char32_t PrintableAnsi(unsigned char c) { return c < 0x20 || c == 0x7F ? U'?' : codepage::FromAnsi(c); }

std::string AnsiToUtf8(std::string_view bytes)
{
    std::string out;
    for (unsigned char c : bytes)
        codepage::AppendUtf8(out, PrintableAnsi(c));
    return out;
}

struct TapeStore {
    TapeList entries;
};

TapeStore& Store()
{
    static TapeStore store;
    return store;
}

void KeepNewest(TapeList& entries)
{
    if (entries.size() > TAPE_MAX_ENTRIES)
        entries.erase(entries.begin(), entries.end() - std::ptrdiff_t(TAPE_MAX_ENTRIES));
}

// ---- The watcher -------------------------------------------------------------------------

// The display's text and exponent, as the engine holds them.
struct Shown {
    char text[DISPLAY_TEXT_SIZE];
    std::int8_t exponentSign;
    char exponentDigits[2];
    DisplayMode mode;
    std::uint8_t errorFlag;

    static Shown Now()
    {
        const EngineState& e = Engine();
        Shown shown{};
        std::memcpy(shown.text, e.displayText, sizeof shown.text);
        shown.text[DISPLAY_TEXT_SIZE - 1] = '\0';
        shown.exponentSign = e.exponentSign;
        shown.exponentDigits[0] = e.exponentDigits[0];
        shown.exponentDigits[1] = e.exponentDigits[1];
        shown.mode = e.displayMode;
        shown.errorFlag = e.errorFlag;
        return shown;
    }
};

// The engine as the watcher saw it before a key acted (copied cheaply: it is taken on every
// key, macro steps included, and read only when the key takes an operand).
struct Before {
    Shown display;
    std::uint8_t errorFlag;
    std::uint8_t recording;
    bool prefixPending;
    std::uint8_t inverse;
    std::uint8_t lastPushedOp;
    std::uint8_t openParens;
    DisplayMode mode;
};

struct Watcher {
    std::vector<Before> pending; // one per DispatchKey in progress (playback nests them)
    std::vector<std::string> tokens;
    bool cut = false;          // tokens lost their oldest part to the length bound
    std::string operand;       // a function's text of the operand; empty: the display's
    bool afterClose = false;   // the last token is ")" and nothing has been typed since
    bool inMacro = false;      // a macro's start was marked and its end not yet
    std::string macroName;
};

Watcher& W()
{
    static Watcher watcher;
    return watcher;
}

// The display as the tape writes it: the text, a shown-only trailing point dropped, and the
// exponent.
std::string DisplayText(const Shown& shown)
{
    if (shown.errorFlag)
        return std::string(ERROR_TEXT);
    std::string text = DisplayTextToUtf8(shown.text);
    if (text.size() > 1 && text.back() == '.')
        text.pop_back();
    if (shown.exponentSign != 0 && !(shown.mode & MODE_INTEGER_MASK)) {
        text += shown.exponentSign < 0 ? "E-" : "E+";
        text += shown.exponentDigits[0];
        text += shown.exponentDigits[1];
    }
    return text;
}

std::string DisplayNow() { return DisplayText(Shown::Now()); }

void Add(TapeEntry entry)
{
    TapeList& entries = Store().entries;
    entries.push_back(std::move(entry));
    KeepNewest(entries);
    const TapeEntry& added = entries.back();
    if (auto append = TapeListening().fileAppend)
        append(added);
    if (auto show = TapeListening().viewAppend)
        show(added);
}

void AddMark(std::string text, bool inMacro)
{
    TapeEntry entry;
    entry.kind = TapeEntry::Mark;
    entry.inMacro = inMacro;
    entry.expression = std::move(text);
    Add(std::move(entry));
}

void AddCalculation(std::string expression, std::string result)
{
    TapeEntry entry;
    entry.inMacro = Engine().macroRunning != 0;
    entry.expression = std::move(expression);
    entry.result = std::move(result);
    Add(std::move(entry));
}

std::string Joined(const std::vector<std::string>& tokens, bool cut)
{
    std::string text = cut ? std::string(ELLIPSIS) : std::string();
    for (const std::string& token : tokens) {
        bool tight = !text.empty() && (text.back() == '(' || token == ")");
        if (!text.empty() && !tight)
            text += ' ';
        text += token;
    }
    return text;
}

void Push(std::string token)
{
    Watcher& w = W();
    w.tokens.push_back(std::move(token));
    std::size_t size = 0;
    for (const std::string& t : w.tokens)
        size += t.size() + 1;
    while (size > MAX_EXPRESSION && w.tokens.size() > 1) {
        size -= w.tokens.front().size() + 1;
        w.tokens.erase(w.tokens.begin());
        w.cut = true;
    }
}

void ForgetExpression()
{
    Watcher& w = W();
    w.tokens.clear();
    w.cut = false;
    w.operand.clear();
    w.afterClose = false;
}

// The operand that stands before an operator: what a function made of it, else the display
// as it was before the operator acted. Nothing right after a closing parenthesis.
void PushOperand(const Before& before)
{
    Watcher& w = W();
    if (w.afterClose && w.operand.empty())
        return;
    Push(w.operand.empty() ? DisplayText(before.display) : w.operand);
    w.operand.clear();
    w.afterClose = false;
}

// The argument of a function: the parenthesised group just closed, what an earlier function
// made, or the display.
std::string TakeArgument(const Before& before)
{
    Watcher& w = W();
    std::string argument;
    if (!w.operand.empty()) {
        argument = std::move(w.operand);
    } else if (w.afterClose) {
        std::size_t depth = 0;
        std::size_t start = w.tokens.size();
        while (start > 0) {
            --start;
            if (w.tokens[start] == ")")
                ++depth;
            else if (w.tokens[start] == "(" && --depth == 0)
                break;
        }
        std::vector<std::string> group(w.tokens.begin() + std::ptrdiff_t(start), w.tokens.end());
        w.tokens.resize(start);
        argument = Joined(group, false);
    } else {
        argument = DisplayText(before.display);
    }
    w.operand.clear();
    w.afterClose = false;
    if (argument.size() > MAX_EXPRESSION / 2)
        argument = std::string(ELLIPSIS);
    return argument;
}

// The operators' and functions' texts keep to characters of the Windows ANSI code page, as
// every other text of an entry does, so the tape window and the clipboard show them whole.
const char* OperatorText(std::uint8_t key, bool inverse)
{
    switch (key) {
    case '+': return "+";
    case '-': return "-";
    case '*': return "×";
    case '/': return "÷";
    case KEY_POWER: return inverse ? "root" : "^";
    case KEY_AND: return "and";
    case KEY_OR: return "or";
    case KEY_XOR: return "xor";
    default: return nullptr;
    }
}

// The function a key applies to the value, with inv as it was; null for the other keys.
const char* FunctionName(std::uint8_t key, bool inverse, DisplayMode mode)
{
    switch (key) {
    case KEY_SQUARE: return inverse ? "sqrt" : "sqr";
    case KEY_SQUARE_ROOT: return inverse ? "sqr" : "sqrt";
    case KEY_RECIPROCAL: return "1/";
    case KEY_SIN: return inverse ? "asin" : "sin";
    case KEY_COS: return inverse ? "acos" : "cos";
    case KEY_TAN: return inverse ? "atan" : "tan";
    case KEY_LOG: return inverse ? "10^" : "log";
    case KEY_LN: return inverse ? "e^" : "ln";
    case KEY_SHIFT_LEFT: return "shl";
    case KEY_SHIFT_RIGHT: return "shr";
    case KEY_NOT: return (mode & MODE_INTEGER_MASK) ? "not" : nullptr; // it does nothing in the floating modes
    default: return nullptr;
    }
}

const char* ModeName(DisplayMode mode)
{
    switch (mode) {
    case MODE_BINARY: return "Binary mode";
    case MODE_OCTAL: return "Octal mode";
    case MODE_DECIMAL: return "Decimal mode";
    case MODE_HEX: return "Hex mode";
    case MODE_ENGINEERING: return "Engineering mode";
    default: return "Scientific mode";
    }
}

bool IsTypingKey(std::uint8_t key)
{
    return (key >= '0' && key <= '9') || key == '.' || (key >= 'a' && key <= 'f') || key == KEY_FLIP_SIGN ||
           key == KEY_EXPONENT || key == KEY_CLEAR;
}

// Keys that put a new value on the display without typing it.
bool IsValueKey(std::uint8_t key)
{
    switch (key) {
    case KEY_PI:
    case KEY_RANDOM:
    case KEY_MEM_RECALL:
    case KEY_MEM_SWAP:
    case KEY_KONSTANT:
    case KEY_CONVERT:
    case KEY_DEGREE: return true;
    default: return false;
    }
}

// What a key did to the watched expression.
enum class Watched {
    Nothing,      // the operand before the key is still to be taken
    OperandTaken, // the key took the operand into the expression
    Done,         // an entry was made, or the key is none of the tape's concern
};

// What a key did, from the state before it and the engine now.
Watched Watch(std::uint8_t key, const Before& before)
{
    Watcher& w = W();
    const EngineState& e = Engine();
    // A macro key's steps were watched one by one while it played.
    if (key >= KEY_MACRO_A && key <= KEY_MACRO_G)
        return Watched::Done;
    if (key >= KEY_MODE_BINARY && key <= KEY_MODE_SCIENTIFIC && e.displayMode != before.mode)
        AddMark(ModeName(e.displayMode), e.macroRunning != 0);
    if (key == KEY_CLEAR_ALL && !before.prefixPending) {
        ForgetExpression();
        AddMark("Clear All", e.macroRunning != 0);
        return Watched::Done;
    }
    // In the error state only AC counts; while recording nothing is calculated.
    if (before.errorFlag || before.recording || e.recording)
        return Watched::Done;
    if (before.prefixPending) {
        if (e.registerPending == 0 && !e.fixPending) { // rcl put a register's value on the display
            w.operand.clear();
            w.afterClose = false;
        }
        return Watched::Nothing;
    }
    if (IsTypingKey(key) || IsValueKey(key)) {
        w.operand.clear();
        w.afterClose = false;
        return Watched::Nothing;
    }
    if (const char* op = OperatorText(key, before.inverse)) {
        PushOperand(before);
        if (!e.errorFlag)
            Push(op);
        return Watched::OperandTaken;
    }
    if (key == '(') {
        if (e.openParens > before.openParens) {
            Push("(");
            w.operand.clear();
            w.afterClose = false;
        }
        return Watched::Nothing;
    }
    if (key == ')') {
        if (before.openParens == 0)
            return Watched::Nothing;
        PushOperand(before);
        if (!e.errorFlag) {
            Push(")");
            w.afterClose = true;
        }
        return Watched::OperandTaken;
    }
    if (key == KEY_ENTER) {
        if (before.lastPushedOp == KEY_ENTER)
            return Watched::Done; // a second = finishes nothing
        PushOperand(before);
        AddCalculation(Joined(w.tokens, w.cut), DisplayNow());
        ForgetExpression();
        return Watched::Done;
    }
    if (const char* name = FunctionName(key, before.inverse, before.mode)) {
        std::string argument = TakeArgument(before);
        bool grouped = argument.starts_with('(') && argument.ends_with(')');
        std::string applied = std::string(name) + (grouped ? argument : "(" + argument + ")");
        if (w.tokens.empty() || e.errorFlag) {
            Push(std::move(applied));
            AddCalculation(Joined(w.tokens, w.cut), DisplayNow());
            ForgetExpression();
            return Watched::Done;
        }
        w.operand = std::move(applied);
        return Watched::Nothing;
    }
    return Watched::Nothing;
}

} // namespace

// ---- Entries -------------------------------------------------------------------------------

std::string TapeLine(const TapeEntry& entry)
{
    std::string line = entry.inMacro ? std::string(MACRO_MARK) : std::string();
    if (entry.kind == TapeEntry::Mark) {
        line += MARK_OPEN;
        line += entry.expression;
        line += MARK_CLOSE;
    } else {
        line += entry.expression;
        line += EQUALS;
        line += entry.result;
    }
    return line;
}

bool ParseTapeLine(std::string_view line, TapeEntry& entry)
{
    if (!IsCleanUtf8(line))
        return false;
    TapeEntry parsed;
    if (line.starts_with(MACRO_MARK)) {
        parsed.inMacro = true;
        line.remove_prefix(MACRO_MARK.size());
    }
    if (line.starts_with(MARK_OPEN)) {
        if (!line.ends_with(MARK_CLOSE) || line.size() <= MARK_OPEN.size() + MARK_CLOSE.size())
            return false;
        parsed.kind = TapeEntry::Mark;
        parsed.expression = line.substr(MARK_OPEN.size(), line.size() - MARK_OPEN.size() - MARK_CLOSE.size());
    } else {
        std::size_t equals = line.rfind(EQUALS);
        if (equals == std::string_view::npos || equals == 0 || equals + EQUALS.size() == line.size())
            return false;
        parsed.expression = line.substr(0, equals);
        parsed.result = line.substr(equals + EQUALS.size());
    }
    entry = std::move(parsed);
    return true;
}

const TapeList& TapeEntries() { return Store().entries; }

void SetTapeEntries(TapeList entries)
{
    KeepNewest(entries);
    Store().entries = std::move(entries);
}

void ClearTape()
{
    Store().entries.clear();
    ForgetExpression();
}

TapeListeners& TapeListening()
{
    static TapeListeners listeners;
    return listeners;
}

// ---- The watcher -------------------------------------------------------------------------

void InstallTapeWatcher()
{
    Hooks().keyArriving = TapeKeyArriving;
    Hooks().keyHandled = TapeKeyHandled;
}

void TapeNotePlayback()
{
    Watcher& w = W();
    const EngineState& e = Engine();
    if (e.macroRunning && !w.inMacro) {
        w.inMacro = true;
        const MacroStore& macros = Macros();
        const Macro* macro = macros.current >= 0 && macros.current < MACRO_SLOTS ? macros.slots[macros.current].get() : nullptr;
        w.macroName = AnsiToUtf8(macro ? macro->name : "");
        AddMark("Macro \"" + w.macroName + "\" started", false);
    } else if (!e.macroRunning && w.inMacro) {
        w.inMacro = false;
        AddMark("Macro \"" + w.macroName + "\" ended", false);
    }
    if (!e.macroRunning && w.pending.empty())
        if (auto idle = TapeListening().idle)
            idle();
}

void TapeKeyArriving(std::uint8_t key)
{
    (void)key;
    TapeNotePlayback();
    const EngineState& e = Engine();
    W().pending.push_back(Before{Shown::Now(), e.errorFlag, e.recording, e.registerPending != 0 || e.fixPending != 0,
                                 e.inverse, e.lastPushedOp, e.openParens, e.displayMode});
}

void TapeKeyHandled(std::uint8_t key)
{
    Watcher& w = W();
    if (w.pending.empty())
        return;
    Before before = std::move(w.pending.back());
    w.pending.pop_back();
    Watched watched = Watch(key, before);
    // A math failure that ended an expression before its = is an entry of its own.
    if (watched != Watched::Done && !before.errorFlag && Engine().errorFlag) {
        if (watched == Watched::Nothing)
            PushOperand(before);
        AddCalculation(Joined(w.tokens, w.cut), std::string(ERROR_TEXT));
        ForgetExpression();
    }
    if (w.pending.empty())
        TapeNotePlayback();
}

void ResetTapeWatcher() { W() = Watcher{}; }

std::string DisplayTextToUtf8(std::string_view bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c == 0xF8) // the engine's degree mark is an OEM byte
            codepage::AppendUtf8(out, codepage::FromOem(c));
        else
            codepage::AppendUtf8(out, PrintableAnsi(c));
    }
    return out;
}
