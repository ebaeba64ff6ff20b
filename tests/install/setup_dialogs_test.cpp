// The copy's dialogs in the running installer: the disk prompt (label, directory, beep,
// SourceDir following the typed directory) and the copy error dialog's message and answers.
#include "setup_fixture.h"
#include "tests/platform/text_fit.h"

#include "install/setup_dialogs.h"
#include "install/setupstate.h"

namespace {

// Drives the installer's copy from two disks and answers its dialogs from handlers that run while
// each dialog is up. SetUp accepts the destination as offered; a test then usually moves the
// second disk's directory, registers what the disk prompt and the error dialog should do, and
// calls Run. Handlers have to be registered before Run, which does not return until the installer
// has finished. The remaining tests call the message formatter and the message pump directly, or
// create the dialogs to measure their texts.
class SetupDialogs : public SetupFixture {
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        TestOnDialog(MAKEINTRESOURCE(DLG_DESTINATION), [](HWND dialog) { Press(dialog, IDOK); });
    }
    // Moves disk 2 away, to A:\ELSEWHERE.
    void MoveDisk2()
    {
        // With A:\DISK2 gone the copy cannot find CALC.HLP and has to ask for the disk, while the
        // file stays within reach under the new name.
        std::filesystem::rename(Host("a/DISK2"), Host("a/ELSEWHERE"));
    }
};

