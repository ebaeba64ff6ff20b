/*
 * Turns raw step bytes into readable text and checks both the wording and where one step ends and
 * the next begins. DescribeNextStep reads the step at the macro's cursor and moves past its
 * operands; MacroListing gives one numbered line per step and stops at a step that is cut short.
 * Steps are loaded into the fixture's macro first. Conversion factors also depend on the engine's
 * fixed decimals, and konstant names come from a replaceable lookup.
 */
#include "tests/macros/macro_fixture.h"

#include "calc/engine/real10.h"
#include "calc/macros/step_text.h"

#include <clocale>
#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

class Listing : public MacroTest {
protected:
    std::vector<std::string> List(const Bytes& steps)
    {
        // Loading replaces the earlier steps, so a test may call List repeatedly and get lines for
        // the latest bytes alone.
        LoadMacroSteps(macro, steps.data(), int(steps.size()));
        return MacroListing(macro);
    }
    // Starts out empty, which the test of describing at the end relies on.
    Macro macro;
};

// Builds a complete conversion step of 11 bytes: the code, then the factor in its ten-byte form.
// Encoding it avoids copying a long double, whose size differs between platforms.
Bytes Conversion(long double factor)
{
    Bytes s{KEY_LOAD_CONVERSION};
    unsigned char bytes[10];
    EncodeReal10(factor, bytes);
    s.insert(s.end(), bytes, bytes + 10);
    return s;
}

