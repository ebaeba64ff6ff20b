// The installation directory: where WIN.INI says the calculator's files are ([VELDRAM] Dir),
// read the same way by the window's start-up and by the command-line front end.
#pragma once

inline constexpr int INSTALL_DIR_SIZE = 80; // 79 characters and the terminator
// The directory when WIN.INI names none; a literal, so that records can start with it.
#define DEFAULT_INSTALL_DIR "C:\\VELDRAM"

// What a person is told when the directory in WIN.INI is too long for the program's paths.
inline constexpr char INSTALL_DIR_TOO_LONG[] = "The installation directory in WIN.INI ([VELDRAM] Dir) is too long.  "
                                               "It may have at most 79 characters.";

// Reads [VELDRAM] Dir of WIN.INI (DEFAULT_INSTALL_DIR when it is missing) into dir. The
// profile is read with room to spare, so a directory too long for the program's paths is
// refused (false, dir unchanged) instead of being cut to some other directory.
bool ReadInstallDir(char (&dir)[INSTALL_DIR_SIZE]);
