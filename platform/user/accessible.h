// What assistive technology (a screen reader on the AT-SPI bus) learns of a window beyond what
// its controls tell of themselves: a spoken name, a shortcut, and for a window that paints a
// readout of its own (the calculator's display) a text that stands for what it shows. Windows
// 3.x had none of this; it is the platform's own addition, in its style. Every call costs next
// to nothing while no assistive technology listens.
#pragma once

#include "platform/user/winuser.h"

// Sets the name a screen reader speaks for a window of this process (ANSI; null or empty
// gives back the window's own text as its name) and, for a push button, the keyboard key that
// presses it as the program handles it ("Ctrl+L"; null or empty for none). Only what assistive
// technology reads changes: no key is bound. A dead or foreign handle is ignored.
void SetWindowAccessibleName(HWND hwnd, LPCSTR name, LPCSTR shortcut);

// Gives a window that paints itself a read-only readout over `area` (client coordinates): a
// label named `name` (ANSI) whose text is set by SetWindowReadoutText. A second call moves and
// renames it. A dead or foreign handle is ignored.
void CreateWindowReadout(HWND hwnd, const RECT* area, LPCSTR name);

// Sets the readout's text (ANSI). With `announce` and a changed text, listeners are told of
// the change, so a screen reader speaks it; without, the text is only there to be read, so a
// value that changes with every key typed is not spoken a second time beside the key's own
// echo. No effect on a window without a readout.
void SetWindowReadoutText(HWND hwnd, LPCSTR text, BOOL announce);

// Copies the readout's text (ANSI, cut to size - 1 bytes and terminated) into buffer and
// returns its length; 0 when the window has none.
int GetWindowReadoutText(HWND hwnd, LPSTR buffer, int size);
