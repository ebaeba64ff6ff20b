// The progress dialog and its "PRO" bar and "stext" status lines.
#include "install/progress_dialog.h"

#include "calc/window/dialogs/dialogs.h"
#include "install/progress.h"
#include "install/resources/setup_resources.h"
#include "install/setup_main.h"
#include "platform/user/accessible.h"

#include <string>

namespace {

// ===== The progress dialog's state =====
struct ProgressState {
    // Goes stale without a call to CloseProgressDialog when the owner window is destroyed and
    // takes the dialog with it, so ProgressDialogWindow and ResetProgressDialog check it with
    // IsWindow.
    HWND dialog = nullptr;
    // OpenProgressDialog raises this even when the dialog could not be made, so every open is
    // still matched by one close.
    int openCount = 0;
    // The two colours swap roles at the fill edge: each is the background on one side and the text
    // colour on the other.
    COLORREF fill = RGB(0, 0, 255);
    COLORREF other = RGB(255, 255, 255);
};
ProgressState progress;

// Byte offsets of two 32-bit values; together they fill the 8 extra bytes that "PRO" is registered
// with, so another value needs a larger registration.
constexpr int kRangeOffset = 0;
constexpr int kPositionOffset = 4;

// GetWindowLong returns a signed number; the DWORD casts bring values of 2^31 and above back as
// the unsigned numbers that were stored.
ProgressBarValues ReadBar(HWND bar)
{
    ProgressBarValues values;
    values.range = DWORD(GetWindowLong(bar, kRangeOffset));
    values.position = DWORD(GetWindowLong(bar, kPositionOffset));
    return values;
}

// Draws the percentage twice at the same place, each time clipped to one side of the fill edge and
// with the colours exchanged, so a digit lying across the edge changes colour exactly there and
// stays readable.
void PaintBar(HWND bar)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(bar, &ps);
    RECT inner;
    GetClientRect(bar, &inner);
    FrameRect(dc, &inner, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Shrinks the area by the one-pixel frame, which the opaque fills below would otherwise paint
    // over.
    inner.left += 1;
    inner.top += 1;
    inner.right -= 1;
    inner.bottom -= 1;

    const ProgressBarLayout layout = LayoutProgressBar(ReadBar(bar), inner.right);
    // The extent holds the text width in its low word and the height in its high word. With
    // inner.right 179 and a width of 32, x is (179 - 32) / 2 = 73.
    const DWORD extent = GetTextExtent(dc, layout.text, 4);
    const int x = (inner.right - int(LOWORD(extent))) / 2;
    const int y = (inner.bottom - int(HIWORD(extent))) / 2;
    RECT filled = inner;
    // A rectangle's right edge is exclusive, so both parts can use the same x without a gap or an
    // overlap.
    filled.right = layout.fillEdge;
    RECT rest = inner;
    rest.left = layout.fillEdge;

    SetBkColor(dc, progress.fill);
    SetTextColor(dc, progress.other);
    ExtTextOut(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &filled, layout.text, 4);
    SetBkColor(dc, progress.other);
    SetTextColor(dc, progress.fill);
    ExtTextOut(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &rest, layout.text, 4);
    EndPaint(bar, &ps);
}

// What a screen reader reads of a painted window: a readout over all of it.
void GiveReadout(HWND window, const char* name)
{
    RECT client;
    GetClientRect(window, &client);
    CreateWindowReadout(window, &client, name);
}

// The bar's percentage as a screen reader reads it; every tenth is announced, not each step.
void ShowBarReadout(HWND bar)
{
    // Only the percentage is used here, so the width passed in does not matter.
    const ProgressBarLayout layout = LayoutProgressBar(ReadBar(bar), 100);
    const std::string text = std::to_string(layout.percent) + "%";
    SetWindowReadoutText(bar, text.c_str(), layout.percent % 10 == 0);
}

bool Register(HINSTANCE instance, const char* name, WNDPROC procedure, int extraBytes)
{
    WNDCLASS wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = procedure;
    wc.cbWndExtra = extraBytes;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A class background may be a system colour index plus one in place of a brush handle; the one
    // keeps index 0 apart from a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_WINDOW + 1));
    wc.lpszClassName = name;
    return RegisterClass(&wc) != 0;
}

} // namespace

// Must succeed before the progress dialog is created, because its template names both classes. The
// colours are set even when registration is skipped, since they live in this instance's own state.
bool RegisterProgressClasses(HINSTANCE instance, HINSTANCE previousInstance, bool twoColour)
{
    if (!previousInstance) {
        if (!Register(instance, "stext", StatusTextWndProc, 0))
            return false;
        if (!Register(instance, "PRO", ProgressBarWndProc, 8))
            return false;
    }
    progress.fill = twoColour ? RGB(0, 0, 0) : RGB(0, 0, 255);
    progress.other = RGB(255, 255, 255);
    return true;
}

