// The calculator process's application state: what start-up sets up and every subsystem of
// the calculator may read (the instance, the main window, its menu and message line, the
// installation directory, the keypad font, the two modeless dialogs).
//
// One record for the process, written by start-up (calc/window/startup.cpp) and the main
// window's creation; the Konstants and Conversions dialogs write their own handles.
#pragma once

#include "calc/window/install_dir.h"
#include "platform/windows.h"

inline constexpr int MESSAGE_LINE_ID = 500;
inline constexpr int PATH_BUFFER_SIZE = 128;

struct AppState {
    HINSTANCE instance = nullptr;
    HWND mainWindow = nullptr;
    HWND messageLine = nullptr;
    HMENU menu = nullptr;
    // The installation directory, a DOS path; every data and help file is this, a backslash
    // and the file name (see InstallPath).
    char installDir[INSTALL_DIR_SIZE] = DEFAULT_INSTALL_DIR;
    // Where file paths are composed and the message line's text is read back.
    char pathBuffer[PATH_BUFFER_SIZE] = {};
    // The fixed-pitch OEM font of the keypad buttons, from window creation to destruction.
    HFONT keypadFont = nullptr;
    // The open modeless dialogs (0 while closed); the message loop offers each message to the
    // Conversions dialog first, then to the Konstants dialog.
    HWND konstantsDialog = nullptr;
    HWND conversionsDialog = nullptr;
    // The tape window while it is open (calc/tape/tape_window.h), offered each message after
    // the two dialogs.
    HWND tapeWindow = nullptr;
};

AppState& App();

// Composes installDir + fileName (fileName starts with the backslash, "\\VELDRAM.HLP") into
// the path work buffer and returns it. A result that would not fit is cut at the buffer's end
// (installDir is at most 79 characters, so the program's own names always fit).
const char* InstallPath(const char* fileName);
