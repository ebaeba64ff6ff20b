// The menu commands of the tape and the paste, beside those of the calculator's menu: the menu
// resource (calc/resources/window_menu.cpp) and MainWndProc take their ids and texts from here.
#pragma once

// Edit ▸ Paste: the clipboard's text typed into the display as a number (calc/tape/paste.h).
inline constexpr int CMD_PASTE = 422;
inline constexpr char CMD_PASTE_TEXT[] = "&Paste\tCtrl+V";
// View ▸ Tape: the tape window (calc/tape/tape_window.h).
inline constexpr int CMD_TAPE = 423;
inline constexpr char CMD_TAPE_TEXT[] = "&Tape";
