// The installer program: start-up, the order of the steps, the hidden main window that takes
// the exit request, the destination dialog (11), the preparation every installer dialog gets,
// the message boxes and the string table access.
//
// Owns: the run's process-wide state (SetupState below). DestDir and SourceDir live in
// install/setupstate.h; the progress dialog's state in install/progress_dialog.h; the DDE
// conversation's in install/dde_client.h. One installer per process, one thread.
#pragma once

#include "platform/windows.h"

struct SetupInfo;

// The command the main window takes as the request to leave the installer: posted by the
// copy's message pump for F3 and by the progress dialog's Cancel button.
inline constexpr UINT CMD_EXIT_REQUEST = 7;

struct SetupState {
    HINSTANCE instance = nullptr;
    HWND mainWindow = nullptr;     // hidden; never shown
    DWORD neededSpace = 0;
    DWORD freeSpace = 0;
    bool twoColour = false;        // the screen reports exactly two colours
    char text[128] = {};           // the shared text buffer
    SetupInfo* image = nullptr;    // the setup file's image, read at start-up
    // The help call at the end; tests put a recorder here.
    BOOL (*startHelp)(const char* helpFile, UINT command, DWORD data) = nullptr;
};
SetupState& Setup();

// The process's exit statuses, of an installation and of `install --uninstall`, each its own.
inline constexpr int EXIT_SETUP_FAILED = 0;        // it could not start; or nothing was removed, the
                                                   // install log being damaged
inline constexpr int EXIT_SETUP_DONE = 1;          // installed (the completion box names any file
                                                   // left out), or removed completely
inline constexpr int EXIT_SETUP_CANCELLED = 2;     // the person chose not to go on before anything
                                                   // changed
inline constexpr int EXIT_SETUP_ABORTED = 3;       // the copy was stopped (Abort, or an exit
                                                   // confirmed); what it had made is taken away
inline constexpr int EXIT_SETUP_NOTHING_FOUND = 4; // no installation to remove
inline constexpr int EXIT_SETUP_INCOMPLETE = 5;    // removed, but for what the last box lists; or an
                                                   // aborted copy that left some of its files

// The whole run; its result is the process's exit status (above): FAILED when the installer
// could not start or the copy section is missing, DONE when it finished, CANCELLED when the
// person cancelled in dialog 11, ABORTED or INCOMPLETE when the copy was stopped.
int SetupMain(HINSTANCE instance, HINSTANCE previousInstance, const char* commandLine, int showCommand);

// `install --uninstall`: reads and checks the install log (see install/uninstall.h), asks once
// whether to remove the installation, removes it and says what could not be removed. Its
// result is the exit status: DONE, CANCELLED (No), NOTHING_FOUND, FAILED (a damaged log or an
// installation directory that is a link: nothing removed) or INCOMPLETE.
int UninstallMain(HINSTANCE instance);

// Installs the program's own shell (texts, the progress dialog) and its resources without the
// rest of InitSetup, for the uninstall.
void UseProgramShell(HINSTANCE instance);

// Finds and reads the setup file, registers the classes and creates the hidden main window
// and the DDE window. False (after its message, if any) when the installer cannot run.
bool InitSetup(HINSTANCE instance, HINSTANCE previousInstance);

// Releases what InitSetup made (windows, the setup image, the installed shell), so that a test
// can run the installer again in the same process. The program itself simply ends.
void EndSetup();

// String `number` of the installer's table, in buffer (128 bytes) or, when buffer is null,
// in the shared text buffer. Returns the buffer.
char* LoadText(int number, char* buffer = nullptr);

// Centres the dialog (a third from the top), replaces its dotted texts from the setup file and
// enables the main window again when it is the dialog's parent.
void PrepareDialog(HWND dialog);

// Replaces the text of the window and of all its descendants, depth first, that names a
// section and key of the setup file ("dialog.caption") by that key's value.
void SubstituteWindowTexts(HWND window);

// The Yes/No box "Are you sure you want to exit Install ?"; true for Yes.
bool ConfirmExit();

// Measures the free bytes of DestDir's drive against [needed.space] minspace.
bool CheckDiskSpace();

// Dialog 11, the destination directory.
BOOL DestinationDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The hidden main window's procedure.
LRESULT SetupWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
