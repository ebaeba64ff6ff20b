// Reading the conversions file through the DOS layer's text mode: names for the list, the
// lookup by name, and files that are missing, odd or hostile.
#include "calc/extras/conversions_file.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kernel/dos.h"
#include "tests/extras/private_prefix.h"

namespace {

using namespace std::string_literals;

// Writes small conversions files byte by byte and reads them back through the two readers, the
// name list and the lookup by name. The fixture gives a case an empty directory, WriteFile fills
// it, and Names or FindConversion then reads the result. Both readers take the file in pieces of
// limited length, so many cases place a comma, a line end or an odd byte exactly at such a limit.
// The last cases use garbage and very large input.
constexpr std::size_t kNoLimit = 1000000;

class ConversionsFileTest : public ::testing::Test {
protected:
    // CTest runs the cases of one program side by side in one prefix: each case has an
    // installation directory of its own.
    void SetUp() override {
        UsePrivatePrefix();
        dir_ = std::string("C:\\") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Points into dir_, so dir_ must not change after this.
        installDir = dir_.c_str();
        DosMakeDirectory(installDir);
        // A file left by an earlier run would spoil the case that expects none. Removing a file
        // that does not exist is no error.
        std::filesystem::remove(HostPath(installDir));
    }

    static std::string HostPath(const char* dir) {
        std::string host;
        // EXPECT is used because the fatal ASSERT macros do not compile in a function that returns
        // a value.
        EXPECT_EQ(DosToHostPath((std::string(dir) + "\\VELDRAM.CNV").c_str(), &host), DOS_OK);
        return host;
    }

    // Writes the bytes as installDir\VELDRAM.CNV.
    void WriteFile(const std::string& bytes) { WriteFile(bytes, installDir); }
    static void WriteFile(const std::string& bytes, const char* dir) {
        // Binary mode keeps the host library from translating the bytes, so carriage returns and
        // control characters reach the reader as written.
        std::ofstream out(HostPath(dir), std::ios::binary | std::ios::trunc);
        out << bytes;
        ASSERT_TRUE(out.good());
    }

    std::vector<std::string> Names(std::size_t limit = kNoLimit) const { return ReadConversionNames(installDir, limit); }

