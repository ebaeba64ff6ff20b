// Profiles: lookups without regard to case, edits that keep the rest of the file, the Windows
// buffer rules, refused line breaks, atomic replacement and the files' places.
#include "platform/kernel/profile.h"

#include "platform/kernel/dos.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads the raw bytes, line ends included, past the profile functions. A missing file gives an
// empty string.
std::string ReadHost(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteHost(const std::string& path, const std::string& data)
{
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and the next call sees all of it. It creates no directories.
    std::ofstream(path, std::ios::binary) << data;
}

// Holds the cases the tests lean on: blanks around the equals sign and after the value, a quoted
// value with inner blanks, a second "dir" that differs only in case, and comments between
// sections. Several tests count its characters, so a change here changes their numbers.
const char kWinIni[] = "; WIN.INI of a test machine\r\n"
                       "[windows]\r\n"
                       "device=PDF,PDF,/tmp/out.pdf\r\n"
                       "\r\n"
                       "; the calculator\r\n"
                       "[Veldram]\r\n"
                       "Dir = C:\\VELDRAM \r\n"
                       "Quoted=\"  spaced  \"\r\n"
                       "dir=second one is ignored\r\n"
                       "\r\n"
                       "[Other]\r\n"
                       "a=1\r\n";

TEST(IniTextTest, LookupIgnoresCaseAndBlanks)
{
    struct Case {
        const char* section;
        const char* key;
        bool found;
        const char* value;
    } cases[] = {
        {"VELDRAM", "DIR", true, "C:\\VELDRAM"},   {"veldram", "dir", true, "C:\\VELDRAM"},
        {"Veldram", "Quoted", true, "  spaced  "}, {"windows", "device", true, "PDF,PDF,/tmp/out.pdf"},
        {"Other", "A", true, "1"},                 {"Other", "Dir", false, ""},
        {"Missing", "a", false, ""},               {"Veldram", "Di", false, ""},
        {"Veldram", "; the calculator", false, ""},
    };
    // The first of two equal keys wins, quotes are taken off but keep the blanks inside them, a
    // key is not found through another section, and "Di" does not match "Dir" as a prefix.
    for (const Case& c : cases) {
        std::string value;
        EXPECT_EQ(IniLookup(kWinIni, c.section, c.key, &value), c.found) << c.section << "/" << c.key;
        if (c.found) {
            EXPECT_EQ(value, c.value) << c.section << "/" << c.key;
        }
    }
    // Each name ends with a zero: 4 + 7 = 11 bytes, and the second "dir" is not listed. The length
    // is given because a string built from the literal alone would stop at the first zero.
    EXPECT_EQ(IniKeyList(kWinIni, "VELDRAM"), std::string("Dir\0Quoted\0", 11));
    EXPECT_EQ(IniSectionList(kWinIni), std::string("windows\0Veldram\0Other\0", 22));
}

TEST(IniTextTest, EditsKeepEverythingElse)
{
    struct Case {
        const char* name;
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    } cases[] = {
        {"new file", "", "VELDRAM", "Dir", "C:\\VELDRAM", "[VELDRAM]\r\nDir=C:\\VELDRAM\r\n"},
        {"replace keeps the file's spelling of the key and its comments",
         "; top\n[Veldram]\n; why\ndir=old\nx=1\n", "VELDRAM", "DIR", "new",
         "; top\n[Veldram]\n; why\ndir=new\nx=1\n"},
        {"new key goes after the section's last entry",
         "[a]\nx=1\n\n; b's comment\n[b]\ny=2\n", "A", "z", "3", "[a]\nx=1\nz=3\n\n; b's comment\n[b]\ny=2\n"},
        {"new section at the end after a blank line", "[a]\nx=1\n", "b", "y", "2", "[a]\nx=1\n\n[b]\ny=2\n"},
        {"last line without line end", "[a]\r\nx=1", "a", "y", "2", "[a]\r\nx=1\r\ny=2\r\n"},
        {"delete a key", "[a]\nx=1\ny=2\n[b]\nx=3\n", "a", "X", nullptr, "[a]\ny=2\n[b]\nx=3\n"},
        {"delete a missing key changes nothing", "[a]\nx=1\n", "a", "q", nullptr, "[a]\nx=1\n"},
        {"delete a section", "; c\n[a]\nx=1\n\n[b]\ny=2\n", "A", nullptr, nullptr, "; c\n[b]\ny=2\n"},
        {"a duplicate key is dropped on write", "[a]\nx=1\nX=2\n", "a", "x", "9", "[a]\nx=9\n"},
        {"empty value", "[a]\n", "a", "k", "", "[a]\nk=\n"},
    };
    // Whole texts are compared, so a change anywhere else in the file shows. New lines take the
    // line end the file already uses, and CR LF in an empty file. Deleting a section takes the
    // blank line after it along, but leaves the comment above its header.
    for (const Case& c : cases) {
        EXPECT_EQ(IniEdit(c.before, c.section, c.key, c.value), c.after) << c.name;
    }
}

// A file whose last line ends in a bare CR (cut short, or written by another tool): a key
// added after it must start a line of its own, not join that last line.
TEST(IniTextTest, KeyAddedAfterABareCarriageReturnStartsItsOwnLine)
{
    // The bare CR is tried in a CR LF file, in an LF file and directly after a section header.
    for (const char* text : {"[s]\r\na=1\r", "[s]\na=1\r", "[s]\r"}) {
        std::string edited = IniEdit(text, "s", "b", "2");
        std::string value;
        EXPECT_TRUE(IniLookup(edited, "s", "b", &value)) << text;
        EXPECT_EQ(value, "2") << text;
        if (std::strstr(text, "a=1")) {
            // The old last entry must still read "1", with neither the CR nor the new key stuck to
            // its value.
            EXPECT_TRUE(IniLookup(edited, "s", "a", &value) && value == "1") << text;
        }
    }
}

TEST(IniTextTest, LineBreaksAndBrokenNamesAreRefused)
{
    EXPECT_TRUE(IniEntryAllowed("VELDRAM", "Dir", "C:\\VELDRAM"));
    // A null value asks to delete the key and a null key to delete the section, so neither counts
    // as a broken name.
    EXPECT_TRUE(IniEntryAllowed("VELDRAM", "Dir", nullptr));
    EXPECT_TRUE(IniEntryAllowed("VELDRAM", nullptr, nullptr));
    // Written as it stands, this value would become three lines, and the next read would find a
    // device entry in [windows].
    EXPECT_FALSE(IniEntryAllowed("VELDRAM", "Dir", "C:\\X\r\n[windows]\r\ndevice=evil"));
    EXPECT_FALSE(IniEntryAllowed("VELDRAM", "Dir", "a\nb"));
    EXPECT_FALSE(IniEntryAllowed("VELDRAM", "D\rir", "a"));
    EXPECT_FALSE(IniEntryAllowed("VEL\nDRAM", "Dir", "a"));
    // Each of these names would read back as something else: "]" ends the header early, "a=b"
    // would be key "a" with the value "b=c", and a leading semicolon makes the line a comment.
    EXPECT_FALSE(IniEntryAllowed("VEL]DRAM", "Dir", "a"));
    EXPECT_FALSE(IniEntryAllowed("VELDRAM", "a=b", "c"));
    EXPECT_FALSE(IniEntryAllowed("VELDRAM", ";x", "c"));
    EXPECT_FALSE(IniEntryAllowed("VELDRAM", "", "c"));
    EXPECT_FALSE(IniEntryAllowed(nullptr, "k", "c"));
}

// Fixture that gives each test an empty drive of its own under /tmp. Tests put files into windows_
// directly and then use the profile functions on them, or the other way round.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/veldram-ini-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        prefix_ = pattern;
        ::setenv("VELDRAM_PREFIX", prefix_.c_str(), 1);
        DosResetNamespace();
        windows_ = prefix_ + "/drive_c/WINDOWS";
        // Called for its effect, the result is not used. The Windows directory must exist when
        // SetUp ends, as tests write into it with WriteHost, which makes no directories.
        DosPrefixDirectory();
    }
    void TearDown() override { std::system(("rm -rf '" + prefix_ + "'").c_str()); }
    std::string prefix_;
    std::string windows_;
};

