// Macros as text: each step kind's line, the lines the reader refuses, and the
// round trip between the text and the macro file's records, on a table of every
// step code and on random macros.
#include "tests/macros/macro_fixture.h"

#include "calc/engine/real10.h"
#include "calc/extras/konstants.h"
#include "calc/macros/macro_file.h"
#include "calc/macros/macro_text.h"
#include "calc/macros/step_text.h"

#include <cmath>
#include <limits>
#include <random>

namespace {

using Bytes = std::string;

// The step is the key byte and the ten bytes of the encoded factor, 11 in all.
Bytes Conversion(long double factor)
{
    unsigned char encoded[REAL10_SIZE];
    EncodeReal10(factor, encoded);
    return char(KEY_LOAD_CONVERSION) + Bytes(reinterpret_cast<const char*>(encoded), REAL10_SIZE);
}

// Ten raw bytes of a factor, for the patterns no long double arithmetic makes.
Bytes ConversionBytes(std::initializer_list<int> encoded)
{
    // The values are given as int because those above 127 would not fit a signed char in a braced
    // list; each is narrowed on its own below.
    Bytes s(1, char(KEY_LOAD_CONVERSION));
    for (int b : encoded)
        s += char(b);
    return s;
}

class MacroTextTest : public MacroTest {
protected:
    void SetUp() override
    {
        // Must run first: the base class installs an empty set of extras calls, which would wipe
        // the two lookups set here.
        MacroTest::SetUp();
        ExtrasCalls().konstantName = KonstantName;
        ExtrasCalls().konstantLetter = KonstantLetter;
    }

    // The step line of a macro of these bytes, without its number.
    static std::string LineOf(const Bytes& steps)
    {
        const std::string text = MacroText("m", reinterpret_cast<const std::uint8_t*>(steps.data()), int(steps.size()));
        // The first line is the macro's name, so the step line begins after its newline.
        const std::size_t first = text.find('\n') + 1;
        EXPECT_EQ(text.compare(first, 5, "001: "), 0) << text;
        // Takes off the five characters of the number and the final newline. For "MACRO NAME: m",
        // "001: 7" the text has 21 characters and first is 14, so 21 - 14 - 6 leaves the one
        // character 7. If the bytes made a second step, its line would stay in the result and fail
        // the comparison.
        return text.substr(first + 5, text.size() - first - 6);
    }

    // A failed read is reported but does not end the test, so callers check the size before they
    // index the list.
    static std::vector<TextMacro> Read(const std::string& text)
    {
        std::vector<TextMacro> macros;
        std::string error;
        EXPECT_TRUE(ReadMacroText(text, "t.txt", macros, error)) << error;
        return macros;
    }

    static std::string ErrorOf(const std::string& text)
    {
        // The list starts with one macro, so a reader that clears it or adds to it before failing
        // is caught.
        std::vector<TextMacro> macros{{"kept", "1"}};
        std::string error;
        EXPECT_FALSE(ReadMacroText(text, "t.txt", macros, error)) << text;
        EXPECT_EQ(macros.size(), 1u); // nothing read on an error
        return error;
    }
};

struct StepCase {
    Bytes steps;
    const char* line; // UTF-8
};

// GoogleTest finds this by the type of its argument and prints the line of a failing case in place
// of the raw bytes of the object.
void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << '"' << c.line << '"';
}

class StepLines : public MacroTextTest, public ::testing::WithParamInterface<StepCase> {};

// Each step is written as its line, and the line reads back to exactly its
// bytes.
TEST_P(StepLines, WriteAndReadBack)
{
    const StepCase& c = GetParam();
    EXPECT_EQ(LineOf(c.steps), c.line);
    // Read back without a step number, which the reader lets a line leave out.
    const auto macros = Read(std::string("MACRO NAME: m\n") + c.line + "\n");
    ASSERT_EQ(macros.size(), 1u);
    EXPECT_EQ(macros[0].steps, c.steps);
}

