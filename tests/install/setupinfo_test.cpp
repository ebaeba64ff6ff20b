// The setup information reader: the image it builds and the answers of its queries.
#include "install/setupinfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the reader in two steps: first the exact bytes of the image built from a file, then the
// answers that section, key, line and field queries give. In the image, lines are separated by
// NULs, blanks outside quotes are gone and byte 26 closes the whole. The first image read becomes
// the current one, which queries use when given a null info. That state is shared by the process,
// so a test must free its image or later tests would start with the wrong one.
std::string Image(const std::string& file)
{
    SetupInfo* info = SetupInfoFromBytes(file.data(), file.size());
    std::size_t length = 0;
    const char* bytes = SetupInfoBytes(info, &length);
    // Built with the length because the image contains NULs, and copied before the image is freed.
    std::string image(bytes, length);
    FreeSetupInfo(info);
    return image;
}

// The length is given because the literal would otherwise stop at its first NUL. The first NUL
// ends the last line, so the expected images below leave that one out.
const std::string kEnd("\0\0\x1a", 3);

// Both texts are std::string so that NULs inside them take part in the comparison.
struct ImageCase {
    const char* name;
    std::string file;
    std::string image;
};

class ReaderImage : public testing::TestWithParam<ImageCase> {};

TEST_P(ReaderImage, Builds)
{
    EXPECT_EQ(Image(GetParam().file), GetParam().image);
}

using namespace std::string_literals;

// The reader drops the last byte of the file: "b=23" without a line end becomes "b=2", while a
// closing byte 26 is itself the byte lost. A header that is not the first line gets an extra NUL
// before it, which marks the end of the section above. The s suffix keeps the NULs in a literal; a
// digit straight after \0 would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderImage,
    testing::Values(
        ImageCase{"EmptyFile", "", kEnd},
        ImageCase{"OneByte", "x", kEnd},
        ImageCase{"SpacesOutsideQuotesVanish", "key = \"a b\" c d\n", "key=\"a b\"cd"s + kEnd},
        ImageCase{"TabsKeptInQuotes", "k=\"\ta\"\t\n", "k=\"\ta\""s + kEnd},
        ImageCase{"CarriageReturnsDropped", "a=1\r\nb=2\r\n", "a=1\0b=2"s + kEnd},
        ImageCase{"HeaderGetsAnExtraNul", "[a]\nx=1\n[b]\ny=2\n", "[a]\0x=1\0\0[b]\0y=2"s + kEnd},
        ImageCase{"FirstLineHeaderHasNoExtraNul", "[a]\n", "[a]"s + kEnd},
        ImageCase{"BlankLinesVanish", "a=1\n\n  \t\r\n\nb=2\n", "a=1\0b=2"s + kEnd},
        ImageCase{"LastLineWithoutEndLosesItsLastByte", "a=1\nb=23", "a=1\0b=2"s + kEnd},
        ImageCase{"FileEndingInByte26LosesNothing", "a=1\nb=23\x1a", "a=1\0b=23"s + kEnd},
        ImageCase{"CommentDropped", "a=1 ; one\nb=2\n", "a=1\0b=2"s + kEnd},
        ImageCase{"SemicolonInQuotesStartsAComment", "a=\"x;y\"\nb=2\n", "a=\"x\0b=2"s + kEnd},
        ImageCase{"CommentLineTakesNoLine", "a=1\n; note\nb=2\n", "a=1\0b=2"s + kEnd},
        ImageCase{"CommentLineBeforeHeader", "a=1\n;note\n[s]\nb=2\n", "a=1\0\0[s]\0b=2"s + kEnd},
        ImageCase{"QuotesCloseAtLineEnd", "a=\"x y\nb=c d\n", "a=\"x y\0b=cd"s + kEnd},
        ImageCase{"Byte26KeptInside", "a=1\x1a\nb=2\n", "a=1\x1a\0b=2"s + kEnd},
        ImageCase{"NulKeptInside", "a=1\0b\n"s, "a=1\0b"s + kEnd}),
    [](const auto& info) { return std::string(info.param.name); });

// A fixture over one setup file that stays the current image for the test.
class SetupFile : public testing::Test {
protected:
    // Call it once per test: a second call would lose the first pointer, and the new image would
    // not become current. The text may be a temporary, since the queries run after it is gone.
    void Load(const std::string& text)
    {
        info = SetupInfoFromBytes(text.data(), text.size());
        // Fails if an earlier test left its image behind.
        ASSERT_EQ(CurrentSetupInfo(), info);
    }
    void TearDown() override { FreeSetupInfo(info); }

