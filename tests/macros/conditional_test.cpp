/*
 * Checks how an IF step gets into a macro: two typed fields are parsed into fixed-width digits,
 * and those are recorded as operands after the test key. The fixture starts a recording and
 * presses that key, which asks for the dialog. The tests then play its two ways out, OK through
 * RecordConditional and Cancel through WithdrawTestKey. In each case the macro's bytes must end as
 * a whole step or with no trace of one.
 */
#include "tests/macros/macro_fixture.h"

#include "calc/macros/conditional.h"
#include "calc/macros/recorder.h"
#include "calc/macros/step_text.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct FieldCase {
    const char* reg;
    const char* target;
    ConditionalField error;
    const char* digits; // the five digits when there is no error
};

// Found by GoogleTest through overload lookup, so a failure shows the two typed fields instead of
// raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os)
{
    *os << '"' << c.reg << "\", \"" << c.target << '"';
}


class ConditionalFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ConditionalFields, AreCheckedRegisterFirstAndPadded)
{
    const FieldCase& c = GetParam();
    ConditionalOperands out{};
    EXPECT_EQ(ParseConditionalFields(c.reg, c.target, out), c.error);
    // The digits are compared only after success. "5" and "12" are padded to "05" and "012", which
    // joined give "05012".
    if (c.error == ConditionalField::None) {
        EXPECT_EQ(std::string(out.registerDigits, 2) + std::string(out.targetDigits, 3), c.digits);
    }
}

// The pair "x" and "" is wrong in both fields and must report the register, which fixes the order
// of the checks.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConditionalFields,
    ::testing::Values(FieldCase{"5", "12", ConditionalField::None, "05012"},
                      FieldCase{"15", "7", ConditionalField::None, "15007"},
                      FieldCase{"00", "000", ConditionalField::None, "00000"},
                      FieldCase{"99", "999", ConditionalField::None, "99999"},
                      FieldCase{"", "1", ConditionalField::Register, ""},
                      FieldCase{"a", "1", ConditionalField::Register, ""},
                      FieldCase{"1 ", "1", ConditionalField::Register, ""},
                      FieldCase{"123", "1", ConditionalField::Register, ""},
                      FieldCase{"x", "", ConditionalField::Register, ""},
                      FieldCase{"1", "", ConditionalField::Target, ""},
                      FieldCase{"1", "1b", ConditionalField::Target, ""},
                      FieldCase{"1", "1234", ConditionalField::Target, ""}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

class Conditional : public MacroTest {
protected:
    void SetUp() override
    {
        MacroTest::SetUp();
        StartRecording("cond");
        Keys("1");
        DispatchKey(KEY_TEST);
        // Cleared last, so the beeps counted in a test are its own and not those of the keys
        // above.
        Fake().beeps = 0;
    }
};

TEST_F(Conditional, TestKeyIsRecordedAndTheDialogAsked)
{
    EXPECT_EQ(StepsOf(0), (Bytes{'1', KEY_TEST}));
    EXPECT_EQ(Fake().buildConditionalCalls, 1);
    // The open dialog's list shows the steps before the test.
    EXPECT_EQ(MacroListing(*CurrentMacro()), std::vector<std::string>{"001: 1"});
}

TEST_F(Conditional, OkRecordsTheSixOperandsWithABeepEach)
{
    ConditionalOperands operands{};
    ASSERT_EQ(ParseConditionalFields("5", "12", operands), ConditionalField::None);
    EXPECT_EQ(RecordConditional(COND_GREATER, operands), 1);
    // The relation is one byte, the register two and the target three: six operands, hence six
    // beeps.
    EXPECT_EQ(StepsOf(0), (Bytes{'1', KEY_TEST, 2, '0', '5', '0', '1', '2'}));
    EXPECT_EQ(Fake().beeps, 6);
    EXPECT_EQ(MacroListing(*CurrentMacro()), (std::vector<std::string>{"001: 1", "002: IF X > RECALL 05 GOTO 012"}));
}

TEST_F(Conditional, CancelTakesTheTestKeyBackOut)
{
    WithdrawTestKey();
    EXPECT_EQ(StepsOf(0), Bytes{'1'});
    Keys("2");
    EXPECT_EQ(StepsOf(0), (Bytes{'1', '2'}));
}

TEST_F(Conditional, FailureMidwayLeavesNoHalfStep)
{
    Macro& macro = *CurrentMacro();
    // Filled until the six operands no longer fit. The last byte then becomes the test key, as if
    // it had just been pressed.
    while (macro.length < 32696)
        AppendStepByte(macro, '9');
    macro.steps[macro.length - 1] = KEY_TEST;
    ConditionalOperands operands{};
    ParseConditionalFields("1", "1", operands);
    EXPECT_EQ(RecordConditional(COND_EQUAL, operands), 0);
    EXPECT_FALSE(Engine().recording);
    EXPECT_EQ(Fake().outOfMemory, 1);
    // The test key was taken out along with any operands already stored: 32696 less 1.
    EXPECT_EQ(macro.length, 32695);
    EXPECT_EQ(macro.steps[macro.length - 1], '9');
    // A second OK records nothing and succeeds, so the dialog closes.
    EXPECT_EQ(RecordConditional(COND_EQUAL, operands), 1);
    EXPECT_EQ(macro.length, 32695);
}

} // namespace
