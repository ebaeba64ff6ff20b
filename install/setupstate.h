// The installer's process-wide directories (one installer per process; they live for the
// whole run). The setup flow fills DestDir from the destination dialog and SourceDir from the
// current directory at start-up; the disk prompt replaces SourceDir with the path the user types.
#pragma once

#include <cstddef>

// 64 characters and the ending NUL.
inline constexpr std::size_t kDirSize = 65;

extern char DestDir[kDirSize];
extern char SourceDir[kDirSize];
