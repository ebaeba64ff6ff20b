// VELDRAM.TAP, the tape kept beside the macros: UTF-8 text, a header line and then one entry a
// line in the form of TapeLine.
//
// Owns the entries made since the last write. They are appended to the file in one write when
// the calculator is idle again (the outermost key done and no macro playing) and at exit, under
// the data files' lock, so two calculators on one installation both append and lose nothing.
// At start the file is read back and cut to its newest TAPE_MAX_ENTRIES; a file that is not a
// tape, or not wholly one, is kept aside under a ".BAD" name (SetAsideUnreadableFile, told as
// the macro files are) and a fresh tape starts. A write cut short (a full disk) is mended at
// the next write: the file is read again, its cut line dropped and the rest written whole.
// The lock, renaming and the telling go through the macro shell (calc/macros/macro_shell.h).
#pragma once

#include "calc/tape/tape.h"

#include <cstddef>
#include <string>

inline constexpr char TAPE_FILE_NAME[] = "\\VELDRAM.TAP";
// The first line of every tape file.
inline constexpr char TAPE_FILE_HEADER[] = "VELDRAM TAPE 1";
// A longer line is no entry; a larger file is not read.
inline constexpr std::size_t TAPE_MAX_LINE = 8192;
inline constexpr std::size_t TAPE_FILE_LIMIT = 64u << 20;

// The file calls, filled with the DOS file services by InstallTapeHooks (GUI) and with fakes in
// tests. All are made with the data files' lock held.
struct TapeFileCalls {
    // The whole file: 1 read, 0 it does not exist, -1 it cannot be read whole (no regular file,
    // a read error, larger than TAPE_FILE_LIMIT).
    int (*load)(std::string& bytes) = nullptr;
    // Replaces the file atomically; 1 when the new content is in place.
    int (*replace)(const std::string& bytes) = nullptr;
    // Adds the bytes at the end of the existing file; 0 when it is not there or the write came
    // up short.
    int (*append)(const std::string& bytes) = nullptr;
};
TapeFileCalls& TapeFile();
// Fills the calls with the DOS file services on this file (a DOS path, at most 79 characters).
void UseTapeFileAt(const char* dosPath);

// Start-up: reads the tape back into TapeEntries() and becomes the tape's file listener.
void LoadTapeFile();
// Writes the entries made since the last write; does nothing when there are none.
void FlushTapeFile();
// The tape window's Clear: forgets every entry, here and in the file (a fresh file, header only).
void ClearTapeAndFile();

// What a tape file's bytes hold: 1 a tape (its entries in order; a last line that lacks its
// line break, an append cut short, is dropped), 0 not a tape or not wholly one.
int ParseTapeFile(const std::string& bytes, TapeList& entries);
