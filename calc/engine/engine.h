// The calculator engine: key codes, display modes, the engine state and the operations that
// the window, the macro player and the konstants call.
//
// The engine is one state machine driven by one-byte key codes. All of its state lives in one
// global record, EngineState, reached through Engine(). It draws the display panel through the
// drawing-context interface of platform/gdi/gdi.h into the context held in DisplayContext(); with
// no context held it draws nothing. It calls out to the rest of the calculator through the
// hooks of calc/engine/hooks.h. Everything here runs on the message-loop thread.
#pragma once

#include "platform/gdi/gdi.h"

#include <cstdint>
#include <limits>

// ---- Key codes -------------------------------------------------------------------------
// Printable keys are their character code; commands are below 32 and from 127 up. The same
// values are the steps of a macro.

using KeyCode = std::uint8_t;

inline constexpr KeyCode KEY_ENTER = 1;
inline constexpr KeyCode KEY_STORE = 2;
inline constexpr KeyCode KEY_RECALL = 3;
inline constexpr KeyCode KEY_INPUT = 4;
inline constexpr KeyCode KEY_MESSAGE = 5;
inline constexpr KeyCode KEY_BEEP = 6;
inline constexpr KeyCode KEY_MEM_CLEAR = 7;
inline constexpr KeyCode KEY_MEM_RECALL = 8;
inline constexpr KeyCode KEY_MEM_ADD = 9;
inline constexpr KeyCode KEY_MEM_SUBTRACT = 10;
inline constexpr KeyCode KEY_MEM_SWAP = 11;
inline constexpr KeyCode KEY_INVERSE = 12;
inline constexpr KeyCode KEY_SQUARE = 13;
inline constexpr KeyCode KEY_SQUARE_ROOT = 14;
inline constexpr KeyCode KEY_POWER = 15;
inline constexpr KeyCode KEY_RECIPROCAL = 16;
inline constexpr KeyCode KEY_DEGREE = 17;
inline constexpr KeyCode KEY_PI = 18;
inline constexpr KeyCode KEY_SHIFT_LEFT = 19;
inline constexpr KeyCode KEY_SHIFT_RIGHT = 20;
inline constexpr KeyCode KEY_AND = 21;
inline constexpr KeyCode KEY_OR = 22;
inline constexpr KeyCode KEY_XOR = 23;
inline constexpr KeyCode KEY_NOT = 24;
inline constexpr KeyCode KEY_SIN = 25;
inline constexpr KeyCode KEY_COS = 26;
inline constexpr KeyCode KEY_TAN = 27;
inline constexpr KeyCode KEY_LOG = 28;
inline constexpr KeyCode KEY_LN = 29;
inline constexpr KeyCode KEY_RANDOM = 30;
inline constexpr KeyCode KEY_KONSTANT = 31;
inline constexpr KeyCode KEY_CLEAR_ALL = 65; // 'A'; the hexadecimal digit A arrives as 'a'
inline constexpr KeyCode KEY_CLEAR = 67;     // 'C'
inline constexpr KeyCode KEY_FLIP_SIGN = 110;
inline constexpr KeyCode KEY_FIX = 127;
inline constexpr KeyCode KEY_EXPONENT = 128;
inline constexpr KeyCode KEY_LOAD_CONVERSION = 129;
inline constexpr KeyCode KEY_SELECT_KONSTANT = 130;
inline constexpr KeyCode KEY_MODE_BINARY = 131;
inline constexpr KeyCode KEY_MODE_OCTAL = 132;
inline constexpr KeyCode KEY_MODE_DECIMAL = 133;
inline constexpr KeyCode KEY_MODE_HEX = 134;
inline constexpr KeyCode KEY_MODE_ENGINEERING = 135;
inline constexpr KeyCode KEY_MODE_SCIENTIFIC = 136;
inline constexpr KeyCode KEY_CONVERT = 137;
inline constexpr KeyCode KEY_TEST = 138;
inline constexpr KeyCode KEY_MACRO_A = 139;
inline constexpr KeyCode KEY_MACRO_B = 140;
inline constexpr KeyCode KEY_MACRO_C = 141;
inline constexpr KeyCode KEY_MACRO_D = 142;
inline constexpr KeyCode KEY_MACRO_E = 143;
inline constexpr KeyCode KEY_MACRO_F = 144;
inline constexpr KeyCode KEY_MACRO_G = 145;

// The operator code that power with inverse puts on the stack; it is never a key.
inline constexpr std::uint8_t OP_ROOT = 35; // '#'

// ---- Display modes ---------------------------------------------------------------------
// Exactly one bit is set at any time. The keypad uses the same bits as masks.

using DisplayMode = std::uint8_t;

inline constexpr DisplayMode MODE_BINARY = 0x01;
inline constexpr DisplayMode MODE_OCTAL = 0x02;
inline constexpr DisplayMode MODE_DECIMAL = 0x04;
inline constexpr DisplayMode MODE_HEX = 0x08;
inline constexpr DisplayMode MODE_ENGINEERING = 0x10;
inline constexpr DisplayMode MODE_SCIENTIFIC = 0x20;
inline constexpr DisplayMode MODE_INTEGER_MASK = 0x0F;
inline constexpr DisplayMode MODE_FLOATING_MASK = 0x30;
inline constexpr std::uint8_t KEYPAD_RECORDING_ONLY = 0x40;

// ---- Engine state ----------------------------------------------------------------------

// Every value is an 80-bit extended real.
using Real = long double;
static_assert(std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384,
              "the calculator computes in 80-bit x87 extended precision");

