// Functions with their inverses, math failures, bit operations, pi, random numbers, the
// degree key, konstant and conversion keys, memory and registers.
#include "engine_fixture.h"

#include <cmath>
#include <limits>

namespace {

// Drives the engine with strings of keys and reads back its state, so one table row stands for a
// whole calculation. The parameterized tests press one row each and compare the text, the value
// register or the error flag, and the PrintTo overloads make a failing row report its keys. The
// single tests also write engine fields directly, for states that a few keys cannot set up, such
// as a huge value, a NaN in a register or the recording flag. Where a check must see new drawing
// alone, the record in dc is emptied first.
struct Function {
    const char* keys;
    const char* text;
};

void PrintTo(const Function& f, std::ostream* os) { *os << '"' << f.keys << '"'; }

class Computes : public EngineTest, public ::testing::WithParamInterface<Function> {};

// The inverse flag is checked after each row because inv is a prefix that the following function
// has to use up. Left set, it would also turn the next function into its inverse.
TEST_P(Computes, ShowsTheResult)
{
    Press(GetParam().keys);
    EXPECT_EQ(Text(), GetParam().text);
    EXPECT_EQ(Engine().errorFlag, 0);
    EXPECT_EQ(Engine().inverse, 0);
}

// The deg rows show two rules. A value is reduced by full turns, so 400 becomes 40, and successive
// entries add up as degrees, minutes and seconds: 30 + 15/60 + 10/3600 = 30.2528. In "16 inv m+
// sqr" the flag passes over m+ and reaches sqr, which then takes the root of 16.
const Function functions[] = {
    {"2 sqr", "4.0000"},
    {"16 inv sqr", "4.0000"},
    {"16 sqrt", "4.0000"},
    {"3 inv sqrt", "9.0000"},
    {"4 1/x", "0.2500"},
    {"4 inv 1/x", "0.2500"}, // no inverse variant; the flag is used up all the same
    {"30 sin", "0.5000"},
    {"60 cos", "0.5000"},
    {"45 tan", "1.0000"},
    {".5 inv sin", "30.0000"},
    {".5 inv cos", "60.0000"},
    {"1 inv tan", "45.0000"},
    {"1000 log", "3.0000"},
    {"2 inv log", "100.0000"},
    {"1 ln", "0.0000"},
    {"1 inv ln", "2.7183"},
    {"pi", "3.1416"},
    {"inv pi", "3.1416"},
    {"400 deg", "40.0000"},
    {"400 +- deg", "-40.0000"}, // the remainder keeps the sign
    {"30 deg 15 deg 10 deg", "30.2528"},
    {"16 inv m+ sqr", "4.0000"}, // memory keys leave the inverse flag alone
    {"5 <<", "10.0000"},
};

INSTANTIATE_TEST_SUITE_P(Functions, Computes, ::testing::ValuesIn(functions));

struct Failure {
    const char* keys;
};

void PrintTo(const Failure& f, std::ostream* os) { *os << '"' << f.keys << '"'; }

class Fails : public EngineTest, public ::testing::WithParamInterface<Failure> {};

// A failed function yields 0 and shows ERROR until AC.
TEST_P(Fails, YieldsZeroAndError)
{
    Press(GetParam().keys);
    EXPECT_EQ(Engine().errorFlag, 1);
    EXPECT_EQ(Engine().displayValue, 0);
    EXPECT_NE(dc.Find("ERROR"), nullptr);
    Press("AC");
    EXPECT_EQ(Engine().errorFlag, 0);
}

// The rows mix arguments outside a function's domain, such as the root of -1 or the arc sine of 2,
// with results beyond the long double range: 100000 inv log would be 1e100000.
const Failure failures[] = {
    {"0 log"}, {"0 ln"}, {"1 +- sqrt"}, {"1 +- inv sqr"}, {"2 inv sin"}, {"2 +- inv cos"},
    {"1 +- log"}, {"100000 inv ln"}, {"100000 inv log"},
};

INSTANTIATE_TEST_SUITE_P(Functions, Fails, ::testing::ValuesIn(failures));

TEST_F(EngineTest, SquareThatOverflowsFails)
{
    // The value is written directly because a typed exponent has two digits. Its square, 1e6000,
    // is beyond the long double maximum of about 1.19e4932.
    Engine().displayValue = 1e3000L;
    Press("sqr");
    EXPECT_EQ(Engine().errorFlag, 1);
    EXPECT_EQ(Engine().displayValue, 0);
}

TEST_F(EngineTest, ReciprocalOfZeroKeepsTheValue)
{
    Press("0 1/x");
    EXPECT_EQ(Engine().errorFlag, 1);
    EXPECT_EQ(Engine().displayValue, 0);
    // AC removes the first failure, so the flag checked at the end can come from the second
    // reciprocal alone.
    Press("AC 5");
    Engine().displayValue = 1e-4940L; // its reciprocal overflows
    Press("1/x");
    EXPECT_EQ(Engine().errorFlag, 1);
}

// A result too small for the format is a math failure: ERROR, and the value register and
// the stack as the overflow of the same operation leaves them.
struct Underflow {
    const char* keys;
    const char* overflowKeys;
};

void PrintTo(const Underflow& u, std::ostream* os) { *os << '"' << u.keys << '"'; }

class Underflows : public EngineTest, public ::testing::WithParamInterface<Underflow> {};

TEST_P(Underflows, FailsAsTheOverflowDoes)
{
    Press(GetParam().overflowKeys);
    ASSERT_EQ(Engine().errorFlag, 1);
    // This has to be a copy: Engine() gives access to the one live state, which the second run
    // overwrites.
    const EngineState overflow = Engine();

    SetUp();
    // Without this, the ERROR drawn by the overflow run would satisfy the search after the
    // underflow run.
    dc.Clear();
    Press(GetParam().keys);
    const EngineState& e = Engine();
    EXPECT_EQ(e.errorFlag, 1);
    EXPECT_NE(dc.Find("ERROR"), nullptr);
    EXPECT_EQ(e.displayValue, overflow.displayValue);
    // The depths must agree before the loop, which uses one depth to index the levels of both
    // states.
    ASSERT_EQ(e.depth, overflow.depth);
    for (int i = 0; i < e.depth; ++i)
        EXPECT_EQ(e.levels[i].operand, overflow.levels[i].operand) << "level " << i;
}

// Each row pairs an underflow with an overflow of the same operation. For example, 9 to the power
// -7033 is about 1e-6711, below the smallest long double, while 1e-10 to the same power is
// 1e70330. The last pair has a sum waiting under the power, so the treatment of a pending operand
// is compared too.
const Underflow underflows[] = {
    {"100000 +- inv ln", "100000 inv ln"},
    {"5053 +- inv log", "5053 inv log"},
    {"9 ^ 7033 +- =", "1 EE 10 +- ^ 7033 +- ="},
    {".7 inv ^ 7 EE 10 +- =", "7 inv ^ 7 EE 10 +- ="},
    {"2 + 9 ^ 7033 +- =", "2 + 1 EE 10 +- ^ 7033 +- ="},
};

INSTANTIATE_TEST_SUITE_P(Functions, Underflows, ::testing::ValuesIn(underflows));

// A tiny result that the format holds is no library failure: the value register keeps it.
// Below 1e-99 the two-digit exponent cannot show it, and the display says ERROR.
struct Tiny {
    const char* keys;
    long double value;
    bool shownAsError;
};

void PrintTo(const Tiny& t, std::ostream* os) { *os << '"' << t.keys << '"'; }

class TinyResults : public EngineTest, public ::testing::WithParamInterface<Tiny> {};

TEST_P(TinyResults, KeepTheirValue)
{
    Press(GetParam().keys);
    // The check is relative, and the division is done in long double before the cast. Cast first,
    // a value such as 1e-4900 would become 0 as a double, and an absolute tolerance would accept 0
    // as well.
    EXPECT_NEAR(double(Engine().displayValue / GetParam().value), 1.0, 1e-12);
    EXPECT_EQ(Engine().errorFlag, GetParam().shownAsError ? 1 : 0);
    EXPECT_EQ(dc.Find("ERROR") != nullptr, GetParam().shownAsError);
}

// 1e-99 is the last power of ten that the display can show, and 1e-150 is held but shown as ERROR.
// The row with 11355 lands just above the smallest normal long double, about 3.36e-4932.
const Tiny tinyResults[] = {
    {"99 +- inv log", 1e-99L, false},
    {"2 ^ 300 +- =", 4.909093465297727e-91L, false},
    {"150 +- inv log", 1e-150L, true},
    {"11355 +- inv ln", 3.856186133168893e-4932L, true},
    {"4900 +- inv log", 1e-4900L, true},
};

INSTANTIATE_TEST_SUITE_P(Functions, TinyResults, ::testing::ValuesIn(tinyResults));

TEST_F(EngineTest, MathErrorHookTakesTheFailureOver)
{
    // The report goes in with an overflow type and an infinite result. The hook changes it in
    // place, so that both come back as 0 and the infinity does not reach the calculation.
    MathErrorReport report{MATH_OVERFLOW, "exp", 100000, 0, HUGE_VALL};
    EXPECT_NE(MathErrorHook(report), 0);
    EXPECT_EQ(report.type, 0);
    EXPECT_EQ(report.retval, 0);
    EXPECT_EQ(Engine().errorFlag, 1);
}

TEST_F(EngineTest, FunctionOfNotANumberFails)
{
    // The function is called directly because no digit keys type a NaN. The library sine hands a
    // NaN through without reporting a domain error, so a check that relied on the library's report
    // would miss it.
    EXPECT_EQ(CheckedSin(std::numeric_limits<long double>::quiet_NaN()), 0);
    EXPECT_EQ(Engine().errorFlag, 1);
}

TEST_F(EngineTest, FunctionsWhileRecordingKeepTheValue)
{
    Engine().recording = 1;
    Press("4 sqrt");
    EXPECT_EQ(Engine().displayValue, 4);
    // The text has changed from the typed "4." to the result form although nothing was calculated.
    EXPECT_EQ(Text(), "4.0000");
    Press("inv deg");
    Press("5 inv sin rnd");
    EXPECT_EQ(Engine().displayValue, 5);
    // A seed still at 1 shows that rnd pressed while recording takes no number from the random
    // sequence.
    EXPECT_EQ(Engine().randomSeed, 1u);
}

struct Bits {
    const char* keys;
    long double value;
};

void PrintTo(const Bits& b, std::ostream* os) { *os << '"' << b.keys << '"'; }

class BitOperation : public EngineTest, public ::testing::WithParamInterface<Bits> {};

TEST_P(BitOperation, LeavesTheValue)
{
    Press(GetParam().keys);
    EXPECT_EQ(Engine().displayValue, GetParam().value);
}

// Shifts work on the truncated value as a signed 32-bit integer. -5 >> 1 rounds down to -3, while
// -2.9 is first cut to -2 and then gives -1. 2147483647 << 1 has the pattern FFFFFFFE, which reads
// as -2, and 4294967296 has no bits set in its low 32.
const Bits bits[] = {
    {"5 <<", 10},
    {"5 +- >>", -3}, // arithmetic shift of the truncated value
    {"2.9 <<", 4},
    {"2.9 +- >>", -1},
    {"2147483647 <<", -2}, // the top bit is lost
    {"4294967296 <<", 0},
    {"hex 8000 >>", -16384},
    {"dec 5 not", -6},
    {"dec 0 not", -1},
    {"5 not", 5}, // nothing in the floating modes
};

INSTANTIATE_TEST_SUITE_P(Bits, BitOperation, ::testing::ValuesIn(bits));

TEST_F(EngineTest, NegativeShiftShowsItsPatternInDecimal)
{
    Press("dec 5 +- >>");
    // The value is -3, and decimal mode shows its 16-bit pattern without a sign: 65536 - 3 =
    // 65533.
    EXPECT_EQ(Text(), "65533");
}

TEST_F(EngineTest, RandomSequenceIsTheSameAfterEveryStart)
{
    const char* expected[] = {"0.0105", "0.0039", "0.3351"};
    for (int round = 0; round < 2; ++round) {
        ResetEngine();
        for (const char* e : expected) {
            Press("rnd");
            EXPECT_EQ(Text(), e);
        }
    }
    // The texts above round to four decimals, so the sequence is checked again as exact fractions.
    // The divisor is 32766 because that is the largest scaled number, which makes 1 reachable.
    ResetEngine();
    Press("rnd");
    EXPECT_EQ(Engine().displayValue, 345.0L / 32766);
    Press("rnd");
    EXPECT_EQ(Engine().displayValue, 129.0L / 32766);
    Press("rnd");
    EXPECT_EQ(Engine().displayValue, 10981.0L / 32766);
}

TEST_F(EngineTest, RandomValuesStayWithinZeroAndOne)
{
    bool sawZero = false, sawOne = false;
    for (int i = 0; i < 70000; ++i) {
        int r = NextRandom();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
        // For r from 1 up this gives r - 1, so 0 and 1 both map to 0 and 32767 maps to 32766. The
        // largest product, 32767 * 32767, still fits a 32-bit int.
        int scaled = (r * 32767) / 32768;
        sawZero |= scaled == 0;
        sawOne |= scaled == 32766;
    }
    EXPECT_TRUE(sawZero);
    EXPECT_TRUE(sawOne);
}

TEST_F(EngineTest, PiIsTheKeypadsConstant)
{
    Press("pi");
    // The comparison is exact, so replacing the twelve-decimal constant with a more precise pi
    // breaks this test.
    EXPECT_EQ(Engine().displayValue, 3.141592653589L);
}

TEST_F(EngineTest, DegreeToggleSurvivesTheNextKeyOnly)
{
    Press("30.25 inv deg");
    EXPECT_EQ(Text(), std::string("30") + DEGREE_MARK + "15'0\"");
    EXPECT_EQ(Engine().displayValue, 30.25L);
    Press("inv deg");
    EXPECT_EQ(Text(), "30.2500");
    // The + leaves the degree form switched on, and the digit after it switches it off.
    Press("inv deg +");
    EXPECT_EQ(Engine().dmsDisplay, 1);
    Press("1");
    EXPECT_EQ(Engine().dmsDisplay, 0);
}

TEST_F(EngineTest, EnterEndsADegreeEntry)
{
    Press("30 deg =");
    EXPECT_EQ(Engine().dmsStep, 0);
    Press("15 deg");
    // Had = not ended the entry, the 15 would count as minutes and give 30.25.
    EXPECT_EQ(Engine().dmsValue, 15);
}

TEST_F(EngineTest, ConversionFactorAndItsReciprocal)
{
    Engine().conversionFactor = 2.54L;
    Press("cnv");
    EXPECT_EQ(Text(), "2.5400");
    Press("inv cnv");
    EXPECT_EQ(Text(), "0.3937");
    EXPECT_EQ(Engine().inverse, 0);
    // Showing a factor of 0 is allowed, but its reciprocal is a division by zero.
    Engine().conversionFactor = 0;
    Press("cnv");
    EXPECT_EQ(Engine().errorFlag, 0);
    Press("inv cnv");
    EXPECT_EQ(Engine().errorFlag, 1);
}

TEST_F(EngineTest, KonstantKeyAsksForTheSelectedKonstant)
{
    // The key gets its number through this hook, which has to show the value itself.
    Hooks().showCurrentKonstant = [] { ShowValue(Engine().selectedKonstant == 'c' ? 299792458.0L : 0); };
    Engine().selectedKonstant = 'c';
    Press("2 inv deg inv k");
    EXPECT_EQ(Text(), "299792458.0000");
    EXPECT_EQ(Engine().inverse, 0);
    EXPECT_EQ(Engine().resultShown, 1);
}

TEST_F(EngineTest, MemoryKeys)
{
    Press("5 m+ 3 m+ mr");
    EXPECT_EQ(Engine().memory, 8);
    EXPECT_EQ(Text(), "8.0000");
    Press("2 m- mr");
    EXPECT_EQ(Engine().memory, 6);
    // mx exchanges the two values: memory takes the 1 and the display takes the 6.
    Press("1 mx");
    EXPECT_EQ(Engine().memory, 1);
    EXPECT_EQ(Engine().displayValue, 6);
    Press("mc");
    EXPECT_EQ(Engine().memory, 0);
    EXPECT_EQ(Engine().memoryIndicator, 0);
}

TEST_F(EngineTest, MemoryIndicatorTellsUseNotValue)
{
    // An indicator derived from memory being nonzero would fail here.
    Press("0 m+");
    EXPECT_EQ(Engine().memoryIndicator, 1);
    EXPECT_EQ(Engine().memory, 0);
}

TEST_F(EngineTest, MemoryAddInTheErrorStateChangesMemoryAndShowsError)
{
    Press("5 / 0 = 2");
    // The error has already been drawn, so the record is emptied to prove that m+ draws it again.
    // The 2 typed during the error still reached the value register, and that is what m+ adds.
    dc.Clear();
    Press("m+");
    EXPECT_EQ(Engine().memory, 2);
    EXPECT_NE(dc.Find("ERROR"), nullptr);
}

TEST_F(EngineTest, OverflowingMemoryIsAnErrorAndKeepsTheMemory)
{
    // The sum, 2e4932, exceeds the long double maximum, so it must be rejected before memory is
    // written.
    Engine().memory = 1e4932L;
    Engine().displayValue = 1e4932L;
    Press("m+");
    EXPECT_EQ(Engine().errorFlag, 1);
    EXPECT_EQ(Engine().memory, 1e4932L);
}

TEST_F(EngineTest, MemoryWhileRecordingOnlyMovesTheIndicator)
{
    Engine().recording = 1;
    Press("5 m+");
    EXPECT_EQ(Engine().memory, 0);
    EXPECT_EQ(Engine().memoryIndicator, 1);
}

TEST_F(EngineTest, StoreAndRecallRegisters)
{
    Press("42 sto 4 2");
    EXPECT_EQ(Engine().registers[42], 42);
    EXPECT_EQ(Engine().registerPending, 0);
    EXPECT_EQ(Text(), "42.");
    Press("AC rcl 4 2");
    EXPECT_EQ(Engine().displayValue, 42);
    EXPECT_EQ(Text(), "42.0000");
    // Registers 00 and 99 are the ends of the range. After the second digit the store is complete,
    // so the 9 that follows starts a new number.
    Press("7 sto 0 0 9 sto 9 9 rcl 0 0");
    EXPECT_EQ(Engine().registers[0], 7);
    EXPECT_EQ(Engine().registers[99], 9);
    EXPECT_EQ(Engine().displayValue, 7);
}

TEST_F(EngineTest, StoreWaitsForItsSecondDigit)
{
    Press("3 sto 4 + a");
    // The field holds the code of the waiting key, not just a yes or no. Neither + nor a counts as
    // a digit, and the depth of 0 below shows that + was swallowed and not executed.
    EXPECT_EQ(Engine().registerPending, KEY_STORE);
    EXPECT_EQ(Engine().registerDigitCount, 1);
    Press("2");
    EXPECT_EQ(Engine().registers[42], 3);
    EXPECT_EQ(Engine().depth, 0);
}

// The macro player clears a pending store when it starts; a digit already collected must not
// count towards the next store's number.
TEST_F(EngineTest, AStoreCutShortLeavesNoDigitForTheNext)
{
    Press("3 sto 4");
    Engine().registerPending = 0;
    Press("AC 5 sto 7 8");
    EXPECT_EQ(Engine().registers[78], 5);
    EXPECT_EQ(Engine().registers[7], 0);
    // A leftover 4 would pair with the 7 and store into register 47.
    EXPECT_EQ(Engine().registers[47], 0);
}

TEST_F(EngineTest, RegistersWorkWhileRecording)
{
    // Unlike the memory keys, a store takes effect while recording.
    Engine().recording = 1;
    Press("8 sto 1 2");
    EXPECT_EQ(Engine().registers[12], 8);
}

TEST_F(EngineTest, RecallOfADamagedRegisterIsAnError)
{
    Engine().registers[3] = std::numeric_limits<long double>::quiet_NaN();
    Press("6 rcl 0 3");
    EXPECT_EQ(Engine().errorFlag, 1);
    EXPECT_EQ(Engine().displayValue, 6);
}

} // namespace
