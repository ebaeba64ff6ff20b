// The X server calls behind xlib.h, the one file that includes Xlib.
#include "platform/user/qt/xlib.h"

#include <X11/Xlib.h>

#include <utility>

namespace plat {
namespace {

// A window may vanish between the look and the request; such an error is no one's concern.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// The display check's connection, from the check until Qt has its own.
Display* checked = nullptr;

} // namespace

bool X11DisplayOpens(const char* name)
{
    if (!checked)
        checked = XOpenDisplay(name);
    return checked != nullptr;
}

void X11CloseCheckedDisplay()
{
    if (checked)
        XCloseDisplay(std::exchange(checked, nullptr));
}

bool X11WindowManagerRuns(void* display)
{
    auto* d = static_cast<Display*>(display);
    XWindowAttributes a;
    return XGetWindowAttributes(d, DefaultRootWindow(d), &a) && (a.all_event_masks & SubstructureRedirectMask);
}

bool X11Viewable(void* display, unsigned long window)
{
    auto* d = static_cast<Display*>(display);
    XErrorHandler previous = XSetErrorHandler(IgnoreError);
    XWindowAttributes a;
    bool viewable = XGetWindowAttributes(d, Window(window), &a) && a.map_state == IsViewable;
    XSetErrorHandler(previous);
    return viewable;
}

void X11FocusWindow(void* display, unsigned long window)
{
    auto* d = static_cast<Display*>(display);
    XErrorHandler previous = XSetErrorHandler(IgnoreError);
    XSetInputFocus(d, Window(window), RevertToParent, CurrentTime);
    XSync(d, False);
    XSetErrorHandler(previous);
}

void X11SetDecorations(void* display, unsigned long window, const X11Decorations& d)
{
    // The Motif window manager hints: flags, functions, decorations, input mode, status.
    constexpr unsigned long hasFunctions = 1, hasDecorations = 2;
    constexpr unsigned long canMove = 1 << 2, canMinimize = 1 << 3, canClose = 1 << 5;
    constexpr unsigned long border = 1 << 1, title = 1 << 3, menu = 1 << 4, minimizeButton = 1 << 5;
    long hints[5] = {};
    hints[0] = long(hasFunctions | hasDecorations);
    hints[1] = long(canMove | (d.minimize ? canMinimize : 0ul) | (d.systemMenu ? canClose : 0ul));
    hints[2] = long(border | (d.title ? title : 0ul) | (d.systemMenu ? menu : 0ul) | (d.minimize ? minimizeButton : 0ul));
    auto* x = static_cast<Display*>(display);
    XErrorHandler previous = XSetErrorHandler(IgnoreError);
    Atom motif = XInternAtom(x, "_MOTIF_WM_HINTS", False);
    XChangeProperty(x, Window(window), motif, motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(hints), 5);
    XSync(x, False);
    XSetErrorHandler(previous);
}

} // namespace plat
