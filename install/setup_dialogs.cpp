// The disk prompt, the copy error dialog and the copy's message pump.
#include "install/setup_dialogs.h"

#include "calc/window/dialogs/dialogs.h"
#include "install/copy.h"
#include "install/paths.h"
#include "install/resources/setup_resources.h"
#include "install/setup_main.h"
#include "install/setupinfo.h"
#include "install/setupstate.h"
#include "install/shell.h"
#include "platform/kernel/dos.h"

#include <cstdio>
#include <cstring>

namespace {

// The disk prompt's question while it is up.
struct DiskQuestion {
    char disk = 0;
    char* directory = nullptr;
    std::size_t size = 0;
};
DiskQuestion question;

// The copy error dialog's message while it is up.
char errorMessage[512];

constexpr DWORD kLowSpace = 50000;

// The directory the disk prompt's text names, as a DOS path of at most 64 characters: a DOS
// path as typed, a host path (as the setup file's search takes one) through the drive map.
bool TypedDiskDirectory(const char* typed, char (&directory)[kDirSize])
{
    if (IsHostPath(typed))
        return HostToDosPath(typed, directory, int(sizeof directory)) == DOS_OK;
    if (std::strlen(typed) >= sizeof directory)
        return false;
    std::memcpy(directory, typed, std::strlen(typed) + 1);
    return true;
}

} // namespace

int PromptForDisk(char disk, char* directory, std::size_t size)
{
    question = {disk, directory, size};
    const int answer = ModalDialog(Setup().instance, MAKEINTRESOURCE(DLG_DISK_PROMPT), GetActiveWindow(), DiskPromptDlg);
    question = {};
    return answer < 0 ? 0 : answer;
}

BOOL DiskPromptDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        const char key[2] = {question.disk, '\0'};
        char value[128];
        char label[128] = "";
        if (GetSectionKey(nullptr, Shell().LoadText(IDS_DISKS_SECTION), key, value, sizeof value))
            GetField(value, 2, label, sizeof label);
        SetDlgItemText(dialog, IDC_DISK_LABEL, label);
        SetDlgItemText(dialog, IDC_DISK_LABEL_TEXT, label);
        SetDlgItemText(dialog, IDC_DISK_DIR, question.directory);
        PrepareDialog(dialog);
        MessageBeep(0);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(DWORD(wParam))) {
        case IDOK: {
            // The directory and SourceDir hold 64 characters.
            char typed[DOS_MAX_PATH];
            GetDlgItemText(dialog, IDC_DISK_DIR, typed, int(sizeof typed));
            char directory[kDirSize];
            if (!TypedDiskDirectory(typed, directory)) {
                // A directory longer than 64 characters (never cut short), or a host path that
                // no drive holds: the person corrects it here.
                MessageBeep(0);
                SetFocus(GetDlgItem(dialog, IDC_DISK_DIR));
                break;
            }
            std::snprintf(question.directory, question.size, "%s", directory);
            std::memcpy(SourceDir, directory, sizeof directory);
            EndDialog(dialog, 2);
            break;
        }
        case IDCANCEL:
            EndDialog(dialog, 1);
            break;
        default:
            break;
        }
        return TRUE;
    default:
        return FALSE;
    }
}

void FormatCopyError(int code, const char* path, char* out, std::size_t size)
{
    char text[128];
    if (LoadText(IDS_DOS_ERROR + code, text)[0] == '\0' || code <= 0) {
        if (code <= 32) {
            char format[128];
            wsnprintf(text, int(sizeof text), LoadText(IDS_DOS_ERROR, format), code);
        } else {
            LoadText(IDS_NETWORK_ERROR, text);
        }
    }
    std::snprintf(out, size, "%s\n", text);
    // The write that failed went to the destination's drive, so that is the drive measured;
    // unsigned, as a drive with 2 GB or more free would read as negative.
    if (code == COPY_WRITE_FAULT) {
        const char letter = char(DestDir[0] & ~0x20);
        const int drive = letter >= 'A' && letter <= 'Z' && DestDir[1] == ':' ? letter - 64 : 0;
        if (DiskFreeBytes(drive) < kLowSpace) {
            const std::size_t used = std::strlen(out);
            std::snprintf(out + used, size - used, "%s", LoadText(IDS_LOW_SPACE_NOTE, text));
        }
    }
    const std::size_t used = std::strlen(out);
    std::snprintf(out + used, size - used, "%s", path ? path : "");
}

int ShowCopyError(int code, const char* path)
{
    FormatCopyError(code, path, errorMessage, sizeof errorMessage);
    const int answer = ModalDialog(Setup().instance, MAKEINTRESOURCE(DLG_COPY_ERROR), GetActiveWindow(), CopyErrorDlg);
    return answer < 0 ? 0 : answer;
}

BOOL CopyErrorDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemText(dialog, IDC_ERROR_TEXT, errorMessage);
        PrepareDialog(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(DWORD(wParam))) {
        case IDABORT:
            EndDialog(dialog, 0);
            break;
        case IDRETRY:
            EndDialog(dialog, 2);
            break;
        case IDIGNORE:
            EndDialog(dialog, 1);
            break;
        default:
            break;
        }
        return TRUE;
    default:
        return FALSE;
    }
}

bool PumpMessages()
{
    bool quit = false;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit = true;
            continue;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_F3) {
            PostMessage(Setup().mainWindow, WM_COMMAND, CMD_EXIT_REQUEST, 0);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return !quit;
}