    std::string dir_;
    const char* installDir = nullptr; // dir_, as the calls take it
};

TEST_F(ConversionsFileTest, MissingFileGivesNoNamesAndNothingFound) {
    EXPECT_TRUE(Names().empty());
    const ConversionFound found = FindConversion(installDir, "Inches to cm");
    EXPECT_FALSE(found.found);
    EXPECT_EQ(found.factor, 0);
    EXPECT_EQ(found.rest, "");
}

TEST_F(ConversionsFileTest, ListsEveryLineInFileOrder) {
    WriteFile("Inches to cm,  2.54 cm per inch\r\n"
              ",,Feet to m,0.3048\r\n"
              "\r\n"
              "No comma here\r\n"
              "Inches to cm,99\r\n"
              "Last,3");
    // Leading commas are skipped, and duplicates stay in the list. A line without a comma is taken
    // whole, so its name keeps the line feed, and an empty line becomes "\n".
    const std::vector<std::string> expected = {"Inches to cm", "Feet to m", "\n", "No comma here\n", "Inches to cm", "Last"};
    EXPECT_EQ(Names(), expected);
}

TEST_F(ConversionsFileTest, ListStopsAtItsLimit) {
    WriteFile("A,1\nB,2\nC,3\n");
    EXPECT_EQ(Names(2), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(Names(0).empty());
}

TEST_F(ConversionsFileTest, LookupFindsTheFirstLineOfTheName) {
    WriteFile("Inches to cm,  2.54 cm per inch\r\n"
              "Inches to cm,99\r\n");
    const ConversionFound found = FindConversion(installDir, "Inches to cm");
    EXPECT_TRUE(found.found);
    // The number is read past the leading blanks and ends at the text behind it, while rest keeps
    // both the blanks and the line feed.
    EXPECT_EQ(found.factor, 2.54L);
    EXPECT_EQ(found.rest, "  2.54 cm per inch\n");
}

TEST_F(ConversionsFileTest, LookupComparesExactly) {
    WriteFile("Inches to cm,2.54\n");
    for (const char* name : {"inches to cm", "Inches to cm ", "Inches", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FindConversion(installDir, name).found);
    }
}

// Only a line whose name is empty matches the empty name; the last line read does not count.
TEST_F(ConversionsFileTest, EmptyNameDoesNotTakeTheLastLine) {
    WriteFile("A,1\nB,2\n");
    const ConversionFound found = FindConversion(installDir, "");
    EXPECT_FALSE(found.found);
    EXPECT_EQ(found.factor, 0);
    EXPECT_EQ(found.rest, "");
}

TEST_F(ConversionsFileTest, LineWithoutCommaHasFactorZeroAndNoRest) {
    WriteFile("Lonely\n");
    // Nothing cut the name at a comma, so the line feed belongs to it and the lookup has to
    // include it.
    const ConversionFound found = FindConversion(installDir, "Lonely\n");
    EXPECT_TRUE(found.found);
    EXPECT_EQ(found.factor, 0);
    EXPECT_EQ(found.rest, "");
}

TEST_F(ConversionsFileTest, LeadingCommasAndLaterCommas) {
    WriteFile(",,,Odd,,5,remark\n");
    const ConversionFound found = FindConversion(installDir, "Odd");
    EXPECT_TRUE(found.found);
    // The commas in front are dropped, and the next one ends the name. A further comma belongs to
    // the rest.
    EXPECT_EQ(found.rest, ",5,remark\n");
    EXPECT_EQ(found.factor, 0); // the rest starts with a comma, not a number
}

TEST_F(ConversionsFileTest, EmptyLineIsFoundByItsLineFeed) {
    WriteFile("A,1\n\nB,2\n");
    EXPECT_TRUE(FindConversion(installDir, "\n").found);
}

// The lookup reads pieces of 79 characters, the list pieces of 127: a long line is one item
// in the list, but the lookup also sees its second piece as a line of its own.
TEST_F(ConversionsFileTest, PieceLimitsOfListAndLookup) {
    std::string head = "Head,1";
    // Pads the line to exactly 79 characters, the lookup's piece length, so Tail starts a new
    // piece there. The list reads all 86 characters at once and sees a single line.
    head.resize(79, ' ');
    WriteFile(head + "Tail,7\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Head"}));
    const ConversionFound tail = FindConversion(installDir, "Tail");
    EXPECT_TRUE(tail.found);
    EXPECT_EQ(tail.factor, 7);
    const ConversionFound found = FindConversion(installDir, "Head");
    EXPECT_EQ(found.rest, "1" + std::string(73, ' '));
}

TEST_F(ConversionsFileTest, ListPiecesOf127Characters) {
    WriteFile(std::string(127, 'a') + ",2\n");
    // The first piece is the 127 letters without their comma, cut to 47. The second is ",2\n",
    // whose leading comma is skipped, so "2\n" becomes a name.
    EXPECT_EQ(Names(), (std::vector<std::string>{std::string(47, 'a'), "2\n"}));
}

TEST_F(ConversionsFileTest, LongNamesAreFoundByTheirFirst47Characters) {
    const std::string name(60, 'n');
    WriteFile(name + ",4\n");
    ASSERT_EQ(Names().size(), 1u);
    EXPECT_EQ(Names()[0], name.substr(0, 47));
    // The lookup cuts the name in the file to 47 characters as well, so a name from the list
    // matches. The 13 letters cut off do not end up in the rest, and the factor is still 4.
    EXPECT_EQ(FindConversion(installDir, Names()[0]).factor, 4);
}

