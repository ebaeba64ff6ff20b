// Functions of the value, math failures, memory, registers and random numbers.
#include "calc/engine/hooks.h"
#include "calc/engine/internal.h"

#include <cerrno>
#include <cfenv>
#include <cmath>

namespace {

constexpr Real DEGREE_FACTOR = 0.017453292L; // degrees to radians, as the keypad always had it
constexpr Real PI = 3.141592653589L;
constexpr Real FULL_CIRCLE = 360;
constexpr Real MINUTES = 60;
constexpr Real SECONDS = 3600;

// One library call with its failure detection. The library reports through errno and the
// floating-point exception flags; an input that is already not a number passes through
// silently, so a result that is not finite counts as a failure too. A result too small for
// the format raises the underflow flag (a range error in errno that is no overflow says the
// same): it is a failure like the others, or a smaller number would pass for a valid 0 where
// a larger one shows ERROR.
template <typename Call>
Real Checked(const char* name, Real arg1, Real arg2, Call call)
{
    errno = 0;
    std::feclearexcept(FE_ALL_EXCEPT);
    Real result = call();
    int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
    int type = 0;
    if (errno == EDOM || (raised & FE_INVALID) || std::isnan(result))
        type = MATH_DOMAIN;
    else if (raised & FE_DIVBYZERO)
        type = MATH_SING;
    else if ((raised & FE_OVERFLOW) || std::isinf(result))
        type = MATH_OVERFLOW;
    else if ((raised & FE_UNDERFLOW) || errno == ERANGE)
        type = MATH_UNDERFLOW;
    if (type == 0)
        return result;
    MathErrorReport report{type, name, arg1, arg2, result};
    MathErrorHook(report);
    return report.retval;
}

void UnaryFunction(KeyCode key)
{
    EngineState& e = Engine();
    if (!e.recording) {
        Real x = e.displayValue;
        bool inv = e.inverse;
        switch (key) {
        case KEY_SQUARE: x = inv ? CheckedSqrt(x) : CheckedSquare(x); break;
        case KEY_SQUARE_ROOT: x = inv ? CheckedSquare(x) : CheckedSqrt(x); break;
        case KEY_RECIPROCAL:
            if (x == 0)
                e.errorFlag = 1;
            else
                x = CheckedReciprocal(x);
            break;
        case KEY_SIN: x = inv ? CheckedAsin(x) / DEGREE_FACTOR : CheckedSin(x * DEGREE_FACTOR); break;
        case KEY_COS: x = inv ? CheckedAcos(x) / DEGREE_FACTOR : CheckedCos(x * DEGREE_FACTOR); break;
        case KEY_TAN: x = inv ? CheckedAtan(x) / DEGREE_FACTOR : CheckedTan(x * DEGREE_FACTOR); break;
        case KEY_LOG: x = inv ? CheckedExp10(x) : CheckedLog10(x); break;
        case KEY_LN: x = inv ? CheckedExp(x) : CheckedLn(x); break;
        default: break;
        }
        e.displayValue = x;
    }
    FinishFunction();
}

void Shift(KeyCode key)
{
    EngineState& e = Engine();
    std::int32_t v = ToInt32(e.displayValue);
    if (!e.recording) {
        if (key == KEY_SHIFT_LEFT)
            v = std::int32_t(std::uint32_t(v) << 1);
        else
            v >>= 1; // arithmetic: the sign bit is copied
    }
    ShowValue(Real(v));
    e.resultShown = 1;
}

void Not()
{
    EngineState& e = Engine();
    e.resultShown = 1;
    if (!e.recording && IsIntegerMode(e.displayMode))
        ShowValue(Real(~ToInt32(e.displayValue)));
}

void Pi()
{
    EngineState& e = Engine();
    e.dmsDisplay = 0;
    ShowValue(PI);
    e.inverse = 0;
    e.resultShown = 1;
}

void Random()
{
    EngineState& e = Engine();
    if (!e.recording) {
        int r = NextRandom();
        int scaled = (r * 32767) / 32768; // 0 to 32766
        ShowValue(Real(scaled) / 32766);
    }
    e.resultShown = 1;
}

void Degree()
{
    EngineState& e = Engine();
    if (e.inverse) {
        e.dmsStep = 0;
        e.dmsDisplay = !e.dmsDisplay;
        ShowValue(e.displayValue);
        e.keepDmsDisplay = 1; // survives the settle step of the next key
        e.inverse = 0;
        return;
    }
    Real x = e.displayValue;
    if (e.dmsStep == 0) {
        e.dmsStep = 1;
        e.dmsValue = CheckedFmod(x, FULL_CIRCLE);
    } else {
        e.dmsStep += 1;
        if (e.dmsStep == 2) {
            e.dmsValue += x / MINUTES;
        } else {
            e.dmsValue += x / SECONDS;
            e.dmsStep = 0;
        }
    }
    if (e.errorFlag && !std::isfinite(x))
        ShowError();
    else
        ShowValue(e.dmsValue);
    e.resultShown = 1;
    e.inverse = 0;
}

void Konstant()
{
    EngineState& e = Engine();
    e.dmsDisplay = 0;
    if (auto show = Hooks().showCurrentKonstant)
        show();
    e.inverse = 0;
    e.resultShown = 1;
}

void Convert()
{
    EngineState& e = Engine();
    e.dmsDisplay = 0;
    Real factor = e.conversionFactor;
    if (e.inverse) {
        // The reciprocal of no factor at all is an error, not an infinity on the display.
        if (factor == 0 || !std::isfinite(1 / factor))
            ShowError();
        else
            ShowValue(1 / factor);
    } else {
        ShowValue(factor);
    }
    e.inverse = 0;
    e.resultShown = 1;
}

// m+ and m-: a sum that overflows leaves the memory as it was and enters the error state.
void AddToMemory(Real x)
{
    EngineState& e = Engine();
    Real sum = e.memory + x;
    if (std::isfinite(sum))
        e.memory = sum;
    else
        e.errorFlag = 1;
    if (e.errorFlag)
        ShowError();
    else
        DrawMemoryIndicator();
}

void MemoryKey(KeyCode key)
{
    EngineState& e = Engine();
    e.resultShown = 1;
    switch (key) {
    case KEY_MEM_CLEAR:
        e.memoryIndicator = 0;
        if (!e.recording) {
            e.memory = 0;
            DrawMemoryIndicator();
        }
        return;
    case KEY_MEM_RECALL:
        if (!e.recording)
            ShowValue(e.memory);
        return;
    case KEY_MEM_ADD:
    case KEY_MEM_SUBTRACT:
        e.memoryIndicator = 1;
        if (!e.recording)
            AddToMemory(key == KEY_MEM_ADD ? e.displayValue : -e.displayValue);
        return;
    case KEY_MEM_SWAP:
        e.memoryIndicator = 1;
        if (!e.recording) {
            Real t = e.displayValue;
            ShowValue(e.memory);
            e.memory = t;
            DrawMemoryIndicator();
        }
        return;
    default: return;
    }
}

} // namespace

