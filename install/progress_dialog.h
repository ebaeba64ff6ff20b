// The progress dialog (400) with its open count, and the installer's two window classes for it:
// "PRO", the percentage bar, and "stext", a status line.
//
// Owns: the dialog's window, its open count and the two bar colours shared by every bar.
#pragma once

#include "platform/windows.h"

// Registers "stext" and "PRO" (skipped when a previous instance has them) and sets the bar
// colours: blue fill on colour screens, black on two-colour ones; white for the rest.
bool RegisterProgressClasses(HINSTANCE instance, HINSTANCE previousInstance, bool twoColour);

// One more level: creates and shows the dialog when it is not open; the bar goes back to
// range 100, position 0 in any case. Returns the dialog (null when it could not be made).
HWND OpenProgressDialog(HWND owner, int dialogNumber);
// One level less; the dialog is destroyed when no level is left. Always true.
bool CloseProgressDialog();
// The dialog's window, or null while it is closed.
HWND ProgressDialogWindow();
// Forgets a dialog that went with its owner (the main window destroyed) without closing it.
void ResetProgressDialog();

BOOL ProgressDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ProgressBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StatusTextWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