// A hex escape takes in every hex digit after it, so literals are split where a digit follows:
// "\x02" "07" is three bytes. Literals with a zero byte give their length, or the string would end
// there. In the IF steps the byte after the key picks the comparison, from 0 for < to 5 for <>,
// and the five digits are two of register and three of step: 15012 becomes RECALL 15 GOTO 012.
INSTANTIATE_TEST_SUITE_P(
    EveryOperandKind, StepLines,
    ::testing::Values(
        StepCase{"\x01", "ENTER (=)"},
        StepCase{"\x02"
                 "07",
                 "STORE IN 07"},
        StepCase{"\x03"
                 "42",
                 "RECALL 42"},
        StepCase{"\x7F"
                 "3",
                 "FIX DECIMALS TO 3"},
        StepCase{"\x8A\x02"
                 "15012",
                 "IF X > RECALL 15 GOTO 012"},
        StepCase{Bytes("\x8A\x00"
                       "03007",
                       7),
                 "IF X < RECALL 03 GOTO 007"},
        StepCase{"\x8A\x01"
                 "99999",
                 "IF X <= RECALL 99 GOTO 999"},
        StepCase{"\x8A\x03"
                 "00001",
                 "IF X >= RECALL 00 GOTO 001"},
        StepCase{"\x8A\x04"
                 "10100",
                 "IF X = RECALL 10 GOTO 100"},
        StepCase{"\x8A\x05"
                 "01002",
                 "IF X <> RECALL 01 GOTO 002"},
        StepCase{"\x05Radius?\x05", "MSG \"Radius?\""}, StepCase{"\x05\x05", "MSG \"\""},
        StepCase{"\x05"
                 "a \"b\" \\c; d\x05",
                 "MSG \"a \\\"b\\\" \\\\c; d\""},
        StepCase{"\x05"
                 "caf\xE9 \x80 \xB2\x05",
                 "MSG \"café € ²\""},
        StepCase{Bytes("\x05"
                       "a\x00"
                       "b\x0D\x81\x05",
                       7),
                 "MSG \"a\\x00b\\x0D\\x81\""},
        StepCase{Conversion(2.54L), "LOAD CONVERSION: 2.54"},
        StepCase{Conversion(1.0L / 3), "LOAD CONVERSION: 0.33333333333333333334"},
        StepCase{Conversion(-0.0L), "LOAD CONVERSION: -0"}, StepCase{Conversion(1e-4940L), "LOAD CONVERSION: 1e-4940"},
        StepCase{Conversion(std::numeric_limits<long double>::infinity()), "LOAD CONVERSION: inf"},
        StepCase{Conversion(std::numeric_limits<long double>::max()), "LOAD CONVERSION: 1.189731495357231765e+4932"},
        StepCase{"\x82"
                 "C",
                 "SELECT KONSTANT: Speed of light       kilometers per second"},
        StepCase{"\x82"
                 "A",
                 "SELECT KONSTANT: Gravitation constant  m²p kg²"},
        StepCase{"7", "7"}, StepCase{".", "."}, StepCase{"+", "+"}, StepCase{"(", "("}, StepCase{"f", "f"},
        StepCase{"\"", "\""}, StepCase{"\\", "\\"}, StepCase{"\x8B", "‹"}, StepCase{"\xFF", "ÿ"},
        // Steps whose words would read back as other bytes, or not at all.
        StepCase{"^", "BYTES: 94"}, StepCase{Bytes(1, '\0'), "BYTES: 0"}, StepCase{" ", "BYTES: 32"},
        StepCase{";", "BYTES: 59"}, StepCase{"\x8D", "BYTES: 141"}, StepCase{"\xA0", "BYTES: 160"},
        StepCase{"\x02"
                 "a7",
                 "BYTES: 2 97 55"},
        StepCase{"\x8A\x06"
                 "15012",
                 "BYTES: 138 6 49 53 48 49 50"},
        StepCase{"\x82"
                 "Z",
                 "BYTES: 130 90"},
        StepCase{Conversion(std::nanl("")), "LOAD CONVERSION: nan"},
        StepCase{ConversionBytes({1, 0, 0, 0, 0, 0, 0, 192, 255, 127}), "BYTES: 129 1 0 0 0 0 0 0 192 255 127"},
        StepCase{ConversionBytes({0, 0, 0, 0, 0, 0, 0, 0, 1, 0}), "BYTES: 129 0 0 0 0 0 0 0 0 1 0"},
        // The last step cut short by the end of a file written elsewhere.
        StepCase{"\x02"
                 "0",
                 "BYTES: 2 48"},
        StepCase{"\x05"
                 "ab",
                 "BYTES: 5 97 98"},
        StepCase{"\x05", "BYTES: 5"},
        StepCase{"\x8A\x02"
                 "1",
                 "BYTES: 138 2 49"}));

