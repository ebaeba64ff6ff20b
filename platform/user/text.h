// Text helpers: wsprintf and its kin, and the Windows-1252 helpers (stepping, case folding, the
// comparison without regard to case, and the conversions to and from the OEM code page).
// Included by winuser.h.
#pragma once

#include "platform/user/winuser.h"

#include <cstdarg>

// ---- Text helpers -------------------------------------------------------------------------

// Formats as Windows' wsprintf: %[-][0][width][.prec](l)?(d|i|u|x|X|c|s|%); %ld, %lu, %lx
// take a 32-bit LONG/DWORD, %s a const char*. Writes at most size bytes including the NUL
// (Windows' 1024 when no size is given) and returns the length written.
int wvsprintf(char* out, LPCSTR format, va_list args);
int wsprintf(char* out, LPCSTR format, ...);
int wvsnprintf(char* out, int size, LPCSTR format, va_list args);
int wsnprintf(char* out, int size, LPCSTR format, ...);
// Windows-1252 helpers: the next character (single-byte code page), case folding, and the
// comparison that sorted list boxes use (without regard to case).
LPSTR AnsiNext(LPCSTR text);
LPSTR AnsiPrev(LPCSTR start, LPCSTR text);
LPSTR AnsiUpper(LPSTR text);
LPSTR AnsiLower(LPSTR text);
int lstrcmpi(LPCSTR a, LPCSTR b);
int lstrcmp(LPCSTR a, LPCSTR b);
// Between the ANSI (1252) and OEM (437) code pages; characters the target lacks become their
// closest plain letter or "?". In place is allowed.
void AnsiToOem(LPCSTR ansi, LPSTR oem);
void OemToAnsi(LPCSTR oem, LPSTR ansi);