    std::string Key(const char* section, const char* key, bool expectFound = true)
    {
        // The filler shows whether the output was written: a missing key must give an empty
        // string, not leave the old text.
        char out[128] = "untouched";
        EXPECT_EQ(GetSectionKey(info, section, key, out, sizeof out), expectFound)
            << section << " " << key;
        return out;
    }

    SetupInfo* info = nullptr;
};

// Directory stands before Dir so that a match on only the start of a key would return "wrong". One
// empty section is followed by a header and the other by the end of the file, the two ways a
// section can have no lines.
const char* kSample =
    "[Disks]\r\n"
    "1 = .\\disk1, \"Veldram Disk 1\"\r\n"
    "2 = .\\disk2, \"Veldram Disk 2\"\r\n"
    "\r\n"
    "[data]\r\n"
    "defdir = C:\\VELDRAM\r\n"
    "Directory = wrong\r\n"
    "Dir = right\r\n"
    "quoted = \"a b\"\r\n"
    "plain = a b\r\n"
    "semi = \"a;b\"\r\n"
    "list = x , \"y, z\"\r\n"
    "\r\n"
    "[empty]\r\n"
    "[end-empty]\r\n";

TEST_F(SetupFile, HeadersMatchWithoutRegardToCase)
{
    Load(kSample);
    EXPECT_STREQ(FindSection(info, "disks"), "1=.\\disk1,\"Veldram Disk 1\"");
    // A null info means the current image, here the one just loaded.
    EXPECT_STREQ(FindSection(nullptr, "DISKS"), "1=.\\disk1,\"Veldram Disk 1\"");
    EXPECT_EQ(Key("DATA", "DEFDIR"), "C:\\VELDRAM");
}

TEST_F(SetupFile, SectionsWithoutLinesAreMissing)
{
    Load(kSample);
    // A section without lines gives the same null as one that does not exist, so callers cannot
    // tell them apart.
    EXPECT_EQ(FindSection(info, "empty"), nullptr);
    EXPECT_EQ(FindSection(info, "end-empty"), nullptr);
    EXPECT_EQ(FindSection(info, "nowhere"), nullptr);
    EXPECT_EQ(Key("nowhere", "x", false), "");
    EXPECT_EQ(Key("empty", "x", false), "");
}

TEST_F(SetupFile, KeyValues)
{
    Load(kSample);
    EXPECT_EQ(Key("data", "Dir"), "right");
    EXPECT_EQ(Key("data", "quoted"), "a b");
    EXPECT_EQ(Key("data", "plain"), "ab");
    // The semicolon starts a comment even in quotes, so the stored line is semi="a and the
    // unmatched quote is then stripped from the value.
    EXPECT_EQ(Key("data", "semi"), "a");
    // The quotes stay here because they enclose only one item of the list, and GetField still
    // needs them to protect the comma.
    EXPECT_EQ(Key("data", "list"), "x,\"y, z\"");
    EXPECT_EQ(Key("data", "missing", false), "");
    EXPECT_EQ(Key("disks", "1"), ".\\disk1,\"Veldram Disk 1\"");
}

TEST_F(SetupFile, LinesOfASection)
{
    Load(kSample);
    const char* first = FindSection(info, "data");
    EXPECT_EQ(CountLines(first), 7);
    EXPECT_STREQ(NextLine(first), "Directory=wrong");
    EXPECT_EQ(CountLines(FindSection(info, "disks")), 2);
    // The extra NUL before the next header stops the walk, so it does not run on into [data].
    EXPECT_EQ(NextLine(NextLine(FindSection(info, "disks"))), nullptr);
    EXPECT_EQ(CountLines(nullptr), 0);
    EXPECT_EQ(NextLine(nullptr), nullptr);
}

TEST_F(SetupFile, NulFollowedBySpaceDoesNotEndALine)
{
    // The blank survives because it is inside quotes, which puts a NUL followed by a blank in the
    // image. NextLine passes over that pair and goes on to b=2, so the count is 2, not 3.
    Load("[s]\na=\"x\0 y\"\nb=2\n"s);
    const char* first = FindSection(info, "s");
    ASSERT_STREQ(first, "a=\"x");
    EXPECT_STREQ(NextLine(first), "b=2");
    EXPECT_EQ(CountLines(first), 2);
}