// Every step code has a line that reads back to it, with the operands the
// recorder gives it.
TEST_F(MacroTextTest, EveryStepCodeReadsBackToItsBytes)
{
    for (int code = 0; code < 256; ++code) {
        Bytes steps(1, char(code));
        // Without its operands a step would count as cut short and be written as BYTES, so the
        // line with words would go untested.
        switch (code) {
        case KEY_STORE:
        case KEY_RECALL: steps += "09"; break;
        case KEY_FIX: steps += "5"; break;
        case KEY_MESSAGE: steps += "hi\x05"; break;
        // Assigned, not appended, because Conversion already begins with the key byte.
        case KEY_LOAD_CONVERSION: steps = Conversion(0.3937L); break;
        case KEY_SELECT_KONSTANT: steps += "G"; break;
        case KEY_TEST:
            // Split after the escape, as the digit 1 would otherwise become part of it.
            steps += Bytes("\x02"
                           "12345");
            break;
        default: break;
        }
        const std::string line = LineOf(steps);
        const auto macros = Read("MACRO NAME: m\n" + line + "\n");
        ASSERT_EQ(macros.size(), 1u);
        EXPECT_EQ(macros[0].steps, steps) << "code " << code << ": " << line;
        // Null for a code without an entry in the table of forms; such a code is held to the round
        // trip alone.
        const StepForm* form = StepFormOf(std::uint8_t(code));
        // A step without operands has a fixed line, so here the writer is also held to the exact
        // words of the table.
        if (form && form->operands == StepOperands::None) {
            EXPECT_EQ(line, form->text);
        }
    }
}

struct NameCase {
    const char* name; // Windows character set
    const char* line;
};

TEST_F(MacroTextTest, NamesReadBackExactly)
{
    // Quotes appear only where the plain name would read back differently: blanks at either end, a
    // semicolon that would start a comment, a double quote, a control character. A backslash alone
    // needs none. The last name has 47 characters, the longest that fits with its terminator.
    const NameCase cases[] = {
        {"Total", "MACRO NAME: Total"},
        {"", "MACRO NAME: "},
        {"Gr\xF6\xDF"
         "e \x80",
         "MACRO NAME: Größe €"},
        {" lead", "MACRO NAME: \" lead\""},
        {"trail ", "MACRO NAME: \"trail \""},
        {"a;b", "MACRO NAME: \"a;b\""},
        {"\"q\"", "MACRO NAME: \"\\\"q\\\"\""},
        {"tab\tx", "MACRO NAME: \"tab\\x09x\""},
        {"a\\b", "MACRO NAME: a\\b"},
        {"01234567890123456789012345678901234567890123456",
         "MACRO NAME: 01234567890123456789012345678901234567890123456"},
    };
    for (const NameCase& c : cases) {
        // With a length of 0 there are no steps to look at, so null will do and the text is the
        // name line alone.
        const std::string text = MacroText(c.name, nullptr, 0);
        EXPECT_EQ(text, std::string(c.line) + "\n");
        const auto macros = Read(text);
        ASSERT_EQ(macros.size(), 1u);
        EXPECT_EQ(macros[0].name, c.name);
        EXPECT_EQ(macros[0].steps, "");
    }
}

// What a person writes: comments, blank lines, numbers or none, several macros,
// CR LF ends.
TEST_F(MacroTextTest, ReadsTextWrittenByHand)
{
    // Starts with a UTF-8 byte order mark, which the reader skips. Numbers count steps and not
    // lines: MSG, WAIT FOR INPUT and SQUARE are 1 to 3, so the * may be numbered 4 although SQUARE
    // has no number. Each macro starts again from 1.
    const auto macros = Read("\xEF\xBB\xBF; area of a circle\r\n"
                             "\r\n"
                             "MACRO NAME: Area   ; asks for the radius\r\n"
                             "001: MSG \"Radius?\"  ; shown in the message line\r\n"
                             "  002:   WAIT FOR INPUT\n"
                             "SQUARE\n"
                             "4: *\n"
                             "PI\t\n"
                             "ENTER (=) ;\n"
                             "LOAD CONVERSION: 2.540e0\n"
                             "MACRO NAME: \"second; one\"   ; quoted\n"
                             "     1:  STORE IN 07\n"
                             "\n"
                             "MACRO NAME:\n");
    ASSERT_EQ(macros.size(), 3u);
    EXPECT_EQ(macros[0].name, "Area");
    // 2.540e0 must give the same ten bytes as 2.54L, so the way a number is spelled does not
    // matter. The blanks before the comment are no part of the name above.
    EXPECT_EQ(macros[0].steps, "\x05Radius?\x05\x04\x0D*\x12\x01" + Conversion(2.54L));
    EXPECT_EQ(macros[1].name, "second; one");
    EXPECT_EQ(macros[1].steps, "\x02"
                               "07");
    // A name line with nothing after the colon makes a macro of the empty name.
    EXPECT_EQ(macros[2].name, "");
}

