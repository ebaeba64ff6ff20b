// The copy engine against real temporary directories seen through the DOS layer.
#include "install/copy.h"

#include "install/outcome.h"
#include "install/paths.h"
#include "install/setupstate.h"
#include "tests/install/dos_fixture.h"
#include "tests/install/test_shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records every notification as "kind number text" and answers from scripts.
struct RecordingNotify : CopyNotify {
    // The call is recorded before it is answered, because an insert-disk answer may overwrite text
    // in place and the log must keep what the engine passed in. Once a script runs out, a disk
    // prompt gives 1 (given up) and an error gives 0 (abort), so an unplanned failure ends the job
    // instead of looping. The other kinds get 1, which lets the entry go on.
    int Notify(int kind, int number, char* text) override
    {
        // The position of a word here must equal the value of its NOTIFY_ constant, so a kind
        // added to CopyNotify needs its word in the same place.
        static const char* const names[] = {"", "error", "progress", "disk", "query", "begin", "end"};
        std::string call = names[kind];
        // For an insert-disk call the number is the disk's character code, so '1' is logged as
        // "disk 1" and not "disk 49". For the other kinds it is a plain number, as in "query 3" or
        // "error 29".
        call += " " + (kind == NOTIFY_INSERT_DISK ? std::string(1, char(number)) : std::to_string(number));
        if (text)
            call += std::string(" ") + text;
        calls.push_back(call);
        switch (kind) {
        case NOTIFY_INSERT_DISK: {
            if (diskAnswers.empty())
                return 1;
            const auto [answer, typed] = diskAnswers.front();
            diskAnswers.pop_front();
            // An empty scripted text leaves the caller's buffer alone, which stands for a user who
            // answered without editing the directory shown.
            if (!typed.empty())
                std::snprintf(text, kPathSize, "%s", typed.c_str());
            return answer;
        }
        case NOTIFY_ERROR: {
            if (errorAnswers.empty())
                return 0;
            const int answer = errorAnswers.front();
            errorAnswers.pop_front();
            return answer;
        }
        default:
            return 1;
        }
    }

    // Only the calls of one kind ("query", "error", ...).
    std::vector<std::string> Of(const std::string& kind) const
    {
        // The blank after the kind makes the whole word match, and the calls keep the order in
        // which they came.
        std::vector<std::string> out;
        for (const std::string& call : calls)
            if (call.rfind(kind + " ", 0) == 0)
                out.push_back(call);
        return out;
    }

    std::vector<std::string> calls;
    // Return value and typed directory for each prompt, used from the front: 2 tries again in the
    // directory now in the buffer, 1 gives the prompt up so that the error notification follows.
    std::deque<std::pair<int, std::string>> diskAnswers;
    // Answers to errors, used from the front: 0 aborts the job with the error's code, 1 ignores
    // the file and goes on, 2 tries the same file again.
    std::deque<int> errorAnswers;
};

// Put in front of the sections of each test. The directories are relative to SourceDir, so disk 1
// is shown in prompts as A:\disk1. Disk "a" is listed in lower case only, which makes entries
// written "A:" depend on a lookup that ignores case.
const char* kDisks = "[disks]\n"
                     "1 = .\\disk1, \"Disk 1\"\n"
                     "2 = .\\disk2, \"Disk 2\"\n"
                     "a = .\\diska, \"Disk A\"\n"
                     "\n";

class Copy : public DosFixture {
protected:
    void SetUp() override
    {
        DosFixture::SetUp();
        // The engine reads both directories from these globals: a destination "0:SUB" becomes
        // C:\VELDRAM\SUB, and "1:A.TXT" is sought in A:\disk1.
        std::snprintf(DestDir, sizeof DestDir, "C:\\VELDRAM");
        std::snprintf(SourceDir, sizeof SourceDir, "A:\\");
    }
    void TearDown() override
    {
        // The allocator is set for the whole process, so one left in place by a test would carry
        // over into the next.
        setup.reset();
        SetTransferBufferAllocator(nullptr);
        DosFixture::TearDown();
    }
    // Needed before a job that names disks, since their directories come from the parsed text.
    // Load("") gives the disks and no lists, enough for a source written directly in the call.
    void Load(const std::string& sections) { setup = std::make_unique<CurrentSetup>(kDisks + sections + "\n"); }

    // Stands in for the installer's screens: it keeps the bar, the dialog lines, the prompts and
    // the errors, and takes scripted error answers and a point at which to quit.
    TestShell shell;
    std::unique_ptr<CurrentSetup> setup;
    RecordingNotify notify;
};

TEST_F(Copy, EachDiskInItsOwnPassWhateverTheOrder)
{
    Load("[files]\n2:B.TXT\n1:A.TXT\n2:C.TXT\n1:D.TXT\n");
    for (const char* file : {"a/DISK1/A.TXT", "a/DISK1/D.TXT", "a/DISK2/B.TXT", "a/DISK2/C.TXT"})
        Write(file, file);
    EXPECT_EQ(CopyEntries(notify, "0:", "#files"), COPY_OK);
    // The number in a query is the entry's place in the list, not its turn. Disk 1 holds places 1
    // and 3 and goes first, then disk 2 with places 0 and 2, so the user changes disks once
    // although the list alternates between them.
    const std::vector<std::string> expected = {
        "begin 0",
        "query 1 1:A.TXT", "progress 0 1:A.TXT", "progress 100 1:A.TXT",
        "query 3 1:D.TXT", "progress 0 1:D.TXT", "progress 100 1:D.TXT",
        "query 0 2:B.TXT", "progress 0 2:B.TXT", "progress 100 2:B.TXT",
        "query 2 2:C.TXT", "progress 0 2:C.TXT", "progress 100 2:C.TXT",
        "end 0"};
    EXPECT_EQ(notify.calls, expected);
    EXPECT_EQ(Read("c/VELDRAM/B.TXT"), "a/DISK2/B.TXT");
    EXPECT_EQ(Read("c/VELDRAM/D.TXT"), "a/DISK1/D.TXT");
}

