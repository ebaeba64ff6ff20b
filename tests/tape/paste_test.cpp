// Pasted texts: the keys that type them in each mode, the refusals, and what the display holds
// once they are typed.
#include "tests/tape/tape_fixture.h"

#include "calc/macros/recorder.h"
#include "calc/tape/paste.h"

#include <cmath>
#include <cstdlib>

namespace {

// The keys as text: digits and letters as they are, the point, "±" for +/-, "E" for exp.
std::string Spelled(const std::vector<KeyCode>& keys)
{
    // Two keys get a symbol of their own and every other key is cast to its character, so the
    // spelling reads well only for keys whose code is that character, as digits, hex letters and
    // the point are. The symbols are UTF-8 text, which is why each branch yields a string and not
    // a char.
    std::string text;
    for (KeyCode key : keys)
        text += key == KEY_FLIP_SIGN ? std::string("±") : key == KEY_EXPONENT ? std::string("E") : std::string(1, char(key));
    return text;
}

// One row of the table: a text, the mode it is pasted in, and what must come of it. A refused row
// carries 0 as its value only to fill the field.
struct PasteCase {
    const char* text;
    DisplayMode mode;
    const char* keys;  // null: refused
    long double value; // what the display's value is then
};

class PasteTest : public TapeTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteTest, TheTextTypesItsNumberOrIsRefused)
{
    const PasteCase& c = GetParam();
    std::vector<KeyCode> keys;
    bool read = PasteKeys(c.text, c.mode, 4, keys);
    // A refused row ends here, so its value is not looked at and no calculator is touched; the
    // keys are spelled only to explain a failure.
    if (!c.keys) {
        EXPECT_FALSE(read) << c.text << " read as " << Spelled(keys);
        return;
    }
    ASSERT_TRUE(read) << c.text;
    EXPECT_EQ(Spelled(keys), c.keys) << c.text;
    // Typed into a calculator in that mode, the value is exactly the text's number.
    Engine().displayMode = c.mode;
    // PasteKeys above only worked out the keys; this call sends them through the engine. It
    // returns 1 when the text was typed and 0 when it was refused.
    ASSERT_EQ(PasteNumber(c.text), 1);
    // The comparison has no tolerance, so the last bit counts. That is why 1.6e-19 is expected as
    // 1.6L / 1e19L: the plain literal could round to a neighbouring value.
    EXPECT_EQ(Engine().displayValue, c.value) << c.text << " shows " << Engine().displayText;
}

