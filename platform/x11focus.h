// The X input focus set directly, for a desktop where no window manager answers activation
// requests (a bare X server): the only module that sees Xlib, whose macros clash with Qt's
// names and ours. Called by the window module when a window takes the keyboard.
#pragma once

namespace plat {

// Whether a window manager runs on the display (it holds the root window's redirection).
bool X11WindowManagerRuns(void* display);
// Whether the X window is mapped and viewable, so that it can take the input focus.
bool X11Viewable(void* display, unsigned long window);
// Gives the X window the input focus at once (with the current time, which no focus change
// of the server's own, such as a reverted focus when a window goes away, can outdate).
void X11FocusWindow(void* display, unsigned long window);

} // namespace plat
