// The open and save common dialogs (GetOpenFileName, GetSaveFileName): the person chooses a
// file, the program gets its DOS path. Included by winuser.h. Qt-free.
#pragma once

#include "platform/user/winuser.h"

inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
// CommDlgExtendedError: the chosen path does not fit lpstrFile (or the DOS path limit).
inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// The fields the programs use, with their Windows names and meanings.
struct OPENFILENAME {
    DWORD lStructSize = sizeof(OPENFILENAME);
    HWND hwndOwner = nullptr;         // disabled while the dialog is open
    LPCSTR lpstrFilter = nullptr;     // pairs "description\0pattern;pattern\0", ended by a second NUL
    DWORD nFilterIndex = 0;           // the filter shown first, from 1 (0: the first)
    LPSTR lpstrFile = nullptr;        // in: a file name to offer (may be empty); out: the DOS path
    DWORD nMaxFile = 0;               // bytes of lpstrFile
    LPCSTR lpstrInitialDir = nullptr; // a DOS directory; null: the current directory
    LPCSTR lpstrTitle = nullptr;      // null: "Open" or "Save As"
    DWORD Flags = 0;                  // OFN_ values; a save always asks before it replaces a file
    LPCSTR lpstrDefExt = nullptr;     // added (without its dot) to a saved name without extension
};

// A modal dialog in the program's own message loop. TRUE with the chosen file's full DOS path
// in lpstrFile; FALSE when the person cancelled, or when the path does not fit
// (CommDlgExtendedError is then FNERR_BUFFERTOOSMALL, else 0). Patterns match names without
// regard to case, as DOS names are found.
BOOL GetOpenFileName(OPENFILENAME* ofn);
BOOL GetSaveFileName(OPENFILENAME* ofn);
DWORD CommDlgExtendedError();
