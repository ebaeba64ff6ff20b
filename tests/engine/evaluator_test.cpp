// The dispatcher and the operator-precedence evaluator, one key sequence a row.
#include "engine_fixture.h"

#include <cmath>

namespace {

// The fields that say what the engine shows and what it will do next.
void ExpectSameState(const EngineState& a, const EngineState& b)
{
    // Each field is checked with a non-fatal EXPECT, so one run lists every field that differs.
    // The text is an array in two separate objects, so it needs the string comparison; EXPECT_EQ
    // would compare addresses.
    EXPECT_STREQ(a.displayText, b.displayText);
    EXPECT_EQ(a.displayValue, b.displayValue);
    EXPECT_EQ(a.resultShown, b.resultShown);
    EXPECT_EQ(a.depth, b.depth);
    EXPECT_EQ(a.lastPushedOp, b.lastPushedOp);
    EXPECT_EQ(a.pendingOp, b.pendingOp);
    EXPECT_EQ(a.entryLength, b.entryLength);
    EXPECT_EQ(a.openParens, b.openParens);
    EXPECT_EQ(a.exponentSign, b.exponentSign);
    EXPECT_EQ(a.exponentEntry, b.exponentEntry);
    EXPECT_EQ(a.keepExponentEntry, b.keepExponentEntry);
    EXPECT_EQ(a.keepDmsDisplay, b.keepDmsDisplay);
    EXPECT_EQ(a.dmsDisplay, b.dmsDisplay);
    EXPECT_EQ(a.inverse, b.inverse);
    EXPECT_EQ(a.errorFlag, b.errorFlag);
}

struct Sequence {
    const char* keys;
    const char* text;     // displayText afterwards
    const char* exponent; // "" when none is shown, else "+03" / "-06"
};

// gtest finds this by argument-dependent lookup and names a failing row by its keys instead of
// dumping the bytes of the struct.
void PrintTo(const Sequence& s, std::ostream* os) { *os << '"' << s.keys << '"'; }

class Evaluates : public EngineTest, public ::testing::WithParamInterface<Sequence> {};

// Only sequences that end without an error belong in this table, because the flag must be 0 for
// every row. The fixture resets the engine before each row, so no row depends on the one above.
TEST_P(Evaluates, ShowsTheResult)
{
    Press(GetParam().keys);
    EXPECT_EQ(Text(), GetParam().text);
    EXPECT_EQ(Exponent(), GetParam().exponent);
    EXPECT_EQ(Engine().errorFlag, 0);
}

// Rows without a mode key run in the initial mode with four decimals. In 2 + 3 * 4 the product is
// taken first, 2 + 12 = 14. In 6 and 3 + 1 the and comes first: 6 & 3 = 2, plus 1 is 3, where 6 &
// 4 would give 4. The integer display keeps 16 bits, so 300 * 300 = 90000 shows as 90000 - 65536 =
// 24464.
const Sequence sequences[] = {
    {"2 + 3 * 4 =", "14.0000", ""},
    {"2 * 3 + 4 =", "10.0000", ""},
    {"2 * 3 ^ 2 =", "18.0000", ""},
    {"2 ^ 3 * 2 =", "16.0000", ""},
    {"2 ^ 3 ^ 2 =", "64.0000", ""},   // ^ is evaluated left to right
    {"2 * 8 inv ^ 3 =", "2.5198", ""}, // the root reduces the * below it
    {"8 inv ^ 3 * 2 =", "1.4142", ""}, // 8^(1/6): * does not reduce a root
    {"8 ^ 3 * 2 =", "1024.0000", ""},
    {"1 - 2 - 3 =", "-4.0000", ""},
    {"8 / 4 / 2 =", "1.0000", ""},
    {"7 / 2 - 1 =", "2.5000", ""},
    {"2 + 3 * ( 4 - 1 ) =", "11.0000", ""},
    {"( ( 2 + 3 ) * 4 ) =", "20.0000", ""},
    {"[ { 2 + 3 } * 4 ] =", "20.0000", ""},
    {"2 * ( 3 + 4 =", "7.0000", ""},
    {"2 * ( 3 + 4 = + 1 =", "8.0000", ""}, // the pending 2 * went with the settle step
    {"2 + 3 = + 4 =", "9.0000", ""},
    {"2 + 3 = =", "5.0000", ""},
    {"5 ( 3", "53.", ""},
    {") 5", "5.", ""},
    {"( 2 + 3 )", "5.0000", ""},
    {"2 + 3 = 4", "4.", ""},
    {"dec 6 and 3 + 1 =", "3", ""},
    {"dec 12 or 3 =", "15", ""},
    {"dec 12 xor 10 =", "6", ""},
    {"dec 7 / 2 =", "3", ""},
    {"dec 7 / 2 = * 2 =", "7", ""}, // the fraction stays in the register
    {"dec 300 * 300 =", "24464", ""},
    {"eng 2000 * 3000 + ( 7 ) =", "6.", "+06"}, // 6000007 with four decimals
    {"1 + 2 * 3 C 4 =", "9.0000", ""}, // C clears the value, not the expression
};

// Rows are numbered by position in the test names, so inserting one renumbers those below it.
INSTANTIATE_TEST_SUITE_P(Sequences, Evaluates, ::testing::ValuesIn(sequences));

TEST_F(EngineTest, RootValueIsTheCubeRootOfSixteen)
{
    // The row in the table sees only four decimals; this checks the register. The multiplication
    // goes first, so the root is taken of 2 * 8 = 16, not of 8.
    Press("2 * 8 inv ^ 3 =");
    EXPECT_NEAR(double(Engine().displayValue), std::cbrt(16.0), 1e-15);
}

// A number typed after a value shown with an exponent starts without one.
TEST_F(EngineTest, EngineeringEntryAfterExponentStartsPlain)
{
    // If the 7 took over the +06 shown for 2000 * 3000, it would read as 7000000 and the sum would
    // be 13000000.
    Press("eng 2000 * 3000 + ( 7 ) =");
    EXPECT_EQ(Engine().displayValue, 6000007);
}

TEST_F(EngineTest, BitOperatorsTakeSigned32BitOperands)
{
    // 65536 is bit 16, which a 16-bit operand would lose. The and is evaluated before the +, so
    // the 0.5 is added to its result and survives.
    Press("5 +- and 65536 + 0.5 =");
    EXPECT_EQ(Engine().displayValue, 65536.5L); // -5 & 65536 = 65536
}

TEST_F(EngineTest, ThreeOpeningParenthesesShareOneLevel)
{
    Press("( ( (");
    EXPECT_EQ(Engine().openParens, 3);
    // levels[0] holds something only when the depth is at least 1, so a failure here has to end
    // the test.
    ASSERT_EQ(Engine().depth, 1);
    EXPECT_EQ(Engine().levels[0].op, '(');
    EXPECT_EQ(Engine().levels[0].operand, 3);
    ASSERT_NE(dc.Find("(03"), nullptr);
}

TEST_F(EngineTest, NestedParenthesesEndBalanced)
{
    Press("( ( 2 + 3 ) * 4 ) =");
    EXPECT_EQ(Engine().openParens, 0);
    // The level that remains is the result stored by the enter key, not a leftover parenthesis.
    EXPECT_EQ(Engine().depth, 1);
}

TEST_F(EngineTest, EnterLeavesTheResultAloneInLevelOne)
{
    // Enter evaluates back to the open parenthesis only: the level holds 2 * 3 = 6, and the
    // waiting 1 + is dropped instead of making 7.
    Press("1 + ( 2 * 3 =");
    EXPECT_EQ(Engine().depth, 1);
    EXPECT_EQ(Engine().levels[0].op, KEY_ENTER);
    EXPECT_EQ(Engine().levels[0].operand, 6);
    EXPECT_EQ(Engine().lastPushedOp, KEY_ENTER);
    Press("+");
    EXPECT_EQ(Engine().openParens, 0); // the settle step reset the expression
}

TEST_F(EngineTest, SecondEnterChangesNothing)
{
    Press("2 + 3 =");
    // Forgets what the first = drew, so an empty order proves that the second one does not even
    // repaint.
    dc.Clear();
    Press("=");
    EXPECT_TRUE(dc.order.empty());
    EXPECT_EQ(Text(), "5.0000");
}

TEST_F(EngineTest, DivisionByZeroIsStickyUntilAllClear)
{
    Press("5 / 0 =");
    EXPECT_EQ(Engine().errorFlag, 1);
    ASSERT_NE(dc.Find("ERROR"), nullptr);
    // The error flag does not stop keys from being typed, but neither a complete new calculation
    // nor C takes it back.
    Press("2 + 3 =");
    EXPECT_EQ(Engine().errorFlag, 1);
    Press("C");
    EXPECT_EQ(Engine().errorFlag, 1);
    Press("AC");
    EXPECT_EQ(Engine().errorFlag, 0);
    EXPECT_EQ(Text(), "0.0000");
    EXPECT_EQ(Engine().depth, 0);
    Press("2 + 3 =");
    EXPECT_EQ(Text(), "5.0000");
}

TEST_F(EngineTest, OperatorOnAnEmptyStackInTheErrorStateShowsNoError)
{
    Press("0 log");
    ASSERT_EQ(Engine().errorFlag, 1);
    // The log itself has drawn ERROR; without clearing, Find would return that one and say nothing
    // about the +.
    dc.Clear();
    Press("+");
    EXPECT_EQ(dc.Find("ERROR"), nullptr);
    EXPECT_EQ(Engine().depth, 1);
}

// Overflowing arithmetic of stack operands enters the error state instead of showing inf.
TEST_F(EngineTest, OverflowingProductIsAnError)
{
    // The values go straight into the register because a typed exponent has only two digits. The
    // product 1e8000 exceeds the largest 80-bit long double, about 1.19e4932, while each factor
    // still fits.
    Engine().displayValue = 1e4000L;
    Press("* ");
    Engine().displayValue = 1e4000L;
    Press("=");
    EXPECT_EQ(Engine().errorFlag, 1);
    EXPECT_TRUE(std::isfinite(Engine().levels[0].operand));
}

TEST_F(EngineTest, RootOfOrderZeroIsAnError)
{
    // A root of order n is the power 1/n, so order 0 has no value.
    Press("8 inv ^ 0 =");
    EXPECT_EQ(Engine().errorFlag, 1);
}

TEST_F(EngineTest, ClosingParenthesisWithoutOpenOneDoesNothing)
{
    Press("2 + 3");
    // Engine() gives access to the live state, so the snapshot has to be a copy; a reference would
    // compare the state with itself.
    EngineState before = Engine();
    Press(")");
    ExpectSameState(before, Engine());
}

TEST_F(EngineTest, WhileRecordingNothingIsCalculated)
{
    Engine().recording = 1;
    Press("2 + 3 =");
    // The text is still the typed entry with its bare point; a calculated result would read
    // 5.0000.
    EXPECT_EQ(Text(), "3.");
    EXPECT_EQ(Engine().displayValue, 3);
}

TEST_F(EngineTest, WhileRecordingParenthesesAreStillTracked)
{
    Engine().recording = 1;
    // Two opened and one closed leave one. The operators push no level while recording, so the
    // depth returns to 0 with the last parenthesis.
    Press("( ( 2 + 3 ) *");
    EXPECT_EQ(Engine().openParens, 1);
    Press("4 )");
    EXPECT_EQ(Engine().openParens, 0);
    EXPECT_EQ(Engine().depth, 0);
}

TEST_F(EngineTest, RecorderIsOfferedEveryKeyAndPrefixOnlyItsDigits)
{
    // The lambda captures nothing and can reach the string only because it is static. A static
    // keeps its content when the test is repeated in the same process, hence the clear.
    static std::string recorded;
    recorded.clear();
    Hooks().recordKey = [](std::uint8_t k) {
        recorded += char(k);
        return 1;
    };
    // Store waits for two digits: + and ( are passed over, 4 and 2 are recorded. Fix then gets
    // only + and the unused code 200, so it is still waiting at the end.
    DispatchKey(KEY_STORE);
    Press("+ 4 ( 2");
    DispatchKey(KEY_FIX);
    Press("+");
    DispatchKey(200);
    // The literals are split on purpose: in one piece, the escape \x02 would swallow the digits 42
    // as further hexadecimal digits.
    EXPECT_EQ(recorded, std::string("\x02") + "42" + "\x7F");
    EXPECT_EQ(Engine().fixPending, 1);
}

TEST_F(EngineTest, StorePendingIgnoresOperators)
{
    Press("sto +");
    EXPECT_EQ(Engine().registerPending, KEY_STORE);
    EXPECT_EQ(Engine().depth, 0);
}

TEST_F(EngineTest, AllClearIsIgnoredWhileAPrefixWaits)
{
    // The AC is dropped and does not cancel the prefix either: the 2 that follows still completes
    // the fix.
    Press("5 / 0 = fix AC");
    EXPECT_EQ(Engine().errorFlag, 1);
    Press("2");
    EXPECT_EQ(Engine().fixDecimals, 2);
}

// A digit taken by a pending prefix is not a number. The settle step can still be armed when
// it arrives: inv deg holds it back for a key while the macro player sets resultShown.
TEST_F(EngineTest, PrefixDigitsDoNotStartANewNumber)
{
    Press("5 inv deg");
    Engine().resultShown = 1;
    // Had 0 and 7 been taken as a new number, they would have replaced the 5 before it was stored.
    Press("sto 0 7");
    EXPECT_EQ(Engine().registers[7], 5);
    Press("inv deg");
    Engine().resultShown = 1;
    Press("fix 2");
    EXPECT_EQ(Engine().displayValue, 5);
}


// The parameter is an int so that gtest prints a failing code as a number.
class UnnamedCode : public EngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(UnnamedCode, ChangesNothing)
{
    // Starts from a finished result in the dms form, a state that a wrongly run settle step would
    // visibly change.
    Press("2 + 3 = inv deg");
    EngineState before = Engine();
    dc.Clear();
    DispatchKey(KeyCode(GetParam()));
    ExpectSameState(before, Engine());
    EXPECT_TRUE(dc.order.empty());
}

// Includes both ends of the byte range and the neighbours of real keys: 64 and 66 surround 'A', 96
// comes just before 'a' and 103 just after 'f'.
INSTANTIATE_TEST_SUITE_P(Codes, UnnamedCode, ::testing::Values(0, 32, 35, 44, 64, 66, 96, 103, 200, 255));

TEST_F(EngineTest, AliasesBehaveLikeParentheses)
{
    for (KeyCode open : {KeyCode('['), KeyCode('{')}) {
        ResetEngine();
        DispatchKey(open);
        EXPECT_EQ(Engine().openParens, 1);
        DispatchKey(open == '[' ? ']' : '}');
        EXPECT_EQ(Engine().openParens, 0);
    }
}

TEST_F(EngineTest, UpperCaseAAndCAreAlwaysClearKeysAlsoInHex)
{
    Press("hex 1 2");
    // Sends the bare letter, since the key language would translate C to KEY_CLEAR. Lower-case a
    // and c are digits here, although they are displayed in upper case.
    DispatchKey('C');
    EXPECT_EQ(Text(), "0");
    Press("5 / 0 =");
    DispatchKey('A');
    EXPECT_EQ(Engine().errorFlag, 0);
    Press("a c");
    EXPECT_EQ(Text(), "AC");
}

// 48 levels are the limit: the 49th, whether an operator or a parenthesis, is an error.
TEST_F(EngineTest, FortyNinthLevelIsAnError)
{
    // Each round pushes two levels, the minus and the parenthesis: 23 * 2 = 46. The last - and *
    // make 48, because * binds tighter and leaves the - waiting. The refused parenthesis is not
    // counted either. The second half fills all 48 with 24 rounds, which puts a parenthesis on
    // top.
    for (int i = 0; i < 23; ++i)
        Press("1 - (");
    Press("1 - 1 *");
    ASSERT_EQ(Engine().depth, 48);
    ASSERT_EQ(Engine().errorFlag, 0);
    Press("(");
    EXPECT_EQ(Engine().errorFlag, 1);
    EXPECT_EQ(Engine().depth, 48);
    EXPECT_EQ(Engine().openParens, 23);
    Press("AC");
    for (int i = 0; i < 24; ++i)
        Press("1 - (");
    ASSERT_EQ(Engine().depth, 48);
    Press("(");
    EXPECT_EQ(Engine().errorFlag, 0); // shares the top parenthesis level
    Press("1 -");
    EXPECT_EQ(Engine().errorFlag, 1);
    EXPECT_EQ(Engine().depth, 48);
}

TEST_F(EngineTest, OpenParenthesesStopAtNinetyNine)
{
    // The 21 presses beyond 99 are dropped, so 99 closing keys are enough to remove the single
    // shared level.
    for (int i = 0; i < 120; ++i)
        Press("(");
    EXPECT_EQ(Engine().openParens, 99);
    EXPECT_EQ(Engine().levels[0].operand, 99);
    EXPECT_NE(dc.Find("(99"), nullptr);
    Press("2");
    for (int i = 0; i < 99; ++i)
        Press(")");
    EXPECT_EQ(Engine().openParens, 0);
    EXPECT_EQ(Engine().depth, 0);
}

TEST_F(EngineTest, MessageKeyEmptiesTheMessageLineOrOpensItWhileRecording)
{
    static int emptied, opened;
    emptied = opened = 0;
    Hooks().setMessageText = [](const char* t) { emptied += std::string(t).empty(); };
    Hooks().beginMessageEntry = [] { ++opened; };
    Press("msg");
    Engine().macroRunning = 1;
    Press("msg");
    Engine().macroRunning = 0;
    Engine().recording = 1;
    Press("msg");
    // The totals cover three presses, one idle, one during a macro and one while recording:
    // together they give one empty text and one opening.
    EXPECT_EQ(emptied, 1);
    EXPECT_EQ(opened, 1);
}

TEST_F(EngineTest, CallOutsReachTheirHooks)
{
    static int beeps, conditionals, konstants;
    static KeyCode played;
    beeps = conditionals = konstants = 0;
    // 0 is not the code of a key, so it cannot be mistaken for a macro key that was played.
    played = 0;
    Hooks().beep = [] { ++beeps; };
    Hooks().buildConditional = [] { ++conditionals; };
    Hooks().playMacroKey = [](std::uint8_t k) { played = k; };
    Hooks().showCurrentKonstant = [] { ++konstants; };
    Press("beep tst MG k");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(conditionals, 0); // nothing to build outside recording
    EXPECT_EQ(played, KEY_MACRO_G);
    EXPECT_EQ(konstants, 1);
    Engine().recording = 1;
    Press("tst");
    EXPECT_EQ(conditionals, 1);
}

TEST_F(EngineTest, ResetEngineRestoresInitialValues)
{
    // Disturbs the state first; the fixture has already reset the engine, so without this the
    // checks would pass even if ResetEngine did nothing.
    Press("hex 1 2 sto 0 1 m+ rnd ( inv");
    Engine().recording = 1;
    ResetEngine();
    const EngineState& e = Engine();
    EXPECT_EQ(e.displayMode, MODE_SCIENTIFIC);
    EXPECT_EQ(e.fixDecimals, 4);
    EXPECT_STREQ(e.displayText, "0.0000");
    EXPECT_STREQ(e.exponentDigits, "00");
    EXPECT_EQ(e.resultShown, 1);
    EXPECT_EQ(e.paintingEnabled, 1);
    EXPECT_EQ(e.randomSeed, 1u);
    EXPECT_EQ(e.registers[1], 0);
    EXPECT_EQ(e.recording, 0);
    EXPECT_EQ(e.memoryIndicator, 0);
}

} // namespace
