// The engine's own operations, shared by its source files and its tests. Nothing outside
// calc/engine and tests/engine includes this; the rest of the calculator uses engine.h.
//
// dispatch.cpp  the dispatcher and the evaluator
// entry.cpp     number entry
// format.cpp    ShowValue and friends
// functions.cpp functions, the math-failure hook, memory, registers, random numbers
// modes.cpp     display modes and the 16-bit integer word
// panel.cpp     the drawing of the display panel
#pragma once

#include "calc/engine/engine.h"

#include <cstdint>

// ---- Evaluator ---------------------------------------------------------------------------

// Applies pendingOp to displayValue through Reduce and ends the typed number.
void ApplyBinaryOperator();
// Reduces the stack with pendingOp as the incoming operator and pushes it (with x), unless a
// parenthesis stops it or an error ends it.
void Reduce(Real x);
// Whether the level operator top is reduced before the incoming operator pending is pushed
// (for the operators that do not simply reduce everything down to a parenthesis).
bool Precedes(std::uint8_t top, std::uint8_t pending);
void ResetExpression();
// Offers a key to the macro recorder; its result (0: no memory for the step) is the
// recorder's to report.
int OfferToRecorder(KeyCode key);

// ---- Number entry ------------------------------------------------------------------------

// key: '0'..'9', '.', or 'A'..'F' in hexadecimal mode; already filtered by the mode.
void EnterDigit(KeyCode key);
void StartExponent();
void FlipSign();
// The value that the typed text (and the exponent being typed) stands for.
Real ParseEntry();

// ---- Formatting --------------------------------------------------------------------------

// 10^k as the math library computes it.
Real PowerOfTen(int k);

// Scratch size of the formatter's printed text.
inline constexpr int FORMAT_TEXT_SIZE = 41;

// ---- Functions, memory, registers --------------------------------------------------------

// The kinds of a math library failure, as the library's error report names them.
enum MathErrorType : int {
    MATH_DOMAIN = 1,
    MATH_SING = 2,
    MATH_OVERFLOW = 3,
    MATH_UNDERFLOW = 4,
    MATH_TLOSS = 5,
    MATH_PLOSS = 6,
};

// The library's report of one failed call.
struct MathErrorReport {
    int type;         // MathErrorType; the hook sets it to 0
    const char* name; // the failed function
    Real arg1;
    Real arg2;
    Real retval; // what the function returns; the hook sets it to 0
};

// Takes a math failure over: sets errorFlag and makes the failed function return 0. Returns
// non-zero (handled), so nothing is printed.
int MathErrorHook(MathErrorReport& report);

// Calls the math library functions the engine uses and turns their failures (domain error,
// pole, overflow, underflow, a result that is not a finite number) into a MathErrorHook call.
// A tiny result that the format holds is no failure.
Real CheckedSqrt(Real x);
Real CheckedSquare(Real x);
Real CheckedReciprocal(Real x);
Real CheckedSin(Real radians);
Real CheckedCos(Real radians);
Real CheckedTan(Real radians);
Real CheckedAsin(Real x);
Real CheckedAcos(Real x);
Real CheckedAtan(Real x);
Real CheckedLog10(Real x);
Real CheckedLn(Real x);
Real CheckedExp10(Real x);
Real CheckedExp(Real x);
Real CheckedPow(Real y, Real x);
Real CheckedFmod(Real y, Real x);

// Runs the command of a key that acts on the value or the stores (functions, bit operations
// without second operand, pi, random, degree, konstant, conversion, memory, registers).
// Returns false when the key is none of these.
bool RunFunctionKey(KeyCode key);
void FinishFunction();
void CollectRegisterDigit(int digit);
// The generator: the next 15-bit number (advances Engine().randomSeed).
int NextRandom();

// ---- Display modes and the integer word --------------------------------------------------

inline bool IsIntegerMode(DisplayMode mode) { return (mode & MODE_INTEGER_MASK) != 0; }
int ModeBase(DisplayMode mode); // 2, 8, 10, 16; 10 for the floating modes

// x truncated toward zero, its low 32 bits as a signed integer (NaN gives 0). The same bits
// as a 64-bit truncation where one exists, and for larger values the true low bits.
std::int32_t ToInt32(Real x);

// Enough for sixteen binary digits and the terminator.
inline constexpr int INTEGER_TEXT_SIZE = 17;
// The low 16 bits of x's truncation as an unsigned number in the base, no leading zeros.
void IntegerText(Real x, int base, char (&out)[INTEGER_TEXT_SIZE]);
// Typed digits read in the base; patterns of 32768 and up fold to their negative values.
Real ParseInteger(const char* text, int base);

// ---- Panel drawing -----------------------------------------------------------------------
// Each draws into DisplayContext() (nothing when it is null). The text operations draw only
// while paintingEnabled is set, unless forced (the window's repaint).

void ClearDisplay();
void ClearExponentStrip();
void ClearIndicatorStrip();
void DrawValueText(bool entryPosition, bool force = false);
void DrawExponent(bool force = false);
void DrawParenIndicator();
void DrawMemoryIndicator();
void DrawError();
void SetMessageText(const char* text);
void Beep();