// A lone comma before exactly three digits groups them, so "1,234" is 1234, yet "1,23" is 1.23; a
// lone point is a decimal point, so "1.234" stays 1.234. With both present the later one is the
// decimal sign. A minus is typed after its digits: "-1.5e30" becomes 1.5±E30, while in "1.6e-19"
// it follows the exponent. The integer modes hold 16 bits: hex FFFF is -1, and 10000 is refused.
// Literals are split after \xA0 because the hex escape would otherwise swallow the digits behind
// it.
INSTANTIATE_TEST_SUITE_P(
    Texts, PasteTest,
    ::testing::Values(
        PasteCase{"1234.5", MODE_SCIENTIFIC, "1234.5", 1234.5L},
        PasteCase{"  1234.5\r\n", MODE_SCIENTIFIC, "1234.5", 1234.5L},
        PasteCase{"\xA0" "42\t", MODE_SCIENTIFIC, "42", 42},
        PasteCase{"-1.5e-3", MODE_SCIENTIFIC, "0.0015±", -0.0015L},
        PasteCase{"+2E3", MODE_SCIENTIFIC, "2000", 2000},
        PasteCase{".25", MODE_SCIENTIFIC, "0.25", 0.25L},
        PasteCase{"007", MODE_SCIENTIFIC, "7", 7},
        PasteCase{"-0", MODE_SCIENTIFIC, "0", 0},
        PasteCase{"1,234.5", MODE_SCIENTIFIC, "1234.5", 1234.5L},
        PasteCase{"1,234", MODE_SCIENTIFIC, "1234", 1234},
        PasteCase{"12,345,678", MODE_SCIENTIFIC, "12345678", 12345678},
        PasteCase{"1 234,5", MODE_SCIENTIFIC, "1234.5", 1234.5L},
        PasteCase{"1\xA0" "234\xA0" "567,25", MODE_SCIENTIFIC, "1234567.25", 1234567.25L},
        PasteCase{"1 234.5", MODE_SCIENTIFIC, "1234.5", 1234.5L},
        PasteCase{"1234,5", MODE_SCIENTIFIC, "1234.5", 1234.5L},
        PasteCase{"1,5", MODE_SCIENTIFIC, "1.5", 1.5L},
        PasteCase{"1.234,5", MODE_SCIENTIFIC, "1234.5", 1234.5L},
        PasteCase{"1.234.567", MODE_SCIENTIFIC, "1234567", 1234567},
        PasteCase{"1.234", MODE_SCIENTIFIC, "1.234", 1.234L},
        PasteCase{"6.02214076e23", MODE_SCIENTIFIC, "6.02214076E23", 6.02214076L * std::pow(10.0L, 23.0L)},
        PasteCase{"1.6e-19", MODE_SCIENTIFIC, "1.6E19±", 1.6L / 1e19L},
        PasteCase{"-1.5e30", MODE_SCIENTIFIC, "1.5±E30", -1.5e30L},
        PasteCase{"-8.5e30", MODE_ENGINEERING, "0.85±E31", -0.85L * 1e31L},
        PasteCase{"0.30000000000000004", MODE_SCIENTIFIC, "0.30000000000000004", 0.30000000000000004L},
        PasteCase{"-12", MODE_ENGINEERING, "12±", -12},
        PasteCase{"-32767", MODE_DECIMAL, "32767±", -32767},
        PasteCase{"1,000", MODE_DECIMAL, "1000", 1000},
        PasteCase{"12.000", MODE_DECIMAL, "12", 12},
        PasteCase{"ff", MODE_HEX, "ff", 255},
        PasteCase{"0xFFFF", MODE_HEX, "ffff", -1},
        PasteCase{"00A", MODE_HEX, "a", 10},
        PasteCase{"777", MODE_OCTAL, "777", 511},
        PasteCase{" 1010 ", MODE_BINARY, "1010", 10},
        // Refused: no number of the mode, or none the display takes exactly.
        PasteCase{"", MODE_SCIENTIFIC, nullptr, 0},
        PasteCase{"   ", MODE_SCIENTIFIC, nullptr, 0},
        PasteCase{"abc", MODE_SCIENTIFIC, nullptr, 0},
        PasteCase{"12abc", MODE_SCIENTIFIC, nullptr, 0},
        PasteCase{"1 2", MODE_SCIENTIFIC, nullptr, 0},
        PasteCase{"1,23", MODE_SCIENTIFIC, "1.23", 1.23L},
        PasteCase{"12,34,567", MODE_SCIENTIFIC, nullptr, 0},
        PasteCase{"1.2.3", MODE_SCIENTIFIC, nullptr, 0},
        PasteCase{"--1", MODE_SCIENTIFIC, nullptr, 0},
        PasteCase{".", MODE_SCIENTIFIC, nullptr, 0},
        PasteCase{"e5", MODE_SCIENTIFIC, nullptr, 0},
        PasteCase{"1e100", MODE_SCIENTIFIC, nullptr, 0},
        PasteCase{"3.14159265358979323846", MODE_SCIENTIFIC, nullptr, 0},
        PasteCase{"-1.23456e30", MODE_SCIENTIFIC, nullptr, 0},
        PasteCase{"12.5", MODE_DECIMAL, nullptr, 0},
        PasteCase{"32768", MODE_DECIMAL, nullptr, 0},
        PasteCase{"1e3", MODE_DECIMAL, "1000", 1000},
        PasteCase{"10000", MODE_HEX, nullptr, 0},
        PasteCase{"-1", MODE_HEX, nullptr, 0},
        PasteCase{"8", MODE_OCTAL, nullptr, 0},
        PasteCase{"102", MODE_BINARY, nullptr, 0},
        PasteCase{"0x", MODE_HEX, nullptr, 0}));

TEST_F(TapeTest, APasteReplacesTheNumberBeingTypedAndGoesOnInTheExpression)
{
    Press("2 + 9");
    // The 9 is still being typed, so the paste takes its place, while the 2 and the pending plus
    // stay: 2 + 1234.5 = 1236.5.
    ASSERT_EQ(PasteNumber("1,234.5"), 1);
    Press("=");
    EXPECT_EQ(Engine().displayValue, 1236.5L);
    EXPECT_EQ(Lines(), std::vector<std::string>{"2 + 1234.5 = 1236.5000"});
}

TEST_F(TapeTest, ARefusedPasteChangesNothingAndBeeps)
{
    Press("2 + 9");
    // This is a copy and not a reference, so it keeps the state from before the pastes for the
    // comparisons below.
    const EngineState before = Engine();
    for (const char* text : {"abc", "1.2.3", ""}) {
        // The count starts from zero for each text, so every refusal has to beep exactly once by
        // itself.
        Fake().beeps = 0;
        EXPECT_EQ(PasteNumber(text), 0);
        EXPECT_EQ(Fake().beeps, 1) << text;
        EXPECT_STREQ(Engine().displayText, before.displayText);
        EXPECT_EQ(Engine().displayValue, before.displayValue);
    }
    // Nor while ERROR shows or a register number is awaited.
    Press("sto");
    EXPECT_EQ(PasteNumber("5"), 0);
    // The digits 0 1 give the waiting sto its register, so that AC and the keys after it act as
    // ordinary keys again; the division by zero then leaves ERROR showing.
    Press("0 1 AC 1 / 0 =");
    EXPECT_EQ(PasteNumber("5"), 0);
}

TEST_F(TapeTest, WhileRecordingThePasteIsRecordedAsItsKeys)
{
    StartRecording("PASTED");
    ASSERT_EQ(PasteNumber("-1.5e-3"), 1);
    // The macro holds the keys that type the number and not the pasted text: -1.5e-3 is written
    // out as 0.0015 with the sign last, just as in the table above.
    EXPECT_EQ(StepsOf(Macros().current), (std::vector<std::uint8_t>{'0', '.', '0', '0', '1', '5', KEY_FLIP_SIGN}));
}

} // namespace