TEST_F(SetupFile, Byte26EndsTheSearchForSections)
{
    Load("[a]\nx=1\x1a\n[b]\ny=2\n");
    EXPECT_NE(FindSection(info, "a"), nullptr);
    // The bytes of [b] are in the image, but the search stops at the byte 26 after x=1.
    EXPECT_EQ(FindSection(info, "b"), nullptr);
}

TEST_F(SetupFile, TextAfterTheHeaderIgnoredAndFirstHeaderCounts)
{
    Load("[a] trailing\nx=1\n[a]\nx=2\n");
    // With two [a] sections the first one answers; they are not merged.
    EXPECT_EQ(Key("a", "x"), "1");
}

TEST_F(SetupFile, HeaderNeedsItsClosingBracket)
{
    Load("[ab\nx=1\n[a]\nx=2\n");
    // The unclosed "[ab" must not pass for section a, although it starts with the same letter.
    EXPECT_EQ(Key("a", "x"), "2");
    EXPECT_EQ(FindSection(info, "ab"), nullptr);
}

TEST_F(SetupFile, LongSectionNamesAndValuesAreCutToTheBuffer)
{
    const std::string name(60, 's');
    const std::string value(300, 'v');
    Load("[" + name + "]\nk=" + value + "\n");
    char small[8];
    EXPECT_TRUE(GetSectionKey(info, name.c_str(), "k", small, sizeof small));
    // Eight bytes hold seven characters and the NUL. A cut value still counts as found, so the
    // return value does not reveal the cut.
    EXPECT_STREQ(small, "vvvvvvv");
    char one[1] = {'x'};
    EXPECT_TRUE(GetSectionKey(info, name.c_str(), "k", one, sizeof one));
    EXPECT_EQ(one[0], '\0');
    // Section names are compared at full length: 59 of the 60 letters do not match.
    EXPECT_EQ(FindSection(info, std::string(59, 's').c_str()), nullptr);
}

TEST_F(SetupFile, KeyWithoutEqualsIsPassedOver)
{
    Load("[s]\nname\nname=2\n");
    EXPECT_EQ(Key("s", "name"), "2");
}

TEST_F(SetupFile, DottedNames)
{
    Load("[needed.space]\nminspace=300000\n[dialog]\ncaption=\"Veldram Setup\"\n");
    char out[128] = "untouched";
    // The last dot separates section and key, so a section name may itself contain dots:
    // needed.space and minspace.
    EXPECT_TRUE(LookupDottedName("needed.space.minspace", out, sizeof out));
    EXPECT_STREQ(out, "300000");
    EXPECT_FALSE(LookupDottedName("Setup needs the following disk", out, sizeof out));
    EXPECT_STREQ(out, "");
    char same[128] = "dialog.caption";
    // Name and output may be the same buffer, so the name has to be used before the output is
    // written.
    EXPECT_TRUE(LookupDottedName(same, same, sizeof same));
    EXPECT_STREQ(same, "Veldram Setup");
    char missing[128] = "dialog.nothing";
    EXPECT_FALSE(LookupDottedName(missing, missing, sizeof missing));
    // A failed lookup in place erases the name, so a caller that wants to fall back on it must
    // keep a copy.
    EXPECT_STREQ(missing, "");
}

TEST_F(SetupFile, FirstImageReadStaysCurrent)
{
    Load("[a]\nx=1\n");
    const std::string other = "[a]\nx=2\n";
    SetupInfo* second = SetupInfoFromBytes(other.data(), other.size());
    EXPECT_EQ(CurrentSetupInfo(), info);
    char out[16];
    EXPECT_TRUE(GetSectionKey(nullptr, "a", "x", out, sizeof out));
    EXPECT_STREQ(out, "1");
    EXPECT_TRUE(GetSectionKey(second, "a", "x", out, sizeof out));
    EXPECT_STREQ(out, "2");
    // TearDown frees only info, so the second image has to be freed here.
    FreeSetupInfo(second);
}