LRESULT ProgressBarWndProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        SetWindowLong(bar, kRangeOffset, 100);
        SetWindowLong(bar, kPositionOffset, 0);
        GiveReadout(bar, "progress");
        ShowBarReadout(bar);
        return 0;
    case PRO_SETRANGE:
    case PRO_SETPOS:
    case PRO_DELTAPOS: {
        // The numbers live in the window, not in a variable: they are read, changed by
        // ApplyBarMessage and written back before the repaint, which reads them again.
        ProgressBarValues values = ReadBar(bar);
        ApplyBarMessage(values, message, DWORD(lParam));
        SetWindowLong(bar, kRangeOffset, LONG(values.range));
        SetWindowLong(bar, kPositionOffset, LONG(values.position));
        ShowBarReadout(bar);
        // No erase is needed, as PaintBar covers the whole client area. UpdateWindow paints at
        // once, so the bar moves even while the caller is busy and not fetching messages.
        InvalidateRect(bar, nullptr, FALSE);
        UpdateWindow(bar);
        return 0;
    }
    case WM_PAINT:
        PaintBar(bar);
        return 0;
    default:
        return DefWindowProc(bar, message, wParam, lParam);
    }
}

LRESULT StatusTextWndProc(HWND line, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        GiveReadout(line, "status");
        char text[128];
        GetWindowText(line, text, int(sizeof text));
        SetWindowReadoutText(line, text, FALSE);
        return 0;
    }
    case WM_SETTEXT: {
        // The default procedure stores the text and has to run first, because the repaint forced
        // below fetches it again with GetWindowText.
        const LRESULT result = DefWindowProc(line, message, wParam, lParam);
        SetWindowReadoutText(line, reinterpret_cast<LPCSTR>(lParam), TRUE);
        InvalidateRect(line, nullptr, FALSE);
        UpdateWindow(line);
        return result;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(line, &ps);
        RECT client;
        GetClientRect(line, &client);
        char text[128];
        const int length = GetWindowText(line, text, int(sizeof text));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        ExtTextOut(dc, 0, 0, ETO_OPAQUE, &client, text, length);
        EndPaint(line, &ps);
        return 0;
    }
    // Claims the background as erased: the opaque ExtTextOut in WM_PAINT fills the whole client
    // area, and erasing first would only make the line flicker.
    case WM_ERASEBKGND:
        return 1;
    default:
        return DefWindowProc(line, message, wParam, lParam);
    }
}

BOOL ProgressDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        for (int id = 4001; id <= 4004; ++id)
            SetDlgItemText(dialog, id, "");
        PrepareDialog(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(DWORD(wParam)) == IDCANCEL) {
            // Only asks the main window to exit, with the same command PumpMessages posts for F3.
            // The dialog stays open, and the request is handled after this procedure has returned.
            PostMessage(Setup().mainWindow, WM_COMMAND, CMD_EXIT_REQUEST, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// Calls may nest: two opens and two closes take the count through 1, 2, 1, 0, and only the last
// close destroys the window. dialogNumber matters only when the dialog is created; 0 selects
// DLG_PROGRESS.
HWND OpenProgressDialog(HWND owner, int dialogNumber)
{
    ++progress.openCount;
    if (!progress.dialog) {
        progress.dialog = ModelessDialog(Setup().instance, MAKEINTRESOURCE(dialogNumber ? dialogNumber : DLG_PROGRESS),
                                         owner, ProgressDlg);
        if (progress.dialog) {
            ShowWindow(progress.dialog, SW_SHOWNORMAL);
            UpdateWindow(progress.dialog);
        }
    }
    SetProgressRange(100);
    SetProgressPos(0);
    return progress.dialog;
}

bool CloseProgressDialog()
{
    --progress.openCount;
    if (progress.dialog && progress.openCount <= 0) {
        DestroyWindow(progress.dialog);
        progress.dialog = nullptr;
        progress.openCount = 0;
    }
    return true;
}

HWND ProgressDialogWindow()
{
    return progress.dialog && IsWindow(progress.dialog) ? progress.dialog : nullptr;
}

// Drops all open levels at once, unlike CloseProgressDialog. A window that already went with its
// owner is not destroyed a second time.
void ResetProgressDialog()
{
    if (progress.dialog && IsWindow(progress.dialog))
        DestroyWindow(progress.dialog);
    progress.dialog = nullptr;
    progress.openCount = 0;
}
