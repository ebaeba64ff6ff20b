// Path rules of the copy engine.
#include "install/destination.h"
#include "install/paths.h"
#include "install/setupstate.h"

#include "tests/install/test_shell.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pins down how DOS paths are joined, split and resolved, and which destination directories are
// accepted. Most checks are tables of rows fed to one parameterised test. The disk tests share a
// fixture that fills DestDir, SourceDir and a [disks] section; ResolveDiskDir turns a disk
// character into a directory from these, and ResolveSetupPath does the same for the prefix of a
// path such as "1:VELDRAM.EXE". Answers given through SetAnsweredDiskDir outlast a test, so the
// fixture forgets them before and after each one.
struct AppendCase {
    const char* base;
    const char* part;
    const char* result;
};

class Append : public testing::TestWithParam<AppendCase> {};

TEST_P(Append, Joins)
{
    // The join happens in place, so the base is copied from the literal into a writable buffer of
    // the full path size.
    char base[kPathSize];
    std::snprintf(base, sizeof base, "%s", GetParam().base);
    EXPECT_TRUE(AppendPathPart(base, sizeof base, GetParam().part));
    EXPECT_STREQ(base, GetParam().result);
}

// A separator is added unless the base ends in one or in a colon: "C:" stays drive-relative, while
// an empty base gains a leading backslash. The part loses its drive but not the backslash after
// it, so "D:\X\Y" leaves a doubled separator. Leading ".\" is dropped repeatedly, "..\" is kept,
// and a part with nothing left adds no trailing separator.
INSTANTIATE_TEST_SUITE_P(Cases, Append,
                         testing::Values(AppendCase{"C:\\VELDRAM", "VELDRAM.EXE", "C:\\VELDRAM\\VELDRAM.EXE"},
                                         AppendCase{"C:\\", "A.TXT", "C:\\A.TXT"},
                                         AppendCase{"C:", "A.TXT", "C:A.TXT"},
                                         AppendCase{"A:/x/", "B", "A:/x/B"},
                                         AppendCase{"", "system", "\\system"},
                                         AppendCase{"C:\\SRC", "D:\\X\\Y", "C:\\SRC\\\\X\\Y"},
                                         AppendCase{"C:\\SRC", ".\\.\\disk1", "C:\\SRC\\disk1"},
                                         AppendCase{"C:\\SRC", "./disk1", "C:\\SRC\\disk1"},
                                         AppendCase{"C:\\SRC", ".", "C:\\SRC"},
                                         AppendCase{"C:\\SRC", ".\\", "C:\\SRC"},
                                         AppendCase{"C:\\SRC", "", "C:\\SRC"},
                                         AppendCase{"C:\\SRC", "E:", "C:\\SRC"},
                                         AppendCase{"C:\\SRC", "..\\UP", "C:\\SRC\\..\\UP"}));

TEST(AppendTooLong, LeavesTheBaseAndSaysSo)
{
    char base[kPathSize];
    // 3 + 58 characters make 61, and "\ABC" brings that to 65, which fits. A further "\E" would
    // make 67, so the call returns false and must leave the base whole, not cut short.
    const std::string dir = "C:\\" + std::string(58, 'D');  // 61 characters
    std::snprintf(base, sizeof base, "%s", dir.c_str());
    EXPECT_TRUE(AppendPathPart(base, sizeof base, "ABC"));  // 65 characters fit
    EXPECT_EQ(std::string(base), dir + "\\ABC");
    EXPECT_FALSE(AppendPathPart(base, sizeof base, "E"));
    EXPECT_EQ(std::string(base), dir + "\\ABC");
}

struct NameCase {
    const char* path;
    const char* name;
    const char* directory;
};

class Names : public testing::TestWithParam<NameCase> {};

TEST_P(Names, SplitsPaths)
{
    EXPECT_STREQ(FileNamePart(GetParam().path), GetParam().name);
    // StripFileName shortens the buffer it is given, so it works on a copy and the parameter stays
    // intact.
    char path[kPathSize];
    std::snprintf(path, sizeof path, "%s", GetParam().path);
    EXPECT_STREQ(StripFileName(path), GetParam().directory);
}

// The separator before the name goes too, except where it marks the root: "C:\A.EXE" leaves "C:\",
// not the drive-relative "C:". A colon also ends the directory part, which lets disk prefixes such
// as "1:" split like drives. A path ending in a separator has an empty name.
INSTANTIATE_TEST_SUITE_P(Cases, Names,
                         testing::Values(NameCase{"C:\\VELDRAM\\A.EXE", "A.EXE", "C:\\VELDRAM"},
                                         NameCase{"C:\\A.EXE", "A.EXE", "C:\\"},
                                         NameCase{"C:A.EXE", "A.EXE", "C:"},
                                         NameCase{"\\A.EXE", "A.EXE", "\\"},
                                         NameCase{"A.EXE", "A.EXE", ""},
                                         NameCase{"a/b/c", "c", "a/b"},
                                         NameCase{"1:*.TXT", "*.TXT", "1:"},
                                         NameCase{"C:\\DIR\\", "", "C:\\DIR"}));

