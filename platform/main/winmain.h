// The program entry. Each program defines WinMain and AboutProgram; the platform's main()
// (the library veldram_platform_main, linked by programs only, never by tests) answers
// --help and --version, checks for a display, starts Qt, calls WinMain
// with the command line (the arguments after the program name, joined by blanks), a null
// previous instance (every process registers its own classes) and SW_SHOWNORMAL, destroys
// what windows remain, and exits with WinMain's result.
#pragma once

#include "platform/main/command_line.h"
#include "platform/user/winuser.h"

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, const char* commandLine, int showCommand);

// The program's part of its --help text, defined beside its WinMain; the platform's main()
// answers --help and --version and checks for a display before anything else.
const ProgramAbout& AboutProgram();

// The instance handle handed to WinMain (programs keep their own copy as they always did).
HINSTANCE GetProgramInstance();
