// VELDRAM.TAP on real files in the test's prefix: kept across restarts, cut to its newest
// entries, a damaged or foreign file kept aside, a write cut short mended, and two calculators
// (two processes) appending to one file at once.
#include "tests/tape/tape_fixture.h"

#include "calc/macros/data_files.h"
#include "calc/tape/tape_file.h"
#include "platform/kernel/dos.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Gives each case a tape file in a directory of its own and points the tape and the macro shell's
// file functions there. Cases press keys, call Restart to write the tape out and read it back,
// then compare the lines in memory with the bytes on disk.
class TapeFileTest : public TapeTest {
protected:
    void SetUp() override
    {
        TapeTest::SetUp();
        DosResetNamespace();
        // CTest runs the cases side by side in one prefix: each has a directory of its own.
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The directory name is the first eight letters or digits of the test's name in capitals:
        // TheTapeIsThereAfterARestart gives THETAPEI. Two tests that agree in those eight would
        // share a directory and disturb each other, so a new test needs a distinct beginning.
        std::string name;
        for (char c : test)
            if (std::isalnum(static_cast<unsigned char>(c)) && name.size() < 8)
                name += char(std::toupper(static_cast<unsigned char>(c)));
        // The parent must exist before the case's own directory can be made in it.
        DosMakeDirectory("C:\\TAPE");
        dir = "C:\\TAPE\\" + name;
        DosMakeDirectory(dir.c_str());
        Dir() = dir;
        // The file name constant begins with a backslash, so it is joined without a separator; the
        // shell functions below join their names the same way.
        path = dir + TAPE_FILE_NAME;
        // Files left by an earlier run would be loaded as this case's tape, or already occupy the
        // name a damaged file is moved to.
        for (const char* extra : {"", ".BAD", ".BAD1"})
            OpenFile((path + extra).c_str(), nullptr, OF_DELETE);
        UseTapeFileAt(path.c_str());
        MacroShell& shell = Shell();
        shell.lockFiles = [](const char* fileName) { return DosLockDirectoryOf((Dir() + fileName).c_str()); };
        shell.unlockFiles = DosUnlockDirectory;
        shell.renameFile = [](const char* fileName, const char* newName) {
            return RenameDataFile((Dir() + fileName).c_str(), (Dir() + newName).c_str());
        };
        shell.removeInterruptedSaves = [](const char* fileName) { DosRemoveInterruptedSaves((Dir() + fileName).c_str()); };
    }
    // Lifts the write limit even when a case stops early at a failed assertion, so that it cannot
    // cut short the writes of a later case in the same process.
    void TearDown() override { DosSetWriteLimit(-1); }

    // The shell's lambdas capture nothing and so cannot reach the fixture's members; they find the
    // directory through this static string, which SetUp sets anew for every case.
    static std::string& Dir()
    {
        static std::string dir;
        return dir;
    }

    std::string File(const std::string& name) const
    {
        std::string bytes;
        // An ASSERT cannot be used in a function that returns a value, so a failed read is
        // reported and the test goes on with whatever was read.
        EXPECT_EQ(ReadDataFile(name.c_str(), bytes, TAPE_FILE_LIMIT), 1) << name;
        return bytes;
    }

    // The calculator quits and starts again.
    static void Restart()
    {
        // The flush must come first, since ResetTape drops the entries in memory. The engine is
        // not reset: its mode carries over, which is why a case that went to hex still shows
        // results without decimals after a restart.
        FlushTapeFile();
        ResetTape();
        LoadTapeFile();
    }

    std::string dir;
    std::string path;
};

TEST_F(TapeFileTest, TheTapeIsThereAfterARestart)
{
    LoadTapeFile();
    Press("12 + 7 * 3 = hex f f +/-");
    Restart();
    Press("1 + 1 =");
    Restart();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"12 + 7 × 3 = 33.0000", "— Hex mode —", "1 + 1 = 2"}));
    // Two restarts have passed and each entry is there once, so entries that were read back are
    // not written a second time.
    EXPECT_EQ(File(path), "VELDRAM TAPE 1\n12 + 7 × 3 = 33.0000\n— Hex mode —\n1 + 1 = 2\n");
}

TEST_F(TapeFileTest, OnlyTheNewestEntriesAreReadBack)
{
    std::string text = std::string(TAPE_FILE_HEADER) + "\n";
    for (std::size_t i = 0; i < TAPE_MAX_ENTRIES + 3; ++i)
        text += std::to_string(i) + " = " + std::to_string(i) + ".0000\n";
    ASSERT_EQ(WriteDataFile(path.c_str(), text), 1);
    LoadTapeFile();
    ASSERT_EQ(TapeEntries().size(), TAPE_MAX_ENTRIES);
    // Entries are numbered from 0 and three too many were written, so 0, 1 and 2 are dropped and 3
    // is now the oldest.
    EXPECT_EQ(TapeEntries().front().expression, "3");
    std::string file = File(path);
    // One line more than the entries, for the header. No key was pressed, so loading by itself has
    // shortened the file on disk.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), std::ptrdiff_t(TAPE_MAX_ENTRIES + 1));
    EXPECT_TRUE(file.starts_with("VELDRAM TAPE 1\n3 = 3.0000\n"));
}