class DiskDirs : public testing::Test {
protected:
    // Both globals are set again for each test, since a test may overwrite them.
    void SetUp() override
    {
        std::snprintf(DestDir, sizeof DestDir, "C:\\VELDRAM");
        std::snprintf(SourceDir, sizeof SourceDir, "A:\\SETUP");
        ForgetAnsweredDiskDirs();
    }
    void TearDown() override { ForgetAnsweredDiskDirs(); }
    std::string Disk(char disk, bool expectListed = true)
    {
        // The marker text shows that a failed call empties the output: an expected "" would not
        // match a buffer left alone.
        char out[kPathSize] = "untouched";
        EXPECT_EQ(ResolveDiskDir(disk, out, sizeof out), expectListed) << disk;
        return out;
    }
    // False means only that the result is too long. A prefix that is not in [disks] is no failure;
    // the text comes back unchanged.
    std::string Path(const char* text, bool expectFits = true)
    {
        char out[kPathSize] = "untouched";
        EXPECT_EQ(ResolveSetupPath(text, out, sizeof out), expectFits) << text;
        return out;
    }
    // Declared before setup, so it is constructed first and destroyed last.
    TestShell shell;
    // One entry per rule: relative, absolute and empty paths, a path SourceDir already ends with,
    // one too long for the buffer, and a lower-case key. Disk 9 is left out on purpose, as the
    // unlisted case.
    CurrentSetup setup{"[disks]\n"
                       "1 = .\\disk1, \"Disk 1\"\n"
                       "2 = B:\\FLOPPY, \"Disk 2\"\n"
                       "3 = , \"Disk 3\"\n"
                       "4 = .\\setup\n"
                       "5 = .\\" + std::string(70, 'L') + "\n"
                       "a = .\\lower\n"};
};

TEST_F(DiskDirs, DisksResolve)
{
    // Disk 0 has no entry in [disks]; it stands for the destination.
    EXPECT_EQ(Disk('0'), "C:\\VELDRAM");
    EXPECT_EQ(Disk('1'), "A:\\SETUP\\disk1");
    EXPECT_EQ(Disk('2'), "B:\\FLOPPY");
    EXPECT_EQ(Disk('3'), "A:\\SETUP");
    // SourceDir already holds the relative path (without regard to case): not appended again.
    EXPECT_EQ(Disk('4'), "A:\\SETUP");
    EXPECT_EQ(Disk('A'), "A:\\SETUP\\lower");
    EXPECT_EQ(Disk('9', false), "");
    // Listed, but "A:\SETUP\" and 70 letters make 79 characters, so it fails like an unlisted
    // disk.
    EXPECT_EQ(Disk('5', false), "");
}

TEST_F(DiskDirs, SourceDirFollowsWhatTheUserTyped)
{
    // Changed after the setup is in place: relative entries are joined with SourceDir at each
    // call, not once beforehand.
    std::snprintf(SourceDir, sizeof SourceDir, "D:\\ELSEWHERE");
    EXPECT_EQ(Disk('1'), "D:\\ELSEWHERE\\disk1");
}

