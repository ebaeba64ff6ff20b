// The macro shell's file calls on the data files of the installation directory, the same for
// every front end: whole-file reads and atomic saves through the DOS file services, the
// directory's lock against other calculators, and the clean-up of interrupted saves.
#pragma once

#include <cstddef>

// Reads stop at what a reader can use: 100 macro records of the largest size (the
// configuration file is far smaller).
inline constexpr std::size_t MAX_DATA_FILE = 15 + 100 * (48 + 2 + 65535);

// Fills the shell's saveFile, loadFile, lockFiles, unlockFiles and removeInterruptedSaves.
// `path` composes the DOS path of a file name ("\VELDRAM.MAC") in the installation
// directory; it is called for every file operation.
void UseInstallDirFiles(const char* (*path)(const char* fileName));