TEST_F(TapeFileTest, AFileThatIsNoTapeIsKeptAsideAndAFreshTapeStarts)
{
    // One bad line condemns the whole file, even with good entries around it. The row with zero
    // bytes passes its length, 25, because a plain literal would end at the first zero: 15 bytes
    // of header line, 6 of entry, 3 zeros and a newline.
    const std::string damaged[] = {
        "", "VELDRAM MACROS", "VELDRAM TAPE 2\n1 = 1\n", std::string("VELDRAM TAPE 1\n1 = 1\n\0\0\0\n", 25),
        "VELDRAM TAPE 1\n1 = 1\nnot an entry\n2 = 2\n", "VELDRAM TAPE 1\n" + std::string(TAPE_MAX_LINE + 1, '7') + " = 7\n",
        "VELDRAM TAPE 1\n1 = \xff\n",
    };
    for (const std::string& bytes : damaged) {
        // Every pass expects the name .BAD, so the copy from the pass before has to go first.
        OpenFile((path + ".BAD").c_str(), nullptr, OF_DELETE);
        ASSERT_EQ(WriteDataFile(path.c_str(), bytes), 1);
        ResetTape();
        Fake().setAside.clear();
        LoadTapeFile();
        EXPECT_TRUE(TapeEntries().empty());
        EXPECT_EQ(File(path + ".BAD"), bytes) << bytes;
        EXPECT_EQ(Fake().setAside, std::vector<std::string>{"\\VELDRAM.TAP -> \\VELDRAM.TAP.BAD"});
        Press("2 * 2 =");
        FlushTapeFile();
        EXPECT_EQ(File(path), "VELDRAM TAPE 1\n2 × 2 = 4.0000\n");
    }
}

TEST_F(TapeFileTest, AnAppendCutShortIsMended)
{
    LoadTapeFile();
    Press("1 + 1 =");
    // Only the write of the second entry is cut short; it stays in memory, so once the limit is
    // lifted it can still reach the file whole, ahead of the third.
    DosSetWriteLimit(4);
    Press("2 + 2 =");
    DosSetWriteLimit(-1);
    Press("3 + 3 =");
    Restart();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"1 + 1 = 2.0000", "2 + 2 = 4.0000", "3 + 3 = 6.0000"}));
}

TEST_F(TapeFileTest, APartLineLeftByAnInterruptedAppendGoesAtStart)
{
    // The last line would pass for an entry with the result 4.0; only the missing newline tells
    // that it is unfinished. It is dropped, the entry before it is kept, and the next append
    // starts on a line of its own.
    ASSERT_EQ(WriteDataFile(path.c_str(), "VELDRAM TAPE 1\n1 + 1 = 2.0000\n2 + 2 = 4.0"), 1);
    LoadTapeFile();
    Press("3 + 3 =");
    Restart();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"1 + 1 = 2.0000", "3 + 3 = 6.0000"}));
}

TEST_F(TapeFileTest, ClearEmptiesTheFileToo)
{
    LoadTapeFile();
    Press("1 + 1 =");
    // Puts the entry on disk first, so that the clear has something to remove from the file and
    // not just from memory.
    FlushTapeFile();
    ClearTapeAndFile();
    Restart();
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(File(path), "VELDRAM TAPE 1\n");
}

TEST_F(TapeFileTest, TwoCalculatorsAppendingAtOnceLoseNothing)
{
    constexpr int EACH = 150;
    LoadTapeFile();
    // Each calculator types its own numbers; every key ends idle, so each entry is a write.
    auto work = [](const char* first) {
        for (int i = 0; i < EACH; ++i)
            Press(std::string(first) + std::to_string(i) + " =");
    };
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child inherits a copy of the parent's tape, so it empties that and loads the file
        // itself, as a separately started calculator would.
        ResetTape();
        LoadTapeFile();
        work("1");
        // Leaves without returning into the test runner, which would otherwise run on in both
        // processes. Nothing is flushed here, so the child's entries must already have been
        // written key by key.
        _exit(0);
    }
    work("2");
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The parent's memory is no proof of what the child wrote, so the tape is read afresh from the
    // file once the child has ended.
    ResetTape();
    LoadTapeFile();
    std::vector<std::string> ones, twos;
    // The first digit tells whose entry it is, as "1" and 37 make 137. Both shares together, 300
    // entries, must fit in TAPE_MAX_ENTRIES, or the oldest would be cut and the counts fail.
    for (const TapeEntry& entry : TapeEntries())
        (entry.expression[0] == '1' ? ones : twos).push_back(entry.expression);
    ASSERT_EQ(ones.size(), std::size_t(EACH));
    ASSERT_EQ(twos.size(), std::size_t(EACH));
    for (int i = 0; i < EACH; ++i) {
        // The two may interleave in any way, but each one's own entries must keep their order.
        EXPECT_EQ(ones[std::size_t(i)], "1" + std::to_string(i));
        EXPECT_EQ(twos[std::size_t(i)], "2" + std::to_string(i));
    }
}

} // namespace