struct ErrorCase {
    const char* text;
    const char* error;
};

TEST_F(MacroTextTest, RefusesTheFirstLineThatIsNoStep)
{
    // Each message is the file, the line counted from 1, the reason and the line as written. Words
    // must match exactly, in case and in digits: STORE IN 7 fails where 07 would do. BYTES is
    // taken only for what has no words: 43 is the plus key, which has its own line, and 2 48 49 50
    // is a whole STORE step with a byte too many. 2 48 is accepted as a step cut short, but then
    // no step may follow it.
    const ErrorCase cases[] = {
        {"MACRO NAME: a\nSTORE IN 7\n", "t.txt:2: not a macro step: STORE IN 7"},
        {"MACRO NAME: a\n1\nstore in 07\n", "t.txt:3: not a macro step: store in 07"},
        {"1\n", "t.txt:1: a step before the first MACRO NAME line: 1"},
        {"MACRO NAME: a\n001: 1\n003: 2\n", "t.txt:3: the step number should be 2: 003: 2"},
        {"MACRO NAME: a\n000: 1\n", "t.txt:2: the step number should be 1: 000: 1"},
        {"MACRO NAME: a\n1\nMACRO NAME: b\n002: 1\n", "t.txt:4: the step number should be 1: 002: 1"},
        {"MACRO NAME: a\nMACRO NAME: a\n", "t.txt:2: a second macro of this name: MACRO NAME: a"},
        {"MACRO NAME: 012345678901234567890123456789012345678901234567\n",
         "t.txt:1: a name longer than 47 characters: MACRO NAME: "
         "012345678901234567890123456789012345678901234567"},
        {"MACRO NAME: \"a\\x00\"\n", "t.txt:1: a name cannot hold the byte 0: MACRO NAME: \"a\\x00\""},
        {"MACRO NAME: \"a\n", "t.txt:1: the closing double quote is missing: MACRO NAME: \"a"},
        {"MACRO NAME: a\nMSG \"hi\n", "t.txt:2: the closing double quote is missing: MSG \"hi"},
        {"MACRO NAME: a\nMSG \"hi\" there\n", "t.txt:2: text after the closing double quote: MSG \"hi\" there"},
        {"MACRO NAME: a\nMSG \"\\q\"\n", "t.txt:2: not a macro step: MSG \"\\q\""},
        {"MACRO NAME: a\nMSG \"\\x05\"\n", "t.txt:2: not a macro step: MSG \"\\x05\""},
        {"MACRO NAME: a\nMSG \"π\"\n", "t.txt:2: a character the Windows character set lacks: MSG \"π\""},
        {"MACRO NAME: a\nMSG \"\xC3\"\n", "t.txt:2: not UTF-8 text: MSG \"\xC3\""},
        {"MACRO NAME: a\nLOAD CONVERSION: 2,54\n", "t.txt:2: not a macro step: LOAD CONVERSION: 2,54"},
        {"MACRO NAME: a\nLOAD CONVERSION:\n", "t.txt:2: not a macro step: LOAD CONVERSION:"},
        {"MACRO NAME: a\nSELECT KONSTANT: pi\n", "t.txt:2: not a macro step: SELECT KONSTANT: pi"},
        {"MACRO NAME: a\nIF X < RECALL 1 GOTO 2\n", "t.txt:2: not a macro step: IF X < RECALL 1 GOTO 2"},
        {"MACRO NAME: a\nIF X => RECALL 01 GOTO 002\n", "t.txt:2: not a macro step: IF X => RECALL 01 GOTO 002"},
        {"MACRO NAME: a\nA\n", "t.txt:2: not a macro step: A"},
        {"MACRO NAME: a\n12\n", "t.txt:2: not a macro step: 12"},
        {"MACRO NAME: a\n005:\n", "t.txt:2: not a macro step: 005:"},
        {"MACRO NAME: a\n5: \n", "t.txt:2: a step number without its step: 5: "},
        {"MACRO NAME: a\nBYTES: 43\n", "t.txt:2: not the bytes of a step without words: BYTES: 43"},
        {"MACRO NAME: a\nBYTES: 2 48 49 50\n", "t.txt:2: not the bytes of a step without words: BYTES: 2 48 49 50"},
        {"MACRO NAME: a\nBYTES: 256\n", "t.txt:2: not the bytes of a step without words: BYTES: 256"},
        {"MACRO NAME: a\nBYTES: 2 48\n1\n", "t.txt:3: a step after one cut short, which must be the macro's last: "
                                            "1"},
    };
    for (const ErrorCase& c : cases)
        EXPECT_EQ(ErrorOf(c.text), c.error);
}

