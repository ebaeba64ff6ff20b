/*
 * Plays small macros through the calculator engine with a fake shell around it, and checks what
 * playback leaves in the display, registers, menu and message line. A test stores step bytes with
 * AddMacro, starts them by name or by macro key, and then reads Engine() and Fake(). The number of
 * looks at the queue serves as a step counter, since without a budget the player looks once before
 * each step. For a macro that pauses for input, the test itself types the keys and then calls
 * ResumePlayback. The last tests call TestHolds directly on a loaded macro, with no playback at
 * all.
 */
#include "tests/macros/macro_fixture.h"

#include "calc/engine/real10.h"
#include "calc/macros/macro_keys.h"
#include "calc/macros/player.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using Bytes = std::vector<std::uint8_t>;

class Playback : public MacroTest {};

// Builds one seven-byte test step: the key, the condition, two register characters and three
// target characters. The characters are copied unchecked, so reg must have at least two and target
// at least three. "05" and "001" give the bytes '0', '5', '0', '0', '1' after the condition.
Bytes TestStepBytes(std::uint8_t condition, const char* reg, const char* target)
{
    return Bytes{KEY_TEST, condition, std::uint8_t(reg[0]), std::uint8_t(reg[1]),
                 std::uint8_t(target[0]), std::uint8_t(target[1]), std::uint8_t(target[2])};
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(Playback, KeysAreDispatchedAndTheResultShownAtTheEnd)
{
    // 12 + 3 = 15 takes five one-byte steps, hence the five looks expected below.
    AddMacro("Sum", {'1', '2', '+', '3', KEY_ENTER});
    StartPlayback("Sum");
    EXPECT_EQ(Engine().displayValue, 15);
    EXPECT_STREQ(Engine().displayText, "15.0000");
    EXPECT_FALSE(Engine().macroRunning);
    EXPECT_TRUE(Engine().paintingEnabled);
    EXPECT_TRUE(Engine().resultShown);
    EXPECT_EQ(Fake().lookCount, 5);
}

// With a budget the player looks only when it has run out, and at once when the queue's
// filler sets it back to 0 (here a step's message, as a post would).
TEST_F(Playback, LooksOnlyWhenTheBudgetHasRunOut)
{
    // Static, so that the lambda below can set it without a capture.
    static int budget;
    Shell().lookBudget = &budget;
    Hooks().setMessageText = [](const char*) { budget = 0; };
    // Eight bytes but six steps: the two message keys and the text between them count as one.
    AddMacro("Keys", {'1', '2', '+', '3', KEY_MESSAGE, 'x', KEY_MESSAGE, KEY_ENTER});
    const struct {
        int budget;
        long looks; // of the six steps; the fifth, the message, spends what is left
    } cases[] = {{0, 6}, {2, 4}, {3, 3}, {100, 1}};
    // With a budget of 2, steps 1 and 2 use it up and steps 3 to 6 each look, which makes 4. With
    // 100, the first five steps run without a look, the message sets the budget to 0, and only
    // step 6 looks. Each run leaves the budget spent, so it is set again for every case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.budget);
        budget = c.budget;
        Fake().lookCount = 0;
        StartPlayback("Keys");
        EXPECT_EQ(Fake().lookCount, c.looks);
        EXPECT_EQ(Engine().displayValue, 15);
    }
}

TEST_F(Playback, UnknownNameDoesNothing)
{
    // No macro was added, so the start must return before it touches the menu; both records
    // staying empty shows that.
    StartPlayback("none");
    EXPECT_TRUE(Fake().menuText.empty());
    EXPECT_TRUE(Fake().menuEnabled.empty());
}

TEST_F(Playback, EmptyMacroOnlyTogglesTheMenuAndShowsTheValue)
{
    AddMacro("Empty", {});
    StartPlayback("Empty");
    EXPECT_EQ(Fake().menuText[CMD_STOP], "Stop Recording");
    EXPECT_EQ(Fake().menuEnabled[CMD_STOP], 0);
    for (int command : {CMD_PLAY, CMD_RECORD, CMD_ASSIGN, CMD_DELETE, CMD_VIEW})
        EXPECT_EQ(Fake().menuEnabled[command], 1);
    EXPECT_EQ(Fake().macroKeysEnabled, 1);
    // Looks belong to steps, so a macro without steps makes none.
    EXPECT_EQ(Fake().lookCount, 0);
}

