// The calculator's start-up: class registration, the start-up sequence with the integrity
// check of the two shipped files, and the message loop. WinMain (calc/window/winmain.cpp)
// calls them in that order.
#pragma once

#include "platform/windows.h"

#include <cstdint>

// Registers the window class "CalcClass"; returns the registration result, 0 on failure.
ATOM RegisterCalcClass(HINSTANCE instance);

// Reads the installation directory, checks README.TXT and REGISTER.HLP, creates the main
// window with its keypad and message line, reads the configuration, shows the window and
// loads the macros. Returns 1 on success, 0 when the program must end.
int InitCalculator(HINSTANCE instance, int showCommand);

// Runs the message loop until the quit message; returns its wParam. Messages go to the
// Conversions dialog first, then the Konstants dialog, then to their windows.
int RunMessageLoop();

// The 32-bit signed checksum of a file named by a DOS path, or 0 when it cannot be opened.
std::int32_t FileChecksum(const char* path);
