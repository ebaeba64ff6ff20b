// A window's state: shown, hidden or iconic (with the activation that showing and hiding
// bring), enabled or disabled, and its text.
#include "platform/user/private/windows.h"

#include <QWidget>

#include <vector>

using namespace plat;

// ---- State ------------------------------------------------------------------------------------

BOOL ShowWindow(HWND hwnd, int command)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return FALSE;
    // This is the window's own style bit, read before it changes, and says nothing of hidden
    // parents. It is the return value and also decides below whether WM_SHOWWINDOW is sent.
    BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    QWidget* q = w->frameWidget ? w->frameWidget : w->widget;
    if (command != SW_HIDE)
        AskDecorations(*w);
    switch (command) {
    case SW_HIDE:
        w->style &= ~WS_VISIBLE;
        q->hide();
        // Hiding a framed window that is active or holds the focus hands activation on through its
        // owner. The table is cleared first, so it no longer names the hidden window when
        // PassActivation runs.
        if (w->frameWidget && (Table().active == hwnd || Within(hwnd, Table().focus))) {
            if (Within(hwnd, Table().focus))
                Table().focus = nullptr;
            Table().active = nullptr;
            PassActivation(w->owner);
        }
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        w->style |= WS_VISIBLE;
        w->iconic = true;
        if (w->frameWidget)
            w->frameWidget->showMinimized();
        else
            q->show();
        break;
    case SW_SHOWMAXIMIZED:
        w->style |= WS_VISIBLE;
        w->iconic = false;
        q->show();
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        w->style |= WS_VISIBLE;
        if (w->iconic && w->frameWidget)
            w->frameWidget->showNormal();
        w->iconic = false;
        q->show();
        break;
    default: // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVE
        // The iconic flag is left alone here and by SW_HIDE, so a minimized window that is hidden
        // and shown again still counts as iconic.
        w->style |= WS_VISIBLE;
        q->show();
        break;
    }
    // Windows without a frame and the no-activate commands leave the active window as it is.
    if (w->frameWidget && (w->style & WS_VISIBLE) && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
        command != SW_SHOWMINNOACTIVE && command != SW_HIDE) {
        Table().active = hwnd;
        if (!w->iconic)
            TakeActivation(*w);
    }
    if (bool(wasVisible) != bool(w->style & WS_VISIBLE)) {
        SendMessage(hwnd, WM_SHOWWINDOW, (w->style & WS_VISIBLE) ? TRUE : FALSE, 0);
        // A window that appears needs painting, with its children.
        if ((w->style & WS_VISIBLE) && Find(hwnd)) {
            // Each handle is looked up again when popped, so one that has gone is skipped. A
            // hidden child ends the walk of its branch.
            std::vector<HWND> stack{hwnd};
            while (!stack.empty()) {
                HWND h = stack.back();
                stack.pop_back();
                if (WindowRec* c = Find(h); c && (c->style & WS_VISIBLE)) {
                    InvalidateRect(h, nullptr, TRUE);
                    stack.insert(stack.end(), c->children.begin(), c->children.end());
                }
            }
        }
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd)
{
    // A child with WS_VISIBLE inside a hidden parent gives FALSE. A dead handle skips the loop and
    // gets its FALSE from the last line.
    for (WindowRec* w = Find(hwnd); w; w = FindOrNull(w->parent))
        if (!(w->style & WS_VISIBLE))
            return FALSE;
    return Find(hwnd) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd)
{
    WindowRec* w = Find(hwnd);
    return w && w->iconic ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    // Nothing to change: enabling a window that is not disabled compares true with true and
    // returns FALSE, with no WM_ENABLE sent.
    if (bool(enable) == !wasDisabled)
        return wasDisabled;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    if (w->frameWidget)
        ; // A disabled top-level window keeps its looks; the input filter holds its input back.
    else if (w->native)
        ControlEnableChanged(*w);
    else
        w->widget->setEnabled(enable != FALSE);
    // The focus is dropped before WM_ENABLE goes out, so the window's procedure does not find it
    // still inside the disabled window.
    if (!enable && (Table().focus == hwnd || IsChild(hwnd, Table().focus)))
        Table().focus = nullptr;
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    WindowRec* w = Find(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL SetWindowText(HWND hwnd, LPCSTR text)
{
    return Find(hwnd) ? BOOL(SendMessage(hwnd, WM_SETTEXT, 0, LPARAM(text ? text : ""))) : FALSE;
}

int GetWindowText(HWND hwnd, char* buffer, int max)
{
    if (!buffer || max <= 0)
        return 0;
    // Terminated before the message is sent, so a dead window leaves an empty string.
    buffer[0] = '\0';
    return Find(hwnd) ? int(SendMessage(hwnd, WM_GETTEXT, WPARAM(max), LPARAM(buffer))) : 0;
}

int GetWindowTextLength(HWND hwnd) { return Find(hwnd) ? int(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)) : 0; }