TEST_F(SetupDialogs, DiskPromptShowsLabelAndDirectoryAndTheTypedDirectoryIsUsed)
{
    MoveDisk2();
    std::string label, shownLabel, directory, caption;
    // The beep count runs on from whatever came before, so the difference from this value is what
    // counts.
    const int beeps = TestBeepCount();
    int beepsInside = 0;
    TestOnDialog(MAKEINTRESOURCE(DLG_DISK_PROMPT), [&](HWND prompt) {
        label = Text(prompt, IDC_DISK_LABEL);
        shownLabel = Text(prompt, IDC_DISK_LABEL_TEXT);
        directory = Text(prompt, IDC_DISK_DIR);
        caption = Caption(prompt);
        // Taken before anything is pressed, so the one beep belongs to the opening of the prompt.
        beepsInside = TestBeepCount() - beeps;
        SetDlgItemText(prompt, IDC_DISK_DIR, "A:\\ELSEWHERE");
        Press(prompt, IDOK);
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(label, "Test Disk 2");
    EXPECT_EQ(shownLabel, "Test Disk 2");
    // The disk's entry "..\DISK2" is appended to the source directory A:\DISK1 as it stands; the
    // ".." is not resolved.
    EXPECT_EQ(directory, "A:\\DISK1\\..\\DISK2");
    EXPECT_EQ(caption, "Test Setup");
    EXPECT_EQ(beepsInside, 1);
    EXPECT_EQ(Read("c/VELDRAM/CALC.HLP"), "help text");
    EXPECT_STREQ(SourceDir, "A:\\ELSEWHERE");
}

// What the person types in the disk prompt, OK after each: a DOS path as it stands, a host
// path (beginning with "/") through the drive map; a directory whose DOS form does not fit
// its 64 characters is refused with a beep and the prompt stays for the next try.
struct TypedDirectory {
    const char* name;
    std::vector<std::string> attempts; // a leading "@" stands for the test's temporary root
    std::vector<int> beeps;            // beeps after each OK
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const TypedDirectory& t, std::ostream* os) { *os << t.name; }

class DiskPromptAnswer : public SetupDialogs, public testing::WithParamInterface<TypedDirectory> {};

TEST_P(DiskPromptAnswer, NamesTheDirectoryOfTheDisk)
{
    MoveDisk2();
    std::vector<int> beeps;
    TestOnDialog(MAKEINTRESOURCE(DLG_DISK_PROMPT), [&](HWND prompt) {
        // One call of the handler types every attempt, since a refused directory leaves the same
        // prompt open. The accepted attempt has to be the last of the list.
        for (std::string typed : GetParam().attempts) {
            // The temporary root is known at run time and not when the case table is built, hence
            // the marker.
            if (typed[0] == '@')
                typed = root + typed.substr(1);
            const int before = TestBeepCount();
            SetDlgItemText(prompt, IDC_DISK_DIR, typed.c_str());
            Press(prompt, IDOK);
            beeps.push_back(TestBeepCount() - before);
        }
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(beeps, GetParam().beeps);
    EXPECT_EQ(Read("c/VELDRAM/CALC.HLP"), "help text");
    // Both spellings end as the same DOS path: the drive map turns the host path into
    // A:\ELSEWHERE, and a trailing slash is dropped.
    EXPECT_STREQ(SourceDir, "A:\\ELSEWHERE");
}

// A name of 70 letters makes a DOS form of 3 + 70 = 73 characters, over the limit of 64. That
// attempt beeps once; the following one is accepted without a beep.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiskPromptAnswer,
    testing::Values(TypedDirectory{"DosPath", {"A:\\ELSEWHERE"}, {0}},
                    TypedDirectory{"HostPath", {"@/a/ELSEWHERE"}, {0}},
                    TypedDirectory{"HostPathWithTrailingSlash", {"@/a/ELSEWHERE/"}, {0}},
                    TypedDirectory{"HostPathTooLongThenHostPath",
                                   {"@/a/" + std::string(70, 'x'), "@/a/ELSEWHERE"}, {1, 0}},
                    TypedDirectory{"DosPathTooLongThenDosPath",
                                   {"A:\\" + std::string(70, 'x'), "A:\\ELSEWHERE"}, {1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The button is the one pressed in the error dialog, and the exit code is what Run must return
// after it.
struct ErrorAnswer {
    const char* name;
    int button;
    int exitCode;
};

class SetupCopyError : public SetupDialogs, public testing::WithParamInterface<ErrorAnswer> {};

TEST_P(SetupCopyError, CancelInThePromptLeadsToTheErrorDialog)
{
    MoveDisk2();
    // Cancelling the prompt does not end the installer: the file counts as not found, and the
    // error dialog takes over with its own choice.
    TestOnDialog(MAKEINTRESOURCE(DLG_DISK_PROMPT), [](HWND prompt) { Press(prompt, IDCANCEL); });
    std::string message, caption;
    TestOnDialog(MAKEINTRESOURCE(DLG_COPY_ERROR), [&](HWND error) {
        message = Text(error, IDC_ERROR_TEXT);
        caption = Caption(error);
        Press(error, GetParam().button);
    });
    EXPECT_EQ(Run(), GetParam().exitCode);
    EXPECT_EQ(message, "File not found; unable to copy file\nA:\\DISK1\\..\\DISK2\\CALC.HLP");
    EXPECT_EQ(caption, "File Copy Error");
    // Abort takes the copied program away again.
    EXPECT_EQ(Exists("c/VELDRAM/CALC.EXE"), GetParam().exitCode == EXIT_SETUP_DONE);
}

INSTANTIATE_TEST_SUITE_P(Cases, SetupCopyError,
                         testing::Values(ErrorAnswer{"Ignore", IDIGNORE, EXIT_SETUP_DONE},
                                         ErrorAnswer{"Abort", IDABORT, EXIT_SETUP_ABORTED}),
                         [](const auto& info) { return std::string(info.param.name); });

// The disk is put back before Retry is pressed, so the second attempt finds the file in its usual
// place. The copy resumes with that file and the run ends as a normal installation.
TEST_F(SetupDialogs, RetryInTheErrorDialogTriesAgain)
{
    MoveDisk2();
    TestOnDialog(MAKEINTRESOURCE(DLG_DISK_PROMPT), [](HWND prompt) { Press(prompt, IDCANCEL); });
    TestOnDialog(MAKEINTRESOURCE(DLG_COPY_ERROR), [this](HWND error) {
        std::filesystem::rename(Host("a/ELSEWHERE"), Host("a/DISK2"));
        Press(error, IDRETRY);
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Read("c/VELDRAM/CALC.HLP"), "help text");
}

struct MessageCase {
    int code;
    const char* expected;
};

class CopyErrorMessage : public SetupFixture, public testing::WithParamInterface<MessageCase> {};

TEST_P(CopyErrorMessage, IsBuiltFromTheStringTable)
{
    // A write error also looks at the free space of the destination's drive. With C: here, code 29
    // gives the plain message.
    std::strcpy(DestDir, "C:\\VELDRAM");
    char text[512];
    FormatCopyError(GetParam().code, "C:\\X", text, sizeof text);
    EXPECT_EQ(std::string(text), GetParam().expected);
}

// Codes without a text of their own fall back to their number, as 7 and 0 do, even though 7 lies
// between named codes. Codes 32 and 40 share one network text, and the path follows on the last
// line in each case.
INSTANTIATE_TEST_SUITE_P(Codes, CopyErrorMessage,
                         testing::Values(MessageCase{2, "File not found; unable to copy file\nC:\\X"},
                                         MessageCase{5, "Access denied; unable to copy file\nC:\\X"},
                                         MessageCase{8, "Insufficient memory\nC:\\X"},
                                         MessageCase{29, "Write error; unable to copy file\nC:\\X"},
                                         MessageCase{7, "DOS Error #7\nC:\\X"},
                                         MessageCase{32, "Network error; unable to copy file\nC:\\X"},
                                         MessageCase{40, "Network error; unable to copy file\nC:\\X"},
                                         MessageCase{0, "DOS Error #0\nC:\\X"}));

TEST_F(SetupFixture, WriteErrorOnAFullDriveAddsTheSpaceSentence)
{
    // Drive Q: does not exist and so has no free bytes.
    std::strcpy(DestDir, "Q:\\VELDRAM");
    char text[512];
    FormatCopyError(29, "Q:\\VELDRAM\\X", text, sizeof text);
    // The space sentence goes between the error and the path, so the path remains the last line.
    EXPECT_EQ(std::string(text), "Write error; unable to copy file\nInsufficient disk space; exit Setup and delete one "
                                 "or more files to increase available disk space.\nQ:\\VELDRAM\\X");
}

TEST_F(SetupFixture, PumpTurnsF3IntoTheExitRequestAndReportsQuit)
{
    // Run is not used here, so the test creates the main window itself; the key message below
    // needs it as its target.
    ASSERT_TRUE(InitSetup(nullptr, nullptr));
    int confirmations = 0;
    answer = [&](const std::string& text) {
        if (text == kConfirmText)
            ++confirmations;
        return IDNO;
    };
    // Posted and not sent, so that the key waits in the queue until PumpMessages fetches it. The
    // answer No leaves the installer running and the pump returns true; false is kept for the quit
    // message.
    PostMessage(::Setup().mainWindow, WM_KEYDOWN, VK_F3, 0);
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(confirmations, 1);
    PostQuitMessage(0);
    EXPECT_FALSE(PumpMessages());
}

// Every text of the installer's dialogs, and every button's face, shows whole.
TEST_F(SetupFixture, EveryDialogTextShowsWhole)
{
    for (int number : {DLG_DESTINATION, DLG_DISK_PROMPT, DLG_COPY_ERROR, DLG_PROGRESS}) {
        // The dialog procedure handles nothing but WM_INITDIALOG, so the texts measured are those
        // of the dialog resources, without captions or paths filled in by the installer.
        HWND dialog = CreateDialog(nullptr, MAKEINTRESOURCE(number), nullptr,
                                   [](HWND, UINT m, WPARAM, LPARAM) -> BOOL { return m == WM_INITDIALOG; });
        ASSERT_NE(dialog, nullptr) << number;
        EXPECT_EQ(text_fit::CutTexts(dialog), std::vector<std::string>{}) << "dialog " << number;
        DestroyWindow(dialog);
    }
}

} // namespace
