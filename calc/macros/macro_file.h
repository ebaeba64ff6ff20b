// The macro file VELDRAM.MAC in the installation directory: its byte layout, and saving and
// loading the whole macro table.
//
// Layout: the 15 bytes "VELDRAM MACROS" and a NUL, then one record per macro in slot order
// (empty slots skipped, no count): a 48-byte name field, the step count as 16 bits
// little-endian, the step bytes as they are in memory. The byte work is pure functions over
// buffers, so the fuzzer drives the loader directly; SaveMacroFile and LoadMacroFile reach the
// file through the shell's file calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr char MACRO_FILE_HEADER[] = "VELDRAM MACROS"; // written with its NUL
inline constexpr int MACRO_FILE_HEADER_SIZE = 15;

// The whole file for the table as it stands.
std::string SerializeMacroFile();

// Loads the records of a file's bytes into the table, which is expected to be empty: the
// first record goes to slot 0, the next to slot 1, and so on, at most 100. A wrong or short
// header loads nothing; a record cut short ends the loading, keeping the macros before it.
// Returns the number of macros loaded.
int ParseMacroFile(const std::uint8_t* bytes, std::size_t size);

// "\VELDRAM.MAC" in the installation directory: written whole through a temporary file, so a
// failed save leaves the previous file as it was; read at start-up, after what interrupted
// saves left behind is removed. Both hold the data files' lock. Another calculator may run on
// the same installation: a save first takes in the macros the file gained since this one last
// read or wrote it (into free slots, at most 100 in all), so neither loses the other's new
// macros; a macro deleted here but kept by the other comes back at the other's save. A save
// that fails tells the person once (again only after a save has worked in between); loading
// reports nothing.
void SaveMacroFile();
void LoadMacroFile();