TEST_F(ProfileTest, MissingFileIsCreatedInTheWindowsDirectory)
{
    char buf[80];
    // With no file the default is copied; the result counts characters without the closing zero,
    // here 10.
    EXPECT_EQ(GetProfileString("VELDRAM", "Dir", "C:\\VELDRAM", buf, sizeof buf), 10);
    EXPECT_STREQ(buf, "C:\\VELDRAM");
    ASSERT_TRUE(WriteProfileString("VELDRAM", "Dir", "C:\\CALC"));
    EXPECT_EQ(ReadHost(windows_ + "/WIN.INI"), "[VELDRAM]\r\nDir=C:\\CALC\r\n");
    EXPECT_EQ(GetProfileString("veldram", "DIR", "C:\\VELDRAM", buf, sizeof buf), 7);
    EXPECT_STREQ(buf, "C:\\CALC");

    ASSERT_TRUE(WritePrivateProfileString("Settings", "Window", "64 48 576 384 1", "progman.ini"));
    EXPECT_EQ(ReadHost(windows_ + "/progman.ini"), "[Settings]\r\nWindow=64 48 576 384 1\r\n");
    // Section, key and file name are all given in another case than at the write, and the same
    // entry is found.
    EXPECT_EQ(GetPrivateProfileString("SETTINGS", "window", "", buf, sizeof buf, "PROGMAN.INI"), 15);
    // The number is read from the front of the value and ends at the first blank, so "64 48 576
    // 384 1" gives 64. Only a missing key gives the default 7.
    EXPECT_EQ(GetPrivateProfileInt("Settings", "Window", 7, "progman.ini"), 64u);
    EXPECT_EQ(GetPrivateProfileInt("Settings", "Missing", 7, "progman.ini"), 7u);
}

