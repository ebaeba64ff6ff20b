// The calculator's data files, VELDRAM.MAC and VELDRAM.CFG read and written whole, and the
// tape VELDRAM.TAP, which is also appended to, through the DOS file services. The window's shell calls compose the paths in the
// installation directory and come here.
#pragma once

#include <cstddef>
#include <string>

// Replaces the file with `bytes`: written to a temporary file in the same directory and
// renamed over the old one, so a full disk or a crash during the save leaves the old file as
// it was. Returns 1 when the new content is in place.
int WriteDataFile(const char* dosPath, const std::string& bytes);

// Reads the file's first `maxBytes` bytes (every byte a reader can use; the rest is never
// looked at). Returns 0 when it does not exist, is no regular file or cannot be read.
int ReadDataFile(const char* dosPath, std::string& bytes, std::size_t maxBytes);

// Adds `bytes` at the end of the existing file in one write. Returns 1 when all of them were
// stored, 0 when the file is not there (or is no regular file) or the write came up short (a
// full disk: the file then ends in part of `bytes`).
int AppendDataFile(const char* dosPath, const std::string& bytes);

// Renames the file to `newDosPath` in the same directory unless something already stands
// there, found as DOS names are found (without regard to case). A symbolic link is renamed
// itself, never what it leads to. Returns 1 when renamed, 0 when the new name is taken, -1
// when the file cannot be renamed (missing, a path too long, no permission).
int RenameDataFile(const char* dosPath, const char* newDosPath);
