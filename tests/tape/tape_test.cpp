// The tape's entries: key sequences and the lines they leave, in every mode, with fix
// settings, errors, Clear All and macros; and the text form of an entry both ways.
#include "tests/tape/tape_fixture.h"

#include "calc/macros/macro_keys.h"
#include "calc/macros/player.h"
#include "calc/macros/recorder.h"

#include <cstring>

namespace {

// Pairs a key sequence, in the words Press understands, with every line it must leave on the tape,
// oldest first. The comparison is of the whole tape, so an extra entry fails a case just as a
// missing one does.
struct Case {
    const char* keys;
    std::vector<std::string> lines;
};

class TapeEntriesTest : public TapeTest, public ::testing::WithParamInterface<Case> {};

TEST_P(TapeEntriesTest, KeysLeaveLines)
{
    Press(GetParam().keys);
    EXPECT_EQ(Lines(), GetParam().lines) << GetParam().keys;
}

// A new calculation that goes on from a result shows it as displayed, hence sqrt(3.0000) after 9
// sqrt, while a typed operand stays as typed. An entry keeps the format of its moment: fix 9 after
// 10 / 3 leaves 3.3333. The integer modes count in 16 bits and in their own base: not(5) is 65535
// - 5 = 65530, and octal 77 × 2 is 63 × 2 = 126, written 176. 40000 is beyond 32767, so going to
// decimal mode leaves the mode's mark and then an ERROR entry.
INSTANTIATE_TEST_SUITE_P(
    Calculations, TapeEntriesTest,
    ::testing::Values(
        // Scientific, the start-up mode, four decimals.
        Case{"12 + 7 * 3 =", {"12 + 7 × 3 = 33.0000"}},
        Case{"2 * 3 + 4 =", {"2 × 3 + 4 = 10.0000"}},
        Case{"( ( 2 + 3 ) * 4 ) =", {"((2 + 3) × 4) = 20.0000"}},
        Case{"2 * ( 3 + 4 =", {"2 × (3 + 4 = 7.0000"}},
        Case{"8 - 10 / 4 =", {"8 - 10 ÷ 4 = 5.5000"}},
        Case{"2 ^ 10 =", {"2 ^ 10 = 1024.0000"}},
        Case{"8 inv ^ 3 =", {"8 root 3 = 2.0000"}},
        Case{"1 . 5 +/- * 2 =", {"-1.5000 × 2 = -3.0000"}},
        Case{"1 . 5 exp 3 +/- * 2 =", {"1.5E-03 × 2 = 0.0030"}},
        Case{"1 exp 2 5 * 1 exp 2 0 =", {"1E+25 × 1E+20 = 1.0000E+45"}},
        Case{"2 + 3 = + 4 =", {"2 + 3 = 5.0000", "5.0000 + 4 = 9.0000"}},
        Case{"5 = =", {"5 = 5.0000"}},
        // Functions: of a shown value an entry of their own, inside an expression part of it.
        Case{"9 sqrt", {"sqrt(9) = 3.0000"}},
        Case{"9 sqrt sqrt", {"sqrt(9) = 3.0000", "sqrt(3.0000) = 1.7321"}},
        Case{"2 + 9 sqrt =", {"2 + sqrt(9) = 5.0000"}},
        Case{"2 + 9 sqrt sqr * 2 =", {"2 + sqr(sqrt(9)) × 2 = 20.0000"}},
        Case{"1 + ( 2 + 2 ) sqrt * 3 =", {"1 + sqrt(2 + 2) × 3 = 7.0000"}},
        Case{"( 2 + 2 ) sqrt * 3 =", {"sqrt(2 + 2) = 2.0000", "2.0000 × 3 = 6.0000"}},
        Case{"30 sin", {"sin(30) = 0.5000"}},
        Case{"0 . 5 inv sin", {"asin(0.5) = 30.0000"}},
        Case{"2 + 3 = sqr", {"2 + 3 = 5.0000", "sqr(5.0000) = 25.0000"}},
        Case{"100 log", {"log(100) = 2.0000"}},
        Case{"4 1/x", {"1/(4) = 0.2500"}},
        Case{"pi * 2 =", {"3.1416 × 2 = 6.2832"}},
        Case{"7 sto 0 1 AC rcl 0 1 + 1 =", {"— Clear All —", "7.0000 + 1 = 8.0000"}},
        // Fix settings: the result as the display shows it.
        Case{"fix 2 10 / 3 =", {"10 ÷ 3 = 3.33"}},
        Case{"fix 0 10 / 4 =", {"10 ÷ 4 = 2"}},
        Case{"10 / 3 = fix 9", {"10 ÷ 3 = 3.3333"}},
        Case{"1 exp 2 0 * 1 exp 2 0 =", {"1E+20 × 1E+20 = 1.0000E+40"}},
        // The integer modes.
        Case{"hex f f + 1 =", {"— Hex mode —", "FF + 1 = 100"}},
        Case{"bin 1 0 1 xor 1 1 =", {"— Binary mode —", "101 xor 11 = 110"}},
        Case{"oct 7 7 * 2 =", {"— Octal mode —", "77 × 2 = 176"}},
        Case{"dec 6 and 3 + 1 =", {"— Decimal mode —", "6 and 3 + 1 = 3"}},
        Case{"dec 5 shl", {"— Decimal mode —", "shl(5) = 10"}},
        Case{"dec 5 not", {"— Decimal mode —", "not(5) = 65530"}},
        Case{"eng 1 2 3 4 * 1 0 =", {"— Engineering mode —", "1234 × 10 = 1.234E+04"}},
        Case{"12 * 3 = hex", {"12 × 3 = 36.0000", "— Hex mode —"}},
        Case{"hex hex", {"— Hex mode —"}},
        // Math failures.
        Case{"5 / 0 =", {"5 ÷ 0 = ERROR"}},
        Case{"5 / 0 + 2 = 3 = AC 1 + 1 =", {"5 ÷ 0 = ERROR", "— Clear All —", "1 + 1 = 2.0000"}},
        Case{"1 +/- sqrt", {"sqrt(-1.0000) = ERROR"}},
        Case{"2 + 1 +/- sqrt =", {"2 + sqrt(-1.0000) = ERROR"}},
        Case{"4 0 0 0 0 dec", {"— Decimal mode —", "40000 = ERROR"}},
        Case{"AC", {"— Clear All —"}},
        // A closing parenthesis with none open changes nothing.
        Case{") 2 + 1 =", {"2 + 1 = 3.0000"}}));

TEST_F(TapeTest, NothingIsCalculatedWhileRecording)
{
    // The same keys would leave "2 × 2 = 4.0000" if they were calculated; during a recording they
    // must leave no entry at all.
    StartRecording("SQ");
    Press("2 * 2 =");
    EXPECT_TRUE(Lines().empty());
}

TEST_F(TapeTest, AMacroKeysPlaybackIsMarkedAndItsEntriesToo)
{
    // The macro begins with an operator, so it works on the number already typed: 21 × 2 = 42.
    AddMacro("DOUBLE", {'*', '2', KEY_ENTER});
    // A macro key refers to its macro by name, so this ties the first key, macroA, to the macro
    // added above.
    std::strcpy(MacroKeys()[0].macroName, "DOUBLE");
    // The keys after the playback belong to the user again: their entry has no "»" and starts from
    // the shown 42.0000.
    Press("2 1 macroA + 1 =");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"— Macro \"DOUBLE\" started —", "» 21 × 2 = 42.0000",
                                                 "— Macro \"DOUBLE\" ended —", "42.0000 + 1 = 43.0000"}));
}