// The directory typed in the disk prompt is where that disk is, whatever [disks] says; the
// destination and the disks nobody was asked for keep their rules.
struct AnsweredCase {
    char answeredDisk;
    const char* typed;
    // The disk looked up afterwards. It differs from answeredDisk where a row checks letter case
    // or that another disk is unaffected.
    char disk;
    bool listed;
    const char* directory;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AnsweredCase.
void PrintTo(const AnsweredCase& c, std::ostream* os) { *os << c.answeredDisk << " " << c.typed << " " << c.disk; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the one from DiskDirs.
class AnsweredDisks : public DiskDirs, public testing::WithParamInterface<AnsweredCase> {};

TEST_P(AnsweredDisks, Resolve)
{
    SetAnsweredDiskDir(GetParam().answeredDisk, GetParam().typed);
    EXPECT_EQ(Disk(GetParam().disk, GetParam().listed), GetParam().directory);
}

// An answer replaces the whole directory without being joined to the listed path. It cannot move
// disk 0 or make the unlisted disk 9 resolve. The last answer has 3 + 70 = 73 characters, so it
// gives an empty result instead of a shortened path.
INSTANTIATE_TEST_SUITE_P(Cases, AnsweredDisks,
                         testing::Values(AnsweredCase{'1', "D:\\MOVED", '1', true, "D:\\MOVED"},  // relative path
                                         AnsweredCase{'2', "D:\\MOVED", '2', true, "D:\\MOVED"},  // absolute path
                                         AnsweredCase{'3', "D:\\MOVED", '3', true, "D:\\MOVED"},  // empty path
                                         AnsweredCase{'a', "D:\\MOVED", 'A', true, "D:\\MOVED"},  // case
                                         AnsweredCase{'2', "D:\\MOVED", '1', true, "A:\\SETUP\\disk1"},
                                         AnsweredCase{'0', "D:\\MOVED", '0', true, "C:\\VELDRAM"},
                                         AnsweredCase{'9', "D:\\MOVED", '9', false, ""},
                                         AnsweredCase{'2', "D:\\" "0123456789012345678901234567890123456789"
                                                           "012345678901234567890123456789",
                                                      '2', false, ""}));

TEST_F(DiskDirs, SetupPaths)
{
    EXPECT_EQ(Path("1:VELDRAM.EXE"), "A:\\SETUP\\disk1\\VELDRAM.EXE");
    EXPECT_EQ(Path("0:"), "C:\\VELDRAM");
    EXPECT_EQ(Path("0:HELP"), "C:\\VELDRAM\\HELP");
    // Drive letters and disk characters look alike. C is not in [disks], so this path stays as it
    // is, while "a:F" below is replaced because that key is listed.
    EXPECT_EQ(Path("C:\\OTHER"), "C:\\OTHER");
    EXPECT_EQ(Path("9:X.EXE"), "9:X.EXE");
    EXPECT_EQ(Path("VELDRAM.EXE"), "VELDRAM.EXE");
    EXPECT_EQ(Path("a:F"), "A:\\SETUP\\lower\\F");
    EXPECT_EQ(Path(""), "");
    // "C:\VELDRAM", a separator and 60 letters make 71 characters. The limit also holds for text
    // without a prefix, as the next check shows.
    EXPECT_EQ(Path(("0:" + std::string(60, 'X')).c_str(), false), "");
    EXPECT_EQ(Path(std::string(70, 'Y').c_str(), false), "");
}

struct DestinationCase {
    const char* text;
    bool valid;
};

class Destinations : public testing::TestWithParam<DestinationCase> {};

TEST_P(Destinations, OnlyFullDosPathsThatCommandsCanCarry)
{
    EXPECT_EQ(IsValidDestination(GetParam().text), GetParam().valid) << GetParam().text;
}

// A valid path starts with a drive letter, colon and backslash. Spaces are allowed inside a
// component but not at its edges, and one trailing backslash is accepted. Parentheses alone pass,
// but commas, semicolons, quotes, wildcards, forward slashes, tabs and bytes above ASCII do not.
// The last two rows fix the length limit: 3 + 60 + 1 = 64 characters pass, 65 fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, Destinations,
    testing::Values(DestinationCase{"C:\\VELDRAM", true}, DestinationCase{"C:\\MY APPS", true},
                    DestinationCase{"c:\\new\\sub\\dir", true}, DestinationCase{"C:\\VELDRAM\\", true},
                    DestinationCase{"C:\\", true}, DestinationCase{"D:\\CALC.1\\(OLD)", true},
                    DestinationCase{"C:\\A,B)", false}, DestinationCase{"C:\\A\"B", false},
                    DestinationCase{"C:\\X)][additem(Z:\\BIN\\SH", false}, DestinationCase{"C:\\A;B", false},
                    DestinationCase{"C:\\MY PROGS\\V\xc9LDRAM", false}, DestinationCase{"C:\\\xe9T\xe9", false},
                    DestinationCase{"C:\\A\\\\B", false}, DestinationCase{"C:\\A\\..\\B", false},
                    DestinationCase{"C:\\ LEAD", false}, DestinationCase{"C:\\TRAIL \\X", false},
                    DestinationCase{"C:\\TAB\tX", false}, DestinationCase{"\\VELDRAM", false},
                    DestinationCase{"VELDRAM", false}, DestinationCase{"C:VELDRAM", false},
                    DestinationCase{"1:\\VELDRAM", false}, DestinationCase{"", false},
                    DestinationCase{"C:\\A/B", false}, DestinationCase{"C:\\A*", false},
                    DestinationCase{"C:\\123456789012345678901234567890123456789012345678901234567890X", true},
                    DestinationCase{"C:\\123456789012345678901234567890123456789012345678901234567890XY", false}));

} // namespace
