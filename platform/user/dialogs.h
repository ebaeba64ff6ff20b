// Dialogs and message boxes: the dialog styles, the standard button ids and the WM_GETDLGCODE
// answers, modal and modeless dialogs built from templates (resources.h) and their controls
// reached by id, and the message box with the beep that goes with it. Included by winuser.h.
#pragma once

#include "platform/user/winuser.h"

// ---- Dialogs ------------------------------------------------------------------------------

inline constexpr DWORD DS_ABSALIGN = 0x01;
inline constexpr DWORD DS_SYSMODAL = 0x02;
inline constexpr DWORD DS_LOCALEDIT = 0x20;
inline constexpr DWORD DS_SETFONT = 0x40;
inline constexpr DWORD DS_MODALFRAME = 0x80;
inline constexpr DWORD DS_NOIDLEMSG = 0x100;

inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr LRESULT DC_HASDEFID = 0x534B;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
// The custom controls' Help button.
inline constexpr int IDHELP = 998;

// WM_GETDLGCODE answers.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// Builds the dialog from the template named `templateName` (a name, or MAKEINTRESOURCE of a
// number; see resources.h), sends WM_SETFONT to its controls and WM_INITDIALOG (lParam
// `initParam`) to the procedure; when that returns TRUE the first tab stop gets the focus.
// DialogBox disables the owner, runs its own nested GetMessage loop (with IsDialogMessage)
// until EndDialog, destroys the dialog, enables the owner again and returns EndDialog's
// result; -1 when the template is missing. A quit message ends the loop and is posted again.
int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM initParam);
// Modeless: returns the dialog window (shown when the template has WS_VISIBLE), or null.
HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM initParam);
// Ends a modal dialog once its procedure returns; for a modeless one it only hides it.
BOOL EndDialog(HWND dialog, int result);
// Takes the message when it is for the dialog or one of its controls: Tab and Shift+Tab move
// among the tab stops, arrows among the radio buttons of a group, Enter presses the focused
// push button or else the default one, Escape presses Cancel (when the dialog has a control 2),
// Alt+letter (or the letter alone on a button) presses the control with that & letter;
// everything else is translated and dispatched. Returns whether it took the message.
BOOL IsDialogMessage(HWND dialog, MSG* msg);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
int GetDlgItemText(HWND dialog, int id, char* buffer, int max);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
// Checks `check` and clears the other buttons with ids first..last.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
UINT IsDlgButtonChecked(HWND dialog, int id);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Dialog units of a dialog to pixels of its client area.
void MapDialogRect(HWND dialog, RECT* rect);

// ---- Message boxes ------------------------------------------------------------------------

inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONASTERISK = 0x0040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_DEFBUTTON1 = 0x0000;
inline constexpr UINT MB_DEFBUTTON2 = 0x0100;
inline constexpr UINT MB_DEFBUTTON3 = 0x0200;
inline constexpr UINT MB_APPLMODAL = 0x0000;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;
// A modal box (its own nested loop; owner disabled meanwhile) with the text, the caption
// ("Error" when null), an icon and the button set of `style`; returns the id of the button
// pressed (IDOK, IDYES, ...). Escape answers Cancel, or No in a Yes/No box... only where the
// box has that button. MB_SYSTEMMODAL keeps the box above every window of the desktop.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
// Sounds the beep (there is no sound card: it is counted, see testhook.h). Type 0 or an MB_ icon.
BOOL MessageBeep(UINT type);
