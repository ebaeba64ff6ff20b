// Dialog, message-box and help services of both programs (the calculator and the installer).
//
// Every dialog, message box and help request of the two programs goes through these calls,
// so that the custom dialog look ("bordlg" dialogs with "BorBtn", "BorShade" and "BorRadio"
// controls, which the platform renders) and the help viewer have one entry each. Thin
// wrappers over the platform; they hold no state. Call them on the message-loop thread only.
#pragma once

#include "platform/kernel/exec.h"
#include "platform/windows.h"

// Runs the dialog of the template `name` (a template name, or a number made with
// MAKEINTRESOURCE) modally, owner disabled meanwhile. Returns the value the procedure passed
// to EndDialog, or -1 when the dialog could not be created.
int ModalDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure);

// Creates the dialog of the template `name` modelessly and returns its window, or 0 when it
// cannot be created. The caller routes messages to it with IsDialogMessage.
HWND ModelessDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure);

// A message box with the MB_ style given (buttons and icon); owner may be 0 and caption
// null. Returns the id of the button pressed (IDOK, IDCANCEL, IDRETRY, ...).
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style);

// The default handling of every message a main window does not handle itself.
LRESULT DefaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Opens a help file (a DOS path) in the help viewer: HELP_CONTEXT with a context number, or
// HELP_INDEX (data 0) for its contents. Returns non-zero when the viewer was started.
BOOL ShowHelp(HWND owner, const char* helpFile, UINT command, DWORD data);