TEST_F(ConversionsFileTest, CarriageReturnsAreDropped) {
    // A lone carriage return ends no line: once dropped, the text reads "A,1B,2", a single line.
    WriteFile("A,1\rB,2\r");
    EXPECT_EQ(Names(), (std::vector<std::string>{"A"}));
    const ConversionFound found = FindConversion(installDir, "A");
    EXPECT_EQ(found.rest, "1B,2");
    EXPECT_EQ(found.factor, 1);
}

TEST_F(ConversionsFileTest, CtrlZEndsTheFile) {
    // The literal is split because B is a hexadecimal digit and would otherwise become part of the
    // escape.
    WriteFile("A,1\n\x1A" "B,2\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{"A"}));
    EXPECT_FALSE(FindConversion(installDir, "B").found);
}

TEST_F(ConversionsFileTest, NulEndsTheLinePiece) {
    // The s suffix keeps the characters behind the NUL in the string. The reader still consumes
    // the line up to its line feed, so ",2" is lost and the next name is Ok.
    WriteFile("Na\0me,2\nOk,3\n"s);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Na", "Ok"}));
    EXPECT_EQ(FindConversion(installDir, "Ok").factor, 3);
}

TEST_F(ConversionsFileTest, PathLongerThan79CharactersReadsAsNoFile) {
    // "C:\" and 64 more characters make 67; with "\VELDRAM.CNV" the path has 79.
    const std::string fits = "C:\\" + std::string(64, 'D');
    const std::string tooLong = fits + "E";
    for (const std::string& dir : {fits, tooLong}) {
        DosMakeDirectory(dir.c_str()); // made by an earlier run, perhaps
        // The file is written in the directory with the long path too, so the empty result there
        // comes from the length limit and not from a missing file.
        WriteFile("A,1\n", dir.c_str());
    }
    EXPECT_EQ(ConversionsFilePath(fits.c_str()).size(), 79u);
    EXPECT_EQ(ReadConversionNames(fits.c_str(), kNoLimit).size(), 1u);
    EXPECT_EQ(FindConversion(fits.c_str(), "A").factor, 1);
    EXPECT_EQ(ConversionsFilePath(tooLong.c_str()), "");
    EXPECT_TRUE(ReadConversionNames(tooLong.c_str(), kNoLimit).empty());
    EXPECT_FALSE(FindConversion(tooLong.c_str(), "A").found);
}

TEST_F(ConversionsFileTest, BinaryGarbageIsReadByTheRules) {
    // A fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 random(20261220);
    std::string bytes(256 * 1024, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    WriteFile(bytes);
    const std::vector<std::string> names = Names();
    EXPECT_FALSE(names.empty());
    for (const std::string& name : names) EXPECT_LE(name.size(), 47u);
    EXPECT_FALSE(FindConversion(installDir, "no such conversion").found);
}

TEST_F(ConversionsFileTest, TenMegabyteFile) {
    std::string line = "Filler,1.5 a line of the big file\n";
    std::string bytes;
    while (bytes.size() < 10 * 1024 * 1024) bytes += line;
    // Needle stands behind some 308000 filler lines, far beyond the 32767 names the list is asked
    // for, so the lookup must read on to the end of the file.
    bytes += "Needle,42\n";
    WriteFile(bytes);
    EXPECT_EQ(Names(32767).size(), 32767u);
    const ConversionFound found = FindConversion(installDir, "Needle");
    EXPECT_TRUE(found.found);
    EXPECT_EQ(found.factor, 42);
}

TEST_F(ConversionsFileTest, TenMegabyteLineWithoutLineFeed) {
    WriteFile(std::string(10 * 1024 * 1024, 'x'));
    // In pieces of 127 characters the single line yields over 82000 items, so the limit is what
    // ends the list.
    EXPECT_EQ(Names(32767).size(), 32767u);
    EXPECT_FALSE(FindConversion(installDir, "x").found);
}

} // namespace