TEST_F(Playback, DuringTheRunItemStopReadsStopPlaying)
{
    // The first look happens while the macro runs: check the menu from inside it.
    AddMacro("m", {'1'});
    // Returning 0 lets the run go on to its normal end, where the Stop item gets its idle text
    // back.
    Shell().stopRequested = [] {
        EXPECT_EQ(Fake().menuText[CMD_STOP], "Stop Playing");
        EXPECT_EQ(Fake().menuEnabled[CMD_STOP], 1);
        EXPECT_EQ(Fake().menuEnabled[CMD_PLAY], 0);
        EXPECT_EQ(Fake().macroKeysEnabled, 0);
        EXPECT_TRUE(Engine().macroRunning);
        EXPECT_FALSE(Engine().paintingEnabled);
        return 0;
    };
    StartPlayback("m");
    EXPECT_EQ(Fake().menuText[CMD_STOP], "Stop Recording");
}

struct JumpCase {
    const char* name;
    const char* target;
    long expectedLooks; // looks at the queue before the run ended
    long double expectedValue;
};

// Googletest finds this by argument type and prints the case name in failure messages instead of
// raw bytes.
void PrintTo(const JumpCase& c, std::ostream* os)
{
    *os << c.name;
}


class Jumps : public Playback, public ::testing::WithParamInterface<JumpCase> {};

