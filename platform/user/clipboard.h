// The clipboard: text on the desktop's real clipboard, handed over and fetched in global memory
// blocks (global_memory.h). Included by winuser.h.
#pragma once

#include "platform/user/winuser.h"

// ---- Clipboard ----------------------------------------------------------------------------

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_OEMTEXT = 7;
// The desktop's real clipboard. Data set between Open and Close is published at
// CloseClipboard and stays served while the program runs. SetClipboardData takes ownership
// of the global block (the caller must not free it); CF_TEXT is ANSI text up to its NUL.
BOOL OpenClipboard(HWND owner);
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
// A block owned by the clipboard (valid until the clipboard is next emptied), or null.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
BOOL CloseClipboard();
