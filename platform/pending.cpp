// FIXME: placeholders while the controls, dialogs and test hooks are written; each returns
// the failure value of its call.
#include "platform/qtplatform.h"
#include "platform/testhook.h"

namespace plat {
// Gives the control, dialog and test-hook calls bodies that do almost no work. The three window
// procedures pass their messages straight to DefWindowProc, and CreateControlWidget makes a bare
// QWidget; the rest ignore their arguments and do nothing or return a constant. No state is kept
// between calls, so their order does not matter.
LRESULT ControlProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }
// The definition below is qualified from outside the namespace, which needs an earlier declaration
// inside it.
void CreateControlWidget(WindowRec& w, QWidget* parent);
void ControlTextChanged(WindowRec&) {}
void ControlEnableChanged(WindowRec&) {}
void ControlFontChanged(WindowRec&) {}
LRESULT DialogWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }
}
#include <QWidget>
// Qt deletes the widget together with its parent; with a null parent it is a top-level widget that
// no QObject owns.
void plat::CreateControlWidget(WindowRec& w, QWidget* parent) { w.widget = new QWidget(parent); w.native = true; }

int DialogBox(HINSTANCE, LPCSTR, HWND, DLGPROC) { return -1; }
int DialogBoxParam(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM) { return -1; }
HWND CreateDialog(HINSTANCE, LPCSTR, HWND, DLGPROC) { return nullptr; }
HWND CreateDialogParam(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM) { return nullptr; }
BOOL EndDialog(HWND, int) { return FALSE; }
// FALSE tells a message loop that the message was not consumed, so the loop goes on to translate
// and dispatch it.
BOOL IsDialogMessage(HWND, MSG*) { return FALSE; }
LRESULT DefDlgProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }
HWND GetDlgItem(HWND, int) { return nullptr; }
int GetDlgCtrlID(HWND) { return 0; }
BOOL SetDlgItemText(HWND, int, LPCSTR) { return FALSE; }
int GetDlgItemText(HWND, int, char*, int) { return 0; }
BOOL SetDlgItemInt(HWND, int, UINT, BOOL) { return FALSE; }
// The BOOL is not written, so a caller's variable keeps its earlier value.
UINT GetDlgItemInt(HWND, int, BOOL*, BOOL) { return 0; }
LRESULT SendDlgItemMessage(HWND, int, UINT, WPARAM, LPARAM) { return 0; }
BOOL CheckDlgButton(HWND, int, UINT) { return FALSE; }
BOOL CheckRadioButton(HWND, int, int, int) { return FALSE; }
UINT IsDlgButtonChecked(HWND, int) { return 0; }
HWND GetNextDlgTabItem(HWND, HWND, BOOL) { return nullptr; }
HWND GetNextDlgGroupItem(HWND, HWND, BOOL) { return nullptr; }
void MapDialogRect(HWND, RECT*) {}
// Returns at once without showing anything; after a failed FinishDocument, ENDDOC ignores this
// IDOK and still returns SP_OUTOFDISK.
int MessageBox(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }
BOOL DrawIcon(HDC, int, int, HICON) { return FALSE; }

void TestOnDialog(LPCSTR, std::function<void(HWND)>) {}
void TestAnswerMessageBoxes(MessageBoxAnswer) {}
void TestResetHooks() {}
void TestClick(HWND) {}
void TestClickListItem(HWND, int, bool) {}
void TestType(HWND, const char*) {}
void TestKey(HWND, UINT, bool, bool, bool) {}
BOOL TestChooseMenuItem(HWND, UINT) { return FALSE; }
int TestRunQueue() { return 0; }
// CLR_INVALID cannot be mistaken for a colour, whereas 0 would read as black.
COLORREF TestGetPixel(HWND, int, int) { return CLR_INVALID; }
int TestBeepCount() { return 0; }
void TestResetBeepCount() {}
HCURSOR TestCurrentCursor() { return nullptr; }
