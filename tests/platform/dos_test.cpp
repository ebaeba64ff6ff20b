// The DOS namespace and file services: path mapping, case-insensitive resolution and the kept
// directory names behind it, wildcards, dates, free space, over-long paths, the current
// directory, OpenFile and the handle calls, atomic saves, short writes, text mode and file
// search.
#include "platform/kernel/dos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <climits>
#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/kernel/profile.h"

namespace {

// A file that cannot be opened gives an empty string, as an empty file does, so a comparison with
// "" alone does not prove that the file exists.
std::string ReadHost(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, so it is flushed and closed by the end of the statement and the bytes
// can be read back as soon as this returns. An existing file is emptied first. Errors are not
// reported here; they show up in the checks that read the file.
void WriteHost(const std::string& path, const std::string& data)
{
    std::ofstream(path, std::ios::binary) << data;
}

// Each test gets a prefix of its own and starts in its drive C.
class DosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/veldram-dos-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        prefix_ = pattern;
        ::setenv("VELDRAM_PREFIX", prefix_.c_str(), 1);
        // The variable must be set before this reset. Tests share one process, and the assertion
        // below stops the test if the namespace still answers with any prefix but the new one,
        // before a file is touched.
        DosResetNamespace();
        ASSERT_EQ(DosPrefixDirectory(), prefix_);
        driveC_ = prefix_ + "/drive_c";
        ASSERT_EQ(DosSetCurrentDirectory("C:\\"), DOS_OK);
    }
    void TearDown() override
    {
        // The write limit outlives the test that set it, and a failed ASSERT leaves a test before
        // its own reset. Clearing it here keeps later tests from seeing a full disk.
        DosSetWriteLimit(-1);
        ::chdir("/");
        // The process has just moved to the root, so the tree being removed is no longer its
        // current directory.
        std::string command = "rm -rf '" + prefix_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // Host path of this test's prefix, without a trailing slash; the tests append "/name" to it
    // and to driveC_.
    std::string prefix_;
    std::string driveC_;
};

// ---- Pure path rules ---------------------------------------------------------------------

TEST(DosPathTest, CombineWithCurrentDirectory)
{
    // A relative path is joined to the current directory only when it is for the same drive:
    // D:FILE with C:\WORK current starts at D's root. "." is dropped, ".." takes one name off and
    // stops at the root, slashes become backslashes, and doubled or trailing ones vanish. So
    // C:\WORK\SUB with ..\OTHER\.\F loses SUB, gains OTHER, skips the dot and ends as
    // C:\WORK\OTHER\F.
    struct Case {
        const char* current;
        const char* path;
        const char* full;
    } cases[] = {
        {"C:\\WORK", "FILE.TXT", "C:\\WORK\\FILE.TXT"},
        {"C:\\WORK", "\\VELDRAM\\X.MAC", "C:\\VELDRAM\\X.MAC"},
        {"C:\\WORK", "c:/veldram/x.mac", "C:\\veldram\\x.mac"},
        {"C:\\WORK\\SUB", "..\\OTHER\\.\\F", "C:\\WORK\\OTHER\\F"},
        {"C:\\", "..\\..\\F", "C:\\F"},
        {"C:\\WORK", "D:FILE", "D:\\FILE"},
        {"C:\\WORK", "C:FILE", "C:\\WORK\\FILE"},
        {"C:\\WORK", "C:\\\\A\\\\B\\", "C:\\A\\B"},
        {"C:\\WORK", "Z:\\", "Z:\\"},
    };
    for (const Case& c : cases) {
        char out[DOS_MAX_PATH];
        ASSERT_EQ(DosCombinePath(c.current, c.path, out, sizeof out), DOS_OK) << c.path;
        EXPECT_STREQ(out, c.full) << c.path;
    }
    // An empty path is an error and does not stand for the current directory. A drive that is not
    // a letter is told apart from a bad path by its own code.
    char out[DOS_MAX_PATH];
    EXPECT_EQ(DosCombinePath("C:\\", "", out, sizeof out), DOS_ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosCombinePath("C:\\", "1:\\X", out, sizeof out), DOS_ERROR_INVALID_DRIVE);
}

TEST(DosPathTest, OverLongPathIsAnErrorNotACut)
{
    // Three characters of root and 130 letters make 133, more than a DOS path may have. A
    // shortened path could name a different file, so the caller must get the error.
    std::string longPath = "C:\\" + std::string(130, 'A');
    char out[DOS_MAX_PATH];
    std::strcpy(out, "untouched");
    EXPECT_EQ(DosCombinePath("C:\\", longPath, out, sizeof out), DOS_ERROR_PATH_TOO_LONG);
    // C:\VELDRAM has 10 characters and needs 11 bytes with its NUL, so the caller's buffer size
    // counts as well as the general limit.
    char small[8];
    EXPECT_EQ(DosCombinePath("C:\\", "C:\\VELDRAM", small, sizeof small), DOS_ERROR_PATH_TOO_LONG);
    char exact[10];
    EXPECT_EQ(DosCombinePath("C:\\", "C:\\VELDRA", exact, sizeof exact), DOS_OK); // 9 and the NUL
}

TEST(DosPathTest, HostPathsShowThroughTheLongestDriveRoot)
{
    // The map text is read leniently: the drive may come with or without its colon, a root may end
    // in a slash, lines may end in CR LF or LF, and the section name may be in either case.
    // /p/drive_c/data/in lies under the roots of C, D and Z; D's is the longest, so the answer is
    // D:\in. /p/drive_cx only shares letters with C's root, not a whole name, and falls to Z.
    DosDriveMap map = ParseDriveMap("[Drives]\r\nC:=/p/drive_c\r\nD=/p/drive_c/data/\r\nZ:=/\r\n");
    struct Case {
        const char* host;
        const char* dos;
    } cases[] = {
        {"/p/drive_c", "C:\\"},
        {"/p/drive_c/VELDRAM/x.mac", "C:\\VELDRAM\\x.mac"},
        {"/p/drive_c/data/in", "D:\\in"},
        {"/p/drive_cx", "Z:\\p\\drive_cx"},
        {"/", "Z:\\"},
        {"/usr/bin/", "Z:\\usr\\bin"},
    };
    for (const Case& c : cases) {
        char out[DOS_MAX_PATH];
        ASSERT_EQ(DosPathOfHost(map, c.host, out, sizeof out), DOS_OK) << c.host;
        EXPECT_STREQ(out, c.dos) << c.host;
    }
    char out[DOS_MAX_PATH];
    // Without a Z: at the host's root there are host paths that no drive covers, and these have no
    // DOS path at all.
    DosDriveMap onlyC = ParseDriveMap("[drives]\nc:=/p/drive_c\n");
    EXPECT_EQ(DosPathOfHost(onlyC, "/etc", out, sizeof out), DOS_ERROR_PATH_NOT_FOUND);
    // A backslash inside a host name would read as a separator in the DOS path and point
    // elsewhere, so such a name cannot be shown.
    EXPECT_EQ(DosPathOfHost(map, "/a\\b", out, sizeof out), DOS_ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosPathOfHost(map, "/" + std::string(200, 'x'), out, sizeof out), DOS_ERROR_PATH_TOO_LONG);
}

TEST(DosPathTest, WithinComparesNameByName)
{
    // Names are compared whole and without regard to case, and a directory counts as within
    // itself. C:\APPX\Y begins with the text C:\APP but is not inside it, which a plain prefix
    // comparison would get wrong.
    const struct {
        const char* base;
        const char* path;
        bool within;
    } cases[] = {
        {"C:\\APP", "C:\\APP", true},          {"C:\\APP", "c:\\app\\x.exe", true},
        {"C:\\", "C:\\APP\\X", true},         {"C:\\APP", "C:\\APPX\\Y", false},
        {"C:\\APP", "C:\\AP", false},          {"C:\\APP", "D:\\APP\\X", false},
        {"C:\\APP\\SUB", "C:\\APP", false},   {"Z:\\", "C:\\X", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DosPathWithin(c.base, c.path), c.within) << c.base << " " << c.path;
}

TEST(DosPathTest, WildcardsFollowEightDotThree)
{
    // Name and extension are matched as separate fields. A question mark also accepts a missing
    // character, so A?.TXT takes A.TXT; a star fills the rest of its field. A pattern without a
    // dot, or with nothing after it, asks for an empty extension, so * takes README but not
    // README.TXT. A name that does not fit 8.3, such as longername.txt with its ten letters,
    // matches nothing, not even *.*.
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README.TXT", true},   {"*.*", "README", true},      {"*", "README", true},
        {"*", "README.TXT", false},    {"*.TXT", "readme.txt", true}, {"*.TXT", "README.TX", false},
        {"A?.TXT", "A.TXT", true},     {"A?.TXT", "AB.TXT", true},   {"A?.TXT", "ABC.TXT", false},
        {"VELD*.HLP", "VELDRAM.HLP", true}, {"VELD*X.HLP", "VELDRAM.HLP", true}, // text after * is ignored
        {"*.", "README", true},        {"*.", "README.TXT", false},  {"?????????.*", "ABCDEFGH.X", true},
        {"README.TXT", "README.TXT", true}, {"*.SY?", "COUNTRY.SY$", true}, {"*.*", "longername.txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DosWildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(DosPathTest, EightDotThreeNames)
{
    // One to eight characters, then optionally a dot and one to three more. A dot at the start or
    // end, a second dot, a space or a wildcard makes the name invalid, and so does an empty
    // string.
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {{"README.TXT", true}, {"A", true},          {"ABCDEFGH.IJK", true}, {"ABCDEFGHI", false},
                 {"A.ABCD", false},    {"A.B.C", false},      {".PROFILE", false},    {"A B.TXT", false},
                 {"A.", false},        {"SETUP.SY$", true},   {"A*B", false},         {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsDosName(c.name), c.valid) << c.name;
}

TEST(DosPathTest, PackedDatesAndTimesInLocalTime)
{
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 5;
    tm.tm_hour = 13;
    tm.tm_min = 45;
    tm.tm_sec = 31;
    // A negative value lets mktime find out whether daylight saving applies on that day. Zero
    // would shift the time by an hour in zones where it does.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    WORD date, time;
    DosDateTimeFromTime(t, &date, &time);
    // The date holds the years since 1980 from bit 9, the month from bit 5 and the day below: 2024
    // gives 44, March 3, the 5th 5. tm_mon counts from 0, hence the 2 above.
    EXPECT_EQ(date, (44 << 9) | (3 << 5) | 5);
    EXPECT_EQ(time, (13 << 11) | (45 << 5) | 15); // seconds in steps of two
    // 31 seconds are stored as 31 / 2 = 15 and come back as 30, so the round trip loses one
    // second.
    EXPECT_EQ(TimeFromDosDateTime(date, time), t - 1);

    // A time too early for the format is held at its first day, 1 January 1980 at midnight,
    // because a negative year would spill into other bits.
    DosDateTimeFromTime(0, &date, &time); // 1970: before DOS's epoch
    EXPECT_EQ(date, (0 << 9) | (1 << 5) | 1);
    EXPECT_EQ(time, 0);
    // Impossible dates must give -1. mktime on its own would carry 30 February over into March and
    // return a valid but different day.
    EXPECT_EQ(TimeFromDosDateTime(WORD((44 << 9) | (2 << 5) | 30), 0), -1); // 30 February
    EXPECT_EQ(TimeFromDosDateTime(WORD((43 << 9) | (2 << 5) | 29), 0), -1); // 2023 is no leap year
    EXPECT_NE(TimeFromDosDateTime(WORD((44 << 9) | (2 << 5) | 29), 0), -1);
}

TEST(DosPathTest, FreeSpaceSaturatesAtFourGiB)
{
    // Sizes that fit 32 bits pass unchanged and anything larger becomes the largest DWORD. 5 << 40
    // also has 32 zero low bits, so cutting it down would report no free space on a disk with 5
    // TiB free.
    EXPECT_EQ(DosSaturateBytes(0), 0u);
    EXPECT_EQ(DosSaturateBytes(0xFFFFFFFFull), 0xFFFFFFFFu);
    EXPECT_EQ(DosSaturateBytes(0x100000000ull), 0xFFFFFFFFu); // would wrap to 0: a "full" disk
    EXPECT_EQ(DosSaturateBytes(5ull << 40), 0xFFFFFFFFu);
}

TEST(DosPathTest, TextModeDecoding)
{
    // Every carriage return is dropped, not only one before a line feed: the lone one between b
    // and c leaves "bc".
    EXPECT_EQ(DosTextModeDecode("a\r\nb\rc\n"), "a\nbc\n");
    // The byte 0x1A ends the text, so neither it nor "three" is kept.
    EXPECT_EQ(DosTextModeDecode(std::string("one\r\ntwo\x1a" "three", 14)), "one\ntwo");
    EXPECT_EQ(DosTextModeDecode(""), "");
}

// ---- The prefix and resolution -----------------------------------------------------------

TEST_F(DosTest, FirstUseLaysOutThePrefix)
{
    // The test makes nothing itself: the directory from mkdtemp was empty, and the DOS calls in
    // SetUp have put the drive map, drive C and its WINDOWS directory there.
    std::string drives = ReadHost(prefix_ + "/drives.ini");
    EXPECT_NE(drives.find("C:=" + driveC_), std::string::npos);
    EXPECT_NE(drives.find("Z:=/"), std::string::npos);
    struct stat st;
    EXPECT_EQ(::stat((driveC_ + "/WINDOWS").c_str(), &st), 0);
    char windows[DOS_MAX_PATH];
    // The result counts the characters without the NUL. C:\WINDOWS has 10, so a buffer of 10 bytes
    // is one too small and the call below returns 0.
    EXPECT_EQ(GetWindowsDirectory(windows, sizeof windows), 10u);
    EXPECT_STREQ(windows, "C:\\WINDOWS");
    EXPECT_EQ(GetWindowsDirectory(windows, 10), 0u);
}

TEST_F(DosTest, ComponentsResolveWithoutRegardToCase)
{
    ASSERT_EQ(::mkdir((driveC_ + "/Veldram").c_str(), 0777), 0);
    WriteHost(driveC_ + "/Veldram/readme.txt", "x");
    std::string host;
    // Each component that exists takes its spelling from the disk. From the first one that does
    // not exist on, the names stay as they were given, so a path to a file yet to be created
    // resolves too.
    ASSERT_EQ(DosToHostPath("C:\\VELDRAM\\README.TXT", &host), DOS_OK);
    EXPECT_EQ(host, driveC_ + "/Veldram/readme.txt");
    ASSERT_EQ(DosToHostPath("c:\\veldram\\New.Mac", &host), DOS_OK);
    EXPECT_EQ(host, driveC_ + "/Veldram/New.Mac"); // a new name keeps the case it was given
    ASSERT_EQ(DosToHostPath("C:\\NEWDIR\\A.TXT", &host), DOS_OK);
    EXPECT_EQ(host, driveC_ + "/NEWDIR/A.TXT");
    ASSERT_EQ(DosToHostPath("Z:\\TMP", &host), DOS_OK);
    EXPECT_EQ(host, "/tmp");
    EXPECT_EQ(DosToHostPath("Q:\\X", &host), DOS_ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosToHostPath(("C:\\" + std::string(140, 'B')).c_str(), &host), DOS_ERROR_PATH_TOO_LONG);
}

// A name not on the disk as spelled is looked up among the names its directory is known to
// hold; those must follow every change, whoever makes it.
class DosNamesTest : public DosTest {
protected:
    // ASSERT macros need a function returning void, so a failure here is only recorded and the
    // test goes on with whatever string was filled in.
    std::string Resolve(const std::string& dosPath)
    {
        std::string host;
        EXPECT_EQ(DosToHostPath(dosPath.c_str(), &host), DOS_OK) << dosPath;
        return host;
    }
    // The command runs in a shell, so the change comes from another process and not from the
    // layer's own calls. A failing ASSERT leaves only this helper, not the test that called it.
    void Host(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }
};

TEST_F(DosNamesTest, HostChangesAfterALookupAreSeen)
{
    const std::string data = driveC_ + "/DATA";
    ASSERT_EQ(::mkdir(data.c_str(), 0777), 0);
    // This lookup matters though it finds nothing: the directory's names are now known without
    // new.txt, and the next lookup must not be answered from that older knowledge.
    EXPECT_EQ(Resolve("C:\\DATA\\NEW.TXT"), data + "/NEW.TXT"); // not there yet
    WriteHost(data + "/new.txt", "made by the host");
    EXPECT_EQ(Resolve("C:\\DATA\\NEW.TXT"), data + "/new.txt");
    Host("mkdir '" + data + "/sub' && touch '" + data + "/sub/Deep.Txt'"); // another process
    EXPECT_EQ(Resolve("C:\\DATA\\SUB\\DEEP.TXT"), data + "/sub/Deep.Txt");
    // A rename has two halves to follow: the old name must stop resolving, checked first, and the
    // new one must start.
    ASSERT_EQ(::rename((data + "/new.txt").c_str(), (data + "/Other.txt").c_str()), 0);
    EXPECT_EQ(Resolve("C:\\DATA\\NEW.TXT"), data + "/NEW.TXT");
    EXPECT_EQ(Resolve("C:\\DATA\\OTHER.TXT"), data + "/Other.txt");
    ASSERT_EQ(::unlink((data + "/Other.txt").c_str()), 0);
    EXPECT_EQ(Resolve("C:\\DATA\\OTHER.TXT"), data + "/OTHER.TXT");
    // The directory replaced by another of the same name: the new one's names count.
    Host("rm -rf '" + data + "' && mkdir '" + data + "' && touch '" + data + "/fresh.txt'");
    EXPECT_EQ(Resolve("C:\\DATA\\FRESH.TXT"), data + "/fresh.txt");
    // The new DATA has no sub, so both names keep the spelling asked for. A remembered listing of
    // the removed directory would still give sub/Deep.Txt.
    EXPECT_EQ(Resolve("C:\\DATA\\SUB\\DEEP.TXT"), data + "/SUB/DEEP.TXT");
    // Moved away and back under another case, with a file added meanwhile.
    Host("mv '" + data + "' '" + driveC_ + "/elsewhere' && touch '" + driveC_ + "/elsewhere/late.txt' && mv '" +
         driveC_ + "/elsewhere' '" + driveC_ + "/Data'");
    EXPECT_EQ(Resolve("C:\\DATA\\LATE.TXT"), driveC_ + "/Data/late.txt");
    // Its parent moved away and another put in its place: the same path, another directory.
    EXPECT_EQ(Resolve("C:\\DATA\\SUB\\X.TXT"), driveC_ + "/Data/SUB/X.TXT");
    // SUB now exists but is empty, so the lookup below learns its names while x.txt is still
    // missing.
    Host("mkdir '" + driveC_ + "/Data/SUB'");
    EXPECT_EQ(Resolve("C:\\DATA\\SUB\\X.TXT"), driveC_ + "/Data/SUB/X.TXT");
    // Only the parent is moved, and inotify reports nothing on SUB itself for that. What was
    // learned about the old Data/SUB must not answer for the new directory at the same path, which
    // does hold x.txt.
    Host("mv '" + driveC_ + "/Data' '" + driveC_ + "/old' && mkdir -p '" + driveC_ + "/Data/SUB' && touch '" +
         driveC_ + "/Data/SUB/x.txt'");
    EXPECT_EQ(Resolve("C:\\DATA\\SUB\\X.TXT"), driveC_ + "/Data/SUB/x.txt");
}

TEST_F(DosNamesTest, ManyFilesMadeInOneDirectoryAllResolve)
{
    ASSERT_EQ(::mkdir((driveC_ + "/Many").c_str(), 0777), 0);
    const int count = 600;
    auto name = [](const char* format, int i) {
        char text[32];
        std::snprintf(text, sizeof text, format, i);
        return std::string(text);
    };
    // Each file is created through the layer and looked up at once in another spelling, so a name
    // must be known as soon as its creation returns. The second loop then checks that none of the
    // earlier names was lost while the directory grew.
    for (int i = 0; i < count; ++i) {
        HFILE f = OpenFile(name("C:\\MANY\\File%03d.Dat", i).c_str(), nullptr, OF_CREATE | OF_WRITE);
        ASSERT_NE(f, HFILE_ERROR) << i;
        _lclose(f);
        ASSERT_EQ(Resolve(name("c:\\many\\FILE%03d.DAT", i)), driveC_ + name("/Many/File%03d.Dat", i));
    }
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(Resolve(name("C:\\Many\\file%03d.dat", i)), driveC_ + name("/Many/File%03d.Dat", i));
    // The files run from 000 to 599, so this one was never made and keeps the spelling asked for.
    EXPECT_EQ(Resolve("C:\\MANY\\FILE600.DAT"), driveC_ + "/Many/FILE600.DAT");
}

TEST_F(DosNamesTest, ADirectoryTooLargeToKeepIsReadEveryTime)
{
    const std::string big = driveC_ + "/BIG";
    ASSERT_EQ(::mkdir(big.c_str(), 0777), 0);
    WriteHost(big + "/Wanted.Txt", "");
    // The files are made directly on the host in lower case, so the upper-case lookups below
    // cannot succeed by exact spelling and have to go through the directory's names.
    for (int i = 0; i < 9000; ++i) {
        int fd = ::open((big + "/f" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    EXPECT_EQ(Resolve("C:\\BIG\\WANTED.TXT"), big + "/Wanted.Txt");
    EXPECT_EQ(Resolve("C:\\BIG\\F8999"), big + "/f8999");
    // A file added after the lookups must be found as well; the size of the directory may cost
    // time but not correctness.
    WriteHost(big + "/later.txt", "");
    EXPECT_EQ(Resolve("C:\\BIG\\LATER.TXT"), big + "/later.txt");
}

TEST_F(DosNamesTest, DeletesRenamesAndSavesKeepResolutionRight)
{
    WriteHost(driveC_ + "/Report.Txt", "old");
    // The host tells ab from AB while DOS does not, so both files can answer to one DOS name.
    WriteHost(driveC_ + "/ab", "lower");
    WriteHost(driveC_ + "/AB", "upper");
    EXPECT_EQ(Resolve("C:\\REPORT.TXT"), driveC_ + "/Report.Txt");
    // Ab is spelled like neither file. Of the two that match without regard to case, AB comes
    // first because capitals sort before small letters, so the answer does not depend on the order
    // in which the directory is read.
    EXPECT_EQ(Resolve("C:\\Ab"), driveC_ + "/AB"); // the first in byte order
    EXPECT_GT(OpenFile("C:\\ab", nullptr, OF_DELETE), 0); // the exact name goes
    // With ab gone, AB is the one match left. Once that is deleted too, nothing matches and aB
    // comes back as asked.
    EXPECT_EQ(Resolve("C:\\aB"), driveC_ + "/AB");
    EXPECT_GT(OpenFile("C:\\aB", nullptr, OF_DELETE), 0);
    EXPECT_EQ(Resolve("C:\\aB"), driveC_ + "/aB");

    // An atomic save goes through a temporary file and a rename over the old name.
    EXPECT_TRUE(DosWriteFileAtomic("C:\\REPORT.TXT", "new", 3));
    // The save was asked for as REPORT.TXT but had to replace Report.Txt. A second file beside it
    // would leave this one holding "old".
    EXPECT_EQ(ReadHost(driveC_ + "/Report.Txt"), "new");
    EXPECT_EQ(Resolve("C:\\report.txt"), driveC_ + "/Report.Txt");
    ASSERT_EQ(::rename((driveC_ + "/Report.Txt").c_str(), (driveC_ + "/REPORT.OLD").c_str()), 0);
    EXPECT_EQ(Resolve("C:\\Report.Old"), driveC_ + "/REPORT.OLD");
    EXPECT_EQ(Resolve("C:\\report.txt"), driveC_ + "/report.txt");
    // With no match on the disk, the spelling given at creation becomes the file's own, and later
    // lookups in any case must return it.
    HFILE f = OpenFile("C:\\report.txt", nullptr, OF_CREATE | OF_WRITE);
    ASSERT_NE(f, HFILE_ERROR);
    _lclose(f);
    EXPECT_EQ(Resolve("C:\\REPORT.TXT"), driveC_ + "/report.txt");
}

TEST_F(DosNamesTest, ManyDirectoriesAndLostEventsStillResolve)
{
    // More directories than are kept: the oldest are read again when needed.
    for (int d = 0; d < 40; ++d) {
        std::string dir = driveC_ + "/D" + std::to_string(d);
        ASSERT_EQ(::mkdir(dir.c_str(), 0777), 0);
        // The first pass looks into every directory while it is empty; the second adds a file to
        // each one and must find it, whether the directory's names are still kept or have been
        // dropped.
        EXPECT_EQ(Resolve("C:\\D" + std::to_string(d) + "\\X.TXT"), dir + "/X.TXT");
    }
    for (int d = 0; d < 40; ++d) {
        std::string dir = driveC_ + "/D" + std::to_string(d);
        WriteHost(dir + "/x.txt", "");
        EXPECT_EQ(Resolve("C:\\D" + std::to_string(d) + "\\X.TXT"), dir + "/x.txt");
    }
    // More changes than the kernel queues between two lookups: the events of later changes
    // are lost as well, so everything is read again.
    std::ifstream limitFile("/proc/sys/fs/inotify/max_queued_events");
    int limit = 0;
    // A long queue would need too many files to overflow, and without a readable limit the test
    // cannot tell how many are enough; in both cases it is skipped, not failed.
    if (!(limitFile >> limit) || limit > 100000)
        GTEST_SKIP() << "the event queue is too long to fill here";
    // Two directories are used because the overflow caused in one also loses the events of the
    // other. Reading only the busy one again would leave the quiet one out of date.
    const std::string busy = driveC_ + "/D39", quiet = driveC_ + "/D38";
    EXPECT_EQ(Resolve("C:\\D38\\LATE.TXT"), quiet + "/LATE.TXT");
    // One file more than the limit is made, each giving at least one event, and no lookup happens
    // in between that could empty the queue.
    for (int i = 0; i <= limit; ++i) {
        int fd = ::open((busy + "/f" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    // This creation comes after the queue is full, so its own event is lost; the lookup below can
    // succeed only if the overflow makes the quiet directory be read again.
    WriteHost(quiet + "/late.txt", "");
    EXPECT_EQ(Resolve("C:\\D38\\LATE.TXT"), quiet + "/late.txt");
    EXPECT_EQ(Resolve("C:\\D39\\F123"), busy + "/f123");
}

TEST_F(DosTest, CurrentDirectoryShowsAsItsDosPath)
{
    ASSERT_EQ(::mkdir((driveC_ + "/Work").c_str(), 0777), 0);
    ASSERT_EQ(DosSetCurrentDirectory("C:\\WORK"), DOS_OK);
    char cwd[DOS_MAX_PATH];
    ASSERT_EQ(DosGetCurrentDirectory(cwd, sizeof cwd), DOS_OK);
    // The answer has the spelling on the disk, Work, not the WORK that was asked for.
    EXPECT_STREQ(cwd, "C:\\Work");
    // Drives are numbered from A = 1, so C is 3.
    EXPECT_EQ(DosGetCurrentDrive(), 3);
    // C:\Work needs 8 bytes with its NUL. The path is refused, not cut, when the buffer is
    // smaller.
    char small[5];
    EXPECT_EQ(DosGetCurrentDirectory(small, sizeof small), DOS_ERROR_PATH_TOO_LONG);
    char full[DOS_MAX_PATH];
    // Nothing named SUB exists: a full path is built from the current directory and the given
    // text, and the names need not be on the disk.
    ASSERT_EQ(DosFullPath("SUB\\F.TXT", full, sizeof full), DOS_OK);
    EXPECT_STREQ(full, "C:\\Work\\SUB\\F.TXT");
    ASSERT_EQ(::chdir("/usr"), 0); // outside drive C: it shows through Z:
    ASSERT_EQ(DosGetCurrentDirectory(cwd, sizeof cwd), DOS_OK);
    EXPECT_STREQ(cwd, "Z:\\usr");
    EXPECT_EQ(DosSetCurrentDirectory("C:\\MISSING"), DOS_ERROR_PATH_NOT_FOUND);
}

TEST_F(DosTest, MakeDirectoryOneLevel)
{
    EXPECT_EQ(DosMakeDirectory("C:\\VELDRAM"), DOS_OK);
    EXPECT_EQ(DosMakeDirectory("C:\\veldram"), DOS_ERROR_ACCESS_DENIED); // exists, whatever its case
    // A is missing, and no parent is created on the way to B.
    EXPECT_EQ(DosMakeDirectory("C:\\A\\B"), DOS_ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosMakeDirectory("Q:\\A"), DOS_ERROR_INVALID_DRIVE);
    struct stat st;
    EXPECT_EQ(::stat((driveC_ + "/VELDRAM").c_str(), &st), 0);
}

// Removing inside a directory: names found without regard to case, kinds kept apart, and no
// symbolic link followed, neither on the way nor at the base.
TEST_F(DosTest, TreeRemovalFollowsNoLink)
{
    // The target of the links lies beside drive C, so any removal that followed one would destroy
    // KEEP.TXT there.
    const std::string outside = prefix_ + "/outside";
    ASSERT_EQ(::mkdir(outside.c_str(), 0755), 0);
    WriteHost(outside + "/KEEP.TXT", "kept");
    ASSERT_EQ(::mkdir((driveC_ + "/APP").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((driveC_ + "/APP/Sub").c_str(), 0755), 0);
    WriteHost(driveC_ + "/APP/Sub/File.txt", "x");
    WriteHost(driveC_ + "/APP/LINKED.TXT", "x");
    ASSERT_EQ(::symlink(outside.c_str(), (driveC_ + "/APP/LINK").c_str()), 0);
    ASSERT_EQ(::symlink((outside + "/KEEP.TXT").c_str(), (driveC_ + "/APP/FILELINK").c_str()), 0);

    DosTreeRemover remover("C:\\APP");
    // The state after construction tells whether the base could be opened without meeting a link;
    // Removed is the value for success here as well as for Remove.
    ASSERT_EQ(remover.State(), DosRemoval::Removed);
    std::string at;
    // LINK stands in the middle of the path. The walk stops at it, and the last argument receives
    // the DOS path of the link that stopped it, not of the file asked for.
    EXPECT_EQ(remover.Remove("C:\\APP\\LINK\\KEEP.TXT", false, &at), DosRemoval::Link);
    EXPECT_EQ(at, "C:\\APP\\LINK");
    // A link at the end of the path is left alone too, whether the caller expects a file or a
    // directory.
    EXPECT_EQ(remover.Remove("C:\\APP\\FILELINK", false), DosRemoval::Link);
    EXPECT_EQ(remover.Remove("C:\\APP\\LINK", true), DosRemoval::Link);
    EXPECT_EQ(ReadHost(outside + "/KEEP.TXT"), "kept");
    EXPECT_EQ(remover.Remove("C:\\WINDOWS\\WIN.INI", false), DosRemoval::Outside);
    // The second argument says whether a directory is expected. SUB asked for as a file is the
    // wrong kind; asked for as a directory it is refused while File.txt is still in it, so files
    // have to be removed before their directory.
    EXPECT_EQ(remover.Remove("C:\\APP\\SUB", false), DosRemoval::OtherKind);
    EXPECT_EQ(remover.Remove("C:\\APP\\SUB", true), DosRemoval::NotEmpty);
    EXPECT_EQ(remover.Remove("C:\\APP\\sub\\FILE.TXT", false), DosRemoval::Removed);
    // Removing the same name again gives Absent and not a failure, so a caller can tell an earlier
    // removal from an obstacle.
    EXPECT_EQ(remover.Remove("C:\\APP\\SUB\\FILE.TXT", false), DosRemoval::Absent);
    EXPECT_EQ(remover.Remove("C:\\APP\\SUB", true), DosRemoval::Removed);
    EXPECT_EQ(remover.Remove("C:\\APP\\LINKED.TXT\\X", false), DosRemoval::Absent) << "a file on the way";

    // The base itself a link: nothing is walked.
    ASSERT_EQ(::symlink(outside.c_str(), (driveC_ + "/MOVED").c_str()), 0);
    DosTreeRemover linked("C:\\MOVED");
    EXPECT_EQ(linked.State(), DosRemoval::Link);
    // Once the base turned out to be a link, each removal below it gives the same answer and the
    // file behind it stays.
    EXPECT_EQ(linked.Remove("C:\\MOVED\\KEEP.TXT", false), DosRemoval::Link);
    EXPECT_EQ(ReadHost(outside + "/KEEP.TXT"), "kept");
}

TEST_F(DosTest, FreeBytesOfADrive)
{
    DWORD bytes = 0;
    // Drives count from A = 1, and 0 means the current one. 17 is Q, a valid letter without a
    // mapping; 27 lies past Z.
    EXPECT_EQ(DosGetDiskFree(3, &bytes), DOS_OK);
    EXPECT_GT(bytes, 0u);
    EXPECT_EQ(DosGetDiskFree(0, &bytes), DOS_OK); // the current drive, C here
    EXPECT_EQ(DosGetDiskFree(17, &bytes), DOS_ERROR_INVALID_DRIVE); // Q: is not mapped
    EXPECT_EQ(DosGetDiskFree(27, &bytes), DOS_ERROR_INVALID_DRIVE);
}

// ---- OpenFile and handles ----------------------------------------------------------------

TEST_F(DosTest, CreateWriteReadAndSeek)
{
    OFSTRUCT of;
    HFILE f = OpenFile("C:\\DATA.BIN", &of, OF_CREATE | OF_WRITE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_STREQ(of.szPathName, "C:\\DATA.BIN");
    EXPECT_EQ(_lwrite(f, "hello world", 11), 11u);
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_EQ(_lclose(f), HFILE_ERROR); // closed twice
    EXPECT_EQ(ReadHost(driveC_ + "/DATA.BIN"), "hello world");

    f = OpenFile("c:\\data.bin", &of, OF_READ);
    ASSERT_NE(f, HFILE_ERROR);
    // The zeroed buffer supplies the NUL that _lread does not: after 5 bytes it can be compared as
    // a string.
    char buf[16] = {};
    EXPECT_EQ(_lread(f, buf, 5), 5u);
    EXPECT_STREQ(buf, "hello");
    // The last argument is the origin, 2 for the end and 0 for the start, and the result is the
    // new position from the start. The file has 11 bytes, so its end is 11 and a read there gives
    // 0.
    EXPECT_EQ(_llseek(f, 0, 2), 11);
    EXPECT_EQ(_lread(f, buf, 5), 0u);
    EXPECT_EQ(_llseek(f, 6, 0), 6);
    // Asked for 16 bytes at position 6, the call gives the 5 that are left, "world". A short count
    // is no error; failure has the separate value checked on the next line.
    EXPECT_EQ(_lread(f, buf, sizeof buf), 5u);
    EXPECT_EQ(_lwrite(f, "x", 1), HFILE_ERROR_COUNT); // opened for reading only
    EXPECT_EQ(_lclose(f), 0);

    // OF_CREATE empties an existing file.
    f = OpenFile("C:\\DATA.BIN", &of, OF_CREATE | OF_WRITE);
    ASSERT_NE(f, HFILE_ERROR);
    _lclose(f);
    EXPECT_EQ(ReadHost(driveC_ + "/DATA.BIN"), "");
}

// A program copied in through the layer (the installer's VELDRAM.EXE) must be startable by
// WinExec; other files get no execute bits.
TEST_F(DosTest, NewProgramsAreExecutable)
{
    struct Case {
        const char* name;
        UINT style;
        bool executable;
    } cases[] = {
        {"C:\\VELDRAM.EXE", OF_CREATE | OF_WRITE, true},
        {"C:\\TOOL.com", OF_CREATE | OF_WRITE | OF_ATOMIC, true},
        {"C:\\README.TXT", OF_CREATE | OF_WRITE, false},
        {"C:\\EXE", OF_CREATE | OF_WRITE | OF_ATOMIC, false},
    };
    // The extension alone decides, in either case and for plain and atomic creation alike:
    // TOOL.com becomes executable, while a file named just EXE has no extension and does not.
    for (const Case& c : cases) {
        OFSTRUCT of;
        HFILE f = OpenFile(c.name, &of, c.style);
        ASSERT_NE(f, HFILE_ERROR) << c.name;
        _lwrite(f, "x", 1);
        ASSERT_EQ(_lclose(f), 0) << c.name;
        std::string host;
        ASSERT_EQ(DosToHostPath(c.name, &host), DOS_OK);
        struct stat st;
        ASSERT_EQ(::stat(host.c_str(), &st), 0) << host;
        EXPECT_EQ((st.st_mode & S_IXUSR) != 0, c.executable) << c.name;
    }
}

TEST_F(DosTest, OpenFailuresCarryDosErrors)
{
    OFSTRUCT of;
    // A missing file in an existing directory and a missing directory carry different codes, and
    // creating a file does not create the directory for it.
    EXPECT_EQ(OpenFile("C:\\NONE.TXT", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, DOS_ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(OpenFile("C:\\NODIR\\NONE.TXT", &of, OF_CREATE | OF_WRITE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, DOS_ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(OpenFile("C:\\WINDOWS", &of, OF_READ), HFILE_ERROR); // a directory is no file
    EXPECT_EQ(of.nErrCode, DOS_ERROR_ACCESS_DENIED);
    EXPECT_EQ(OpenFile(("C:\\" + std::string(130, 'L')).c_str(), &of, OF_CREATE | OF_WRITE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, DOS_ERROR_PATH_TOO_LONG);
    // The handle is checked even when there is nothing to read, so a count of 0 does not hide a
    // bad one.
    EXPECT_EQ(_lread(12345, nullptr, 0), HFILE_ERROR_COUNT);
}

TEST_F(DosTest, BareNamesAreSearchedForInTheUsualPlaces)
{
    // WIN.INI exists only in WINDOWS at first, while the current directory is WORK. The search for
    // a bare name goes through the current directory, the Windows directory and then PATH, and the
    // steps below add a match for each place.
    WriteHost(driveC_ + "/WINDOWS/win.ini", "[x]\n");
    ASSERT_EQ(::mkdir((driveC_ + "/WORK").c_str(), 0777), 0);
    ASSERT_EQ(DosSetCurrentDirectory("C:\\WORK"), DOS_OK);
    OFSTRUCT of;
    EXPECT_GT(OpenFile("WIN.INI", &of, OF_EXIST), 0);
    EXPECT_STREQ(of.szPathName, "C:\\WINDOWS\\WIN.INI"); // the name as asked, in its directory

    WriteHost(driveC_ + "/WORK/WIN.INI", "[y]\n"); // the current directory comes first
    EXPECT_GT(OpenFile("win.ini", &of, OF_EXIST), 0);
    EXPECT_STREQ(of.szPathName, "C:\\WORK\\win.ini");

    // PATH's directories come last.
    char dir[] = "/tmp/veldram-path-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    WriteHost(std::string(dir) + "/APPSETUP.INF", "[disks]\n");
    // The old value is copied into a string because the pointer from getenv may no longer be valid
    // after setenv.
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (std::string("/nonexistent:") + dir).c_str(), 1);
    // PATH is put back right after this call and before any assertion, so a failure cannot leave
    // the changed value to later tests. The missing directory listed first must simply be passed
    // over.
    HFILE f = OpenFile("appsetup.inf", &of, OF_READ);
    ::setenv("PATH", oldPath.c_str(), 1);
    ASSERT_NE(f, HFILE_ERROR);
    // The directory is outside drive C and shows through Z:. The file keeps the spelling asked
    // for, appsetup.inf, though it is APPSETUP.INF on the disk.
    std::string expected = "Z:" + std::string(dir) + "/appsetup.inf";
    std::replace(expected.begin(), expected.end(), '/', '\\');
    EXPECT_EQ(std::string(of.szPathName), expected);
    _lclose(f);
    std::system(("rm -rf " + std::string(dir)).c_str());

    EXPECT_EQ(OpenFile("NOWHERE.INF", &of, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, DOS_ERROR_FILE_NOT_FOUND);
}

TEST_F(DosTest, ShortWritesFromTheWriteLimit)
{
    HFILE f = OpenFile("C:\\COPY.DAT", nullptr, OF_CREATE | OF_WRITE);
    ASSERT_NE(f, HFILE_ERROR);
    // The limit counts bytes over all calls, not per call: of 6, the first write uses 4, the
    // second gets the remaining 2 of its 4, and the third gets 0. Like a full disk, this shows as
    // a short count and not as HFILE_ERROR_COUNT.
    DosSetWriteLimit(6);
    EXPECT_EQ(_lwrite(f, "1234", 4), 4u);
    EXPECT_EQ(_lwrite(f, "5678", 4), 2u); // the disk is full after two more
    EXPECT_EQ(_lwrite(f, "9", 1), 0u);
    DosSetWriteLimit(-1);
    _lclose(f);
    EXPECT_EQ(ReadHost(driveC_ + "/COPY.DAT"), "123456");
}

TEST_F(DosTest, AtomicSaveReplacesOnlyWhenComplete)
{
    WriteHost(driveC_ + "/VELDRAM.MAC", "old content");
    HFILE f = OpenFile("C:\\VELDRAM.MAC", nullptr, OF_CREATE | OF_WRITE | OF_ATOMIC);
    ASSERT_NE(f, HFILE_ERROR);
    // Writes to an atomic handle go to a temporary file that takes the name only when _lclose
    // succeeds, so a reader sees either the whole old content or the whole new one.
    EXPECT_EQ(_lwrite(f, "new ", 4), 4u);
    EXPECT_EQ(ReadHost(driveC_ + "/VELDRAM.MAC"), "old content"); // nothing visible yet
    EXPECT_EQ(_lwrite(f, "content", 7), 7u);
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_EQ(ReadHost(driveC_ + "/VELDRAM.MAC"), "new content");

    // A short write spoils the save: the old file stays.
    f = OpenFile("C:\\VELDRAM.MAC", nullptr, OF_CREATE | OF_WRITE | OF_ATOMIC);
    ASSERT_NE(f, HFILE_ERROR);
    DosSetWriteLimit(3);
    EXPECT_EQ(_lwrite(f, "broken", 6), 3u);
    DosSetWriteLimit(-1);
    // Space is available again here, yet the write takes nothing: after one short write the save
    // cannot recover, since its content would have a hole. The close then reports the failure, so
    // callers must check its result.
    EXPECT_EQ(_lwrite(f, "more", 4), 0u);
    EXPECT_EQ(_lclose(f), HFILE_ERROR);
    EXPECT_EQ(ReadHost(driveC_ + "/VELDRAM.MAC"), "new content");

    // Abandoning leaves it too, and no temporary file stays behind.
    f = OpenFile("C:\\VELDRAM.MAC", nullptr, OF_CREATE | OF_WRITE | OF_ATOMIC);
    _lwrite(f, "x", 1);
    EXPECT_EQ(DosAbandonFile(f), 0);
    EXPECT_EQ(ReadHost(driveC_ + "/VELDRAM.MAC"), "new content");
    // ls -A also lists names that begin with a dot, so a temporary file left behind would raise
    // the count to 3.
    EXPECT_EQ(std::system(("test $(ls -A '" + driveC_ + "' | wc -l) -eq 2").c_str()), 0); // WINDOWS, VELDRAM.MAC

    EXPECT_TRUE(DosWriteFileAtomic("C:\\VELDRAM.CFG", "cfg", 3));
    EXPECT_EQ(ReadHost(driveC_ + "/VELDRAM.CFG"), "cfg");
    DosSetWriteLimit(1);
    // One byte fits of the six, so the function reports failure and the earlier "cfg" stays.
    EXPECT_FALSE(DosWriteFileAtomic("C:\\VELDRAM.CFG", "longer", 6));
    DosSetWriteLimit(-1);
    EXPECT_EQ(ReadHost(driveC_ + "/VELDRAM.CFG"), "cfg");
}

TEST_F(DosTest, TextModeReadsLinesInPieces)
{
    // The literal is split after the escape because the a of "after" is a hexadecimal digit and
    // would otherwise be taken into it.
    WriteHost(driveC_ + "/VELDRAM.CNV", std::string("Inches to cm,  2.54 cm\r\nlonger line here\r\n\r\nx\x1a" "after", 50));
    HFILE f = DosOpenText("C:\\VELDRAM.CNV", 1 << 20);
    ASSERT_NE(f, HFILE_ERROR);
    // Eight bytes hold 7 characters and the NUL, so a longer line arrives in pieces and only its
    // last piece ends in a line feed. That is how a caller can tell a cut line from a finished
    // one.
    char buf[8];
    std::vector<std::string> pieces;
    while (DosReadLine(f, buf, sizeof buf))
        pieces.emplace_back(buf);
    _lclose(f);
    // The first line splits after 7, 14 and 21 characters and leaves "m" with its line feed. The
    // blank line is a piece of its own, and x comes without a line feed because the 0x1A behind it
    // ends the text.
    std::vector<std::string> expected = {"Inches ", "to cm, ", " 2.54 c", "m\n", "longer ", "line he",
                                         "re\n",    "\n",       "x"};
    EXPECT_EQ(pieces, expected);
    EXPECT_EQ(DosOpenText("C:\\MISSING.CNV", 1 << 20), HFILE_ERROR);
}

TEST_F(DosTest, FindFirstAndNext)
{
    WriteHost(driveC_ + "/b.dat", "12345");
    WriteHost(driveC_ + "/A.TXT", "");
    WriteHost(driveC_ + "/README", "r");
    // This name and .hidden do not fit 8.3, so no search below may list them, not even *.*.
    WriteHost(driveC_ + "/long-file-name.text", "");
    WriteHost(driveC_ + "/.hidden", "");
    WriteHost(driveC_ + "/RO.TXT", "");
    ::chmod((driveC_ + "/RO.TXT").c_str(), 0444);
    auto names = [](const char* pattern, unsigned attributes) {
        std::vector<std::string> out;
        find_t info;
        // Any nonzero result ends the loop, so a search without a match gives an empty list. The
        // same find_t must go to each following call, since it carries the search from one to the
        // next.
        for (unsigned rc = _dos_findfirst(pattern, attributes, &info); rc == 0; rc = _dos_findnext(&info))
            out.emplace_back(info.name);
        return out;
    };
    const unsigned files = _A_NORMAL | _A_RDONLY | _A_SYSTEM;
    // Names come back in capitals and in sorted order, so b.dat is listed as B.DAT between A.TXT
    // and README. WINDOWS appears only when _A_SUBDIR is asked for, and then beside the files, not
    // instead of them.
    EXPECT_EQ(names("C:\\*.*", files), (std::vector<std::string>{"A.TXT", "B.DAT", "README", "RO.TXT"}));
    EXPECT_EQ(names("C:\\*.*", files | _A_SUBDIR),
              (std::vector<std::string>{"A.TXT", "B.DAT", "README", "RO.TXT", "WINDOWS"}));
    EXPECT_EQ(names("c:\\*.txt", files), (std::vector<std::string>{"A.TXT", "RO.TXT"}));
    EXPECT_EQ(names("C:\\*", files), (std::vector<std::string>{"README"}));
    EXPECT_EQ(names("C:\\B.DAT", files), (std::vector<std::string>{"B.DAT"}));

    find_t info;
    ASSERT_EQ(_dos_findfirst("C:\\B.*", files, &info), 0u);
    EXPECT_EQ(info.size, 5u);
    EXPECT_EQ(info.attrib, _A_NORMAL);
    // Running out after a match, finding no match at all and searching a missing directory have
    // three different codes.
    EXPECT_EQ(_dos_findnext(&info), unsigned(DOS_ERROR_NO_MORE_FILES));
    ASSERT_EQ(_dos_findfirst("C:\\RO.TXT", files, &info), 0u);
    EXPECT_EQ(info.attrib, _A_RDONLY);
    EXPECT_EQ(_dos_findfirst("C:\\*.XYZ", files, &info), unsigned(DOS_ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(_dos_findfirst("C:\\NODIR\\*.*", files, &info), unsigned(DOS_ERROR_PATH_NOT_FOUND));
}

TEST_F(DosTest, FileDateAndTimeGetAndSet)
{
    HFILE f = OpenFile("C:\\STAMP.TXT", nullptr, OF_CREATE | OF_WRITE);
    ASSERT_NE(f, HFILE_ERROR);
    _lwrite(f, "x", 1);
    const unsigned date = (12 << 9) | (6 << 5) | 15, time = (9 << 11) | (30 << 5) | 10; // 1992-06-15 09:30:20
    // The stamp is set after the write, which would otherwise renew the file's time. It must
    // survive the close, so it is read back through a second handle.
    EXPECT_EQ(_dos_setftime(f, date, time), 0u);
    _lclose(f);
    f = OpenFile("C:\\STAMP.TXT", nullptr, OF_READ);
    unsigned d = 0, t = 0;
    EXPECT_EQ(_dos_getftime(f, &d, &t), 0u);
    EXPECT_EQ(d, date);
    EXPECT_EQ(t, time);
    // 13 fits the four bits of the month field, so the value has to be checked as a date and not
    // only as bits.
    EXPECT_EQ(_dos_setftime(f, (12 << 9) | (13 << 5) | 1, 0), unsigned(DOS_ERROR_INVALID_DATA)); // month 13
    _lclose(f);
    EXPECT_EQ(_dos_getftime(f, &d, &t), unsigned(DOS_ERROR_INVALID_HANDLE));
}

// ---- Copies made ahead -------------------------------------------------------------------

constexpr UINT kPiece = 1000;

// Sources C:\SRC\<name> and their items into C:\DST, each with a date of its own.
class CopyAheadTest : public DosTest {
public:
    // Public, unlike the rest of the fixture, because the lambdas in the case table below are no
    // members and need it to reach the sources.
    std::string Host(const std::string& relative) const { return driveC_ + "/" + relative; }

protected:
    void SetUp() override
    {
        DosTest::SetUp();
        ASSERT_EQ(DosMakeDirectory("C:\\SRC"), DOS_OK);
        ASSERT_EQ(DosMakeDirectory("C:\\DST"), DOS_OK);
    }
    // Items must be added before a DosCopyAhead is built from the list, and an item's place in it
    // is the index for Take. The fill letter depends on the size, 700 bytes being all y since 700
    // % 26 is 24, so mixed-up copies would show.
    void Item(const std::string& name, std::size_t size)
    {
        WriteHost(Host("SRC/" + name), std::string(size, char('a' + size % 26)));
        const unsigned n = unsigned(items.size());
        // The stamp follows the item's number: item 0 gets 1 March 2000 at 00:00, item 1 the 2nd
        // at 01:00. Day and hour stay in range through their remainders, 1 to 28 and 0 to 23.
        items.push_back({"C:\\SRC\\" + name, "C:\\DST\\" + name, (20u << 9) | (3u << 5) | (n % 28 + 1), (n % 24) << 11});
    }
    // Directory order is unspecified, hence the sorting. Names that begin with a dot are listed
    // too, so a leftover temporary file would make a comparison fail.
    std::vector<std::string> Placed() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(driveC_ + "/DST"))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The count includes the descriptor that the iterator itself holds on the directory. It is the
    // same in each call, so two results can be compared but a single one is not exact.
    static std::size_t OpenDescriptors()
    {
        return std::size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                         std::filesystem::directory_iterator()));
    }
    std::vector<DosCopyItem> items;
};

TEST_F(CopyAheadTest, EachItemIsHandedOverReadyToPutInPlace)
{
    Item("F0.DAT", kPiece);
    Item("F1.EXE", 1);
    Item("F2.DAT", 700);
    DosCopyAhead ahead(items, kPiece);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Seven characters, C:\DST\, are cut off to leave the bare name.
        const std::string name = items[i].destination.substr(7);
        std::vector<UINT> pieces;
        // The handle belongs to the caller from here on. The copy behind it is already complete,
        // but the destination appears only when the handle is closed, so each taken handle needs
        // its _lclose.
        const HFILE made = ahead.Take(i, &pieces);
        ASSERT_NE(made, HFILE_ERROR) << name;
        const std::string source = ReadHost(driveC_ + "/SRC/" + name);
        // pieces receives the sizes in which the content was written. No source is larger than
        // kPiece, so there is one piece with the whole size; F0.DAT, at exactly 1000 bytes, still
        // counts as one.
        EXPECT_EQ(pieces, std::vector<UINT>{UINT(source.size())}) << name;
        EXPECT_FALSE(std::filesystem::exists(driveC_ + "/DST/" + name)) << name << " in place before its close";
        ASSERT_EQ(_lclose(made), 0) << name;
        EXPECT_EQ(ReadHost(driveC_ + "/DST/" + name), source) << name;
        const HFILE placed = OpenFile(items[i].destination.c_str(), nullptr, OF_READ);
        unsigned date = 0, time = 0;
        EXPECT_EQ(_dos_getftime(placed, &date, &time), 0u);
        _lclose(placed);
        EXPECT_EQ(date, items[i].date) << name;
        EXPECT_EQ(time, items[i].time) << name;
        struct stat st;
        ASSERT_EQ(::stat((driveC_ + "/DST/" + name).c_str(), &st), 0);
        EXPECT_EQ((st.st_mode & S_IXUSR) != 0, name == "F1.EXE") << name;
    }
    EXPECT_EQ(Placed(), (std::vector<std::string>{"F0.DAT", "F1.EXE", "F2.DAT"}));
}

// The second of three items cannot be made ahead: it and the third are the caller's to copy,
// though the third could have been.
struct NotAheadCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each
    // gets the fixture to change the disk and the item to change the request.
    void (*spoil)(CopyAheadTest& test, DosCopyItem& item);
};

class NotAhead : public CopyAheadTest, public testing::WithParamInterface<NotAheadCase> {};

TEST_P(NotAhead, FromTheFirstItemNotMadeAheadTheCallerCopiesAlone)
{
    Item("F0.DAT", 10);
    Item("F1.DAT", 10);
    Item("F2.DAT", 10);
    // The disk or the item has to be spoiled before the object below is constructed from the list.
    GetParam().spoil(*this, items[1]);
    DosCopyAhead ahead(items, kPiece);
    std::vector<UINT> pieces;
    const HFILE first = ahead.Take(0, &pieces);
    ASSERT_NE(first, HFILE_ERROR);
    EXPECT_EQ(_lclose(first), 0);
    EXPECT_EQ(ahead.Take(1, &pieces), HFILE_ERROR);
    // pieces still held the size of F0.DAT from the first call, so a failed Take has to clear it
    // and not merely leave it alone.
    EXPECT_TRUE(pieces.empty());
    EXPECT_EQ(ahead.Take(2, &pieces), HFILE_ERROR);
    // Besides the one finished copy nothing may be visible in the directory, neither a part of
    // F1.DAT nor a copy of F2.DAT.
    EXPECT_EQ(Placed(), std::vector<std::string>{"F0.DAT"});
}

// Each case takes away one condition for copying ahead: a regular source that exists, is not empty
// and fits one piece of 1000 bytes, which 1001 does not, a full source path, and an existing
// destination directory. The name of the case becomes part of the test's name, so it may hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotAhead,
    testing::Values(
        NotAheadCase{"SourceMissing", [](CopyAheadTest& t, DosCopyItem&) { ::unlink((t.Host("SRC/F1.DAT")).c_str()); }},
        NotAheadCase{"SourceEmpty", [](CopyAheadTest& t, DosCopyItem&) { WriteHost(t.Host("SRC/F1.DAT"), ""); }},
        NotAheadCase{"LargerThanAPiece",
                     [](CopyAheadTest& t, DosCopyItem&) { WriteHost(t.Host("SRC/F1.DAT"), std::string(kPiece + 1, 'x')); }},
        NotAheadCase{"SourceAFifo",
                     [](CopyAheadTest& t, DosCopyItem&) {
                         ::unlink(t.Host("SRC/F1.DAT").c_str());
                         // Opening a FIFO for reading normally blocks until someone opens it for
                         // writing. Nobody does here, so a copy that just opened its source would
                         // hang the test.
                         ASSERT_EQ(::mkfifo(t.Host("SRC/F1.DAT").c_str(), 0600), 0);
                     }},
        NotAheadCase{"NoSourceGiven", [](CopyAheadTest&, DosCopyItem& item) { item.source.clear(); }},
        NotAheadCase{"BareSourceName", [](CopyAheadTest&, DosCopyItem& item) { item.source = "F1.DAT"; }},
        NotAheadCase{"DirectoryMissing", [](CopyAheadTest&, DosCopyItem& item) { item.destination = "C:\\NONE\\F1.DAT"; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CopyAheadTest, CopiesNeverTakenLeaveNothingBehind)
{
    // Counted before the object exists, to be compared once it has been destroyed at the end of
    // the inner block.
    const std::size_t descriptors = OpenDescriptors();
    for (int i = 0; i < 60; ++i)
        Item("F" + std::to_string(10 + i) + ".DAT", 100);
    {
        // 60 copies are requested and only the first is taken. The destructor has to give up the
        // others, close what they hold and remove their temporary files.
        DosCopyAhead ahead(items, kPiece);
        std::vector<UINT> pieces;
        const HFILE made = ahead.Take(0, &pieces);
        ASSERT_NE(made, HFILE_ERROR);
        EXPECT_EQ(_lclose(made), 0);
    }
    EXPECT_EQ(OpenDescriptors(), descriptors);
    EXPECT_EQ(Placed(), std::vector<std::string>{"F10.DAT"});
}

TEST_F(CopyAheadTest, NothingIsMadeAheadOfOneItemOrUnderTheWriteLimit)
{
    std::vector<UINT> pieces;
    Item("F0.DAT", 10);
    // With a single item the first Take already fails, and the caller copies the file itself.
    EXPECT_EQ(DosCopyAhead(items, kPiece).Take(0, &pieces), HFILE_ERROR);
    Item("F1.DAT", 10);
    // 1 MiB would hold both small files many times over, so it is the presence of a limit that
    // counts, not whether it would be reached.
    DosSetWriteLimit(1 << 20);
    EXPECT_EQ(DosCopyAhead(items, kPiece).Take(0, &pieces), HFILE_ERROR);
    EXPECT_TRUE(Placed().empty());
}

} // namespace

// ---- Files that are no regular files, and symbolic links ---------------------------------

enum class Target { Fifo, Directory, Socket, Device, LinkToDevice, LinkOutsidePrefix, DanglingLink };

std::string TargetName(const testing::TestParamInfo<Target>& info)
{
    // Indexed by the enumerator's value, so the order here must be the order in Target; a new kind
    // has to be added at the same place in both.
    static const char* const names[] = {"Fifo",         "Directory",        "Socket",      "Device",
                                        "LinkToDevice", "LinkOutsidePrefix", "DanglingLink"};
    return names[int(info.param)];
}

// Every data file name stands in a drive C whose file is of the parameter's kind. Reads give
// the missing-file or unreadable-file answer (a link to a regular file anywhere reads), saves
// fail and leave the thing as it was; nothing waits: a FIFO that blocked an open would end the
// test at the alarm instead of holding CI.
class SpecialTarget : public DosTest, public testing::WithParamInterface<Target> {
protected:
    void SetUp() override
    {
        DosTest::SetUp();
        if ((GetParam() == Target::Device) && ::geteuid() != 0)
            GTEST_SKIP() << "making a device node needs root";
        ::alarm(10);
        // A sibling of the prefix and not a directory in it, so the base class's TearDown does not
        // remove it and this class has to.
        outside_ = prefix_ + "-outside";
        ASSERT_EQ(::mkdir(outside_.c_str(), 0700), 0);
        WriteHost(outside_ + "/FILE", "outside");
        // A device of our own (the null device's numbers) when we may make one; otherwise the
        // system's, which an unprivileged save could not replace anyway.
        device_ = ::geteuid() == 0 ? outside_ + "/null" : "/dev/null";
        if (::geteuid() == 0) {
            ASSERT_EQ(::mknod(device_.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        }
    }
    void TearDown() override
    {
        ::alarm(0);
        // SetUp may have skipped the test before the path was set, and then there is nothing to
        // remove.
        if (!outside_.empty())
            std::system(("rm -rf '" + outside_ + "'").c_str());
        DosTest::TearDown();
    }

    void Make(const std::string& host)
    {
        switch (GetParam()) {
        case Target::Fifo: ASSERT_EQ(::mkfifo(host.c_str(), 0600), 0); break;
        case Target::Directory: ASSERT_EQ(::mkdir(host.c_str(), 0700), 0); break;
        case Target::Socket: {
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            // A socket address has room for only a short path, so the length is checked before
            // strcpy; the strict comparison leaves a byte for the NUL.
            ASSERT_LT(host.size(), sizeof address.sun_path);
            std::strcpy(address.sun_path, host.c_str());
            int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            // It is bind that creates the socket file at this path.
            ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            sockets_.push_back(fd);
            break;
        }
        case Target::Device: ASSERT_EQ(::mknod(host.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); break;
        case Target::LinkToDevice: ASSERT_EQ(::symlink(device_.c_str(), host.c_str()), 0); break;
        case Target::LinkOutsidePrefix: ASSERT_EQ(::symlink((outside_ + "/FILE").c_str(), host.c_str()), 0); break;
        // NONE is never created in the outside directory, so the link exists while its target does
        // not. A save that followed it would create the file there.
        case Target::DanglingLink: ASSERT_EQ(::symlink((outside_ + "/NONE").c_str(), host.c_str()), 0); break;
        }
    }

    // What a save must leave as it was.
    std::string Fingerprint(const std::string& host)
    {
        struct stat st = {};
        // lstat looks at the link itself; stat would describe what it leads to and miss a link
        // that was replaced by a regular file.
        if (::lstat(host.c_str(), &st) != 0)
            return "absent";
        // The inode number catches a replacement by another object of the same kind and mode,
        // which the mode alone would not show.
        std::string print = std::to_string(st.st_mode) + ":" + std::to_string(st.st_ino);
        // readlink writes no NUL, so the buffer starts zeroed and its last byte is kept out of
        // reach.
        char link[PATH_MAX] = {};
        if (S_ISLNK(st.st_mode) && ::readlink(host.c_str(), link, sizeof link - 1) > 0)
            print += std::string(" -> ") + link;
        // The link can be intact while its target was changed, so the device and the content of
        // the outside file belong to the result as well.
        struct stat target = {};
        if (::stat(device_.c_str(), &target) == 0)
            print += " device " + std::to_string(target.st_mode) + ":" + std::to_string(target.st_ino);
        return print + " outside " + ReadHost(outside_ + "/FILE");
    }

    bool Readable() const { return GetParam() == Target::LinkOutsidePrefix; }

    std::string outside_;
    std::string device_;
    std::vector<int> sockets_;
};

TEST_P(SpecialTarget, ReadsNeverWaitAndGiveTheMissingOrUnreadableAnswer)
{
    for (const char* name : {"VELDRAM.MAC", "VELDRAM.CNV", "README.TXT", "WIN.INI"}) {
        SCOPED_TRACE(name);
        const std::string dos = std::string("C:\\") + name;
        Make(driveC_ + "/" + name);
        OFSTRUCT of;
        // Four ways of reading are tried in turn: the plain handle, the text handle, the
        // whole-file read and the profile lookup. Each must refuse the same kinds, so none of them
        // may open a file in a way the others do not.
        HFILE f = OpenFile(dos.c_str(), &of, OF_READ);
        EXPECT_EQ(f != HFILE_ERROR, Readable());
        if (f != HFILE_ERROR)
            _lclose(f);
        f = DosOpenText(dos.c_str(), 1 << 20);
        EXPECT_EQ(f != HFILE_ERROR, Readable());
        if (f != HFILE_ERROR)
            _lclose(f);
        std::string bytes;
        EXPECT_EQ(DosReadFile(dos.c_str(), &bytes, 1 << 20) == DOS_OK, Readable());
        char value[32];
        GetPrivateProfileString("s", "k", "default", value, sizeof value, dos.c_str());
        // The default is right even for the readable link: FILE holds just the word "outside", so
        // it has no section s.
        EXPECT_STREQ(value, "default");
    }
}

TEST_P(SpecialTarget, SavesFailAndTouchNothing)
{
    for (const char* name : {"VELDRAM.MAC", "VELDRAM.CFG", "PROGMAN.INI", "NEW.DAT"}) {
        SCOPED_TRACE(name);
        const std::string dos = std::string("C:\\") + name;
        const std::string host = driveC_ + "/" + name;
        Make(host);
        const std::string before = Fingerprint(host);
        // All four ways to write must fail, including the plain OF_CREATE, which has no temporary
        // file to protect the target. The link to the outside file is among them: it can be read
        // through but not saved through.
        EXPECT_FALSE(DosWriteFileAtomic(dos.c_str(), "new", 3));
        EXPECT_EQ(OpenFile(dos.c_str(), nullptr, OF_CREATE | OF_WRITE | OF_ATOMIC), HFILE_ERROR);
        EXPECT_EQ(OpenFile(dos.c_str(), nullptr, OF_CREATE | OF_WRITE), HFILE_ERROR);
        EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", dos.c_str()));
        EXPECT_EQ(Fingerprint(host), before);
    }
    // No temporary file was left beside them either.
    EXPECT_EQ(std::system(("test -z \"$(ls -A '" + driveC_ + "' | grep '^\\.')\"").c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialTarget,
                         testing::Values(Target::Fifo, Target::Directory, Target::Socket, Target::Device,
                                         Target::LinkToDevice, Target::LinkOutsidePrefix, Target::DanglingLink),
                         TargetName);

// A link to a regular file inside the prefix is saved through: the file it leads to is
// replaced and the link stays.
TEST_F(DosTest, SaveThroughALinkInsideThePrefixReplacesItsFile)
{
    ASSERT_EQ(DosMakeDirectory("C:\\DATA"), DOS_OK);
    WriteHost(driveC_ + "/DATA/REAL.MAC", "old");
    ASSERT_EQ(::symlink((driveC_ + "/DATA/REAL.MAC").c_str(), (driveC_ + "/VELDRAM.MAC").c_str()), 0);
    EXPECT_TRUE(DosWriteFileAtomic("C:\\VELDRAM.MAC", "new", 3));
    EXPECT_EQ(ReadHost(driveC_ + "/DATA/REAL.MAC"), "new");
    struct stat st;
    ASSERT_EQ(::lstat((driveC_ + "/VELDRAM.MAC").c_str(), &st), 0);
    // lstat again, since stat would report the regular file behind the link and hide that the link
    // had been replaced.
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_TRUE(WritePrivateProfileString("s", "k", "v", "C:\\VELDRAM.MAC"));
    // rfind from position 0 tests whether the text starts this way. The old content had no line
    // end, so the profile writer must add CR LF before its section; otherwise the header would
    // join the word "new".
    EXPECT_EQ(ReadHost(driveC_ + "/DATA/REAL.MAC").rfind("new\r\n", 0), 0u);
    EXPECT_NE(ReadHost(driveC_ + "/DATA/REAL.MAC").find("[s]\r\nk=v\r\n"), std::string::npos);
}

// Reads stop at their limit: an endless device is never read, and a huge regular file only
// as far as the limit.
TEST_F(DosTest, ReadsStopAtTheirLimit)
{
    ::alarm(10);
    ASSERT_EQ(::symlink("/dev/zero", (driveC_ + "/WINDOWS/WIN.INI").c_str()), 0);
    char value[32];
    // WIN.INI leads to a device that never ends, so the answer must be the default, and 10 is the
    // length of C:\VELDRAM without its NUL.
    EXPECT_EQ(GetProfileString("VELDRAM", "Dir", "C:\\VELDRAM", value, sizeof value), 10);
    EXPECT_STREQ(value, "C:\\VELDRAM");

    const std::string huge = driveC_ + "/HUGE.INI";
    WriteHost(huge, "[s]\r\nk=v\r\n");
    ASSERT_EQ(::truncate(huge.c_str(), 1ll << 32), 0); // sparse: 4 GiB of zeros after the entry
    GetPrivateProfileString("s", "k", "default", value, sizeof value, "C:\\HUGE.INI");
    // The entry stands at the very start, but a file over the limit counts as unreadable as a
    // whole and is not searched as far as it was read.
    EXPECT_STREQ(value, "default");
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "w", "C:\\HUGE.INI"));

    std::string bytes;
    // The limit of 5 is exactly the first line with its CR LF. More follows, so the result is an
    // error, yet the bytes up to the limit are still handed over.
    EXPECT_EQ(DosReadFile("C:\\HUGE.INI", &bytes, 5), DOS_ERROR_INVALID_DATA);
    EXPECT_EQ(bytes, "[s]\r\n");
    // The limit counts bytes on the disk, before carriage returns are dropped: 5 for the first
    // line and 3 for k=v make 8. The second line therefore ends without a line feed, and the third
    // read finds the end.
    HFILE f = DosOpenText("C:\\HUGE.INI", 8);
    char line[64];
    ASSERT_NE(DosReadLine(f, line, sizeof line), nullptr);
    EXPECT_STREQ(line, "[s]\n");
    ASSERT_NE(DosReadLine(f, line, sizeof line), nullptr);
    EXPECT_STREQ(line, "k=v"); // the limit ends the file inside the line
    EXPECT_EQ(DosReadLine(f, line, sizeof line), nullptr);
    _lclose(f);
    ::alarm(0);
}

// The lock that orders saves of two calculators is held across processes.
TEST_F(DosTest, DirectoryLockWaitsForTheOtherProcess)
{
    ::alarm(10);
    // The pipe fixes the order: the child writes its byte only after it has asked for the lock, so
    // the parent cannot get there first.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit and so does not run the test program's own exit handling a
    // second time. Its status tells the parent whether it really had the lock.
    if (child == 0) {
        int lock = DosLockDirectoryOf("C:\\VELDRAM.MAC");
        [[maybe_unused]] ssize_t n = ::write(ready[1], "x", 1);
        ::usleep(300000);
        // Written late and just before the unlock. If the parent did not wait for the lock, it
        // would look during the 300 ms pause and find no file, which ReadHost returns as an empty
        // string.
        WriteHost(driveC_ + "/MARK", "child was here");
        DosUnlockDirectory(lock);
        ::_exit(lock >= 0 ? 0 : 1);
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    int lock = DosLockDirectoryOf("C:\\VELDRAM.MAC");
    EXPECT_GE(lock, 0);
    EXPECT_EQ(ReadHost(driveC_ + "/MARK"), "child was here");
    DosUnlockDirectory(lock);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(status, 0);
    ::alarm(0);
}

TEST_F(DosTest, InterruptedSavesAreRemovedAndNothingElse)
{
    // Only the first name is a leftover of VELDRAM.MAC: a dot, the file's name, another dot and
    // six characters. The second is the saved file itself, the third has five characters at the
    // end, and the fourth belongs to VELDRAM.CFG.
    for (const char* name : {".VELDRAM.MAC.aB3dE9", "VELDRAM.MAC", ".VELDRAM.MAC.aB3dE", ".VELDRAM.CFG.aB3dE9"})
        WriteHost(driveC_ + "/" + name, "x");
    // link00 has the right six characters, but the entry is a symbolic link and not a regular
    // file, so it must stay.
    ASSERT_EQ(::symlink("/dev/null", (driveC_ + "/.VELDRAM.MAC.link00").c_str()), 0);
    EXPECT_EQ(DosRemoveInterruptedSaves("C:\\VELDRAM.MAC"), 1);
    // tr turns each line end into a space, which is why the expected list ends in one. WINDOWS is
    // there from SetUp.
    EXPECT_EQ(std::system(("test \"$(ls -A '" + driveC_ + "' | tr '\\n' ' ')\" = "
                           "'.VELDRAM.CFG.aB3dE9 .VELDRAM.MAC.aB3dE .VELDRAM.MAC.link00 VELDRAM.MAC WINDOWS '")
                              .c_str()),
              0);
}
