// Inside USER's window files only: what they share among themselves, which is the window table
// (the records by handle, the creation order, the classes, the active window and the focus) and
// the helpers that pass from one of the files to another, each defined in the file named beside
// it. What the rest of the platform asks of the windows is in window_records.h.
#pragma once

#include "platform/user/qt/window_records.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class QWindow;

namespace plat {

// ---- The window table (window_table.cpp) ---------------------------------------------------

struct WindowTable {
    std::vector<std::unique_ptr<WindowRec>> records; // index = handle value
    std::vector<HWND> order;                      // live windows in creation order
    std::map<std::string, std::unique_ptr<ClassRec>> classes; // key: lower-case name
    WORD nextHandle = 0x10;
    int defaultPlacement = 0;
    HWND active = nullptr;
    HWND focus = nullptr;
};

WindowTable& Table();
// A free handle, its slot in the table made; null when every handle is taken.
HWND AllocateHandle();
// Frees the handle of a window being destroyed; it is then neither active nor the focus.
void RemoveFromTable(HWND h);

// ---- Classes (window_classes.cpp) ----------------------------------------------------------

std::string Lower(const char* s); // class names compare in lower case
// The class of that name, the built-in classes made on the first look-up; null when none.
ClassRec* FindClass(LPCSTR name);

// ---- Geometry (window_geometry.cpp) --------------------------------------------------------

// Whether a top-level window of this style has a caption (an overlapped one always has).
bool HasCaption(DWORD style);
// The non-client thickness a window of this style has (none for a child).
RECT FrameFor(DWORD style, bool child, bool hasMenu);

// ---- Relations (window_relations.cpp) ------------------------------------------------------

HWND TopLevelOf(HWND hwnd);   // the top-level window a window is in (itself when top-level)
bool Within(HWND top, HWND h); // h is top or one of its descendants

// ---- Creation (window_lifetime.cpp) --------------------------------------------------------

// Tells the window manager which decorations and actions the top-level window has; called
// before each show.
void AskDecorations(WindowRec& w);

// ---- Activation and the focus (focus.cpp) --------------------------------------------------

// The X display when the desktop is X; null otherwise (the offscreen platform).
void* X11Display();

void TakeActivation(WindowRec& w);
void PassActivation(HWND owner);
void NoteFocus(HWND h);
void WindowExposed(const QWindow* window);
// Gives the X input focus to a top-level Qt widget of no window of ours (the file dialogs)
// where no window manager would. Returns false while the widget cannot take it yet (not
// mapped); true once it has it, or when a window manager or another platform does the work.
bool TakeXFocusFor(QWidget* top);

// ---- Input (input_filter.cpp) --------------------------------------------------------------

// Installs the input filter and the controls' style, once, before the first window is made.
void InstallFilter();

} // namespace plat
