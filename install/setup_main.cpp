// The installer's start-up, flow, main window, destination dialog and dialog preparation.
#include "install/setup_main.h"

#include "calc/window/dialogs/dialogs.h"
#include "install/copy.h"
#include "install/dde_client.h"
#include "install/destination.h"
#include "install/groups.h"
#include "install/install_log.h"
#include "install/outcome.h"
#include "install/paths.h"
#include "install/progress_dialog.h"
#include "install/resources/setup_resources.h"
#include "install/setup_dialogs.h"
#include "install/setupinfo.h"
#include "install/setupstate.h"
#include "install/shell.h"
#include "install/uninstall.h"
#include "install/winini.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/profile.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ===== The run's state =====
SetupState state;

// RegisterClass, CreateWindow and EndSetup's UnregisterClass must agree on this name.
constexpr const char* kMainClass = "VeldramSetupMain";
constexpr const char* kSetupCaption = "Setup Application";

// What the installer's core asks of the program: texts, the progress dialog, the copy's
// dialogs and pump, the error mode and the screen size.
struct ProgramShell final : InstallerShell {
    char text[128] = {};
    // Loads into the shell's own buffer, so a text fetched by the core does not overwrite
    // state.text. The next call through the shell replaces it.
    const char* LoadText(int number) override { return ::LoadText(number, text); }
    void OpenProgressDialog() override
    {
        HWND dialog = ::OpenProgressDialog(state.mainWindow, 0);
        // Without the main window (the removal, or taking back a stopped copy) there is no exit
        // to ask for: the note on F3 and Cancel go.
        if (dialog && !state.mainWindow)
            for (int id : {IDC_PROGRESS_EXIT_NOTE, IDCANCEL})
                ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    }
    void CloseProgressDialog() override { ::CloseProgressDialog(); }
    // Reports false when no progress dialog is open, and the line is then dropped.
    bool SetProgressLine(int id, const char* line) override
    {
        HWND dialog = ProgressDialogWindow();
        return dialog && SetDlgItemText(dialog, id, line);
    }
    bool SendProgressBar(unsigned message, std::uint32_t value) override
    {
        HWND dialog = ProgressDialogWindow();
        if (!dialog)
            return false;
        SendDlgItemMessage(dialog, IDC_PROGRESS_BAR, message, 0, LPARAM(value));
        return true;
    }
    // The :: matters here and in the members below that share a signature with a free function:
    // without it the member would call itself without end.
    int PromptForDisk(char disk, char* directory, std::size_t size) override
    {
        return ::PromptForDisk(disk, directory, size);
    }
    int ShowCopyError(int code, const char* path) override { return ::ShowCopyError(code, path); }
    bool PumpMessages() override { return ::PumpMessages(); }
    void SetErrorMode(unsigned mode) override { ::SetErrorMode(mode); }
    void GetScreenSize(int* width, int* height) override
    {
        HDC screen = GetDC(nullptr);
        *width = GetDeviceCaps(screen, HORZRES);
        *height = GetDeviceCaps(screen, VERTRES);
        ReleaseDC(nullptr, screen);
    }
};
// Installed by address in UseProgramShell, so it has to outlive the run; EndSetup takes it out
// again by installing null.
ProgramShell programShell;

