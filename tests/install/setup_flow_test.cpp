// The installer's flow with a scripted user: the destination dialog, the exit confirmation,
// the space check, the copy under the progress dialog, the exit request, completion and help.
#include "setup_fixture.h"

#include "install/setupstate.h"

namespace {

// Plays whole installations with a scripted user and checks the exit code, the files on C:,
// WIN.INI, the message boxes and the help call. Handlers registered with TestOnDialog act as the
// user inside each dialog, and answer decides the confirmation boxes. The cases follow the flow
// from the destination dialog through the space check and the copy to the closing message,
// including the ways it can stop early. Where the copy is stopped, the tests also check that its
// files and directory are gone.
class SetupFlow : public SetupFixture {};

TEST_F(SetupFlow, InstallsWritesWinIniAndOpensTheRegistrationHelp)
{
    std::string offered;
    TestOnDialog(MAKEINTRESOURCE(DLG_DESTINATION), [&](HWND dialog) {
        offered = Text(dialog, IDC_DEST_EDIT);
        Press(dialog, IDOK);
    });
    EXPECT_EQ(Run(), 1);
    // The offered directory is the defdir entry of the setup file.
    EXPECT_EQ(offered, "C:\\VELDRAM");
    EXPECT_EQ(Read("c/VELDRAM/CALC.EXE"), "program code");
    EXPECT_EQ(Read("c/VELDRAM/CALC.HLP"), "help text");
    EXPECT_EQ(WinIni("VELDRAM", "Dir"), "C:\\VELDRAM");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Application installation complete.");
    EXPECT_EQ(boxes[0].caption, "Setup Application");
    EXPECT_EQ(boxes[0].style, MB_OK | MB_ICONINFORMATION);
    ASSERT_EQ(HelpCalls().size(), 1u);
    // The help file's path is built from the destination. The product on these disks has no
    // REGISTER.HLP, and the recorder takes the call without opening it.
    EXPECT_EQ(HelpCalls()[0].file, "C:\\VELDRAM\\REGISTER.HLP");
    EXPECT_EQ(HelpCalls()[0].command, HELP_INDEX);
    // Opened for the copy and again for the groups, closed once: it stays behind.
    EXPECT_NE(ProgressDialogWindow(), nullptr);
}

// The first Cancel is answered No and the second Yes, both within one call of the handler. After
// No the dialog must still be up with the typed text, not the default.
TEST_F(SetupFlow, CancelAnsweredNoKeepsTheTypedTextAndYesEndsCancelled)
{
    int confirmations = 0;
    answer = [&](const std::string& text) {
        if (text != kConfirmText)
            return IDOK;
        return ++confirmations == 1 ? IDNO : IDYES;
    };
    std::string afterNo;
    bool stillUp = false;
    TestOnDialog(MAKEINTRESOURCE(DLG_DESTINATION), [&](HWND dialog) {
        SetDlgItemText(dialog, IDC_DEST_EDIT, "D:\\MINE");
        Press(dialog, IDCANCEL);
        afterNo = Text(dialog, IDC_DEST_EDIT);
        stillUp = IsWindow(dialog);
        Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(Run(), EXIT_SETUP_CANCELLED);
    EXPECT_TRUE(stillUp);
    EXPECT_EQ(afterNo, "D:\\MINE");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Install Error");
    // The second button is the default, so pressing Enter at once means No.
    EXPECT_EQ(boxes[0].style, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2 | MB_SYSTEMMODAL);
    EXPECT_FALSE(Exists("c/VELDRAM"));
    EXPECT_TRUE(HelpCalls().empty());
}

TEST_F(SetupFlow, FailedSpaceCheckShowsTheDefaultTextAgain)
{
    WriteSetup(SetupText("[needed.space]\nminspace = 1000\n\n"));
    std::string second;
    TestOnDialog(MAKEINTRESOURCE(DLG_DESTINATION), [&](HWND dialog) {
        // Drive Q: does not exist: no free bytes at all.
        SetDlgItemText(dialog, IDC_DEST_EDIT, "Q:\\VELDRAM");
        // Replaces the handler before OK is pressed, so that the dialog shown after the failed
        // check meets this one and is accepted unchanged.
        TestOnDialog(MAKEINTRESOURCE(DLG_DESTINATION), [&](HWND again) {
            second = Text(again, IDC_DEST_EDIT);
            Press(again, IDOK);
        });
        Press(dialog, IDOK);
    });
    EXPECT_EQ(Run(), 1);
    // The default from the setup file comes back, not the refused Q:\VELDRAM.
    EXPECT_EQ(second, "C:\\VELDRAM");
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Insufficient disk space; exit Setup and delete one or more files to increase "
                             "available disk space.\nDisk space :       0\nNeeded disk space : 1000");
    EXPECT_EQ(boxes[0].caption, "Install Error");
    EXPECT_EQ(boxes[0].style, MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
    EXPECT_EQ(Read("c/VELDRAM/CALC.EXE"), "program code");
}

// The caption is the one expected on both the destination and the progress dialog for the given
// setup section.
struct CaptionCase {
    const char* name;
    const char* dialogSection;
    const char* caption;
};

class SetupCaption : public SetupFixture, public testing::WithParamInterface<CaptionCase> {};

TEST_P(SetupCaption, DialogsTakeTheirCaptionFromTheSetupFile)
{
    WriteSetup(SetupText(GetParam().dialogSection));
    std::string destination;
    TestOnDialog(MAKEINTRESOURCE(DLG_DESTINATION), [&](HWND dialog) {
        destination = Caption(dialog);
        Press(dialog, IDOK);
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(destination, GetParam().caption);
    ASSERT_NE(ProgressDialogWindow(), nullptr);
    EXPECT_EQ(Caption(ProgressDialogWindow()), GetParam().caption);
}

// A missing entry shows its own name, "dialog.caption", while an entry that is present but empty
// gives an empty caption.
INSTANTIATE_TEST_SUITE_P(Cases, SetupCaption,
                         testing::Values(CaptionCase{"WithDialogSection", "[dialog]\ncaption = \"Test Setup\"\n\n", "Test Setup"},
                                         CaptionCase{"WithoutDialogSection", "", "dialog.caption"},
                                         CaptionCase{"EmptyCaption", "[dialog]\ncaption =\n\n", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The answer goes to the exit confirmation alone; copied tells whether the second disk's file must
// be on C: at the end.
struct ExitCase {
    const char* name;
    int answer;
    int exitCode;
    bool copied;
};

const char* const kRolledBackText =
    "Setup was stopped. The files it had copied were removed again; what was there before is as it was.";

class SetupExitRequest : public SetupFixture, public testing::WithParamInterface<ExitCase> {};

// F3 waits in the queue when the copy starts; the copy's pump turns it into the exit request.
TEST_P(SetupExitRequest, F3DuringTheCopyAsksAndYesStopsIt)
{
    // GetParam is a static member, so the lambda can call it without a capture.
    answer = [](const std::string& text) { return text == kConfirmText ? GetParam().answer : IDOK; };
    TestOnDialog(MAKEINTRESOURCE(DLG_DESTINATION), [&](HWND dialog) {
        Press(dialog, IDOK);
        // Posted after the OK, so the destination dialog has already dealt with its button and the
        // key is left for the copy.
        PostMessage(::Setup().mainWindow, WM_KEYDOWN, VK_F3, 0);
    });
    EXPECT_EQ(Run(), GetParam().exitCode);
    EXPECT_EQ(Exists("c/VELDRAM/CALC.HLP"), GetParam().copied);
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kConfirmText);
    // A stopped copy closes both windows, opens no help and adds a second box about the files
    // taken back. With No the run goes on to its normal end.
    if (GetParam().exitCode == EXIT_SETUP_ABORTED) {
        EXPECT_EQ(ProgressDialogWindow(), nullptr);
        EXPECT_EQ(::Setup().mainWindow, nullptr);
        EXPECT_TRUE(HelpCalls().empty());
        EXPECT_FALSE(Exists("c/VELDRAM")) << "what the stopped copy made is gone";
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].text, kRolledBackText);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SetupExitRequest,
                         testing::Values(ExitCase{"Yes", IDYES, EXIT_SETUP_ABORTED, false},
                                         ExitCase{"No", IDNO, EXIT_SETUP_DONE, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetupFlow, ProgressCancelPostsTheExitRequest)
{
    answer = [](const std::string& text) { return text == kConfirmText ? IDYES : IDOK; };
    TestOnDialog(MAKEINTRESOURCE(DLG_DESTINATION), [&](HWND dialog) {
        Press(dialog, IDOK);
    });
    // The disk prompt for disk 2 is the first modal loop after the dialog opened: press the
    // progress dialog's Cancel from there, then give up on the disk.
    Write("a/DISK2/CALC.HLP", "");
    // The directory of disk 2 stays, but the file in it is gone, which is enough to bring up the
    // disk prompt.
    std::filesystem::remove(Host("a/DISK2/CALC.HLP"));
    TestOnDialog(MAKEINTRESOURCE(DLG_DISK_PROMPT), [&](HWND prompt) {
        // The request is raised while the prompt is still open, so the prompt and the error dialog
        // have to be answered before the copy can act on it.
        Press(ProgressDialogWindow(), IDCANCEL);
        Press(prompt, IDCANCEL);
    });
    TestOnDialog(MAKEINTRESOURCE(DLG_COPY_ERROR), [&](HWND error) { Press(error, IDIGNORE); });
    // Ignoring the missing file would by itself end with EXIT_SETUP_DONE, so the abort comes from
    // the Cancel in the progress dialog.
    EXPECT_EQ(Run(), EXIT_SETUP_ABORTED);
    EXPECT_FALSE(Exists("c/VELDRAM")) << "the copied program went again, and the directory made for it";
    EXPECT_EQ(boxes.back().text, kRolledBackText);
    // WIN.INI is left without an entry when the copy is stopped.
    EXPECT_EQ(WinIni("VELDRAM", "Dir"), "");
}

// Without its help file the calculator still runs: Dir names the installation, and the
// completion box names the file that is missing.
TEST_F(SetupFlow, IgnoredCopyErrorIsReportedAndTheDirectoryRecorded)
{
    std::filesystem::remove(Host("a/DISK2/CALC.HLP"));
    TestOnDialog(MAKEINTRESOURCE(DLG_DESTINATION), [&](HWND dialog) { Press(dialog, IDOK); });
    // Cancel in the prompt and Ignore in the error dialog together skip the one file and let the
    // rest of the installation finish.
    TestOnDialog(MAKEINTRESOURCE(DLG_DISK_PROMPT), [&](HWND prompt) { Press(prompt, IDCANCEL); });
    TestOnDialog(MAKEINTRESOURCE(DLG_COPY_ERROR), [&](HWND error) { Press(error, IDIGNORE); });
    EXPECT_EQ(Run(), EXIT_SETUP_DONE);
    EXPECT_EQ(Read("c/VELDRAM/CALC.EXE"), "program code");
    EXPECT_EQ(WinIni("VELDRAM", "Dir"), "C:\\VELDRAM");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Application installation is not complete.\n\nThese files were not copied:\n"
                             "A:\\DISK1\\..\\DISK2\\CALC.HLP");
    EXPECT_EQ(boxes[0].caption, "Setup Application");
    EXPECT_EQ(boxes[0].style, MB_OK | MB_ICONEXCLAMATION);
}

TEST_F(SetupFlow, UnusableDestinationIsRefusedWithANewTry)
{
    bool stillUp = false;
    TestOnDialog(MAKEINTRESOURCE(DLG_DESTINATION), [&](HWND dialog) {
        // The comma makes this path unusable. The refusal leaves the dialog open, so the same
        // handler can type the next path.
        SetDlgItemText(dialog, IDC_DEST_EDIT, "C:\\A,B)");
        Press(dialog, IDOK);
        stillUp = IsWindow(dialog);
        SetDlgItemText(dialog, IDC_DEST_EDIT, "C:\\NEW\\SUB\\DIR");
        Press(dialog, IDOK);
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(stillUp);
    // One box for the refusal and one for the completed installation.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Setup cannot use this directory. Type a full path such as C:\\VELDRAM, at most 64 "
                             "characters, without  \" * + , : ; < = > ? [ ] |");
    EXPECT_EQ(boxes[0].caption, "Install Error");
    EXPECT_FALSE(Exists("c/A,B)"));
    // Its parent directories are made too.
    EXPECT_EQ(Read("c/NEW/SUB/DIR/CALC.EXE"), "program code");
    EXPECT_EQ(WinIni("VELDRAM", "Dir"), "C:\\NEW\\SUB\\DIR");
    EXPECT_EQ(boxes[1].text, "Application installation complete.");
}

// A name with a letter of the code page beyond ASCII would reach the host as a name that is
// no UTF-8: it is refused with its own reason, and nothing is made for it.
TEST_F(SetupFlow, AnAccentedDestinationIsRefusedWithItsReason)
{
    TestOnDialog(MAKEINTRESOURCE(DLG_DESTINATION), [&](HWND dialog) {
        // The hex escape ends at the "L", which is no hex digit, so the name holds the single byte
        // C9 between V and LDRAM.
        SetDlgItemText(dialog, IDC_DEST_EDIT, "C:\\MY PROGS\\V\xc9LDRAM");
        Press(dialog, IDOK);
        SetDlgItemText(dialog, IDC_DEST_EDIT, "C:\\MY PROGS\\VELDRAM");
        Press(dialog, IDOK);
    });
    EXPECT_EQ(Run(), 1);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Setup cannot use this directory: its names may not hold accented letters such as "
                             "\xC9; type them with A to Z.");
    EXPECT_EQ(boxes[0].caption, "Install Error");
    // A directory made for the refused name would turn up here beside VELDRAM.
    for (const auto& entry : std::filesystem::directory_iterator(Host("c/MY PROGS")))
        EXPECT_EQ(entry.path().filename(), "VELDRAM");
    EXPECT_EQ(WinIni("VELDRAM", "Dir"), "C:\\MY PROGS\\VELDRAM");
}

TEST_F(SetupFlow, MissingSetupFileIsReportedAndEndsWithZero)
{
    std::filesystem::remove(Host("a/DISK1/appsetup.inf"));
    // Zero stands apart from the 1 of a finished installation. The run ends here with its one
    // message and without a destination dialog being answered.
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Cannot find the SETUP.INF file necessary to run Setup; check to ensure that the "
                             "file is on the default path.");
    EXPECT_EQ(boxes[0].caption, "Setup Application");
    EXPECT_EQ(boxes[0].style, MB_OK | MB_ICONEXCLAMATION);
}

TEST_F(SetupFlow, MissingCopySectionEndsWithZeroWithoutMessage)
{
    // This setup file has a default directory but no list of files to copy.
    WriteSetup("[data]\ndefdir = C:\\VELDRAM\n\n");
    TestOnDialog(MAKEINTRESOURCE(DLG_DESTINATION), [&](HWND dialog) { Press(dialog, IDOK); });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(boxes.empty());
    // The progress dialog is already open when the missing section ends the run, and it is not
    // closed on this path.
    EXPECT_NE(ProgressDialogWindow(), nullptr);
}

} // namespace
