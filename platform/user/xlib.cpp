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

} // namespace plat