TEST_F(ProfileTest, AnExistingFileOfAnyCaseIsEditedInPlace)
{
    WriteHost(windows_ + "/win.ini", kWinIni);
    ASSERT_TRUE(WriteProfileString("veldram", "dir", "D:\\NEW"));
    std::string text = ReadHost(windows_ + "/win.ini");
    std::string expected = kWinIni;
    // The 19 characters are the whole old line with its CR LF. The key keeps its spelling, but the
    // blanks around the equals sign go, since the line is written anew.
    expected.replace(expected.find("Dir = C:\\VELDRAM \r\n"), 19, "Dir=D:\\NEW\r\n");
    // The write also drops the later duplicate, a line of 27 characters with its CR LF.
    expected.erase(expected.find("dir=second one is ignored\r\n"), 27);
    EXPECT_EQ(text, expected);
    struct stat st;
    EXPECT_NE(::stat((windows_ + "/WIN.INI").c_str(), &st), 0); // no second file beside it
}

TEST_F(ProfileTest, WritesReplaceTheFileAtomically)
{
    WriteHost(windows_ + "/WIN.INI", kWinIni);
    struct stat before, after;
    ASSERT_EQ(::stat((windows_ + "/WIN.INI").c_str(), &before), 0);
    ASSERT_TRUE(WriteProfileString("Other", "b", "2"));
    ASSERT_EQ(::stat((windows_ + "/WIN.INI").c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino); // a new file renamed into place, not rewritten
    // ls -A counts hidden names too, so exactly one entry means that no temporary file was left
    // behind.
    EXPECT_EQ(std::system(("test $(ls -A '" + windows_ + "' | wc -l) -eq 1").c_str()), 0);

    // A disk that fills up during the write leaves the old file whole.
    DosSetWriteLimit(10);
    // Ten bytes are far less than the file needs, so the write fails partway.
    EXPECT_FALSE(WriteProfileString("Other", "c", "3"));
    // The limit is global and has to be lifted before anything else is written, in this test or a
    // later one.
    DosSetWriteLimit(-1);
    char buf[8];
    EXPECT_EQ(GetProfileString("Other", "b", "", buf, sizeof buf), 1);
    // The length of "none" shows that the default came back: the refused key is not there, while
    // the earlier one still is.
    EXPECT_EQ(GetProfileString("Other", "c", "none", buf, sizeof buf), 4);
    // The failed write has to clean up its temporary file as well.
    EXPECT_EQ(std::system(("test $(ls -A '" + windows_ + "' | wc -l) -eq 1").c_str()), 0);
}

TEST_F(ProfileTest, LineBreaksAreRefusedAndNothingIsWritten)
{
    WriteHost(windows_ + "/WIN.INI", kWinIni);
    EXPECT_FALSE(WriteProfileString("VELDRAM", "Dir", "C:\\X\r\n[windows]\r\ndevice=evil"));
    EXPECT_FALSE(WriteProfileString("VELDRAM", "Dir\n", "x"));
    // Compared byte for byte: a refused entry must not even cause the file to be written anew in
    // another form.
    EXPECT_EQ(ReadHost(windows_ + "/WIN.INI"), kWinIni);
}

TEST_F(ProfileTest, NullKeyAndValueDelete)
{
    WriteHost(windows_ + "/WIN.INI", kWinIni);
    ASSERT_TRUE(WriteProfileString("Veldram", "Quoted", nullptr));
    char buf[64];
    // The answer 4 is the length of the default "gone", which is how these checks see that an
    // entry is missing.
    EXPECT_EQ(GetProfileString("Veldram", "Quoted", "gone", buf, sizeof buf), 4);
    ASSERT_TRUE(WriteProfileString("VELDRAM", nullptr, nullptr));
    EXPECT_EQ(GetProfileString("Veldram", "Dir", "gone", buf, sizeof buf), 4);
    // The section after the deleted one must survive.
    EXPECT_EQ(GetProfileString("Other", "a", "", buf, sizeof buf), 1);
}

TEST_F(ProfileTest, BufferRulesOfWindows)
{
    WriteHost(windows_ + "/WIN.INI", kWinIni);
    char buf[6];
    // Filled with a letter, so that a closing zero found later must have been written by the call.
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(GetProfileString("Veldram", "Dir", "", buf, sizeof buf), 5); // cut to size - 1
    EXPECT_STREQ(buf, "C:\\VE");
    // The default is trimmed like a value: three trailing blanks go and 4 characters remain.
    EXPECT_EQ(GetProfileString("Veldram", "Missing", "dflt   ", buf, sizeof buf), 4); // trailing blanks go
    EXPECT_STREQ(buf, "dflt");
    EXPECT_EQ(GetProfileString("Veldram", "Missing", nullptr, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");

    char list[64];
    // A null key lists the section's keys. The count includes the zero after each name but not the
    // extra one that ends the list, hence 11 counted and 12 compared.
    EXPECT_EQ(GetProfileString("Veldram", nullptr, "", list, sizeof list), 11);
    EXPECT_EQ(std::string(list, 12), std::string("Dir\0Quoted\0\0", 12));
    char shortList[8];
    // A list that does not fit is cut to leave room for two closing zeros: of 8 bytes, 6 hold
    // "Dir", its zero and "Qu".
    EXPECT_EQ(GetProfileString("Veldram", nullptr, "", shortList, sizeof shortList), 6); // size - 2
    EXPECT_EQ(std::string(shortList, 8), std::string("Dir\0Qu\0\0", 8));
    char sections[64];
    // A null section lists the section names in the same form: 8 + 8 + 6 = 22.
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", sections, sizeof sections, "WIN.INI"), 22);
    EXPECT_EQ(GetProfileInt("Other", "a", 0), 1u);
}

} // namespace