int MathErrorHook(MathErrorReport& report)
{
    Engine().errorFlag = 1;
    report.type = 0;
    report.retval = 0;
    return 1;
}

Real CheckedSqrt(Real x) { return Checked("sqrt", x, 0, [=] { return std::sqrt(x); }); }
Real CheckedSquare(Real x) { return Checked("square", x, 0, [=] { return x * x; }); }
Real CheckedReciprocal(Real x) { return Checked("reciprocal", x, 0, [=] { return 1 / x; }); }
Real CheckedSin(Real r) { return Checked("sin", r, 0, [=] { return std::sin(r); }); }
Real CheckedCos(Real r) { return Checked("cos", r, 0, [=] { return std::cos(r); }); }
Real CheckedTan(Real r) { return Checked("tan", r, 0, [=] { return std::tan(r); }); }
Real CheckedAsin(Real x) { return Checked("asin", x, 0, [=] { return std::asin(x); }); }
Real CheckedAcos(Real x) { return Checked("acos", x, 0, [=] { return std::acos(x); }); }
Real CheckedAtan(Real x) { return Checked("atan", x, 0, [=] { return std::atan(x); }); }
Real CheckedLog10(Real x) { return Checked("log10", x, 0, [=] { return std::log10(x); }); }
Real CheckedLn(Real x) { return Checked("log", x, 0, [=] { return std::log(x); }); }
Real CheckedExp10(Real x) { return Checked("pow10", x, 0, [=] { return std::pow(10.0L, x); }); }
Real CheckedExp(Real x) { return Checked("exp", x, 0, [=] { return std::exp(x); }); }
Real CheckedPow(Real y, Real x) { return Checked("pow", y, x, [=] { return std::pow(y, x); }); }
Real CheckedFmod(Real y, Real x) { return Checked("fmod", y, x, [=] { return std::fmod(y, x); }); }

void FinishFunction()
{
    EngineState& e = Engine();
    if (e.errorFlag) {
        ShowError();
        return;
    }
    e.dmsDisplay = 0;
    ShowValue(e.displayValue);
    e.inverse = 0;
    e.resultShown = 1;
    e.keepExponentEntry = 1;
}

int NextRandom()
{
    EngineState& e = Engine();
    e.randomSeed = e.randomSeed * 22695477u + 1u;
    return int((e.randomSeed >> 16) & 0x7FFF);
}

void CollectRegisterDigit(int digit)
{
    EngineState& e = Engine();
    e.registerNumber = std::uint16_t(e.registerNumber * 10 + digit);
    e.registerDigitCount += 1;
    OfferToRecorder(KeyCode('0' + digit));
    if (e.registerDigitCount < 2)
        return;
    int n = e.registerNumber;
    e.registerNumber = 0;
    e.registerDigitCount = 0;
    if (e.registerPending == KEY_STORE) {
        e.registers[n] = e.displayValue;
    } else {
        // ShowValue makes it the value; a register that holds no number (a damaged
        // configuration file) shows ERROR and leaves the value as it was.
        ShowValue(e.registers[n]);
    }
    e.resultShown = 1;
    e.registerPending = 0;
}

bool RunFunctionKey(KeyCode key)
{
    switch (key) {
    case KEY_SQUARE:
    case KEY_SQUARE_ROOT:
    case KEY_RECIPROCAL:
    case KEY_SIN:
    case KEY_COS:
    case KEY_TAN:
    case KEY_LOG:
    case KEY_LN: UnaryFunction(key); return true;
    case KEY_SHIFT_LEFT:
    case KEY_SHIFT_RIGHT: Shift(key); return true;
    case KEY_NOT: Not(); return true;
    case KEY_PI: Pi(); return true;
    case KEY_RANDOM: Random(); return true;
    case KEY_DEGREE: Degree(); return true;
    case KEY_KONSTANT: Konstant(); return true;
    case KEY_CONVERT: Convert(); return true;
    case KEY_MEM_CLEAR:
    case KEY_MEM_RECALL:
    case KEY_MEM_ADD:
    case KEY_MEM_SUBTRACT:
    case KEY_MEM_SWAP: MemoryKey(key); return true;
    default: return false;
    }
}
