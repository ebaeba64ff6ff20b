// The few things the platform asks of the X server itself: the only module that sees Xlib,
// whose macros clash with Qt's names and ours. The window module sets the X input focus
// directly on a desktop where no window manager answers activation requests (a bare X
// server) and tells the window manager which decorations a window has; the command-line
// check asks whether the display opens at all before Qt starts.
#pragma once

namespace plat {

// Whether a connection to the named X display opens. The connection is kept until Qt has its
// own (X11CloseCheckedDisplay): an X server with no other client resets when its last one
// closes, and would refuse Qt's connection made a moment later.
bool X11DisplayOpens(const char* name);
// Closes the connection X11DisplayOpens kept, if any.
void X11CloseCheckedDisplay();

// Whether a window manager runs on the display (it holds the root window's redirection).
bool X11WindowManagerRuns(void* display);
// Whether the X window is mapped and viewable, so that it can take the input focus.
bool X11Viewable(void* display, unsigned long window);
// Gives the X window the input focus at once (with the current time, which no focus change
// of the server's own, such as a reverted focus when a window goes away, can outdate).
void X11FocusWindow(void* display, unsigned long window);

// What a window manager may offer for a window (its Motif hints): the frame's parts and the
// actions. Qt's own hints always ask for resizing, which a fixed-size window cannot honour.
struct X11Decorations {
    bool title = false;
    bool systemMenu = false; // the window menu and Close
    bool minimize = false;
};
void X11SetDecorations(void* display, unsigned long window, const X11Decorations& d);

} // namespace plat
