// Activation and the focus: the active window and the window with the keyboard, activation as
// a window opens, hides or goes away, and the X input focus where no window manager runs.
#include "platform/user/private/windows.h"
#include "platform/user/qt/xlib.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

namespace plat {
namespace {

// The X display when the desktop is X with no window manager to answer activation requests;
// null otherwise (a window manager runs, or another platform such as offscreen).
void* BareXDisplay()
{
    void* d = X11Display();
    return d && !X11WindowManagerRuns(d) ? d : nullptr;
}

// With no window manager, the X focus goes to an activated window directly, once the window
// is mapped (an unmapped one cannot take it).
void TakeXFocus(WindowRec& w)
{
    void* x = BareXDisplay();
    if (!x || !w.frameWidget)
        return;
    const unsigned long xw = w.frameWidget->winId();
    w.focusPending = !X11Viewable(x, xw);
    if (!w.focusPending)
        X11FocusWindow(x, xw);
}

bool CanTakeActivation(const WindowRec* w)
{
    return w && w->frameWidget && !w->destroying && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && !w->iconic;
}

} // namespace

void* X11Display()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

bool TakeXFocusFor(QWidget* top)
{
    void* x = BareXDisplay();
    if (!x)
        return true;
    const unsigned long xw = top->winId();
    if (!X11Viewable(x, xw))
        return false;
    X11FocusWindow(x, xw);
    return true;
}

// A window waiting for the X focus is mapped and shown now.
void WindowExposed(const QWindow* window)
{
    for (HWND h : WindowOrder())
        if (WindowRec* w = Find(h); w && w->focusPending && w->frameWidget && w->frameWidget->windowHandle() == window)
            TakeXFocus(*w);
}

// A window that opens takes the keyboard, so the person can type at once. The window system
// is asked to activate it (Qt's request goes to the window manager; where none runs, the X
// input focus is set directly), and the focus goes where Windows puts it: a control of the
// window keeps it; otherwise the one that had it last, a dialog's first tab stop, or the
// window itself.
void TakeActivation(WindowRec& w)
{
    HWND top = w.hwnd;
    Table().active = top;
    w.frameWidget->raise();
    w.frameWidget->activateWindow();
    TakeXFocus(w);
    if (Within(top, Table().focus))
        return;
    HWND target = w.lastFocus;
    if (!Within(top, target) || !IsWindowEnabled(target) || !IsWindowVisible(target))
        target = w.isDialog ? GetNextDlgTabItem(top, nullptr, FALSE) : nullptr;
    if (target && w.isDialog)
        SendMessage(top, WM_NEXTDLGCTL, WPARAM(HandleValue(target)), TRUE);
    else
        SetFocus(target ? target : top);
}

// A window that had the keyboard goes away: as in Windows, its owner takes it back (the
// modeless Konstants window closing gives the calculator its keys again), or, when the owner
// cannot, the window opened last of those that can (the dialog under a printing's cancel box).
void PassActivation(HWND owner)
{
    WindowRec* next = FindOrNull(owner);
    const std::vector<HWND>& order = WindowOrder();
    for (auto it = order.rbegin(); !CanTakeActivation(next) && it != order.rend(); ++it)
        if (WindowRec* w = Find(*it); IsTopLevel(*w))
            next = w;
    if (CanTakeActivation(next))
        TakeActivation(*next);
}

// Notes where the focus is in its top-level window, for when that window is active again.
void NoteFocus(HWND h)
{
    if (WindowRec* top = Find(TopLevelOf(h)))
        top->lastFocus = h;
}

} // namespace plat

using namespace plat;

// ---- Activation and the focus -----------------------------------------------------------------

HWND GetActiveWindow() { return Table().active; }

HWND SetActiveWindow(HWND hwnd)
{
    HWND old = Table().active;
    if (WindowRec* w = Find(hwnd); w && w->frameWidget) {
        Table().active = hwnd;
        w->frameWidget->activateWindow();
    }
    return old;
}

HWND SetFocus(HWND hwnd)
{
    WindowTable& t = Table();
    HWND old = t.focus;
    WindowRec* w = FindOrNull(hwnd);
    if (hwnd && !w)
        return old;
    if (old == hwnd)
        return old;
    if (old && Find(old))
        SendMessage(old, WM_KILLFOCUS, WPARAM(hwnd), 0);
    t.focus = hwnd;
    if (w) {
        NoteFocus(hwnd);
        w->widget->setFocus(Qt::OtherFocusReason);
        SendMessage(hwnd, WM_SETFOCUS, WPARAM(old), 0);
    }
    return old;
}

HWND GetFocus() { return Table().focus && Find(Table().focus) ? Table().focus : nullptr; }

BOOL BringWindowToTop(HWND hwnd)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return FALSE;
    if (w->frameWidget) {
        w->frameWidget->raise();
        w->frameWidget->activateWindow();
        Table().active = hwnd;
    } else {
        w->widget->raise();
    }
    return TRUE;
}