void ArrowCursor()
{
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

// The help call SetupMain falls back on while state.startHelp is null; its signature must stay
// that of the startHelp pointer.
BOOL DefaultHelp(const char* helpFile, UINT command, DWORD data)
{
    return ShowHelp(nullptr, helpFile, command, data);
}

// Names listed in the completion message before the rest are only counted.
constexpr std::size_t kListedNames = 8;

// Adds a blank line, the heading and the names, one to a line; an empty list adds nothing, not
// even the heading. With 10 names, 8 are listed and the last line counts the remaining 2.
void AppendNames(std::string& text, int heading, const std::vector<std::string>& names)
{
    if (names.empty())
        return;
    text += "\n\n";
    text += LoadText(heading);
    const std::size_t listed = std::min(names.size(), kListedNames);
    for (std::size_t i = 0; i < listed; ++i)
        text += "\n" + names[i];
    if (names.size() > listed) {
        // The format gets a buffer of its own, so loading it leaves the shared text buffer alone.
        char format[128];
        char more[128];
        wsnprintf(more, int(sizeof more), LoadText(IDS_MORE_NAMES, format), int(names.size() - listed));
        text += "\n";
        text += more;
    }
}

// The completion message: string 438 when nothing was left out, otherwise what was.
std::string CompletionText()
{
    if (InstallComplete())
        return LoadText(IDS_COMPLETE);
    // Both lists may contribute. AppendNames leaves out the heading of whichever is empty.
    const SetupOutcome& outcome = Outcome();
    std::string text = LoadText(IDS_INCOMPLETE);
    AppendNames(text, IDS_FILES_NOT_COPIED, outcome.skippedFiles);
    AppendNames(text, IDS_ENTRIES_NOT_CREATED, outcome.unsentEntries);
    return text;
}

// Takes away what the stopped copy made and says so. The exit status.
int EndStoppedCopy()
{
    // Holds what the rollback could not take away. Empty means everything went, and that decides
    // the text, the icon and the exit status below.
    const std::vector<std::string> left = RollBackInstallation();
    std::string text;
    AppendNames(text, IDS_NOT_ROLLED_BACK, left);
    // With nothing left, text is still empty, and substr(2) on it would throw; the choice on
    // left.empty() keeps that call to the case where AppendNames has put its two line ends in
    // front.
    text = left.empty() ? std::string(LoadText(IDS_ROLLED_BACK)) : text.substr(2); // no blank line above
    char caption[128];
    // No owner window: a confirmed exit has already destroyed the main window by now.
    ShowMessageBox(nullptr, text.c_str(), LoadText(IDS_INSTALL_ERROR, caption),
                   MB_OK | (left.empty() ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
    EndInstallLog();
    return left.empty() ? EXIT_SETUP_ABORTED : EXIT_SETUP_INCOMPLETE;
}

} // namespace

SetupState& Setup()
{
    return state;
}

// With a null buffer the result lasts only until the next use of state.text, by another such call
// or by SubstituteWindowTexts. Where two texts are needed at once, as for a box's message and
// caption, one of them needs its own buffer. A caller's buffer must hold 128 bytes, the size
// passed to LoadString.
char* LoadText(int number, char* buffer)
{
    char* out = buffer ? buffer : state.text;
    LoadString(state.instance, UINT(number), out, 128);
    return out;
}

void UseProgramShell(HINSTANCE instance)
{
    // Set before anything else, since LoadText reads the string table through state.instance.
    state.instance = instance;
    RegisterSetupResources();
    SetInstallerShell(&programShell);
}

// The steps depend on each other: the shell and instance come first for LoadText, then the setup
// file, then the classes, then the windows made from them. A failure returns at once and leaves
// what was already made in place for EndSetup. Only a missing setup file and a failed read show a
// message here.
bool InitSetup(HINSTANCE instance, HINSTANCE previousInstance)
{
    UseProgramShell(instance);
    SetCursor(LoadCursor(nullptr, IDC_WAIT));

    OFSTRUCT found;
    // OF_EXIST only tests for the file, but fills found.szPathName with its full path, which is
    // what gets read below.
    if (OpenFile(LoadText(IDS_SETUP_FILE), &found, OF_EXIST) == HFILE_ERROR) {
        ArrowCursor();
        ShowMessageBox(nullptr, LoadText(IDS_NO_SETUP_FILE), kSetupCaption, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    GlobalCompact(DWORD(-1));
    state.image = LoadSetupInfo(found.szPathName);
    ArrowCursor();
    if (!state.image) {
        ShowMessageBox(nullptr, LoadText(IDS_NO_MEMORY), kSetupCaption, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

    HDC screen = GetDC(nullptr);
    state.twoColour = GetDeviceCaps(screen, NUMCOLORS) == 2;
    ReleaseDC(nullptr, screen);

    // With a previous instance the class counts as registered already; the same handle goes to the
    // progress and DDE set-up below.
    if (!previousInstance) {
        WNDCLASS wc;
        wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
        wc.lpfnWndProc = SetupWndProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hIcon = LoadIcon(instance, "Disk"); // the installer's windows show its diskette
        wc.hbrBackground = reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_WINDOW + 1));
        wc.lpszClassName = kMainClass;
        if (!RegisterClass(&wc))
            return false;
    }
    // Created with no size and without WS_VISIBLE: it is there to receive commands and to be the
    // dialogs' parent.
    state.mainWindow = CreateWindow(kMainClass, "", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, nullptr, nullptr,
                                    instance, nullptr);
    if (!state.mainWindow)
        return false;
    if (!RegisterProgressClasses(instance, previousInstance, state.twoColour))
        return false;
    if (!CreateDdeWindow(instance, previousInstance))
        return false;

    // The copy starts looking for files in the directory current at start-up.
    DosGetCurrentDirectory(SourceDir, int(kDirSize));
    return true;
}

// Windows go before their classes, because a class cannot be unregistered while a window of it
// exists. The state is reset only after the handles and the image it holds have been released.
void EndSetup()
{
    // Destroying it runs SetupWndProc, which clears state.mainWindow and posts a quit message; the
    // loop at the end removes that message.
    if (state.mainWindow && IsWindow(state.mainWindow))
        DestroyWindow(state.mainWindow);
    ResetProgressDialog();
    DestroyDdeWindow();
    UnregisterClass(kMainClass, state.instance);
    UnregisterClass("PRO", state.instance);
    UnregisterClass("stext", state.instance);
    UnregisterClass("ddeClass", state.instance);
    // Freeing the image also clears the reader's current image. SetupInfoFromBytes makes a new
    // image current only when there is none, so one kept here would go on answering the next run's
    // lookups.
    if (state.image)
        FreeSetupInfo(state.image);
    ResetOutcome();
    SetInstallerShell(nullptr);
    EndInstallLog();
    // The help hook is set from outside the run, so it is carried over the reset.
    auto help = state.startHelp;
    state = SetupState{};
    state.startHelp = help;
    DestDir[0] = '\0';
    SourceDir[0] = '\0';
    ForgetAnsweredDiskDirs();
    // A quit message left by the run would end the next one at once.
    MSG quit;
    while (PeekMessage(&quit, nullptr, 0, 0, PM_REMOVE)) {
    }
}

void PrepareDialog(HWND dialog)
{
    RECT r;
    GetWindowRect(dialog, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // On a 640 by 480 screen a 300 by 200 dialog goes to x = (640 - 300) / 2 = 170 and y = (480 -
    // 200) / 3 = 93.
    SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SubstituteWindowTexts(dialog);
    if (state.mainWindow && GetParent(dialog) == state.mainWindow)
        EnableWindow(state.mainWindow, TRUE);
}

void SubstituteWindowTexts(HWND window)
{
    // One buffer serves as name and result, which works because LookupDottedName copies the name
    // before it clears the output. A text without a dot, or naming no key, fails the lookup and
    // the window keeps its text. The buffer is finished with before the recursion below reuses it.
    if (GetWindowText(window, state.text, int(sizeof state.text)) > 0
        && LookupDottedName(state.text, state.text, sizeof state.text))
        SetWindowText(window, state.text);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        SubstituteWindowTexts(child);
}

bool ConfirmExit()
{
    char caption[128];
    // No is the default button, so a stray Enter does not leave the installer.
    return ShowMessageBox(nullptr, LoadText(IDS_CONFIRM_EXIT), LoadText(IDS_INSTALL_ERROR, caption),
                          MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2 | MB_SYSTEMMODAL)
           == IDYES;
}

bool CheckDiskSpace()
{
    char value[128];
    // A missing section or key counts as 0 bytes needed, and the check then passes.
    state.neededSpace = LookupDottedName(LoadText(IDS_NEEDED_SPACE), value, sizeof value)
                            ? DWORD(ReadDecimal(value))
                            : 0;
    // A destination without a drive letter lies on the current drive.
    const char letter = char(DestDir[0] & ~0x20);
    const int drive = letter >= 'A' && letter <= 'Z' && DestDir[1] == ':' ? letter - 64 : 0;
    state.freeSpace = DiskFreeBytes(drive);
    return state.freeSpace >= state.neededSpace;
}

// Ends with 1 once DestDir holds an accepted directory, or 0 after a confirmed cancel. A refused
// path or a No to the exit question leaves the dialog open.
BOOL DestinationDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        PrepareDialog(dialog);
        char value[128];
        // A failed lookup leaves value empty, so the field then starts blank.
        LookupDottedName(LoadText(IDS_DEFAULT_DIR), value, sizeof value);
        SetDlgItemText(dialog, IDC_DEST_EDIT, value);
        HWND edit = GetDlgItem(dialog, IDC_DEST_EDIT);
        SetFocus(edit);
        const WORD end = WORD(GetWindowTextLength(edit));
        // Start and end are packed into lParam; making them equal puts the caret after the default
        // path with nothing selected. FALSE is returned because the focus has been set here, and
        // TRUE would let the dialog manager move it.
        SendMessage(edit, EM_SETSEL, 0, LPARAM(MAKELONG(end, end)));
        return FALSE;
    }
    case WM_COMMAND:
        switch (LOWORD(DWORD(wParam))) {
        case IDOK: {
            // Read whole, so that a path too long for DestDir is refused rather than cut.
            char typed[256];
            GetDlgItemText(dialog, IDC_DEST_EDIT, typed, int(sizeof typed));
            if (!IsValidDestination(typed)) {
                char caption[128];
                const int reason = HoldsCodePageLetters(typed) ? IDS_ACCENTED_DESTINATION : IDS_BAD_DESTINATION;
                ShowMessageBox(dialog, LoadText(reason), LoadText(IDS_INSTALL_ERROR, caption),
                               MB_OK | MB_ICONEXCLAMATION);
                HWND edit = GetDlgItem(dialog, IDC_DEST_EDIT);
                SetFocus(edit);
                // Selects the whole text, so that typing replaces the refused path.
                SendMessage(edit, EM_SETSEL, 0, LPARAM(MAKELONG(0, 0xFFFF)));
                break;
            }
            // This copy has no bound of its own: the length limit rests on IsValidDestination,
            // which must go on refusing what DestDir cannot hold.
            std::memcpy(DestDir, typed, std::strlen(typed) + 1);
            EndDialog(dialog, 1);
            break;
        }
        case IDCANCEL:
            if (ConfirmExit())
                EndDialog(dialog, 0);
            break;
        default:
            break;
        }
        return TRUE;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are used by Windows itself and are masked off
        // before comparing. TRUE marks the task list command as handled, so it does not open from
        // this dialog.
        return (wParam & 0xFFF0) == SC_TASKLIST ? TRUE : FALSE;
    default:
        return FALSE;
    }
}

LRESULT SetupWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(DWORD(wParam)) == CMD_EXIT_REQUEST) {
            // On No the command is simply consumed and the copy goes on. On Yes the progress
            // dialog closes first, then WM_DESTROY posts the quit message that makes PumpMessages
            // report false to the copy.
            if (ConfirmExit()) {
                CloseProgressDialog();
                DestroyWindow(window);
            }
            return 0;
        }
        break;
    case WM_DESTROY:
        // Clears the handle so that later code, such as the shell's OpenProgressDialog, sees that
        // the window is gone.
        if (window == state.mainWindow)
            state.mainWindow = nullptr;
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

int SetupMain(HINSTANCE instance, HINSTANCE previousInstance, const char*, int)
{
    if (!InitSetup(instance, previousInstance))
        return EXIT_SETUP_FAILED;

    for (;;) {
        const int chosen = ModalDialog(instance, MAKEINTRESOURCE(DLG_DESTINATION), state.mainWindow, DestinationDlg);
        if (chosen < 0)
            return EXIT_SETUP_FAILED;
        if (chosen == 0) {
            DestroyWindow(state.mainWindow);
            return EXIT_SETUP_CANCELLED;
        }
        // Too little space shows both figures and asks again; the dialog then starts from the
        // default directory, not from the path just typed.
        if (CheckDiskSpace())
            break;
        char text[256];
        char caption[128];
        wsnprintf(text, int(sizeof text),
                  "Insufficient disk space; exit Setup and delete one or more files to increase available disk space.\n"
                  "Disk space :       %ld\nNeeded disk space : %ld",
                  LONG(state.freeSpace), LONG(state.neededSpace));
        ShowMessageBox(nullptr, text, LoadText(IDS_INSTALL_ERROR, caption),
                       MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
    }

    BeginInstallLog(DestDir);
    OpenProgressDialog(state.mainWindow, DLG_PROGRESS);
    // The name needs its own buffer: it is used again after the copy, whose dialogs may have
    // overwritten the shared text.
    char section[128];
    // A false result has two meanings. If the section exists and has lines, the copy was stopped,
    // and EndStoppedCopy reports it. If FindSection returns null there was no list to copy, so the
    // rollback runs without a message and the status is FAILED.
    if (!CopyFileList(LoadText(IDS_COPY_SECTION, section)))
        return FindSection(nullptr, section) ? EndStoppedCopy() : (RollBackInstallation(), EXIT_SETUP_FAILED);
    WriteWinIniSections();
    DdeProgman progman;
    BuildProgmanGroups(progman);
    // Dir names the installation now: it is no longer an unfinished one.
    ForgetUnfinishedInstallation();

    ShowMessageBox(nullptr, CompletionText().c_str(), kSetupCaption,
                   MB_OK | (InstallComplete() ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
    // GetProfileString writes at most 80 bytes with its NUL, so 79 characters and the 13 of the
    // file name still fit with the final NUL. C:\VELDRAM becomes C:\VELDRAM\REGISTER.HLP.
    char helpFile[80 + sizeof "\\REGISTER.HLP"];
    GetProfileString(kInstalledSection, "Dir", "C:\\VELDRAM", helpFile, 80);
    std::strcat(helpFile, "\\REGISTER.HLP");
    (state.startHelp ? state.startHelp : DefaultHelp)(helpFile, HELP_INDEX, 0);
    return EXIT_SETUP_DONE;
}