// The looks at the queue count the steps that ran.
TEST_P(Jumps, HoldingTestGoesToTheTargetStep)
{
    // One pass from AC is six steps, so 996 looks are 166 full passes. The look that stops the run
    // comes before the test of the last pass, when 1 + 1 = has already put 2 in the display.
    const JumpCase& c = GetParam();
    Engine().registers[5] = 3;
    // Steps: 1 "+" 1 "=" test(x < r05 -> target); the jump repeats until x reaches 3.
    AddMacro("loop", Join({{KEY_CLEAR_ALL, '1', '+', '1', KEY_ENTER}, TestStepBytes(COND_LESS, "05", c.target)}));
    Fake().stopAfterLooks = 996; // the 996th look comes before the sixth step, the test
    StartPlayback("loop");
    EXPECT_EQ(Fake().lookCount, c.expectedLooks);
    EXPECT_EQ(Engine().displayValue, c.expectedValue);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, Jumps,
    ::testing::Values(
        // 001 and 000 both restart at step 1 (AC): 2 is below 3 for ever, until the looks stop it.
        JumpCase{"Target001", "001", 996, 2}, JumpCase{"Target000", "000", 996, 2},
        // 003 is the first "+": 1 + 1 = 2, then + 1 = 3 and the test fails.
        JumpCase{"Target003", "003", 6 + 4, 3},
        // Beyond the last step: playback ends at the test.
        JumpCase{"BeyondTheEnd", "007", 6, 2}, JumpCase{"FarBeyond", "999", 6, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Playback, FailingTestGoesOnAfterTheStep)
{
    Engine().registers[0] = 0;
    // 5 < 0 is false, so the run goes on with + 1 = and gives 6. Had the jump been taken, the
    // macro would have started over at step 1.
    AddMacro("m", Join({{'5'}, TestStepBytes(COND_LESS, "00", "001"), {'+', '1', KEY_ENTER}}));
    StartPlayback("m");
    EXPECT_EQ(Engine().displayValue, 6);
}

TEST_F(Playback, SelfLoopRunsUntilEscape)
{
    Engine().registers[5] = 0;
    // Step 1 is a test of x = r05 (0 = 0) that jumps to itself.
    AddMacro("spin", TestStepBytes(COND_EQUAL, "05", "001"));
    // The jump condition stays true, so this limit is the only thing that ends the run.
    Fake().stopAfterLooks = 5000;
    StartPlayback("spin");
    EXPECT_EQ(Fake().lookCount, 5000);
    EXPECT_FALSE(Engine().macroRunning);
    EXPECT_EQ(Fake().menuEnabled[CMD_STOP], 0);
}

TEST_F(Playback, EscapeStopsBeforeTheNextStep)
{
    AddMacro("m", {'1', '2', '3'});
    // The first look returns 0 and lets '1' run; the second asks for a stop, so '2' and '3' are
    // not entered.
    Fake().looks = {0, 1};
    StartPlayback("m");
    EXPECT_STREQ(Engine().displayText, "1.0000");
    EXPECT_FALSE(Engine().macroRunning);
}

TEST_F(Playback, InputPausesAndEnterEvaluatesThePendingExpressionBeforeGoingOn)
{
    AddMacro("m", {'2', '*', KEY_INPUT, '+', '1', KEY_ENTER});
    StartPlayback("m");
    // A pause keeps the macro marked as running and Play disabled, but turns painting back on so
    // that the user can see what is typed.
    EXPECT_TRUE(Engine().macroRunning);
    EXPECT_TRUE(Engine().paintingEnabled);
    EXPECT_EQ(Fake().menuEnabled[CMD_PLAY], 0);
    // The user types 3 during the pause, then Enter: 2 * 3 is evaluated, then + 1 =.
    DispatchKey('3');
    // Enter closes 2 * 3 as 6 before the macro's own '+' arrives, so the end result is 6 + 1 = 7.
    DispatchKey(KEY_ENTER);
    ResumePlayback();
    EXPECT_FALSE(Engine().macroRunning);
    EXPECT_EQ(Engine().displayValue, 7);
}

TEST_F(Playback, MacroEndingWithInputEndsAtTheResume)
{
    AddMacro("m", {'4', KEY_INPUT});
    StartPlayback("m");
    EXPECT_TRUE(Engine().macroRunning);
    // No step is left after the pause, so the resume has only the ending to do: clear the running
    // flag and restore the menu.
    DispatchKey(KEY_ENTER);
    ResumePlayback();
    EXPECT_FALSE(Engine().macroRunning);
    EXPECT_EQ(Fake().menuText[CMD_STOP], "Stop Recording");
}

TEST_F(Playback, EndWhilePausedReturnsToIdle)
{
    AddMacro("m", {KEY_INPUT, '9'});
    StartPlayback("m");
    EndPlayback();
    EXPECT_FALSE(Engine().macroRunning);
    // Ending the run must also drop the paused position; otherwise this resume would play the
    // remaining '9'.
    ResumePlayback();
    EXPECT_STRNE(Engine().displayText, "9");
}

TEST_F(Playback, MessageStaysInTheMessageLine)
{
    AddMacro("m", {KEY_MESSAGE, 'H', 'i', KEY_MESSAGE, '1'});
    StartPlayback("m");
    EXPECT_EQ(Fake().messageLine, "Hi");
    // The text between the message keys is operand data and is not typed; only the '1' after it
    // reaches the display.
    EXPECT_EQ(Engine().displayValue, 1);
}

TEST_F(Playback, MessageWithoutTerminatorRunsToTheEnd)
{
    AddMacro("m", {'1', KEY_MESSAGE, 'a', 'b'});
    StartPlayback("m");
    EXPECT_EQ(Fake().messageLine, "ab");
    // Two looks, one for '1' and one for the message, show that 'a' and 'b' were taken as text and
    // not as steps.
    EXPECT_EQ(Fake().lookCount, 2);
}

TEST_F(Playback, ConversionAndKonstantStepsSetTheirFields)
{
    Bytes steps{KEY_LOAD_CONVERSION};
    unsigned char factor[10];
    // The factor travels as ten bytes inside the step and must come back exactly, so the check
    // below uses equality and no tolerance.
    EncodeReal10(2.54L, factor);
    steps.insert(steps.end(), factor, factor + 10);
    steps.insert(steps.end(), {KEY_SELECT_KONSTANT, 'c', '7'});
    AddMacro("m", steps);
    StartPlayback("m");
    EXPECT_EQ(Engine().conversionFactor, 2.54L);
    EXPECT_EQ(Engine().selectedKonstant, 'c');
    EXPECT_EQ(Engine().displayValue, 7);
    // The 14 bytes form three steps: the conversion with its ten operand bytes, the konstant with
    // one, and the digit.
    EXPECT_EQ(Fake().lookCount, 3);
}

TEST_F(Playback, CutOffOperandsEndPlaybackWithoutReadingBeyond)
{
    // Each step lacks operands: three of ten factor bytes, no konstant letter, and five of the six
    // bytes that a test needs.
    for (Bytes steps : {Bytes{KEY_LOAD_CONVERSION, 1, 2, 3}, Bytes{KEY_SELECT_KONSTANT}, Bytes{KEY_TEST, 4, '0', '5', '0', '0'}}) {
        InstallFakeCalculator();
        // These values are set after the install and differ from anything in the step bytes, so a
        // partly read operand would show up as a change.
        Engine().conversionFactor = 9;
        Engine().selectedKonstant = 1;
        AddMacro("m", steps);
        StartPlayback("m");
        EXPECT_FALSE(Engine().macroRunning);
        EXPECT_EQ(Engine().conversionFactor, 9);
        EXPECT_EQ(Engine().selectedKonstant, 1);
    }
}

TEST_F(Playback, StoreDigitsCompleteTheStore)
{
    AddMacro("m", {'8', KEY_STORE, '1', '2'});
    StartPlayback("m");
    // The digits after the store key pick register 12 and are not entered as a number, so the 8 in
    // the display is what gets stored.
    EXPECT_EQ(Engine().registers[12], 8);
}

TEST_F(Playback, StartClearsPendingPrefixes)
{
    AddMacro("m", {'5'});
    // With this prefix still pending, the '5' would be taken as the number of decimals. The start
    // must drop it, so the decimals stay at 4 and 5 is entered as a value.
    Engine().fixPending = 1;
    StartPlayback("m");
    EXPECT_EQ(Engine().fixDecimals, 4);
    EXPECT_EQ(Engine().displayValue, 5);
}

TEST_F(Playback, ErrorStateDoesNotStopPlayback)
{
    // The division by zero raises the error, and the clear key that removes it is itself a later
    // step. The final 4 can appear only if playback carried on through the error.
    AddMacro("m", {'5', '/', '0', KEY_ENTER, KEY_CLEAR_ALL, '4'});
    StartPlayback("m");
    EXPECT_FALSE(Engine().errorFlag);
    EXPECT_EQ(Engine().displayValue, 4);
}

TEST_F(Playback, MacroKeyStepRunsTheBoundMacroThenGoesOn)
{
    AddMacro("inner", {'+', '1', '0'});
    AddMacro("outer", {'5', KEY_MACRO_B, KEY_ENTER});
    std::strcpy(MacroKeys()[1].macroName, "inner");
    StartPlayback("outer");
    // The inner macro leaves 5 + 10 pending, and the outer macro's Enter evaluates it: both share
    // one engine state. The looks add up too, three outer steps plus three inner ones.
    EXPECT_EQ(Engine().displayValue, 15);
    EXPECT_FALSE(Engine().macroRunning);
    EXPECT_EQ(Fake().lookCount, 6);
}

TEST_F(Playback, PauseInsideAKeyMacroResumesIntoTheCaller)
{
    AddMacro("inner", {'+', KEY_INPUT});
    AddMacro("outer", {'5', KEY_MACRO_A, '*', '2', KEY_ENTER});
    std::strcpy(MacroKeys()[0].macroName, "inner");
    StartPlayback("outer");
    // An assertion, because the keys typed below make sense only while the inner macro is paused.
    ASSERT_TRUE(Engine().macroRunning);
    DispatchKey('1');
    DispatchKey(KEY_ENTER);
    // One resume finishes the inner macro, which has no steps left, and then continues the outer
    // one at '*'.
    ResumePlayback();
    EXPECT_EQ(Engine().displayValue, 12); // (5 + 1) * 2
    EXPECT_FALSE(Engine().macroRunning);
}

TEST_F(Playback, SelfCallingMacroStopsAtTheNestingLimit)
{
    AddMacro("again", {'1', '+', KEY_MACRO_A});
    std::strcpy(MacroKeys()[0].macroName, "again");
    StartPlayback("again");
    EXPECT_FALSE(Engine().macroRunning);
    // Every level runs its three steps, including the macro key at the deepest level, which is
    // looked at but starts nothing more. As the key is the last step, no level has anything left
    // to do when the calls unwind.
    EXPECT_EQ(Fake().lookCount, 3 * MAX_PLAYBACK_NESTING);
    EXPECT_EQ(Fake().menuEnabled[CMD_STOP], 0);
}

TEST_F(Playback, KeyBoundToADeletedMacroDoesNothing)
{
    std::strcpy(MacroKeys()[2].macroName, "gone");
    PlayMacroKey(KEY_MACRO_C);
    EXPECT_TRUE(Fake().menuEnabled.empty());
    AddMacro("m", {'3', KEY_MACRO_C, '4'});
    StartPlayback("m");
    // The dead key is passed over without closing the number being entered, so 3 and 4 join to 34.
    EXPECT_STREQ(Engine().displayText, "34.0000");
}

TEST_F(Playback, MacroKeyOutsidePlaybackStartsIt)
{
    AddMacro("m", {'4', '2'});
    // The bindings are indexed from KEY_MACRO_A = 0, so entry 6 belongs to KEY_MACRO_G.
    std::strcpy(MacroKeys()[6].macroName, "m");
    DispatchKey(KEY_MACRO_G);
    EXPECT_EQ(Engine().displayValue, 42);
}

struct CompareCase {
    std::uint8_t condition;
    long double x, r;
    bool holds;
};

// The condition is cast to int because a uint8_t would be streamed as a character.
void PrintTo(const CompareCase& c, std::ostream* os)
{
    *os << "condition " << int(c.condition) << ", x " << double(c.x) << ", r " << double(c.r);
}


class Compare : public Playback, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(Compare, FollowsTheCoprocessorRules)
{
    const CompareCase& c = GetParam();
    Engine().registers[42] = c.r;
    Macro macro;
    Bytes steps = TestStepBytes(c.condition, "42", "001");
    // The step is loaded into a local macro, so the comparison is tested without the player, the
    // menu or the queue.
    LoadMacroSteps(macro, steps.data(), int(steps.size()));
    EXPECT_EQ(TestHolds(macro, 0, c.x), c.holds);
}

// An x87 compare with a NaN sets the below and equal flags together. Less, less-equal and equal
// therefore hold, while greater, greater-equal and not-equal fail, which differs from the C++
// operators.
constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Conditions, Compare,
    ::testing::Values(CompareCase{COND_LESS, 1, 2, true}, CompareCase{COND_LESS, 2, 2, false},
                      CompareCase{COND_LESS_EQUAL, 2, 2, true}, CompareCase{COND_LESS_EQUAL, 3, 2, false},
                      CompareCase{COND_GREATER, 3, 2, true}, CompareCase{COND_GREATER, 2, 2, false},
                      CompareCase{COND_GREATER_EQUAL, 2, 2, true}, CompareCase{COND_GREATER_EQUAL, 1, 2, false},
                      CompareCase{COND_EQUAL, 2, 2, true}, CompareCase{COND_EQUAL, 1, 2, false},
                      CompareCase{COND_NOT_EQUAL, 1, 2, true}, CompareCase{COND_NOT_EQUAL, 2, 2, false},
                      // Unordered: NaN on either side.
                      CompareCase{COND_LESS, NaN, 2, true}, CompareCase{COND_LESS_EQUAL, 2, NaN, true},
                      CompareCase{COND_EQUAL, NaN, NaN, true}, CompareCase{COND_GREATER, NaN, 2, false},
                      CompareCase{COND_GREATER_EQUAL, 2, NaN, false}, CompareCase{COND_NOT_EQUAL, NaN, 2, false},
                      // No such condition.
                      CompareCase{6, 1, 1, false}, CompareCase{255, 1, 2, false}),
    [](const auto& info) {
        // The index keeps the names unique, since several cases share a condition and googletest
        // rejects duplicates.
        return "Condition" + std::to_string(info.param.condition) + "_" + std::to_string(info.index);
    });

TEST_F(Playback, RegisterOutsideTheTableNeverHolds)
{
    // Both register numbers, -1 and 110, come from characters just outside '0' to '9'. The answer
    // must be false without reading a register, whatever the condition says.
    Macro macro;
    Bytes steps = TestStepBytes(COND_EQUAL, "0/", "001"); // '/' is one below '0': register -1
    LoadMacroSteps(macro, steps.data(), int(steps.size()));
    EXPECT_FALSE(TestHolds(macro, 0, 0));
    steps = TestStepBytes(COND_EQUAL, "::", "001"); // 10 * 10 + 10
    LoadMacroSteps(macro, steps.data(), int(steps.size()));
    EXPECT_FALSE(TestHolds(macro, 0, 0));
}

} // namespace
