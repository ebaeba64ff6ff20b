// The program entry. Each program defines WinMain; the platform's main() (the library
// veldram_platform_main, linked by programs only, never by tests) starts Qt, calls WinMain
// with the command line (the arguments after the program name, joined by blanks), a null
// previous instance (every process registers its own classes) and SW_SHOWNORMAL, destroys
// what windows remain, and exits with WinMain's result.
#pragma once

#include "platform/winuser.h"

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, const char* commandLine, int showCommand);

// The instance handle handed to WinMain (programs keep their own copy as they always did).
HINSTANCE GetProgramInstance();