TEST_F(Copy, LowerCaseDiskLetterInTheSamePass)
{
    Load("[files]\nA:UP.TXT\n1:ONE.TXT\na:LOW.TXT\nPLAIN.TXT\n");
    Write("a/DISKA/UP.TXT", "u");
    Write("a/DISKA/LOW.TXT", "l");
    Write("a/DISK1/ONE.TXT", "o");
    Write("c/PLAIN.TXT", "p");  // a bare name is looked for in the current directory
    EXPECT_EQ(CopyEntries(notify, "0:", "#files"), COPY_OK);
    // "A:" and "a:" share one pass and keep their list order within it, 0 before 2. The bare name
    // at place 3 has a turn of its own, between disk 1 and disk A.
    const std::vector<std::string> expected = {"query 1 1:ONE.TXT", "query 3 PLAIN.TXT",
                                               "query 0 A:UP.TXT", "query 2 a:LOW.TXT"};
    EXPECT_EQ(notify.Of("query"), expected);
    EXPECT_EQ(Read("c/VELDRAM/LOW.TXT"), "l");
    EXPECT_EQ(Read("c/VELDRAM/PLAIN.TXT"), "p");
}

TEST_F(Copy, EachEntryIsTakenOnce)
{
    // "a" matches the passes of both "A" and "a"; the entry on disk 0xE0 comes after both.
    Load("[files]\na:LOW.TXT\n\xE0:X.TXT\n");
    Write("a/DISKA/LOW.TXT", "l");
    // Disk 0xE0 is not in the disks section, so its entry ends in an error. Ignoring it lets the
    // job finish with COPY_OK, and the queries then show whether an entry was offered twice.
    notify.errorAnswers = {1};
    EXPECT_EQ(CopyEntries(notify, "0:", "#files"), COPY_OK);
    const std::vector<std::string> expected = {"query 0 a:LOW.TXT", "query 1 \xE0:X.TXT"};
    EXPECT_EQ(notify.Of("query"), expected);
}

TEST_F(Copy, WildcardCopiesEveryMatchUnderItsFoundName)
{
    Load("");
    Write("a/DISK1/A1.TXT", "1");
    Write("a/DISK1/A2.TXT", "2");
    Write("a/DISK1/B.TXT", "b");
    // Only the parent exists beforehand; SUB has to be made by the copy itself.
    std::filesystem::create_directories(Host("c/VELDRAM"));
    EXPECT_EQ(CopyEntries(notify, "0:SUB", "1:A*.TXT"), COPY_OK);
    EXPECT_EQ(Read("c/VELDRAM/SUB/A1.TXT"), "1");
    EXPECT_EQ(Read("c/VELDRAM/SUB/A2.TXT"), "2");
    EXPECT_FALSE(Exists("c/VELDRAM/SUB/B.TXT"));
}

