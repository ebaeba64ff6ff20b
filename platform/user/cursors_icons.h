// Strings, icons and cursors: the string tables' strings, the system's and the programs' icons
// and cursors, the application's cursor, and icons drawn and written. Included by winuser.h.
#pragma once

#include "platform/user/winuser.h"

// ---- Resources: strings, icons, cursors ----------------------------------------------------

// Copies string `id` of the string tables (resources.h) into buffer, cut to max - 1 bytes;
// returns its length, 0 when there is none (buffer then empty).
int LoadString(HINSTANCE instance, UINT id, char* buffer, int max);

inline LPCSTR const IDC_ARROW = MAKEINTRESOURCE(32512);
inline LPCSTR const IDC_IBEAM = MAKEINTRESOURCE(32513);
inline LPCSTR const IDC_WAIT = MAKEINTRESOURCE(32514);
inline LPCSTR const IDC_CROSS = MAKEINTRESOURCE(32515);
inline LPCSTR const IDI_APPLICATION = MAKEINTRESOURCE(32512);
inline LPCSTR const IDI_HAND = MAKEINTRESOURCE(32513);
inline LPCSTR const IDI_QUESTION = MAKEINTRESOURCE(32514);
inline LPCSTR const IDI_EXCLAMATION = MAKEINTRESOURCE(32515);
inline LPCSTR const IDI_ASTERISK = MAKEINTRESOURCE(32516);
// Icons by resource name (resources.h) or the system icons (instance null, IDI_*).
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
// The system cursors (instance null, IDC_*); others fall back to the arrow.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
// Sets the cursor of the whole application (the hourglass shows over every window); the
// arrow (or null) returns each window to its class cursor. Returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// The icon of a program file (a DOS path). An ELF program carries no Windows resources, so
// ours carry their icon as a Windows icon file of the same name beside them
// ("C:\VELDRAM\VELDRAM.EXE" -> "C:\VELDRAM\VELDRAM.ICO"); an icon file named directly is read
// itself. Only index 0 exists. Null when there is no icon.
HICON ExtractIcon(HINSTANCE instance, LPCSTR fileName, UINT index);
// Writes an icon as a Windows icon file at a host path (the build's tool for the icon file
// that ships beside the calculator). FALSE when it cannot be written.
BOOL WriteIconFile(HICON icon, const char* hostPath);
