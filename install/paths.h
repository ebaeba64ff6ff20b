// The copy engine's path rules: joining, cutting and resolving the disk prefixes of the setup
// file ("1:FILE.EXE" = the file on disk 1; "0:" = DestDir).
//
// Directories and file paths handled here hold at most 65 characters. The functions that
// build a path report false when the result would not fit, and then leave their output as an
// empty or unchanged text: a path is never cut short silently.
//
// Owns: the directories the disk prompt was answered with, one per disk, for the whole run.
#pragma once

#include <cstddef>

// 65 characters and the ending NUL.
inline constexpr std::size_t kPathSize = 66;

// Appends part to base (a buffer of baseSize bytes), after dropping the part's drive prefix
// and its leading "./" and ".\" pairs; nothing or "." left keeps base as it was. A "\" goes in
// between unless base ends with "/", "\" or ":". False (base unchanged) when it would not fit.
bool AppendPathPart(char* base, std::size_t baseSize, const char* part);

// The text after the last "/", "\" or ":"; the whole text when it has none.
const char* FileNamePart(const char* path);

// Cuts the path to its directory: the file name part goes, and so does a "/" or "\" left at
// the end unless it follows a ":" or is the path's first character. Returns path.
char* StripFileName(char* path);

// A path beginning with "/" names a host file or directory as it stands; every other text is a
// DOS path (a DOS path from the root is written with a drive letter or a backslash).
bool IsHostPath(const char* path);

// The directory of a disk character: "0" is DestDir; any other is a key of [disks]. A disk the
// prompt was answered for is in the directory typed there; otherwise its value's field 1 is an
// absolute path used as it stands, or a relative one (empty, or beginning with ".") found
// under SourceDir. False and an empty output when the disk is not listed or the directory does
// not fit.
bool ResolveDiskDir(char disk, char* out, std::size_t outSize);

// The disk prompt's answer: from now on the files of this disk (its character compared as
// NameCompare does) are looked for in directory, whatever [disks] says. Disk "0", DestDir, is
// never asked for and keeps resolving to DestDir.
void SetAnsweredDiskDir(char disk, const char* directory);
// Forgets every answer (the end of a run).
void ForgetAnsweredDiskDirs();

// Replaces a disk prefix ("1:") of text by its disk's directory. Text without a known disk
// prefix (a real drive letter such as "C:" included) is copied as it stands. False when the
// result does not fit in outSize.
bool ResolveSetupPath(const char* text, char* out, std::size_t outSize);
