// The menu commands of the tape and the paste, beside those of the calculator's menu: the menu
// resource (calc/resources/window_menu.cpp) and MainWndProc take their ids and texts from here.
// They follow the Macro menu's text commands (calc/window/window_hooks.h); the menu resource
// checks that no two commands share a number.
#pragma once

// Edit ▸ Paste: the clipboard's text typed into the display as a number (calc/tape/paste.h).
inline constexpr int CMD_PASTE = 425;
inline constexpr char CMD_PASTE_TEXT[] = "&Paste\tCtrl+V";
// View ▸ Tape: the tape window (calc/tape/tape_window.h).
inline constexpr int CMD_TAPE = 426;
inline constexpr char CMD_TAPE_TEXT[] = "&Tape";