inline constexpr int EXPRESSION_LEVELS = 48;
inline constexpr int REGISTER_COUNT = 100;
inline constexpr int DISPLAY_TEXT_SIZE = 40; // including the terminating zero
// The degree mark of the degrees-minutes-seconds form in displayText: the OEM character set's
// degree sign (the panel's font shows the byte as one).
inline constexpr char DEGREE_MARK = '\xF8';

// One pending operation. A level whose op is 40 stands for one or more open parentheses and
// its operand counts them.
struct ExpressionLevel {
    std::uint8_t op = 0;
    Real operand = 0;
};

// The display area's rectangle in client coordinates, 16-bit as the window computes it. It
// converts from and to the platform's RECT so the window can assign it directly.
struct DisplayRect {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;

    DisplayRect& operator=(const RECT& r)
    {
        left = std::int16_t(r.left);
        top = std::int16_t(r.top);
        right = std::int16_t(r.right);
        bottom = std::int16_t(r.bottom);
        return *this;
    }
    operator RECT() const { return RECT{left, top, right, bottom}; }
};

struct EngineState {
    // Value and number entry.
    Real displayValue = 0;
    char displayText[DISPLAY_TEXT_SIZE] = "0.0000";
    std::int8_t entryLength = 0;
    std::uint8_t pointEntered = 0;
    std::uint8_t exponentEntry = 0;
    std::int8_t exponentSign = 0; // 0 none shown, 1 positive, -1 negative
    char exponentDigits[3] = "00";
    std::uint8_t keepExponentEntry = 0;
    std::uint8_t resultShown = 1;
    std::uint8_t inverse = 0;

    // Expression. Level n (1 to 48) is levels[n - 1]; the top level is levels[depth - 1].
    ExpressionLevel levels[EXPRESSION_LEVELS] = {};
    std::uint8_t depth = 0;
    std::uint8_t pendingOp = 0;
    std::uint8_t lastPushedOp = 0;
    std::uint8_t openParens = 0;

    // Settings and key prefixes.
    DisplayMode displayMode = MODE_SCIENTIFIC;
    std::uint8_t fixDecimals = 4;
    std::uint8_t fixPending = 0;
    std::uint8_t registerPending = 0; // 0, KEY_STORE or KEY_RECALL
    std::uint16_t registerDigitCount = 0;
    std::uint16_t registerNumber = 0;
    std::uint8_t dmsStep = 0;
    Real dmsValue = 0;
    std::uint8_t dmsDisplay = 0;
    std::uint8_t keepDmsDisplay = 0;
    std::uint8_t errorFlag = 0;

    // Memory and registers.
    Real memory = 0;
    std::uint8_t memoryIndicator = 0;
    Real registers[REGISTER_COUNT] = {};

    // Set by other subsystems, read by the engine.
    Real conversionFactor = 0;
    std::uint16_t selectedKonstant = 0;
    std::uint8_t recording = 0;
    std::uint8_t macroRunning = 0;
    std::uint8_t paintingEnabled = 1;
    std::uint8_t messageInput = 0;
    DisplayRect displayRect;
    std::int16_t charWidth = 0;  // tmMaxCharWidth of the system font
    std::int16_t charHeight = 0; // tmHeight of the system font

    // The random generator's seed: 1 at every start, changed only by KEY_RANDOM.
    std::uint32_t randomSeed = 1;
};

// The one engine record of the process.
EngineState& Engine();

// Restores every initial value of the record (registers and random seed included). The
// drawing context and the panel objects are left alone.
void ResetEngine();

// ---- Operations ------------------------------------------------------------------------

// The single entry point of every key: keypad, typed characters, View menu, macro steps.
// The caller holds the display context for the call. Re-entered by macro playback.
void DispatchKey(KeyCode key);

// Formats x in the current mode into displayText and the exponent fields, stores it as
// displayValue and paints it. Used by the engine and by the konstants.
void ShowValue(Real x);

// ShowValue(displayValue); the macro player calls it when it pauses or stops.
void RedisplayValue();

// Enters the error state and paints ERROR. displayText and displayValue are kept.
void ShowError();

// The display's split of x into a mantissa and a decimal exponent, x = mantissa × 10^exponent:
// the exponent is the decimal logarithm of x's binary exponent rounded down, so the mantissa
// lies between 0.5 and 10 in magnitude (8 is 0.8 × 10^1). The clipboard copy splits the same way.
struct NormalizedReal {
    Real mantissa;
    std::int16_t exponent;
};
NormalizedReal NormalizeMantissa(Real x);

// Switches the display mode (View menu codes arrive here through DispatchKey).
void SetDisplayMode(DisplayMode mode);

// The window's repaint of the panel frame and display, from the engine state.
void RepaintPanel();

// ---- Drawing -----------------------------------------------------------------------------

// The display drawing context. The window sets it before DispatchKey and clears it after;
// WM_PAINT sets the paint context around RepaintPanel. Null draws nothing.
HDC& DisplayContext();

// The drawing objects that the window creates at WM_CREATE and releases at WM_DESTROY. A
// member left null makes the engine use the stock object of that colour (a private pen for
// the dark grey, which has no stock object).
struct PanelObjects {
    HBRUSH blackBrush = nullptr;
    HBRUSH lightGreyBrush = nullptr;
    HPEN whitePen = nullptr;
    HPEN blackPen = nullptr;
    HPEN darkGreyPen = nullptr; // RGB(90, 90, 90)
};
PanelObjects& Panel();
