// The dispatcher, the engine record and the operator-precedence evaluator.
#include "calc/engine/hooks.h"
#include "calc/engine/internal.h"

#include <cmath>

// ---- The engine record -------------------------------------------------------------------

EngineState& Engine()
{
    static EngineState state;
    return state;
}

void ResetEngine() { Engine() = EngineState{}; }

EngineHooks& Hooks()
{
    static EngineHooks hooks;
    return hooks;
}

namespace {

constexpr std::uint8_t OP_OPEN = '(';
constexpr std::uint8_t OP_CLOSE = ')';
constexpr std::uint8_t OP_REST = ' '; // pendingOp at rest after a closing parenthesis
constexpr std::uint8_t OP_POWER = KEY_POWER;

// The indicator has two digits; a 100th open parenthesis is refused so that the count shown,
// the 8-bit counter and the parenthesis levels always agree.
constexpr int MAX_OPEN_PARENS = 99;

bool IsDigit(KeyCode key) { return key >= '0' && key <= '9'; }

bool IsHexLetter(KeyCode key) { return key >= 'a' && key <= 'f'; }

// The keys that type a number, as the settle step and the mode filter see them.
bool IsEntryKey(KeyCode key, DisplayMode mode)
{
    return IsDigit(key) || key == '.' || (mode == MODE_HEX && IsHexLetter(key));
}

// Whether the engine has anything to do with a code at all; every other code is offered to
// the recorder and then leaves the engine untouched.
bool IsNamedKey(KeyCode key)
{
    return (key >= KEY_ENTER && key <= KEY_KONSTANT) || (key >= '(' && key <= '9' && key != ',') ||
           key == KEY_CLEAR_ALL || key == KEY_CLEAR || IsHexLetter(key) || key == KEY_FLIP_SIGN ||
           (key >= KEY_FIX && key <= KEY_MACRO_G);
}

ExpressionLevel& Top()
{
    EngineState& e = Engine();
    return e.levels[e.depth - 1];
}

// Applies a level's operator to its operand y and the incoming x, in place. Failures set
// errorFlag and leave y as it was (a failed library call leaves the 0 it returned).
void ApplyLevel(std::uint8_t op, Real& y, Real x)
{
    EngineState& e = Engine();
    Real result;
    switch (op) {
    case OP_POWER:
        y = CheckedPow(y, x);
        return;
    case OP_ROOT:
        if (x == 0) { // a root of order 0
            e.errorFlag = 1;
            return;
        }
        y = CheckedPow(y, 1 / x);
        return;
    case KEY_AND: y = Real(ToInt32(y) & ToInt32(x)); return;
    case KEY_OR: y = Real(ToInt32(y) | ToInt32(x)); return;
    case KEY_XOR: y = Real(ToInt32(y) ^ ToInt32(x)); return;
    case '*': result = y * x; break;
    case '+': result = y + x; break;
    case '-': result = y - x; break;
    case '/':
        if (x == 0) {
            e.errorFlag = 1;
            return;
        }
        result = y / x;
        break;
    default: return; // KEY_ENTER and the closing parenthesis pass x through
    }
    // An overflowing sum, product or quotient has no value to show: it is an error.
    if (!std::isfinite(result)) {
        e.errorFlag = 1;
        return;
    }
    y = result;
}

void OpenParenthesis()
{
    EngineState& e = Engine();
    e.inverse = 0;
    bool shareLevel = e.depth > 0 && Top().op == OP_OPEN;
    if (e.openParens >= MAX_OPEN_PARENS)
        return;
    if (!shareLevel && e.depth == EXPRESSION_LEVELS) {
        // A 49th level: the same answer as an operator at the limit.
        ShowError();
        return;
    }
    e.openParens += 1;
    DrawParenIndicator();
    if (shareLevel) {
        Top().operand += 1;
    } else {
        e.levels[e.depth] = {OP_OPEN, 1};
        e.depth += 1;
    }
    e.lastPushedOp = OP_OPEN;
}

void CloseParenthesis()
{
    EngineState& e = Engine();
    if (e.openParens == 0)
        return;
    e.inverse = 0;
    e.pendingOp = OP_CLOSE;
    Reduce(e.displayValue);
    // Normally the parenthesis level is on top now. After an error, or when the = of an
    // earlier expression cut the levels away, it is not, and no other level may be taken.
    if (e.depth > 0 && Top().op == OP_OPEN) {
        if (Top().operand == 1)
            e.depth -= 1;
        else
            Top().operand -= 1;
    }
    e.pendingOp = OP_REST;
    e.openParens -= 1;
    DrawParenIndicator();
    e.entryLength = 0;
    e.pointEntered = 0;
}

void Enter()
{
    EngineState& e = Engine();
    e.inverse = 0;
    e.dmsStep = 0;
    e.pendingOp = KEY_ENTER;
    ApplyBinaryOperator();
    e.keepExponentEntry = 1;
    if (e.recording || e.errorFlag || e.depth == 0)
        return;
    ShowValue(Top().operand);
    e.levels[0] = Top();
    e.depth = 1;
}

void ClearAll()
{
    EngineState& e = Engine();
    ClearIndicatorStrip();
    e.errorFlag = 0;
    e.entryLength = 0;
    e.pointEntered = 0;
    e.displayText[0] = '\0';
    e.exponentSign = 0;
    e.exponentEntry = 0;
    ResetExpression();
    e.dmsDisplay = 0;
    ShowValue(0);
    e.inverse = 0;
    e.displayValue = 0;
    e.keepExponentEntry = 0;
}

void Clear()
{
    EngineState& e = Engine();
    e.dmsDisplay = 0;
    ShowValue(0);
    e.inverse = 0;
    e.resultShown = 1;
    DrawMemoryIndicator();
}

void MessageKey()
{
    EngineState& e = Engine();
    if (e.recording) {
        if (auto begin = Hooks().beginMessageEntry)
            begin();
    } else if (!e.macroRunning) {
        SetMessageText("");
    }
}

void BinaryOperator(std::uint8_t op)
{
    Engine().pendingOp = op;
    ApplyBinaryOperator();
}

// The commands of the dispatcher itself; the rest belong to the functions.
void RunCommand(KeyCode key)
{
    EngineState& e = Engine();
    switch (key) {
    case KEY_ENTER: Enter(); return;
    case KEY_STORE:
    case KEY_RECALL:
        // The number starts afresh: a playback that began while one register digit was in
        // clears the prefix but not that digit.
        e.registerPending = key;
        e.registerDigitCount = 0;
        e.registerNumber = 0;
        return;
    case KEY_INPUT:
    case KEY_LOAD_CONVERSION:
    case KEY_SELECT_KONSTANT: return; // steps that only the macro player carries out
    case KEY_MESSAGE: MessageKey(); return;
    case KEY_BEEP: Beep(); return;
    case KEY_INVERSE: e.inverse = 1; return;
    case KEY_POWER: {
        std::uint8_t op = e.inverse ? OP_ROOT : OP_POWER;
        e.inverse = 0;
        BinaryOperator(op);
        return;
    }
    case '*':
    case '+':
    case '-':
    case '/':
        e.inverse = 0;
        BinaryOperator(key);
        return;
    case KEY_AND:
    case KEY_OR:
    case KEY_XOR: BinaryOperator(key); return;
    case '(': OpenParenthesis(); return;
    case ')': CloseParenthesis(); return;
    case KEY_CLEAR_ALL: ClearAll(); return;
    case KEY_CLEAR: Clear(); return;
    case KEY_TEST:
        // The dialog builds the operands of a step being recorded; outside recording there
        // is no step to complete.
        if (e.recording)
            if (auto build = Hooks().buildConditional)
                build();
        return;
    case KEY_FIX: e.fixPending = 1; return;
    case KEY_EXPONENT: StartExponent(); return;
    case KEY_FLIP_SIGN: FlipSign(); return;
    case KEY_MODE_BINARY: SetDisplayMode(MODE_BINARY); return;
    case KEY_MODE_OCTAL: SetDisplayMode(MODE_OCTAL); return;
    case KEY_MODE_DECIMAL: SetDisplayMode(MODE_DECIMAL); return;
    case KEY_MODE_HEX: SetDisplayMode(MODE_HEX); return;
    case KEY_MODE_ENGINEERING: SetDisplayMode(MODE_ENGINEERING); return;
    case KEY_MODE_SCIENTIFIC: SetDisplayMode(MODE_SCIENTIFIC); return;
    default: break;
    }
    if (key >= KEY_MACRO_A && key <= KEY_MACRO_G) {
        if (auto play = Hooks().playMacroKey)
            play(key);
        return;
    }
    RunFunctionKey(key);
}

// Ends a finished result before the next key acts; a key that types a number starts a new
// one here.
void Settle(KeyCode key)
{
    EngineState& e = Engine();
    if (!e.resultShown && !e.keepDmsDisplay)
        return;
    if (!e.keepDmsDisplay) {
        if (e.lastPushedOp == OP_CLOSE || e.lastPushedOp == KEY_ENTER)
            ResetExpression();
        e.resultShown = 0;
        // The number typed before the finished value ended with it: a key that leaves the
        // entry alone (an opening parenthesis, inv) must not let the next digit land inside
        // the finished value's text.
        e.entryLength = 0;
        e.pointEntered = 0;
        if (!e.keepExponentEntry)
            e.exponentEntry = 0;
        e.keepExponentEntry = 0;
        e.dmsDisplay = 0;
    }
    // A digit that a pending sto, rcl or fix takes is no number: the value must survive it.
    bool prefixPending = e.registerPending != 0 || e.fixPending;
    if (IsEntryKey(key, e.displayMode) && !prefixPending) {
        e.exponentEntry = 0;
        e.exponentSign = 0;
        ClearDisplay();
        ClearExponentStrip();
        e.displayValue = 0;
        e.entryLength = 0;
        e.pointEntered = 0;
        e.displayText[0] = '\0';
    }
}

// The mode filter of the digit keys: the key to hand to number entry, or 0 to ignore it.
KeyCode AcceptedEntryKey(KeyCode key, DisplayMode mode)
{
    switch (mode) {
    case MODE_BINARY: return key == '0' || key == '1' ? key : 0;
    case MODE_OCTAL: return key >= '0' && key <= '7' ? key : 0;
    case MODE_DECIMAL: return IsDigit(key) ? key : 0;
    case MODE_HEX:
        if (IsHexLetter(key))
            return KeyCode(key - 'a' + 'A');
        return IsDigit(key) ? key : 0;
    default: return IsDigit(key) || key == '.' ? key : 0;
    }
}

} // namespace

