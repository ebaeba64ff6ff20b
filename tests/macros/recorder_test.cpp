/*
 * Drives the macro recorder through dispatched keys and its start, stop and message calls, then
 * compares the stored step bytes with what the fake user interface saw. The tests share the state
 * behind Engine(), Macros() and Fake(): pending flags, the slot being recorded, and the beeps,
 * menu states and saved files. A recording must be started before its steps can be read, and it
 * ends either through StopRecording, which clears the calculator and saves, or through a failed
 * append, which does neither.
 */
#include "tests/macros/macro_fixture.h"

#include "calc/macros/macro_file.h"
#include "calc/macros/recorder.h"

namespace {

class Recording : public MacroTest {
protected:
    // Starts recording `name`, as the Macro Recorder dialog's OK does, and forgets the beeps.
    void Start(const char* name = "Total")
    {
        // Resetting the beeps after the start lets later counts cover just the keys a test sends.
        // The helper returns void because ASSERT_TRUE needs that.
        StartRecording(name);
        ASSERT_TRUE(Engine().recording);
        Fake().beeps = 0;
    }
    std::vector<std::uint8_t> Recorded() { return StepsOf(Macros().current); }
};

using Bytes = std::vector<std::uint8_t>;

TEST_F(Recording, StartGraysTheMenuDisablesMacroKeysAndRefreshesTheKeypad)
{
    StartRecording("Total");
    EXPECT_TRUE(Engine().recording);
    EXPECT_EQ(Macros().current, 0);
    EXPECT_EQ(Fake().macroKeysEnabled, 0);
    for (int command : {CMD_PLAY, CMD_RECORD, CMD_ASSIGN, CMD_DELETE, CMD_VIEW})
        EXPECT_EQ(Fake().menuEnabled[command], 0) << command;
    // Stop is the one command of the six checked here that stays available during a recording.
    EXPECT_EQ(Fake().menuEnabled[CMD_STOP], 1);
    EXPECT_EQ(Fake().lastRefresh, MODE_SCIENTIFIC);
}

TEST_F(Recording, KeysAreStoredOneByteEachWithOneBeepEach)
{
    Start();
    Keys("12+3");
    DispatchKey(KEY_ENTER);
    EXPECT_EQ(Recorded(), (Bytes{'1', '2', '+', '3', KEY_ENTER}));
    // The sum would be 15, but the display still holds the last number typed.
    EXPECT_EQ(Fake().beeps, 5);
    // Nothing is calculated while recording.
    EXPECT_STREQ(Engine().displayText, "3.");
}

TEST_F(Recording, BracketsAndBracesAreStoredAsParentheses)
{
    Start();
    // The closers come in the wrong order on purpose: each character is translated by itself, with
    // no check that pairs match.
    Keys("[{1]}");
    EXPECT_EQ(Recorded(), (Bytes{'(', '(', '1', ')', ')'}));
}

TEST_F(Recording, StorePrefixRecordsOnlyTheDigitsItTakes)
{
    Start();
    DispatchKey(KEY_STORE);
    // The open prefix waits for two digits and drops other keys without closing. Here '+' and
    // Clear All vanish, '0' and '7' are taken, and the three stored bytes give three beeps.
    Keys("+0");
    DispatchKey(KEY_CLEAR_ALL);
    Keys("7");
    EXPECT_EQ(Recorded(), (Bytes{KEY_STORE, '0', '7'}));
    EXPECT_EQ(Fake().beeps, 3);
}

TEST_F(Recording, FixPrefixRecordsItsDigit)
{
    Start();
    DispatchKey(KEY_FIX);
    // This prefix takes a single digit, so '*' is dropped and '2' completes it.
    Keys("*2");
    EXPECT_EQ(Recorded(), (Bytes{KEY_FIX, '2'}));
}

TEST_F(Recording, MessageIsStoredBetweenTwoMessageKeysAndBeepsTwice)
{
    Start();
    DispatchKey(KEY_MESSAGE);
    EXPECT_TRUE(Engine().messageInput);
    EXPECT_EQ(Fake().messageLineEnabled, 1);
    FinishMessageEntry("Total");
    EXPECT_EQ(Recorded(), (Bytes{KEY_MESSAGE, 'T', 'o', 't', 'a', 'l', KEY_MESSAGE}));
    // Seven bytes are stored for two beeps, so the text is not beeped letter by letter.
    EXPECT_EQ(Fake().beeps, 2);
    EXPECT_FALSE(Engine().messageInput);
    EXPECT_EQ(Fake().messageLineEnabled, 0);
    EXPECT_EQ(Fake().messageLine, "Total");
}

TEST_F(Recording, EnterAtOnceStoresAnEmptyMessage)
{
    Start();
    DispatchKey(KEY_MESSAGE);
    FinishMessageEntry("");
    EXPECT_EQ(Recorded(), (Bytes{KEY_MESSAGE, KEY_MESSAGE}));
}

TEST_F(Recording, AMessageKeyByteInTheTextIsLeftOut)
{
    Start();
    DispatchKey(KEY_MESSAGE);
    // The literal is split because "\x05b" would be read as one hex escape. Byte 5 is the message
    // terminator; stored inside the text, it would end the message early and turn 'b' into a step.
    FinishMessageEntry("a\x05" "b");
    EXPECT_EQ(Recorded(), (Bytes{KEY_MESSAGE, 'a', 'b', KEY_MESSAGE}));
}

TEST_F(Recording, RecordingAnExistingNameReplacesItsStepsInItsSlot)
{
    AddMacro("First", {'1'});
    AddMacro("Total", {'9', '9'});
    StartRecording("Total");
    EXPECT_EQ(Macros().current, 1);
    // The old steps go as soon as recording starts, before any key arrives.
    EXPECT_TRUE(Recorded().empty());
    Keys("4");
    EXPECT_EQ(StepsOf(1), (Bytes{'4'}));
    EXPECT_EQ(StepsOf(0), (Bytes{'1'}));
}

TEST_F(Recording, NewNameTakesTheLowestEmptySlot)
{
    AddMacro("a", {});
    AddMacro("b", {});
    // Leaves a hole below the used slot 1, so a search from the top or an append would pick a
    // different slot.
    Macros().slots[0].reset();
    StartRecording("c");
    EXPECT_EQ(Macros().current, 0);
    EXPECT_STREQ(MacroAt(0)->name, "c");
}

TEST_F(Recording, FullTableWithANewNameRecordsNothingAndSaysNothing)
{
    // Fills the table, so a name that is not found has no slot to go to. The start is then refused
    // without an out-of-memory report, though the keypad is still refreshed.
    for (int i = 0; i < MACRO_SLOTS; ++i)
        AddMacro("m", {});
    StartRecording("new");
    EXPECT_FALSE(Engine().recording);
    EXPECT_EQ(Fake().outOfMemory, 0);
    EXPECT_EQ(Fake().lastRefresh, MODE_SCIENTIFIC);
    EXPECT_EQ(FindMacro("new"), -1);
}

TEST_F(Recording, StopRestoresTheMenuClearsAllAndSavesTheFile)
{
    Start("Empty");
    // The message leaves text in the message line and the '5' leaves a number in the display, so
    // both clearings at the stop can be seen.
    DispatchKey(KEY_MESSAGE);
    FinishMessageEntry("hi");
    DispatchKey('5');
    StopRecording();
    EXPECT_FALSE(Engine().recording);
    EXPECT_EQ(Fake().macroKeysEnabled, 1);
    for (int command : {CMD_PLAY, CMD_RECORD, CMD_ASSIGN, CMD_DELETE, CMD_VIEW})
        EXPECT_EQ(Fake().menuEnabled[command], 1) << command;
    EXPECT_EQ(Fake().menuEnabled[CMD_STOP], 0);
    EXPECT_EQ(Fake().messageLine, "");
    EXPECT_STREQ(Engine().displayText, "0.0000");
    EXPECT_EQ(Fake().lastRefresh, MODE_SCIENTIFIC);
    // The count is checked first because operator[] on a standard map would insert an empty entry
    // for a missing file.
    ASSERT_EQ(Fake().files.count("\\VELDRAM.MAC"), 1u);
    EXPECT_EQ(Fake().files["\\VELDRAM.MAC"], SerializeMacroFile());
}

TEST_F(Recording, StopRightAfterStartSavesAMacroWithoutSteps)
{
    Start("Nothing");
    StopRecording();
    const std::string& file = Fake().files["\\VELDRAM.MAC"];
    // The name begins at offset 15, and the 48 bytes from there end at 63, where two zero bytes
    // close the 65-byte file. The expected strings carry explicit lengths because a plain literal
    // would stop at its first zero.
    ASSERT_EQ(file.size(), 15u + 48 + 2);
    EXPECT_EQ(file.substr(15, 8), std::string("Nothing\0", 8));
    EXPECT_EQ(file.substr(63), std::string("\0\0", 2));
}

TEST_F(Recording, StopWithAStorePrefixOpenStillClearsAll)
{
    Start();
    Keys("42");
    // An open store prefix drops Clear All, so the stop has to close the prefix before the clear
    // can work.
    DispatchKey(KEY_STORE);
    StopRecording();
    EXPECT_EQ(Engine().registerPending, 0);
    EXPECT_STREQ(Engine().displayText, "0.0000");
}

TEST_F(Recording, StopDoesNothingWhileAMessageIsTyped)
{
    Start();
    DispatchKey(KEY_MESSAGE);
    // The stop is ignored until the message is finished: recording goes on and no file is written.
    StopRecording();
    EXPECT_TRUE(Engine().recording);
    EXPECT_TRUE(Fake().files.empty());
}

TEST_F(Recording, RecordKeyOutsideARecordingStoresNothingAndSucceeds)
{
    AddMacro("x", {});
    // A valid current slot without the recording flag shows that the flag decides whether a key is
    // stored. The result 1 means success, so callers need not check for a recording first.
    Macros().current = 0;
    EXPECT_EQ(RecordKey('1'), 1);
    EXPECT_EQ(RecordNumber(1.5L), 1);
    EXPECT_TRUE(StepsOf(0).empty());
    EXPECT_EQ(Fake().beeps, 0);
}

TEST_F(Recording, NumberIsStoredAsTenBytesWithOneBeep)
{
    Start();
    RecordKey(KEY_LOAD_CONVERSION);
    RecordNumber(2.54L);
    Bytes steps = Recorded();
    // One code byte plus ten bytes of number make 11, yet the number counts as a single beep.
    ASSERT_EQ(steps.size(), 11u);
    EXPECT_EQ(steps[0], KEY_LOAD_CONVERSION);
    EXPECT_EQ(Fake().beeps, 2);
}

// The store's limit stands in for an exhausted heap: the append that would need more fails.
TEST_F(Recording, FailedAppendEndsTheRecordingShortAndKeepsTheSteps)
{
    Start();
    DispatchKey(KEY_FIX); // a prefix that the short end must close
    Macro& macro = *CurrentMacro();
    // The filler goes straight into the store, past DispatchKey, up to the last length that fits;
    // the next byte must fail.
    while (macro.length < 32699)
        AppendStepByte(macro, '1');
    Engine().fixPending = 1;
    EXPECT_EQ(RecordKey('2'), 0);
    EXPECT_FALSE(Engine().recording);
    EXPECT_EQ(Engine().fixPending, 0);
    EXPECT_EQ(Engine().registerPending, 0);
    EXPECT_EQ(Fake().outOfMemory, 1);
    EXPECT_EQ(macro.length, 32699);
    EXPECT_EQ(Fake().macroKeysEnabled, 1);
    EXPECT_EQ(Fake().menuEnabled[CMD_STOP], 0);
    EXPECT_EQ(Fake().menuEnabled[CMD_RECORD], 1);
    // No save and no Clear All at a short end.
    EXPECT_TRUE(Fake().files.empty());
}

TEST_F(Recording, FailureInsideAMessageEndsItAndClearsMessageInput)
{
    Start();
    DispatchKey(KEY_MESSAGE);
    Macro& macro = *CurrentMacro();
    // Leaves room for one byte, so the message cannot fit. The length stops at 32699 and the
    // failure is reported once, although several bytes remain.
    while (macro.length < 32698)
        AppendStepByte(macro, '1');
    FinishMessageEntry("abc");
    EXPECT_FALSE(Engine().recording);
    EXPECT_FALSE(Engine().messageInput);
    EXPECT_EQ(Fake().outOfMemory, 1);
    EXPECT_EQ(macro.length, 32699);
}

TEST_F(Recording, ModeCommandsAreRecordedLikeKeys)
{
    Start();
    DispatchKey(KEY_MODE_HEX);
    Keys("a");
    // The mode change takes one byte, and the hex digit keeps its lower case.
    EXPECT_EQ(Recorded(), (Bytes{KEY_MODE_HEX, 'a'}));
}

} // namespace