TEST_F(TapeTest, APlaybackFromTheMenuIsMarkedWhenItIsNoticed)
{
    AddMacro("SQUARES", {'3', KEY_SQUARE, KEY_MODE_HEX, KEY_CLEAR_ALL});
    StartPlayback("SQUARES");
    // No macro key was pressed here, so the playback is noted by this call; the start mark must
    // still stand before the entries of the macro.
    TapeNotePlayback();
    // Between the two macro marks everything carries "»", mode changes and Clear All included.
    // Clear All leaves a mark and does not empty the tape.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"— Macro \"SQUARES\" started —", "» sqr(3) = 9.0000",
                                                 "» — Hex mode —", "» — Clear All —",
                                                 "— Macro \"SQUARES\" ended —"}));
}

TEST_F(TapeTest, AnEndlessChainOfFunctionsKeepsItsNewestPart)
{
    Press("2 +");
    // Squaring and taking the root bring the operand back to 2 each round, so the sum stays 2 + 2
    // = 4. Each round would add 11 characters, "sqr(", "sqrt(" and two closing parentheses, or
    // about 22,000 in all.
    for (int i = 0; i < 2000; ++i)
        Press("sqr sqrt");
    Press("=");
    ASSERT_EQ(Lines().size(), 1u);
    // The expression has to be cut to stay under this bound, and the cut must spare the end of the
    // line, where the result stands.
    EXPECT_LT(Lines()[0].size(), 2100u);
    EXPECT_TRUE(Lines()[0].ends_with(" = 4.0000")) << Lines()[0];
}