TEST_F(MacroTextTest, AMacroIsNoLongerThanItsFileCountHolds)
{
    std::string text = "MACRO NAME: long\n";
    for (int i = 0; i < MACRO_MAX_CAPACITY; ++i)
        text += "1\n";
    EXPECT_EQ(Read(text).at(0).steps.size(), std::size_t(MACRO_MAX_CAPACITY));
    EXPECT_EQ(ErrorOf(text + "2\n"), "t.txt:32769: the macro grows beyond 32767 bytes: 2");
}

TEST_F(MacroTextTest, ImportReplacesByNameAndRefusesAFullTable)
{
    AddMacro("keep", {'1'});
    AddMacro("swap", {'2'});
    // A macro whose name is in the table keeps its slot and gets new steps; a new name goes to the
    // lowest empty slot, here 2.
    ASSERT_EQ(ImportMacros({{"swap", "\x01"}, {"new", "3"}}), ImportResult::Imported);
    EXPECT_EQ(FindMacro("swap"), 1);
    EXPECT_EQ(StepsOf(1), std::vector<std::uint8_t>{1});
    EXPECT_EQ(FindMacro("new"), 2);
    EXPECT_TRUE(MacroAt(2)->recordedHere);

    for (int i = 3; i < MACRO_SLOTS; ++i)
        AddMacro(("m" + std::to_string(i)).c_str(), {});
    const std::string before = SerializeMacroFile();
    // The import is all or nothing: keep could be replaced, but one more finds no slot, so neither
    // is touched and the image stays the same.
    EXPECT_EQ(ImportMacros({{"keep", "9"}, {"one more", "1"}}), ImportResult::TableFull);
    EXPECT_EQ(SerializeMacroFile(), before);
    // Replacing needs no empty slot, so it works even in a full table.
    EXPECT_EQ(ImportMacros({{"keep", "9"}}), ImportResult::Imported);
    EXPECT_EQ(StepsOf(0), std::vector<std::uint8_t>{'9'});
}

// ==== The round trip on random macros
// ===========================================================

