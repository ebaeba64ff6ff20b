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
#include <map>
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

// Whether the reader takes every byte of a file into macros: 1 for an empty file and for a
// header followed by at most 100 whole records each of at most MACRO_MAX_CAPACITY steps; 0
// for another or a short header, a record cut short, a record too big to hold or more than
// 100 records.
int MacroFileReadsWhole(const std::uint8_t* bytes, std::size_t size);

// A file's macros by name (the first macro of each name), their step bytes as the value.
using MacroFileSnapshot = std::map<std::string, std::string>;

// What the file held when this calculator last read or wrote it (the process has one, as it
// has one macro table).
MacroFileSnapshot& SeenMacroFile();

// "\VELDRAM.MAC" in the installation directory: written whole through a temporary file, so a
// failed save leaves the previous file as it was; read at start-up, after what interrupted
// saves left behind is removed. Both hold the data files' lock.
//
// Another calculator may run on the same installation. A save first brings the table up to
// date with the file, name by name, against what this calculator last saw of it: a macro
// changed here since (recorded, deleted or new) stays as it is here; any other follows the
// file, so the other's new macros come in (into free slots, at most 100 in all), its
// re-recorded ones replace the old steps in their slots and the ones it deleted go. A macro
// deleted here goes from the file only while the file still has the steps this calculator
// deleted: one the other recorded anew meanwhile comes back in, so no recording is lost to
// a deletion made without seeing it. Each name is saved once: a later macro of a name already
// held is dropped. Key bindings name macros, so a key plays whatever the table now holds
// under its name.
//
// A file the reader does not take whole (see MacroFileReadsWhole) is not merged: the save
// first renames it (SetAsideUnreadableFile, "\VELDRAM.MAC.BAD" or a numbered one) and tells
// the person once where it went; when it cannot be renamed, nothing is written over it and
// the save fails. An empty or missing file is simply no file. A save that fails tells the
// person once (again only after a save has worked in between); loading reports nothing.
// SaveMacroFile returns 1 when the file holds the table.
int SaveMacroFile();
void LoadMacroFile();