TEST_F(TapeTest, TheTapeKeepsTheNewestEntries)
{
    // Typing the 1 anew makes each round a calculation of its own; a bare second = would add no
    // entry. Five more than the limit are made, so the tape has to let old ones go.
    for (std::size_t i = 0; i < TAPE_MAX_ENTRIES + 5; ++i)
        Press("1 =");
    EXPECT_EQ(TapeEntries().size(), TAPE_MAX_ENTRIES);
}

TEST(TapeLineTest, EveryEntryReadsBackFromItsLine)
{
    // A restart depends on this round trip, as the tape file holds these same lines. In the last
    // mark the macro's name contains a dash itself, so only the outer pair may be taken as the
    // delimiters.
    const TapeEntry entries[] = {
        {TapeEntry::Calculation, false, "12 + 7 × 3", "33.0000"},
        {TapeEntry::Calculation, true, "5 ÷ 0", "ERROR"},
        {TapeEntry::Calculation, false, "1 = 1", "1.0000"}, // the last " = " separates
        {TapeEntry::Mark, false, "Hex mode", ""},
        {TapeEntry::Mark, true, "Macro \"A — B\" started", ""},
    };
    for (const TapeEntry& entry : entries) {
        TapeEntry read;
        ASSERT_TRUE(ParseTapeLine(TapeLine(entry), read)) << TapeLine(entry);
        EXPECT_EQ(read, entry) << TapeLine(entry);
    }
}

TEST(TapeLineTest, LinesThatAreNoEntryAreRefused)
{
    // The plain refusals lack a separator, an expression, a result, a closing dash or any content,
    // or hold a control character. The others are broken UTF-8: \xff occurs in no valid text, \xc3
    // lacks its second byte, \xed\xa0\x80 encodes a surrogate, and \xc0\xaf is an overlong form of
    // the slash.
    const char* lines[] = {"", "12 + 7", " = 3", "2 = ", "— Hex mode", "— —", "2 = 3\t", "2 = \xff", "2 = \xc3",
                           "2 = \xed\xa0\x80", "\xc0\xaf = 1", "» "};
    for (const char* line : lines) {
        TapeEntry entry;
        EXPECT_FALSE(ParseTapeLine(line, entry)) << line;
    }
}

TEST(TapeLineTest, DisplayTextsBecomeUtf8)
{
    // Byte F8 becomes the degree sign, although in Latin-1, where E9 is é as below, it would be ø.
    // The literal is split so that the hex escape does not take in the 3 and 0.
    EXPECT_EQ(DisplayTextToUtf8("12\xF8" "30'0\""), "12°30'0\"");
    // A control character turns into a question mark; left as it was, it could make the line one
    // that ParseTapeLine refuses, as it does the tab above.
    EXPECT_EQ(DisplayTextToUtf8("a\x01\xE9"), "a?é");
}

} // namespace