// The bytes must form exactly one step, because the test expects the cursor at the end after a
// single call.
struct TextCase {
    Bytes steps;
    const char* text;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// TextCase. Failures then show the expected text instead of a dump of the struct.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}


// The fixture already derives from the GoogleTest base class, so parameters come in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class StepTexts : public Listing, public ::testing::WithParamInterface<TextCase> {};

TEST_P(StepTexts, DescribeTheStep)
{
    std::string text;
    LoadMacroSteps(macro, GetParam().steps.data(), int(GetParam().steps.size()));
    ASSERT_TRUE(DescribeNextStep(macro, text));
    EXPECT_EQ(text, GetParam().text);
    // Proves that the operands were consumed exactly: for {2, '0', '7'} the cursor must reach 3,
    // or the leftover digits would be listed as steps.
    EXPECT_EQ(macro.cursor, macro.length);
}

// A test step (138) holds a comparison number from 0 to 5, two register digits and three target
// digits: 0, "03", "007" reads as X < RECALL 03 GOTO 007. Comparison 6 has no sign, which leaves
// two spaces. A message without its terminator is still described, an unknown konstant gives an
// empty name, code 200 comes out as its own byte and code 0 as empty text. The index in the test
// name is needed because codes such as 5 and 138 occur more than once.
INSTANTIATE_TEST_SUITE_P(
    EveryCode, StepTexts,
    ::testing::Values(
        TextCase{{1}, "ENTER (=)"}, TextCase{{2, '0', '7'}, "STORE IN 07"}, TextCase{{3, '4', '2'}, "RECALL 42"},
        TextCase{{4}, "WAIT FOR INPUT"}, TextCase{{5, 'H', 'i', ' ', '!', 5}, "MSG \"Hi !\""},
        TextCase{{5, 'a', 'b'}, "MSG \"ab\""}, TextCase{{5, 5}, "MSG \"\""}, TextCase{{6}, "BEEP"},
        TextCase{{7}, "CLEAR MEMORY"}, TextCase{{8}, "RECALL MEMORY"}, TextCase{{9}, "ADD TO MEMORY"},
        TextCase{{10}, "SUBTRACT FROM MEMORY"}, TextCase{{11}, "SWAP MEMORY AND DISPLAY"},
        TextCase{{12}, "INVERSE"}, TextCase{{13}, "SQUARE"}, TextCase{{14}, "SQUARE ROOT"}, TextCase{{15}, "^"},
        TextCase{{16}, "RECIPROCAL"}, TextCase{{17}, "DEGREE KEY"}, TextCase{{18}, "PI"},
        TextCase{{19}, "LEFT SHIFT"}, TextCase{{20}, "RIGHT SHIFT"}, TextCase{{21}, "AND"}, TextCase{{22}, "OR"},
        TextCase{{23}, "XOR"}, TextCase{{24}, "NOT"}, TextCase{{25}, "SINE"}, TextCase{{26}, "COSINE"},
        TextCase{{27}, "TANGENT"}, TextCase{{28}, "BASE 10 LOGARITHM"}, TextCase{{29}, "NATURAL LOGARITHM"},
        TextCase{{30}, "RANDOM NUMBER"}, TextCase{{31}, "DISPLAY KONSTANT"}, TextCase{{65}, "CLEAR ALL"},
        TextCase{{67}, "CLEAR DISPLAY"}, TextCase{{110}, "FLIP SIGN"}, TextCase{{127, '3'}, "FIX DECIMALS TO 3"},
        TextCase{{128}, "SCIENTIFIC NOTATION"}, TextCase{{130, 'z'}, "SELECT KONSTANT: "},
        TextCase{{131}, "SWITCH DISPLAY TO BINARY"}, TextCase{{132}, "SWITCH DISPLAY TO OCTAL"},
        TextCase{{133}, "SWITCH DISPLAY TO DECIMAL"}, TextCase{{134}, "SWITCH DISPLAY TO HEXADECIMAL"},
        TextCase{{135}, "SWITCH DISPLAY TO ENGINEERING NOTATION"},
        TextCase{{136}, "SWITCH DISPLAY TO SCIENTIFIC NOTATION"}, TextCase{{137}, "DISPLAY CONVERSION"},
        TextCase{{138, 0, '0', '3', '0', '0', '7'}, "IF X < RECALL 03 GOTO 007"},
        TextCase{{138, 1, '1', '1', '1', '1', '1'}, "IF X <= RECALL 11 GOTO 111"},
        TextCase{{138, 2, '1', '5', '0', '1', '2'}, "IF X > RECALL 15 GOTO 012"},
        TextCase{{138, 3, '9', '9', '9', '9', '9'}, "IF X >= RECALL 99 GOTO 999"},
        TextCase{{138, 4, '0', '5', '0', '0', '1'}, "IF X = RECALL 05 GOTO 001"},
        TextCase{{138, 5, '0', '0', '0', '0', '0'}, "IF X <> RECALL 00 GOTO 000"},
        TextCase{{138, 6, '0', '0', '0', '0', '0'}, "IF X  RECALL 00 GOTO 000"}, TextCase{{'7'}, "7"},
        TextCase{{'.'}, "."}, TextCase{{'+'}, "+"}, TextCase{{'-'}, "-"}, TextCase{{'*'}, "*"},
        TextCase{{'/'}, "/"}, TextCase{{'('}, "("}, TextCase{{')'}, ")"}, TextCase{{'f'}, "f"},
        TextCase{{200}, "\xC8"}, TextCase{{0}, ""}),
    [](const auto& info) { return "Code" + std::to_string(info.param.steps[0]) + "_" + std::to_string(info.index); });

TEST_F(Listing, KonstantStepNamesTheKonstant)
{
    // A null name leaves the text after the colon empty. The letter is still consumed as an
    // operand, so 'q' does not become a step of its own.
    ExtrasCalls().konstantName = [](unsigned letter) -> const char* { return letter == 'c' ? "Speed of light" : nullptr; };
    EXPECT_EQ(List({KEY_SELECT_KONSTANT, 'c', KEY_SELECT_KONSTANT, 'q'}),
              (std::vector<std::string>{"001: SELECT KONSTANT: Speed of light", "002: SELECT KONSTANT: "}));
}

TEST_F(Listing, ConversionFactorFollowsTheFixedDecimals)
{
    // The setting acts as a count of significant digits, like printf's %g: 4 gives 2.54 without
    // trailing zeros, 2 gives 2.5, and 0 counts as one digit and gives 3. Very small factors
    // switch to an exponent.
    Engine().fixDecimals = 4;
    EXPECT_EQ(List(Conversion(2.54L)), std::vector<std::string>{"001: LOAD CONVERSION: 2.54"});
    Engine().fixDecimals = 2;
    EXPECT_EQ(List(Conversion(2.54L)), std::vector<std::string>{"001: LOAD CONVERSION: 2.5"});
    Engine().fixDecimals = 0;
    EXPECT_EQ(List(Conversion(2.54L)), std::vector<std::string>{"001: LOAD CONVERSION: 3"});
    Engine().fixDecimals = 9;
    EXPECT_EQ(List(Conversion(0.0000254L)), std::vector<std::string>{"001: LOAD CONVERSION: 2.54e-05"});
}

TEST_F(Listing, ConversionFactorKeepsThePointInAnyLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the string it returned.
    std::string saved = previous ? previous : "C";
    bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    std::vector<std::string> lines = List(Conversion(2.54L));
    // Restored before the skip and the check, so no early return can leave a decimal comma in
    // force for later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    // Without a switch the listing ran under the old locale and proves nothing about commas.
    if (!switched)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(lines, std::vector<std::string>{"001: LOAD CONVERSION: 2.54"});
}

TEST_F(Listing, StepAfterAConversionIsListedCorrectly)
{
    Bytes steps = Conversion(5.0L); // the listing passes over all ten bytes of the factor
    steps.push_back(KEY_CONVERT);
    // Twelve bytes make two lines; a factor byte left unread would show up as an extra step.
    EXPECT_EQ(List(steps), (std::vector<std::string>{"001: LOAD CONVERSION: 5", "002: DISPLAY CONVERSION"}));
}

TEST_F(Listing, RecordedSumListsKeyByKey)
{
    EXPECT_EQ(List({'1', '2', '+', '3', KEY_ENTER}),
              (std::vector<std::string>{"001: 1", "002: 2", "003: +", "004: 3", "005: ENTER (=)"}));
}

TEST_F(Listing, EmptyMacroListsNothing)
{
    // The load receives length 0, and data() of an empty vector may be null.
    EXPECT_TRUE(List({}).empty());
}

TEST_F(Listing, ThousandthStepHasFourDigits)
{
    // Parentheses choose the constructor taking a count and a value. Three digits are a minimum
    // width, so number 1000 is neither cut nor wrapped.
    std::vector<std::string> lines = List(Bytes(1000, '1'));
    ASSERT_EQ(lines.size(), 1000u);
    EXPECT_EQ(lines[998], "999: 1");
    EXPECT_EQ(lines[999], "1000: 1");
}

TEST_F(Listing, TestWithoutItsOperandsEndsTheListing)
{
    // A test needs six operand bytes; the second list supplies five. The incomplete step gets no
    // line, while the steps before it are kept.
    EXPECT_EQ(List({'1', KEY_TEST}), std::vector<std::string>{"001: 1"});
    EXPECT_EQ(List({'1', KEY_TEST, 4, '0', '5', '0', '0'}), std::vector<std::string>{"001: 1"});
}

TEST_F(Listing, OtherStepsCutShortEndTheListing)
{
    // Each list lacks its last operand byte: one of two store digits, the fix digit, the konstant
    // letter, or the tenth byte of the factor.
    for (Bytes steps : {Bytes{'1', KEY_STORE, '0'}, Bytes{'1', KEY_FIX}, Bytes{'1', KEY_SELECT_KONSTANT},
                        Bytes{'1', KEY_LOAD_CONVERSION, 0, 0, 0, 0, 0, 0, 0, 0, 0}})
        EXPECT_EQ(List(steps), std::vector<std::string>{"001: 1"});
}

TEST_F(Listing, MessageTextStopsAtItsTerminator)
{
    // The closing message key belongs to the message step, so it does not open a second message
    // and '9' becomes step 2.
    EXPECT_EQ(List({KEY_MESSAGE, 'o', 'k', KEY_MESSAGE, '9'}), (std::vector<std::string>{"001: MSG \"ok\"", "002: 9"}));
}

TEST_F(Listing, DescribeAtTheEndReturnsNothing)
{
    // The starting value shows that a false result leaves the caller's string untouched.
    std::string text = "kept";
    EXPECT_FALSE(DescribeNextStep(macro, text));
    EXPECT_EQ(text, "kept");
}

} // namespace
