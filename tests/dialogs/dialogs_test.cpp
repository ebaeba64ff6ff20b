// The dialog, message-box and help services: modal and modeless dialogs by template, the
// message box's answer, the default window procedure and help by context or index.
#include "calc/window/dialogs/dialogs.h"

#include "platform/kernel/dos.h"
#include "platform/user/testhook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Exercises the dialog, message-box and help services through two small templates and one dialog
// procedure that the tests share. A modal call returns only once its dialog has ended, so the
// tests register the handler that will answer it first, and the value given to EndDialog comes
// back as the result. The help test puts a script in the viewer's place and compares the command
// lines it logs.
const DialogResource probe{DialogTemplate{
    .name = "PROBE",
    .className = "bordlg",
    .caption = "Probe",
    .x = 10,
    .y = 10,
    .cx = 120,
    .cy = 60,
    .items = {{IDOK, "BorBtn", "", BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 30, 32, 20},
              {IDCANCEL, "BorBtn", "", BS_PUSHBUTTON | WS_TABSTOP, 60, 30, 32, 20}},
}};
// Has a number and no name, so it is reached through MAKEINTRESOURCE(400). With no buttons in it,
// the handler must end it.
const DialogResource numbered{DialogTemplate{.number = 400, .caption = "Numbered", .cx = 80, .cy = 40, .items = {}}};

int initialisations = 0;

// Ends the dialog with 7 for OK and 3 for Cancel. These differ from IDOK (1) and IDCANCEL (2), so
// a result that merely echoed the button's identifier would fail the tests.
BOOL ProbeDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: ++initialisations; return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(dialog, wParam == IDOK ? 7 : 3);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

class Dialogs : public testing::Test {
protected:
    void SetUp() override
    {
        TestResetHooks();
        // The counter outlives a test, and the expected counts are for one test alone.
        initialisations = 0;
    }
    void TearDown() override { TestResetHooks(); }
};

TEST_F(Dialogs, ModalReturnsTheEndDialogValue)
{
    TestOnDialog("PROBE", [](HWND dialog) { TestClick(GetDlgItem(dialog, IDOK)); });
    // The lower-case name must find the template declared as PROBE, so the lookup ignores case.
    EXPECT_EQ(ModalDialog(nullptr, "probe", nullptr, ProbeDlg), 7);
    TestOnDialog("PROBE", [](HWND dialog) { TestClick(GetDlgItem(dialog, IDCANCEL)); });
    EXPECT_EQ(ModalDialog(nullptr, "PROBE", nullptr, ProbeDlg), 3);
    EXPECT_EQ(initialisations, 2);
}

TEST_F(Dialogs, ModalByNumber)
{
    TestOnDialog(MAKEINTRESOURCE(400), [](HWND dialog) { EndDialog(dialog, 5); });
    EXPECT_EQ(ModalDialog(nullptr, MAKEINTRESOURCE(400), nullptr, ProbeDlg), 5);
}

