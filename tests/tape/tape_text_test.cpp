// The tape's texts that leave the calculator: the lines, the CSV file, the ANSI bytes.
#include "calc/tape/tape_text.h"

#include <gtest/gtest.h>

namespace {

// Both tests render this one list, so changing an entry changes both expected texts. It covers a
// plain result, quotes around a comma, a calculation flagged as a macro's, an error, and a mark
// that begins with an equals sign.
const TapeList kTape = {
    {TapeEntry::Calculation, false, "12 + 7 × 3", "33.0000"},
    {TapeEntry::Mark, false, "Macro \"A,\"\"B\" started", ""},
    {TapeEntry::Calculation, true, "-2 × 2", "-4.0000"},
    {TapeEntry::Calculation, false, "5 ÷ 0", "ERROR"},
    {TapeEntry::Mark, false, "=cmd", ""},
};

TEST(TapeText, TextHasOneLinePerEntry)
{
    EXPECT_EQ(TapeText(kTape), "12 + 7 × 3 = 33.0000\n"
                               "— Macro \"A,\"\"B\" started —\n"
                               "» -2 × 2 = -4.0000\n"
                               "5 ÷ 0 = ERROR\n"
                               "— =cmd —\n");
}

TEST(TapeText, CsvHasAnExpressionAndAResultColumn)
{
    // Every quote of the mark is doubled inside a quoted field. =cmd gains a leading apostrophe,
    // while -2 × 2 keeps its bare minus.
    EXPECT_EQ(TapeCsv(kTape), "\xEF\xBB\xBF"
                              "Expression,Result\r\n"
                              "12 + 7 × 3,33.0000\r\n"
                              "\"Macro \"\"A,\"\"\"\"B\"\" started\",\r\n"
                              "-2 × 2 (macro),-4.0000\r\n"
                              "5 ÷ 0,ERROR\r\n"
                              "'=cmd,\r\n");
}

} // namespace
