// Tooltips: a short text the desktop shows while the mouse rests on a window (the calculator's
// keypad buttons name their keyboard keys in them). Windows 3.x had none; this is the
// platform's own addition, in its style.
#pragma once

#include "platform/user/winuser.h"

// Sets the tooltip of a window of this process to the ANSI text; null or empty removes it. A
// dead or foreign handle is ignored.
void SetWindowToolTip(HWND hwnd, LPCSTR text);

// Copies the window's tooltip (ANSI, cut to size - 1 bytes and terminated) into buffer and
// returns its length; 0 when it has none.
int GetWindowToolTip(HWND hwnd, LPSTR buffer, int size);