// A random macro: mostly steps the recorder makes, now and then any byte at
// all, and perhaps a last step cut short.
Bytes RandomSteps(std::mt19937& random)
{
    std::uniform_int_distribution<int> byte(0, 255);
    const int count = std::uniform_int_distribution<int>(0, 40)(random);
    Bytes steps;
    auto digit = [&] { return char('0' + byte(random) % 10); };
    for (int i = 0; i < count; ++i) {
        const std::span<const StepForm> forms = StepForms();
        const StepForm& form = forms[std::size_t(byte(random)) % forms.size()];
        // One draw in eight adds any byte, one a plain character, and the other six a step from
        // the table of forms.
        switch (byte(random) % 8) {
        case 0: steps += char(byte(random)); break;
        // The literal has 23 characters; the remainder keeps the index off its terminating zero.
        case 1: steps += char("0123456789.+-*/()abcdef"[byte(random) % 23]); break;
        default:
            steps += char(form.key);
            switch (form.key) {
            case KEY_STORE:
            // A braced list is evaluated from left to right, so the draws come in a fixed order.
            case KEY_RECALL: steps += {digit(), digit()}; break;
            case KEY_FIX: steps += digit(); break;
            case KEY_MESSAGE: {
                // Up to 19 bytes of text. A byte equal to the closing mark is left out, as it
                // would end the message early and turn the rest into steps.
                const int n = byte(random) % 20;
                for (int k = 0; k < n; ++k)
                    if (char c = char(byte(random)); c != KEY_MESSAGE)
                        steps += c;
                steps += char(KEY_MESSAGE);
                break;
            }
            case KEY_LOAD_CONVERSION:
                // Any ten bytes will do, so factors that no written number gives are tried too and
                // must take the BYTES form.
                for (int k = 0; k < REAL10_SIZE; ++k)
                    steps += char(byte(random));
                break;
            // Z names no konstant, so this step is sometimes written with words and sometimes as
            // BYTES.
            case KEY_SELECT_KONSTANT: steps += char("ABCDEFGHZ"[byte(random) % 9]); break;
            // The remainder runs from 0 to 6, one past the last comparison, so a test step without
            // words turns up as well.
            case KEY_TEST: steps += {char(byte(random) % 7), digit(), digit(), digit(), digit(), digit()}; break;
            default: break;
            }
        }
    }
    if (byte(random) % 5 == 0 && !steps.empty())
        steps.pop_back(); // cuts the last step short, or drops a byte
    return steps;
}

std::string RandomName(std::mt19937& random, int index)
{
    // Starts at 1 because a name cannot hold a zero byte.
    std::uniform_int_distribution<int> byte(1, 255);
    // The index comes first and is a single digit for the up to six macros of a round, so no two
    // names are equal; the reader would refuse a second macro of the same name.
    std::string name = std::to_string(index);
    const int n = byte(random) % 12;
    for (int k = 0; k < n; ++k)
        name += char(byte(random));
    return name.substr(0, MACRO_NAME_SIZE - 1);
}

// Drops the step numbers and puts a comment on every line, as a person editing
// the file might.
std::string Edited(const std::string& text)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // The text must end in a newline. Without one, find would return npos and end + 1 would
        // wrap to 0, starting the text over.
        const std::size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // Finds the number by the colon after three digits. That width is enough here: 40 draws of
        // at most 21 bytes make no more than 840 steps.
        if (line.size() > 5 && line[3] == ':' && line.compare(0, 3, "MAC") != 0)
            line = "  " + line.substr(5);
        // A comment can follow any line because the writer quotes a semicolon in a name or message
        // and gives the semicolon key as BYTES: 59.
        out += line + (line.empty() ? "\n" : "   ; note\n; a line of its own\n");
    }
    return out;
}

TEST_F(MacroTextTest, RandomMacrosRoundTripByteForByte)
{
    // The fixed seed makes a failing round come back on the next run with the same standard
    // library.
    std::mt19937 random(20270102);
    for (int round = 0; round < 1000; ++round) {
        InstallFakeCalculator();
        // Set again in each round, because the reset just above has cleared them.
        ExtrasCalls().konstantName = KonstantName;
        ExtrasCalls().konstantLetter = KonstantLetter;
        const int macros = std::uniform_int_distribution<int>(1, 6)(random);
        for (int i = 0; i < macros; ++i) {
            const Bytes steps = RandomSteps(random);
            AddMacro(RandomName(random, i).c_str(), std::vector<std::uint8_t>(steps.begin(), steps.end()));
        }
        // Both forms are taken before the table is emptied; they are what the import and the
        // second export are compared with.
        const std::string original = SerializeMacroFile();
        const std::string text = TableText();

        // Export, then import into an empty table: the same records.
        ClearMacros();
        std::vector<TextMacro> read;
        std::string error;
        // Reads the edited text, so the steps must come back without their numbers and with
        // comments around them.
        ASSERT_TRUE(ReadMacroText(Edited(text), "t.txt", read, error)) << error << "\n" << text;
        ASSERT_EQ(ImportMacros(read), ImportResult::Imported);
        // The import into an empty table fills the slots in the order of the text, so the records
        // must match in order as well as in content.
        ASSERT_EQ(SerializeMacroFile(), original) << text;
        // Import, then export: the same text.
        ASSERT_EQ(TableText(), text);
    }
}

} // namespace