int OfferToRecorder(KeyCode key)
{
    auto record = Hooks().recordKey;
    return record ? record(key) : 1;
}

namespace {

void ActOnKey(KeyCode key)
{
    EngineState& e = Engine();
    bool prefixPending = e.registerPending != 0 || e.fixPending;
    if (!prefixPending)
        OfferToRecorder(key); // the recorder reports its own failures; the key is processed anyway
    if (!IsNamedKey(key))
        return;
    if (key == KEY_ENTER && e.lastPushedOp == KEY_ENTER)
        return; // a second = has nothing left to finish

    Settle(key);
    e.keepDmsDisplay = 0;

    if (e.registerPending == KEY_STORE || e.registerPending == KEY_RECALL) {
        if (IsDigit(key))
            CollectRegisterDigit(key - '0');
        return;
    }
    if (e.fixPending) {
        if (IsDigit(key)) {
            OfferToRecorder(key);
            e.fixDecimals = std::uint8_t(key - '0');
            ShowValue(e.displayValue);
            e.fixPending = 0;
            e.resultShown = 1;
        }
        return;
    }
    if (IsEntryKey(key, e.displayMode)) {
        if (KeyCode accepted = AcceptedEntryKey(key, e.displayMode))
            EnterDigit(accepted);
        return;
    }
    RunCommand(key);
}

} // namespace