TEST_F(Dialogs, ModalDisablesTheOwnerMeanwhile)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = DefaultWindowProc;
    wc.lpszClassName = "DialogsTestOwner";
    RegisterClass(&wc);
    HWND owner = CreateWindow("DialogsTestOwner", "owner", WS_SYSMENU, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    // Starts true so that the check below fails if the handler never runs.
    bool ownerEnabled = true;
    TestOnDialog("PROBE", [&](HWND dialog) {
        // Sampled while the dialog is up, because the owner must be enabled again by the time
        // ModalDialog returns.
        ownerEnabled = IsWindowEnabled(owner);
        EndDialog(dialog, 1);
    });
    EXPECT_EQ(ModalDialog(nullptr, "PROBE", owner, ProbeDlg), 1);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

TEST_F(Dialogs, MissingTemplates)
{
    EXPECT_EQ(ModalDialog(nullptr, "NOSUCHDIALOG", nullptr, ProbeDlg), -1);
    EXPECT_EQ(ModelessDialog(nullptr, "NOSUCHDIALOG", nullptr, ProbeDlg), nullptr);
    // A missing template fails before the dialog procedure sees WM_INITDIALOG.
    EXPECT_EQ(initialisations, 0);
}

TEST_F(Dialogs, ModelessGivesItsWindow)
{
    HWND dialog = ModelessDialog(nullptr, "PROBE", nullptr, ProbeDlg);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(initialisations, 1);
    char caption[32] = {};
    GetWindowText(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, "Probe");
    // ModelessDialog returns with the dialog still open, so the test has to destroy it.
    DestroyWindow(dialog);
}

TEST_F(Dialogs, MessageBoxAnswers)
{
    std::string seenText, seenCaption;
    UINT seenStyle = 0;
    TestAnswerMessageBoxes([&](HWND, const std::string& text, const std::string& caption, UINT style) {
        seenText = text;
        seenCaption = caption;
        seenStyle = style;
        return IDRETRY;
    });
    EXPECT_EQ(ShowMessageBox(nullptr, "Insufficient memory", "WARNING", MB_RETRYCANCEL | MB_ICONHAND), IDRETRY);
    EXPECT_EQ(seenText, "Insufficient memory");
    EXPECT_EQ(seenCaption, "WARNING");
    EXPECT_EQ(seenStyle, MB_RETRYCANCEL | MB_ICONHAND);
    ShowMessageBox(nullptr, "No caption", nullptr, MB_OK);
    // A null caption becomes "Error". The variable held "WARNING" from the first box, so a stale
    // value cannot pass.
    EXPECT_EQ(seenCaption, "Error");
}

TEST_F(Dialogs, DefaultWindowProcClosesOnWmClose)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = DefaultWindowProc;
    wc.lpszClassName = "DialogsTestClose";
    RegisterClass(&wc);
    HWND window = CreateWindow("DialogsTestClose", "w", WS_SYSMENU, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(DefaultWindowProc(window, WM_CLOSE, 0, 0), 0);
    // WM_CLOSE has already destroyed the window, so no DestroyWindow follows.
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(Dialogs, HelpByContextAndIndex)
{
    const fs::path dir = fs::path(std::getenv("VELDRAM_PREFIX")) / "help";
    fs::create_directories(dir);
    const fs::path log = dir / "help.log";
    // The script appends to the log, so lines from an earlier run would break the exact
    // comparison.
    fs::remove(log);
    {
        // The inner scope closes the stream, so the script is completely written before it is run.
        std::ofstream viewer(dir / "winhelp");
        // "$*" joins the arguments into one line per call. The line is logged before the byte goes
        // to VELDRAM_READY_FD, so whoever waits for that byte finds it already written.
        viewer << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << log.string()
               << "'\n[ -n \"$VELDRAM_READY_FD\" ] && printf x >&\"$VELDRAM_READY_FD\"\nexit 0\n";
    }
    fs::permissions(dir / "winhelp", fs::perms::owner_all);
    setenv("VELDRAM_PROGRAMS", dir.c_str(), 1);
    std::string host;
    ASSERT_EQ(DosToHostPath("C:\\VELDRAM\\VELDRAM.HLP", &host), DOS_OK);
    EXPECT_TRUE(ShowHelp(nullptr, "C:\\VELDRAM\\VELDRAM.HLP", HELP_CONTEXT, 105));
    EXPECT_TRUE(ShowHelp(nullptr, "C:\\VELDRAM\\VELDRAM.HLP", HELP_INDEX, 0));
    std::ifstream in(log);
    std::stringstream s;
    s << in.rdbuf();
    const std::string opener = "-opener " + std::to_string(getpid()) + " ";
    // The opener is this test's own process id: with id 1234 the first line is "-context 105
    // -opener 1234 " and the host path. The index call's 0 does not appear.
    EXPECT_EQ(s.str(), "-context 105 " + opener + host + "\n-index " + opener + host + "\n");
}

} // namespace
