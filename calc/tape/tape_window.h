// View ▸ Tape: a modeless window beside the calculator that shows the tape, newest at the
// bottom and following new entries, resizable and closable, with Copy (the selected entry),
// Copy All, Save As... (UTF-8 text, or CSV for a name ending in .CSV), Print (on the default
// printer, laid out as the macro listing) and Clear (asked once). Every button is a tab stop
// and Escape closes it, so all of it works from the keyboard.
//
// Owns the window's handle in App().tapeWindow while it is open; the message loop offers it
// each message. Its templates ("TAPE", "TAPESAVE") are in calc/resources/tape_dialogs.cpp.
#pragma once

#include "platform/windows.h"

#include <string>

inline constexpr int TAPE_LIST_ID = 101;
inline constexpr int TAPE_COPY_ID = 102;
inline constexpr int TAPE_COPY_ALL_ID = 103;
inline constexpr int TAPE_SAVE_ID = 104;
inline constexpr int TAPE_PRINT_ID = 105;
inline constexpr int TAPE_CLEAR_ID = 106;
inline constexpr int TAPE_CLOSE_ID = IDCANCEL;
inline constexpr int TAPE_SAVE_NAME_ID = 201;
// A DOS path: 79 characters.
inline constexpr int TAPE_SAVE_NAME_LIMIT = 79;

// View ▸ Tape: opens the window, or raises it when it is open.
void OpenTapeWindow();

// The dialog procedures.
BOOL TapeDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SaveTapeDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Writes the tape to a DOS path: CSV when the name ends in ".CSV" (in any case), text
// otherwise. Returns 1 when the file is in place.
int SaveTapeAs(const char* dosPath);

// Prints the tape on the default printer: the line "VELDRAM TAPE", an empty line, then one
// line per entry, as the macro listing is laid out.
void PrintTape(HWND owner);
