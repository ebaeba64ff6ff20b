// The command-line front end: `veldram --eval KEYS`, `--batch FILE` and `--play NAME` run the
// calculator's own engine and macro player with no window and no display, and print the
// display as the window would show it.
//
// The platform's main() offers the command line here before Qt or X is touched; a command
// line with none of these options is left to the window. The engine, the player, the macro
// and configuration files and the konstants and conversions are the window's own code; this
// front end only fills their call-outs (calc/engine/hooks.h, calc/macros/macro_shell.h,
// calc/macros/extras_calls.h) with terminal ones: messages go to standard error, an input
// pause reads a line of standard input, and the player's look between steps counts steps.
#pragma once

// Exit statuses.
inline constexpr int CONSOLE_DONE = 0;
inline constexpr int CONSOLE_FAILED = 1;     // the display shows ERROR, or an input line could not be read
inline constexpr int CONSOLE_USAGE = 2;      // the command line is wrong
inline constexpr int CONSOLE_STEP_LIMIT = 3; // --max-steps ended a playback
inline constexpr int CONSOLE_FILE_ERROR = 4; // a file could not be read or written

// Runs the command line when it has an option of this front end and returns the exit
// status; returns -1 when it has none (the window starts).
int RunConsole(int argc, char** argv);

// This front end's part of `veldram --help`: its options, the exit statuses and examples.
extern const char CONSOLE_HELP[];