TEST(SetupInfoCurrent, NoImageAnswersNothing)
{
    // Uses no fixture, so nothing is loaded; it also fails if an earlier test did not free its
    // image.
    ASSERT_EQ(CurrentSetupInfo(), nullptr);
    EXPECT_EQ(FindSection(nullptr, "a"), nullptr);
    char out[8] = "x";
    EXPECT_FALSE(LookupDottedName("a.b", out, sizeof out));
    EXPECT_STREQ(out, "");
}

// Field 0 is the key before an equals sign, and fields from 1 on are the parts after it, or the
// parts of the whole text when there is no key.
struct FieldCase {
    const char* name;
    const char* text;
    int n;
    bool found;
    const char* field; // expected output; "untouched" when the output is left as it was
};

class Fields : public testing::TestWithParam<FieldCase> {};

TEST_P(Fields, Splits)
{
    const FieldCase& c = GetParam();
    char out[128] = "untouched";
    EXPECT_EQ(GetField(c.text, c.n, out, sizeof out), c.found);
    EXPECT_STREQ(out, c.field);
}

// A missing key or a negative number leaves the output untouched, while a number past the last
// field empties it. An empty field still counts as found: "Group," has a field 2 and "Group" has
// none. After the key a further equals sign separates like a comma, so field 2 of k=a=b is b. An
// unclosed quote runs to the end of the text, so a,"b,c has only two fields.
INSTANTIATE_TEST_SUITE_P(
    Cases, Fields,
    testing::Values(
        FieldCase{"CopyLineFile", "1:VELDRAM.EXE,\"Veldram, the calculator\",123456", 1, true, "1:VELDRAM.EXE"},
        FieldCase{"CopyLineQuotedComma", "1:VELDRAM.EXE,\"Veldram, the calculator\",123456", 2, true, "Veldram, the calculator"},
        FieldCase{"CopyLineSize", "1:VELDRAM.EXE,\"Veldram, the calculator\",123456", 3, true, "123456"},
        FieldCase{"CopyLineNoKey", "1:VELDRAM.EXE,\"Veldram, the calculator\",123456", 0, false, "untouched"},
        FieldCase{"DiskLineKey", "1=.\\disk1,\"Disk 1\"", 0, true, "1"},
        FieldCase{"DiskLinePath", "1=.\\disk1,\"Disk 1\"", 1, true, ".\\disk1"},
        FieldCase{"DiskLineLabel", "1=.\\disk1,\"Disk 1\"", 2, true, "Disk 1"},
        FieldCase{"DiskLinePastTheEnd", "1=.\\disk1,\"Disk 1\"", 3, false, ""},
        FieldCase{"EmptyMiddleField", "a,,c", 2, true, ""},
        FieldCase{"AfterEmptyMiddleField", "a,,c", 3, true, "c"},
        FieldCase{"PastThreeFields", "a,,c", 4, false, ""},
        FieldCase{"TrailingComma", "Group,", 2, true, ""},
        FieldCase{"NoSeparatorField1", "Group", 1, true, "Group"},
        FieldCase{"NoSeparatorField2", "Group", 2, false, ""},
        FieldCase{"NoSeparatorField0", "Group", 0, false, "untouched"},
        FieldCase{"QuotedEqualsBeforeKeyCountsFromStart", "\"a=b\",c", 1, true, "a=b"},
        FieldCase{"QuotedEqualsField2", "\"a=b\",c", 2, true, "c"},
        FieldCase{"UnterminatedQuote", "a,\"b,c", 2, true, "b,c"},
        FieldCase{"UnterminatedQuoteNoField3", "a,\"b,c", 3, false, ""},
        FieldCase{"SecondEqualsSeparates", "k=a=b", 2, true, "b"},
        FieldCase{"LeadingBlanksInQuotesStay", "k=\" a\"", 1, true, " a"},
        FieldCase{"EmptyText", "", 1, true, ""},
        FieldCase{"NegativeField", "a,b", -1, false, "untouched"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FieldsCut, LongFieldCutToTheBuffer)
{
    const std::string text = "a," + std::string(500, 'x') + ",c";
    char out[4];
    EXPECT_TRUE(GetField(text.c_str(), 2, out, sizeof out));
    EXPECT_STREQ(out, "xxx");
    // Cutting field 2 to three characters must not disturb the scan: the rest of the 500 is
    // skipped and field 3 is still found.
    EXPECT_TRUE(GetField(text.c_str(), 3, out, sizeof out));
    EXPECT_STREQ(out, "c");
}

// A value or field cut to a small output is trimmed after the cut: blanks, line ends and
// quotes that the cut leaves at the end go too.
struct CutCase {
    const char* name;
    const char* text; // a key line of section [s] for GetKeyValue, a field list for GetField
    std::size_t outSize;
    const char* value;
};

// googletest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class KeyValuesCut : public testing::TestWithParam<CutCase> {};

TEST_P(KeyValuesCut, TrimmedAfterTheCut)
{
    const std::string file = std::string("[s]\n") + GetParam().text + "\n";
    SetupInfo* info = SetupInfoFromBytes(file.data(), file.size());
    char out[128] = "untouched";
    EXPECT_TRUE(GetKeyValue(FindSection(info, "s"), "k", out, GetParam().outSize));
    EXPECT_STREQ(out, GetParam().value);
    FreeSetupInfo(info);
}

// With four bytes, "ab   cd" is first cut to three characters, ab and a blank, and then trimmed to
// ab. The list case keeps its opening quote and its blank, because a value that is not one quoted
// string is not trimmed.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyValuesCut,
    testing::Values(CutCase{"CutInsideBlanks", "k = \"ab   cd\"", 4, "ab"},
                    CutCase{"CutAfterOneBlank", "k = \"ab cd\"", 4, "ab"},
                    CutCase{"CutAtTab", "k = \"a\tb\"", 3, "a"},
                    CutCase{"CutAtQuote", "k = \"a\"\"b\"", 3, "a"},
                    CutCase{"CutBeforeBlanks", "k = \"abc   d\"", 4, "abc"},
                    CutCase{"NotCut", "k = \"ab   cd\"", 128, "ab   cd"},
                    CutCase{"ListStaysUnchanged", "k = \"a  \",b", 4, "\"a "},
                    CutCase{"OneByte", "k = \"ab\"", 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

class FieldsCutAndTrimmed : public testing::TestWithParam<CutCase> {};

TEST_P(FieldsCutAndTrimmed, TrimmedAfterTheCut)
{
    char out[128] = "untouched";
    EXPECT_TRUE(GetField(GetParam().text, 1, out, GetParam().outSize));
    EXPECT_STREQ(out, GetParam().value);
}

// Field 1 is the first item of a plain list but the text after the equals sign in a keyed line,
// and both are trimmed after the cut.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldsCutAndTrimmed,
    testing::Values(CutCase{"CutInsideBlanks", "\"ab   cd\",x", 4, "ab"},
                    CutCase{"KeyedCutInsideBlanks", "k=\"ab   cd\"", 4, "ab"},
                    CutCase{"CutAtTab", "\"a\tb\"", 3, "a"},
                    CutCase{"CutBeforeBlanks", "\"abc   d\"", 4, "abc"},
                    CutCase{"NotCut", "\"ab   cd\",x", 128, "ab   cd"},
                    CutCase{"OneByte", "ab", 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NameCompare, SetsBit0x20InBothBytes)
{
    EXPECT_EQ(NameCompare("DISKS", "disks", 5), 0);
    // 0x5B with bit 0x20 set is 0x7B, so the comparison ignores more than letter case: brackets
    // and braces are equal too.
    EXPECT_EQ(NameCompare("[", "{", 1), 0);
    EXPECT_EQ(NameCompare("]", "}", 1), 0);
    EXPECT_NE(NameCompare("a", "b", 1), 0);
    // A line end is never taken for a blank.
    EXPECT_NE(NameCompare("a", "a ", 2), 0);
}

struct NumberCase {
    const char* text;
    std::int32_t value;
};

class Numbers : public testing::TestWithParam<NumberCase> {};

TEST_P(Numbers, ReadAsDecimal)
{
    EXPECT_EQ(ReadDecimal(GetParam().text), GetParam().value);
}

// Leading blanks and a sign are accepted, reading stops at the first other character, and no
// digits give 0. Too large a number wraps at 32 bits: 4294967297 is 2^32 + 1 and reads as 1.
INSTANTIATE_TEST_SUITE_P(Cases, Numbers,
                         testing::Values(NumberCase{"123456", 123456}, NumberCase{"  42x", 42},
                                         NumberCase{"-7", -7}, NumberCase{"+8", 8},
                                         NumberCase{"", 0}, NumberCase{"abc", 0},
                                         NumberCase{"4294967297", 1}));

} // namespace