void DispatchKey(KeyCode key)
{
    if (key == '[' || key == '{')
        key = '(';
    else if (key == ']' || key == '}')
        key = ')';
    const EngineHooks& hooks = Hooks();
    if (hooks.keyArriving)
        hooks.keyArriving(key);
    ActOnKey(key);
    if (auto handled = Hooks().keyHandled)
        handled(key);
}

// ---- Evaluator ---------------------------------------------------------------------------

bool Precedes(std::uint8_t top, std::uint8_t pending)
{
    if (top == OP_POWER && pending == OP_POWER)
        return true;
    bool binding = top == '*' || top == '/' || top == OP_POWER || top == KEY_AND || top == KEY_OR || top == KEY_XOR;
    return binding && pending != OP_POWER;
}

void Reduce(Real x)
{
    EngineState& e = Engine();
    if (e.depth >= EXPRESSION_LEVELS) {
        ShowError();
        return;
    }
    const std::uint8_t pending = e.pendingOp;
    bool reducesToParenthesis = pending == '+' || pending == '-' || pending == OP_CLOSE || pending == KEY_ENTER;
    while (e.depth > 0) {
        ExpressionLevel& top = Top();
        if (top.op == OP_OPEN && pending != OP_CLOSE)
            break;
        if (!reducesToParenthesis && !Precedes(top.op, pending))
            break;
        if (top.op == OP_OPEN)
            return; // the closing parenthesis met its level; the caller takes it
        if (!e.recording)
            ApplyLevel(top.op, top.operand, x);
        if (e.errorFlag) {
            ShowError();
            return;
        }
        if (!e.recording)
            ShowValue(top.operand); // every intermediate result is shown
        x = top.operand;
        e.depth -= 1;
    }
    e.levels[e.depth] = {pending, x};
    e.depth += 1;
    e.lastPushedOp = pending;
}

void ApplyBinaryOperator()
{
    EngineState& e = Engine();
    Reduce(e.displayValue);
    e.entryLength = 0;
    e.pointEntered = 0;
    e.resultShown = 1;
}

void ResetExpression()
{
    EngineState& e = Engine();
    e.openParens = 0;
    e.dmsStep = 0;
    e.entryLength = 0;
    e.depth = 0;
    e.lastPushedOp = 0;
    e.pointEntered = 0;
}