// The matches of a wildcard are copied ahead of their turn: each comes out whole, dated and
// with its permissions, the bar moves by every byte, and nothing else is left beside them; a
// file larger than one piece of the kernel's copy and those after it are copied in turn.
TEST_F(Copy, EveryMatchOfAWildcardComesOutWholeDatedAndAlone)
{
    Load("");
    std::map<std::string, std::string> files;
    // Forty files, A10.TXT to A49.TXT, of 100 to 1,543 bytes (100 + 37 * 39). The differing
    // lengths and letters reveal content that ends up under a neighbour's name.
    for (int i = 0; i < 40; ++i)
        files["A" + std::to_string(10 + i) + ".TXT"] = std::string(100 + 37 * i, char('a' + i % 26));
    files["A50.EXE"] = "a program";
    files["A51.TXT"] = "in place of an old file";
    // One byte more than a piece, so a single kernel copy cannot finish it. The two C files sort
    // after it and check that copying carries on properly, the second with no bytes at all.
    files["B.DAT"] = std::string(kKernelPiece + 1, 'b');
    files["C0.TXT"] = "after the large one";
    files["C1.TXT"] = "";
    std::time_t stamp = 800000000;
    std::uint32_t bytes = 0;
    for (const auto& [name, content] : files) {
        Write("a/DISK1/" + name, content);
        // Stamps lie two hours apart, so each file has a date of its own and one taken from a
        // neighbour would show.
        SetModified("a/DISK1/" + name, stamp += 7200);
        bytes += std::uint32_t(content.size());
    }
    Write("c/VELDRAM/A51.TXT", "old");
    // Replacing a file must keep the permissions of the one it replaces. 0600 is set explicitly so
    // that the check below does not depend on the defaults of the machine running the test.
    std::filesystem::permissions(Host("c/VELDRAM/A51.TXT"), std::filesystem::perms(0600));
    EXPECT_EQ(CopyEntries(notify, "0:", "1:*.*"), COPY_OK);
    EXPECT_TRUE(notify.Of("error").empty());
    std::size_t placed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Host("c/VELDRAM"))) {
        const std::string name = entry.path().filename();
        // The directory may hold nothing but the expected names, so a temporary file forgotten by
        // the copy fails here, and the count after the loop catches a file that never arrived.
        ASSERT_TRUE(files.count(name)) << name << " left behind";
        // The comparison is wrapped in EXPECT_TRUE because EXPECT_EQ would print both contents on
        // failure, and one of these files is larger than a kernel piece.
        EXPECT_TRUE(Read("c/VELDRAM/" + name) == files[name]) << name;
        EXPECT_EQ(Modified("c/VELDRAM/" + name), Modified("a/DISK1/" + name)) << name;
        ++placed;
    }
    EXPECT_EQ(placed, files.size());
    const auto mode = [this](const char* name) { return std::filesystem::status(Host(name)).permissions(); };
    // The new .EXE becomes executable for its owner and a new .TXT does not, while A51.TXT keeps
    // the mode it had before.
    EXPECT_NE(mode("c/VELDRAM/A50.EXE") & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
    EXPECT_EQ(mode("c/VELDRAM/A10.TXT") & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
    EXPECT_EQ(mode("c/VELDRAM/A51.TXT"), std::filesystem::perms(0600));
    // RecordingNotify never touches the bar, so these bytes are reported by the copy itself and
    // not by the callback.
    EXPECT_EQ(shell.bar.position, bytes);
}

// A file that cannot be put in place ends the wildcard there, though the next ones were
// copied ahead: the files before it are in place, it and those after it are not.
TEST_F(Copy, AFileThatCannotBePutInPlaceEndsTheWildcardThere)
{
    Load("");
    for (char c = 'A'; c <= 'J'; ++c)
        Write(std::string("a/DISK1/") + c + ".TXT", std::string(1, c));
    // A file cannot replace a directory of the same name, so E.TXT fails on being put in place,
    // after its content could already have been copied.
    std::filesystem::create_directories(Host("c/VELDRAM/E.TXT"));
    notify.errorAnswers = {1};
    EXPECT_EQ(CopyEntries(notify, "0:", "1:*.TXT"), COPY_OK);
    // The error is raised once for the entry as a whole and so carries the wildcard path, not
    // E.TXT. Ignoring it skips the rest of the wildcard, F to J, and the job still succeeds.
    EXPECT_EQ(notify.Of("error"), std::vector<std::string>{"error 5 A:\\disk1\\*.TXT"});
    std::vector<std::string> placed;
    for (const auto& entry : std::filesystem::directory_iterator(Host("c/VELDRAM")))
        placed.push_back(entry.path().filename());
    std::sort(placed.begin(), placed.end());
    EXPECT_EQ(placed, (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT", "D.TXT", "E.TXT"}));
    EXPECT_TRUE(std::filesystem::is_directory(Host("c/VELDRAM/E.TXT")));
}

TEST_F(Copy, DestinationDirectoryIsMadeWithTheDirectoriesAboveIt)
{
    Load("");
    Write("a/DISK1/A.TXT", "a");
    EXPECT_EQ(CopyEntries(notify, "0:SUB", "1:A.TXT"), COPY_OK);
    EXPECT_EQ(Read("c/VELDRAM/SUB/A.TXT"), "a");
    // None of the three levels exists, so all of them have to be created, from the top down.
    EXPECT_EQ(CopyEntries(notify, "C:\\NEW\\SUB\\DIR", "1:A.TXT"), COPY_OK);
    EXPECT_EQ(Read("c/NEW/SUB/DIR/A.TXT"), "a");
    EXPECT_TRUE(notify.Of("error").empty());
}

TEST_F(Copy, ALinkWhereAFileGoesIsReplacedNotWrittenThrough)
{
    Load("");
    Write("a/DISK1/A.TXT", "new");
    Write("outside/TARGET", "not ours");
    std::filesystem::create_directories(Host("c/VELDRAM"));
    // Opening the destination for writing would follow this link and change TARGET. The copy has
    // to put a new file in the link's place, and the last check proves that TARGET was left alone.
    std::filesystem::create_symlink(Host("outside/TARGET"), Host("c/VELDRAM/A.TXT"));
    EXPECT_EQ(CopyEntries(notify, "0:", "1:A.TXT"), COPY_OK);
    EXPECT_FALSE(std::filesystem::is_symlink(Host("c/VELDRAM/A.TXT")));
    EXPECT_EQ(Read("c/VELDRAM/A.TXT"), "new");
    EXPECT_EQ(Read("outside/TARGET"), "not ours");
}

TEST_F(Copy, FilesTheKernelCannotSizeAreCopiedThroughTheBuffer)
{
    // A file of /proc reports no size: the kernel's copy gives nothing, the buffer gives all.
    Load("");
    EXPECT_EQ(CopyEntries(notify, "0:", "Z:\\PROC\\SELF\\STATUS"), COPY_OK);
    // The status file begins with "Name:", and rfind from position 0 tests for exactly that
    // beginning. The rest changes from run to run and cannot be compared.
    EXPECT_EQ(Read("c/VELDRAM/STATUS").rfind("Name:", 0), 0u);
}

TEST_F(Copy, SystemFileStoredWithDollarComesOutAsSys)
{
    Load("");
    Write("a/DISK1/IO.SY$", "dollar");
    // The entry asks for IO.SYS and the disk has only IO.SY$. The stored name is used for reading
    // alone; the destination gets the name asked for.
    EXPECT_EQ(CopyEntries(notify, "0:", "1:IO.SYS"), COPY_OK);
    EXPECT_EQ(Read("c/VELDRAM/IO.SYS"), "dollar");
    EXPECT_FALSE(Exists("c/VELDRAM/IO.SY$"));
}

TEST_F(Copy, DollarFileWinsOverTheSysFile)
{
    Load("");
    Write("a/DISK1/IO.SYS", "plain");
    Write("a/DISK1/IO.SY$", "dollar");
    EXPECT_EQ(CopyEntries(notify, "0:", "1:io.sys"), COPY_OK);
    // The copy takes the name as the setup file writes it.
    EXPECT_EQ(Read("c/VELDRAM/io.sys"), "dollar");
}

TEST_F(Copy, SysWithoutDollarFileIsCopiedAsItIs)
{
    Load("");
    Write("a/DISK1/IO.SYS", "plain");
    // With no IO.SY$ on the disk the search has to fall back to the name as written, without an
    // error or a prompt.
    EXPECT_EQ(CopyEntries(notify, "0:", "1:IO.SYS"), COPY_OK);
    EXPECT_EQ(Read("c/VELDRAM/IO.SYS"), "plain");
}

TEST_F(Copy, NothingCopiedWhenTheCurrentDirectoryIsTheDestination)
{
    Load("");
    Write("a/DISK1/A.TXT", "a");
    std::filesystem::create_directories(Host("c/VELDRAM"));
    // Written in lower case on purpose: the current directory must be recognised as C:\VELDRAM
    // regardless of case. The job then reports success though no file was written.
    ASSERT_EQ(DosSetCurrentDirectory("C:\\veldram"), 0);
    EXPECT_EQ(CopyEntries(notify, "0:", "1:A.TXT"), COPY_OK);
    EXPECT_FALSE(Exists("c/VELDRAM/A.TXT"));
    EXPECT_TRUE(notify.Of("error").empty());
}

TEST_F(Copy, DestinationGetsTheSourceDateAndTime)
{
    Load("");
    Write("a/DISK1/A.TXT", "a");
    // 15 June 1995, 12:34:56: tm counts years from 1900 and months from 0. The second is even
    // because DOS file times count in steps of two seconds, and -1 leaves daylight saving to
    // mktime.
    std::tm when{};
    when.tm_year = 95;
    when.tm_mon = 5;
    when.tm_mday = 15;
    when.tm_hour = 12;
    when.tm_min = 34;
    when.tm_sec = 56;
    when.tm_isdst = -1;
    const std::time_t stamp = std::mktime(&when);
    SetModified("a/DISK1/A.TXT", stamp);
    EXPECT_EQ(CopyEntries(notify, "0:", "1:A.TXT"), COPY_OK);
    EXPECT_EQ(Modified("c/VELDRAM/A.TXT"), stamp);
}

TEST_F(Copy, EmptySourceOrDestinationCopiesNothing)
{
    Load("");
    EXPECT_EQ(CopyEntries(notify, "", "1:A.TXT"), COPY_OK);
    EXPECT_EQ(CopyEntries(notify, "0:", ""), COPY_OK);
    // An empty argument returns before any notification, not even an "end", unlike a named section
    // that does not exist.
    EXPECT_TRUE(notify.calls.empty());
}

TEST_F(Copy, MissingListSectionCopiesNothingAndSucceeds)
{
    Load("");
    EXPECT_EQ(CopyEntries(notify, "0:", "#nowhere"), COPY_OK);
    // "end" comes even when there was no "begin", so a callback must not rely on the two being
    // paired.
    EXPECT_EQ(notify.calls, std::vector<std::string>{"end 0"});
}

TEST_F(Copy, DiskPromptRetriesInTheDirectoryTyped)
{
    Load("");
    Write("a/ELSEWHERE/A.TXT", "moved");
    // The prompt shows the disk's listed directory, and the typed one replaces it for the retry.
    // Only the directory changes; the file name is still taken from the entry.
    notify.diskAnswers = {{2, "A:\\ELSEWHERE"}};
    EXPECT_EQ(CopyEntries(notify, "0:", "1:A.TXT"), COPY_OK);
    EXPECT_EQ(notify.Of("disk"), std::vector<std::string>{"disk 1 A:\\disk1"});
    EXPECT_EQ(Read("c/VELDRAM/A.TXT"), "moved");
}

// Disk 2 moved to a directory of another name: the directory typed in the prompt holds every
// later file of that disk, in this job and the next; one in which the file is still missing
// is shown by the next prompt.
struct MovedDiskCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<std::string> jobs; // sources, each copied to "0:"
    std::deque<std::pair<int, std::string>> answers;
    std::vector<std::string> prompts;
    std::vector<std::string> copied;
};

// GoogleTest finds this by argument type and prints the case's name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const MovedDiskCase& c, std::ostream* os) { *os << c.name; }

class MovedDisk : public Copy, public testing::WithParamInterface<MovedDiskCase> {};

TEST_P(MovedDisk, FoundWhereTheAnswerSays)
{
    Load("[files]\n2:A.TXT\n2:B.TXT\na:C.TXT\nA:D.TXT\n");
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT", "E.TXT"})
        Write(std::string("a/MOVED/") + name, name);
    // Each case supplies just the answers it expects to need. One prompt too many would find the
    // script empty, give up and abort, so the job's result fails along with the list of prompts.
    notify.diskAnswers = GetParam().answers;
    for (const std::string& job : GetParam().jobs)
        EXPECT_EQ(CopyEntries(notify, "0:", job.c_str()), COPY_OK) << job;
    EXPECT_EQ(notify.Of("disk"), GetParam().prompts);
    EXPECT_TRUE(notify.Of("error").empty());
    for (const std::string& name : GetParam().copied)
        EXPECT_EQ(Read("c/VELDRAM/" + name), name);
}

// In the first case two answers serve four files: one for disk 2, one for "a" and "A" together. In
// the third, A:\EMPTY lacks E.TXT, so the second prompt shows A:\EMPTY instead of A:\disk2; once
// A:\MOVED is given, A.TXT needs no prompt in the next job.
INSTANTIATE_TEST_SUITE_P(
    Cases, MovedDisk,
    testing::Values(MovedDiskCase{"OneAnswerForTheWholeDisk", {"#files"},
                                  {{2, "A:\\MOVED"}, {2, "A:\\MOVED"}},
                                  {"disk 2 A:\\disk2", "disk a A:\\diska"},
                                  {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}},
                    MovedDiskCase{"LaterJobsOfTheDiskToo", {"2:E.TXT", "#files"},
                                  {{2, "A:\\MOVED"}, {2, "A:\\MOVED"}},
                                  {"disk 2 A:\\disk2", "disk a A:\\diska"},
                                  {"E.TXT", "A.TXT", "B.TXT", "C.TXT", "D.TXT"}},
                    MovedDiskCase{"StillMissingShowsTheTypedDirectory", {"2:E.TXT", "2:A.TXT"},
                                  {{2, "A:\\EMPTY"}, {2, "A:\\MOVED"}},
                                  {"disk 2 A:\\disk2", "disk 2 A:\\EMPTY"},
                                  {"E.TXT", "A.TXT"}},
                    MovedDiskCase{"LowerCaseDiskIsTheSameDisk", {"a:C.TXT", "A:D.TXT"},
                                  {{2, "A:\\MOVED"}},
                                  {"disk a A:\\diska"},
                                  {"C.TXT", "D.TXT"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Copy, DiskPromptUnchangedRetriesThere)
{
    Load("");
    // The prompt's answer "retry" with the directory left alone; the user put the disk in.
    struct InsertingNotify : RecordingNotify {
        int Notify(int kind, int number, char* text) override
        {
            // The temporary stream is closed at the end of this statement, so the file is complete
            // on the disk before the answer sends the engine back to look for it.
            if (kind == NOTIFY_INSERT_DISK)
                std::ofstream(file) << "inserted";
            return RecordingNotify::Notify(kind, number, text);
        }
        std::string file;
    } inserting;
    // The directory exists without the file, so the first search fails and the prompt appears.
    std::filesystem::create_directories(Host("a/DISK1"));
    inserting.file = Host("a/DISK1/A.TXT");
    inserting.diskAnswers = {{2, ""}};
    EXPECT_EQ(CopyEntries(inserting, "0:", "1:A.TXT"), COPY_OK);
    EXPECT_EQ(Read("c/VELDRAM/A.TXT"), "inserted");
}

TEST_F(Copy, CancelledPromptLeadsToTheErrorAndIgnoreGoesOn)
{
    Load("[files]\n1:MISSING.TXT\n1:B.TXT\n");
    Write("a/DISK1/B.TXT", "b");
    notify.diskAnswers = {{1, ""}};
    notify.errorAnswers = {1};
    EXPECT_EQ(CopyEntries(notify, "0:", "#files"), COPY_OK);
    // The error carries the whole path of the missing file, while the prompt before it showed only
    // the directory. After the ignore, B.TXT of the same disk is still copied.
    EXPECT_EQ(notify.Of("error"), std::vector<std::string>{"error 2 A:\\disk1\\MISSING.TXT"});
    EXPECT_EQ(Read("c/VELDRAM/B.TXT"), "b");
    EXPECT_EQ(notify.calls.back(), "end 0");
}

TEST_F(Copy, AbortEndsTheJobWithTheCode)
{
    Load("[files]\n1:MISSING.TXT\n1:B.TXT\n");
    Write("a/DISK1/B.TXT", "b");
    notify.diskAnswers = {{0, ""}};
    EXPECT_EQ(CopyEntries(notify, "0:", "#files"), COPY_NO_MATCH);
    EXPECT_FALSE(Exists("c/VELDRAM/B.TXT"));
    // Even an aborted job sends "end", with the code that CopyEntries returns: 2 here.
    EXPECT_EQ(notify.calls.back(), "end 2");
}

TEST_F(Copy, RetryAfterTheErrorTriesAgain)
{
    Load("");
    // The sequence is prompt given up, error answered 2 (retry), prompt given up again, error
    // answered 0 (abort). A retry thus starts over from the prompt and not just from the error.
    notify.diskAnswers = {{1, ""}, {1, ""}};
    notify.errorAnswers = {2, 0};
    EXPECT_EQ(CopyEntries(notify, "0:", "1:MISSING.TXT"), COPY_NO_MATCH);
    EXPECT_EQ(notify.Of("disk").size(), 2u);
    EXPECT_EQ(notify.Of("error").size(), 2u);
}

TEST_F(Copy, SourceDiskNotListed)
{
    Load("");
    notify.diskAnswers = {{1, ""}};
    EXPECT_EQ(CopyEntries(notify, "0:", "7:A.TXT"), COPY_NO_MATCH);
    // Disk 7 has no line in the disks section, so there is no directory to show and both the
    // prompt and the error fall back to the disk as written, "7:".
    EXPECT_EQ(notify.Of("disk"), std::vector<std::string>{"disk 7 7:"});
    EXPECT_EQ(notify.Of("error"), std::vector<std::string>{"error 2 7:A.TXT"});
}

TEST_F(Copy, ShortWriteIsAWriteFaultOnTheDestination)
{
    Load("");
    Write("a/DISK1/BIG.DAT", std::string(1000, 'x'));
    // Only 100 of the 1,000 bytes fit. A write fault names the destination file, where most other
    // errors in these tests name the source.
    DosSetWriteLimit(100);
    EXPECT_EQ(CopyEntries(notify, "0:", "1:BIG.DAT"), COPY_WRITE_FAULT);
    EXPECT_EQ(notify.Of("error"), std::vector<std::string>{"error 29 C:\\VELDRAM\\BIG.DAT"});
}

TEST_F(Copy, SourceThatCannotBeReadIsAReadFault)
{
    // Reading a process's memory file at offset 0 fails: a source whose read reports an error.
    Load("");
    std::filesystem::create_directories(Host("c/VELDRAM"));
    EXPECT_EQ(CopyEntries(notify, "0:", "Z:\\PROC\\SELF\\MEM"), COPY_READ_FAULT);
    EXPECT_EQ(notify.Of("error"), std::vector<std::string>{"error 30 Z:\\PROC\\SELF\\MEM"});
}

TEST_F(Copy, LowerCaseNamesOnTheDiskAreFound)
{
    Load("");
    Write("a/disk1/veldram.exe", "v");
    EXPECT_EQ(CopyEntries(notify, "0:", "1:VELDRAM.EXE"), COPY_OK);
    EXPECT_EQ(Read("c/VELDRAM/VELDRAM.EXE"), "v");
}

TEST_F(Copy, DestinationThatCannotBeMadeIsReported)
{
    Load("");
    Write("a/DISK1/A.TXT", "a");
    std::filesystem::create_directories(Host("c/VELDRAM/A.TXT"));
    notify.errorAnswers = {1};
    EXPECT_EQ(CopyEntries(notify, "0:", "1:A.TXT"), COPY_OK);
    EXPECT_EQ(notify.Of("error"), std::vector<std::string>{"error 5 A:\\disk1\\A.TXT"});
    // Both progress calls still come for the failed file, so a display that follows them is not
    // left halfway.
    EXPECT_EQ(notify.Of("progress").size(), 2u);
}

TEST_F(Copy, ReadOnlyDestinationIsReported)
{
    // The superuser may write to a directory without write permission, so the copy would succeed
    // and the test would prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    Load("");
    Write("a/DISK1/A.TXT", "a");
    std::filesystem::create_directories(Host("c/VELDRAM"));
    std::filesystem::permissions(Host("c/VELDRAM"), std::filesystem::perms::owner_read
                                                        | std::filesystem::perms::owner_exec);
    EXPECT_EQ(CopyEntries(notify, "0:", "1:A.TXT"), COPY_ACCESS_DENIED);
    std::filesystem::permissions(Host("c/VELDRAM"), std::filesystem::perms::owner_all);
    EXPECT_EQ(notify.Of("error"), std::vector<std::string>{"error 5 A:\\disk1\\A.TXT"});
}

TEST_F(Copy, DestinationPastSixtyFiveCharactersIsReported)
{
    Load("");
    Write("a/DISK1/A.TXT", "a");
    // 3 + 63 makes 66 characters, one past the limit. The path is refused before any directory is
    // made, as the last check shows.
    const std::string longDir = "C:\\" + std::string(63, 'L');
    EXPECT_EQ(CopyEntries(notify, longDir.c_str(), "1:A.TXT"), COPY_ACCESS_DENIED);
    EXPECT_EQ(notify.Of("error"), std::vector<std::string>{"error 5 A:\\disk1\\A.TXT"});
    EXPECT_FALSE(Exists("c/" + std::string(63, 'L')));
}

TEST_F(Copy, DestinationFileNamePastTheLimitIsReported)
{
    Load("");
    Write("a/DISK1/ABCDEFGH.TXT", "a");
    const std::string dir = "C:\\" + std::string(55, 'L');  // 58 characters; the file makes 71
    EXPECT_EQ(CopyEntries(notify, dir.c_str(), "1:ABCDEFGH.TXT"), COPY_ACCESS_DENIED);
}

// Refuses blocks above 4,096 bytes, which forces the engine to ask for smaller and smaller ones.
void* SmallBlocksOnly(std::size_t bytes)
{
    return bytes <= 4096 ? std::calloc(bytes, 1) : nullptr;
}

void* NoMemory(std::size_t)
{
    return nullptr;
}

TEST_F(Copy, SmallerTransferBuffersStillCopy)
{
    Load("");
    std::string content;
    // The pattern repeats every 26 bytes, and 3,840 is not a multiple of 26, so buffer-sized
    // pieces that were swapped or repeated would change the content.
    for (int i = 0; i < 20000; ++i)
        content += char('a' + i % 26);
    Write("a/DISK1/A.DAT", content);
    SetTransferBufferAllocator(SmallBlocksOnly);
    EXPECT_EQ(CopyEntries(notify, "0:", "1:A.DAT"), COPY_OK);
    EXPECT_EQ(Read("c/VELDRAM/A.DAT"), content);
    std::size_t size = 0;
    // The job has given its buffer back, so this asks anew: 61,440, 30,720, 15,360 and 7,680 are
    // refused and 3,840 is granted. Outside a job the caller has to release it.
    ASSERT_NE(AcquireTransferBuffer(&size), nullptr);
    EXPECT_EQ(size, 3840u);  // 61,440 halved four times
    ReleaseTransferBuffer();
}

TEST_F(Copy, NoTransferBufferIsError8)
{
    Load("");
    Write("a/DISK1/A.DAT", "a");
    SetTransferBufferAllocator(NoMemory);
    EXPECT_EQ(CopyEntries(notify, "0:", "1:A.DAT"), COPY_NO_BUFFER);
    EXPECT_EQ(notify.Of("error"), std::vector<std::string>{"error 8 A:\\disk1\\A.DAT"});
    // Starts at 1 so that the check can tell a size set to 0 on failure from one left untouched.
    std::size_t size = 1;
    EXPECT_EQ(AcquireTransferBuffer(&size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(Copy, TransferBufferLivesForOneJob)
{
    // Static because the lambda must convert to a plain function pointer and so cannot capture. It
    // is set to 0 again on the next line for when the test is repeated in one process.
    static int allocations = 0;
    allocations = 0;
    SetTransferBufferAllocator([](std::size_t bytes) {
        ++allocations;
        return std::calloc(bytes, 1);
    });
    Load("[files]\n1:A.TXT\n1:B.TXT\n");
    Write("a/DISK1/A.TXT", "a");
    Write("a/DISK1/B.TXT", "b");
    EXPECT_EQ(CopyEntries(notify, "0:", "#files"), COPY_OK);
    // Two files share one buffer. The second job raises the count to 2, which shows that the first
    // released its buffer at the end.
    EXPECT_EQ(allocations, 1);
    EXPECT_EQ(CopyEntries(notify, "0:", "#files"), COPY_OK);
    EXPECT_EQ(allocations, 2);
}

TEST_F(Copy, CopyOneFileWithoutAMatch)
{
    Load("");
    EXPECT_EQ(CopyOneFile("A:\\DISK1\\NONE.TXT", "C:\\VELDRAM"), COPY_NO_MATCH);
    // A missing directory gives the same code as a missing file in an existing one.
    EXPECT_EQ(CopyOneFile("A:\\NODIR\\NONE.TXT", "C:\\VELDRAM"), COPY_NO_MATCH);
}

TEST_F(Copy, DiskFreeBytes)
{
    // Drives are numbered the DOS way: 0 is the current drive and 1 is A, so 3 is C and 25 is Y,
    // which does not exist here and reports 0 bytes.
    EXPECT_GT(DiskFreeBytes(3), 0u);
    EXPECT_GT(DiskFreeBytes(0), 0u);
    EXPECT_EQ(DiskFreeBytes(25), 0u);
}

struct QueryCase {
    const char* entry;
    int answer;
};

class InstallerQuery : public testing::TestWithParam<QueryCase> {};

TEST_P(InstallerQuery, SkipsNamesBeginningWithAStar)
{
    // Notify takes a writable char*, so the constant text is copied into a string first.
    std::string entry = GetParam().entry;
    InstallerNotify installer;
    EXPECT_EQ(installer.Notify(NOTIFY_QUERY, 0, entry.data()), GetParam().answer);
}

// The star counts only at the start of the file name, after the disk and the directory:
// "1:SUB\*X.EXE" is skipped (0), while "1:A*.TXT" is copied (1).
INSTANTIATE_TEST_SUITE_P(Cases, InstallerQuery,
                         testing::Values(QueryCase{"1:*.TXT,\"All texts\",10", 0},
                                         QueryCase{"1:SUB\\*X.EXE", 0},
                                         QueryCase{"*.*", 0},
                                         QueryCase{"1:A*.TXT,\"Some\",10", 1},
                                         QueryCase{"1:VELDRAM.EXE", 1}));

// ---- The whole copy list through the installer's own callback ----

class CopyList : public Copy {};

// A job line holds source, destination and declared size. The third has an empty source: it copies
// nothing, yet its 7 still counts towards the length of the bar.
const char* kCopyList = "[app.copy.appstuff]\n"
                        "#files, 0:, 0\n"
                        "2:HELP.HLP, 0:HELP, 5\n"
                        " , 0:, 7\n"
                        "\n"
                        "[files]\n"
                        "1:VELDRAM.EXE, \"Veldram, the calculator\", 10\n"
                        "1:*.TXT, \"Everything else\", 20\n";

TEST_F(CopyList, CopiesEveryJobUnderTheProgressDialog)
{
    Load(kCopyList);
    Write("a/DISK1/VELDRAM.EXE", std::string(1000, 'v'));
    Write("a/DISK1/README.TXT", "never");
    Write("a/DISK2/HELP.HLP", "help");
    EXPECT_TRUE(CopyFileList("app.copy.appstuff"));
    EXPECT_EQ(Read("c/VELDRAM/VELDRAM.EXE"), std::string(1000, 'v'));
    EXPECT_EQ(Read("c/VELDRAM/HELP/HELP.HLP"), "help");
    EXPECT_FALSE(Exists("c/VELDRAM/README.TXT"));  // "*" entries are skipped without a prompt
    EXPECT_TRUE(shell.prompts.empty());
    EXPECT_TRUE(shell.errors.empty());
    EXPECT_EQ(shell.lines[4001], "Setup is copying files...");
    // This line keeps the last description shown. Neither the skipped "Everything else" nor
    // HELP.HLP, whose entry has no description, replaces it.
    EXPECT_EQ(shell.lines[4002], "Copying Veldram, the calculator");
    // The declared sizes add up to 0 + 5 + 7 for the jobs and 10 + 20 for the files, 42 in all.
    // The position below counts real bytes instead: 1,000 of the program and 4 of "help".
    EXPECT_EQ(shell.bar.range, 42u);
    // The declared sizes are smaller than the real ones: the bar is full early and stays so.
    EXPECT_EQ(shell.bar.position, 1004u);
    EXPECT_STREQ(LayoutProgressBar(shell.bar, 200).text, "100%");
    const std::vector<std::string> modes(shell.log.begin(), shell.log.end());
    // The error mode is switched on and off twice, matching the two jobs that have a source; the
    // one with an empty source does not touch it.
    EXPECT_EQ(std::count(modes.begin(), modes.end(), "errormode 1"), 2);
    EXPECT_EQ(std::count(modes.begin(), modes.end(), "errormode 0"), 2);
}

TEST_F(CopyList, MissingSectionFailsAtOnce)
{
    Load(kCopyList);
    EXPECT_FALSE(CopyFileList("nothing.here"));
    EXPECT_TRUE(shell.lines.empty());
}

TEST_F(CopyList, QuitBeforeAFileStopsWith18)
{
    Load(kCopyList);
    Write("a/DISK1/VELDRAM.EXE", "v");
    // The first pump comes before the first file is copied, so quitting there leaves the
    // destination without it.
    shell.quitAtPump = 1;
    EXPECT_FALSE(CopyFileList("app.copy.appstuff"));
    EXPECT_FALSE(Exists("c/VELDRAM/VELDRAM.EXE"));
}

TEST_F(CopyList, QuitAfterAFileStopsWith1)
{
    Load("[files]\n1:A.TXT\n1:B.TXT\n");
    Write("a/DISK1/A.TXT", "a");
    Write("a/DISK1/B.TXT", "b");
    shell.quitAtPump = 2;
    InstallerNotify installer;
    // CopyEntries is called directly because CopyFileList returns only true or false, and the code
    // is what matters here. The second pump follows the first file, which stays in place while
    // B.TXT is never begun.
    EXPECT_EQ(CopyEntries(installer, "0:", "#files"), COPY_STOPPED_AFTER);
    EXPECT_TRUE(Exists("c/VELDRAM/A.TXT"));
    EXPECT_FALSE(Exists("c/VELDRAM/B.TXT"));
}

// A re-install onto a disk that fills up after 5 MB: whatever the person answers, every file
// of the installation already there keeps its old content, and nothing else is left behind.
struct FullDiskCase {
    const char* name;
    std::deque<int> answers;
    bool listSucceeds;
    std::size_t errors;
};

class FullDisk : public CopyList, public testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDisk, ReinstallKeepsEveryOldFileWhole)
{
    Load("[app.copy.appstuff]\n#files, 0:, 0\n\n[files]\n1:VELDRAM.EXE\n1:VELDRAM.HLP\n"
         "1:REGISTER.HLP\n1:README.TXT\n1:VELDRAM.CNV\n");
    const char* const names[] = {"VELDRAM.EXE", "VELDRAM.HLP", "REGISTER.HLP", "README.TXT", "VELDRAM.CNV"};
    std::map<std::string, std::string> old;
    for (const char* name : names) {
        const bool program = std::string(name) == "VELDRAM.EXE";
        // Each old file gets its own letter, since the map grows by one each round, and none gets
        // the 'n' of the new files. A mix-up between files or a partial overwrite therefore shows.
        old[name] = std::string(program ? 4u << 20 : 100000, char('o' + old.size()));
        Write(std::string("c/VELDRAM/") + name, old[name]);
        Write(std::string("a/DISK1/") + name, std::string(program ? 6u << 20 : 200000, 'n'));
    }
    // The new program of 6 MB cannot fit. The limit covers all writing together, so in the
    // "Ignore" case the four small files that follow fail too, which makes five errors.
    DosSetWriteLimit(5 << 20);
    shell.errorAnswers = GetParam().answers;
    EXPECT_EQ(CopyFileList("app.copy.appstuff"), GetParam().listSucceeds);
    ASSERT_EQ(shell.errors.size(), GetParam().errors);
    EXPECT_EQ(shell.errors[0], "29 C:\\VELDRAM\\VELDRAM.EXE");
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Host("c/VELDRAM"))) {
        const std::string name = entry.path().filename();
        ASSERT_TRUE(old.count(name)) << name << " left behind";
        EXPECT_TRUE(Read("c/VELDRAM/" + name) == old[name]) << name << " changed";
        ++files;
    }
    EXPECT_EQ(files, old.size());
    // Ignored files are remembered for the final report, all five of them here; an aborted list
    // records none.
    EXPECT_EQ(Outcome().skippedFiles.size(), GetParam().listSucceeds ? old.size() : 0u);
    // The outcome is shared by the whole process, so the skipped files would otherwise be counted
    // in the next case.
    ResetOutcome();
}

INSTANTIATE_TEST_SUITE_P(Cases, FullDisk,
                         testing::Values(FullDiskCase{"Abort", {0}, false, 1},
                                         FullDiskCase{"Ignore", {1, 1, 1, 1, 1}, true, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CopyList, AbortInTheErrorDialogFailsTheList)
{
    Load(kCopyList);
    // VELDRAM.EXE is missing: the prompt is given up (1), the error dialog aborts (0).
    EXPECT_FALSE(CopyFileList("app.copy.appstuff"));
    EXPECT_EQ(shell.prompts, std::vector<std::string>{"1 A:\\disk1"});
    EXPECT_EQ(shell.errors, std::vector<std::string>{"2 A:\\disk1\\VELDRAM.EXE"});
}

} // namespace
