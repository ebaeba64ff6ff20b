// Profiles: WIN.INI and the private INI files (progman.ini, ...) in the Windows directory.
//
// Qt-free. No state of its own: every call reads the file from disk, and every write
// replaces it atomically (a temporary file in the same directory, fsync, rename) while
// holding a lock on the directory, so two programs writing at once lose neither's entry.
// Sections and keys match without regard to case; everything else in a file (comments,
// blank lines, order, unknown lines, the line-end style) is kept as it was. A missing file
// is created by the first write, with CR LF line ends as DOS wrote them.
//
// A name, section or value containing CR or LF (or a section containing "]", a key
// containing "=" or starting with ";" or "[") is refused: the write returns FALSE and the
// file is not touched, so no caller can smuggle a line into the file.
#pragma once

#include "platform/kernel/wintypes.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

// The largest profile read: a larger file (or one that is no regular file) reads as if it
// could not be opened, and writes to it fail without touching it.
inline constexpr std::size_t PROFILE_MAX_SIZE = 4u << 20;

// Reads a value. With key null, the buffer receives every key of the section, each
// NUL-terminated, and one more NUL after the last; with section null (private files only)
// every section name the same way. A missing section or key gives def (null counts as ""),
// with its trailing blanks removed. The result is cut to size - 1 bytes and NUL-terminated
// (size - 2 and a double NUL in the list forms); returns the number of bytes copied, the
// terminator not counted. Values lose the blanks around them and one pair of enclosing
// double quotes.
int GetProfileString(const char* section, const char* key, const char* def, char* out, int size);
int GetPrivateProfileString(const char* section, const char* key, const char* def, char* out,
                            int size, const char* fileName);

// A value read as a decimal number (leading digits, optional minus sign); def when the key
// is missing or does not start with a number.
UINT GetProfileInt(const char* section, const char* key, int def);
UINT GetPrivateProfileInt(const char* section, const char* key, int def, const char* fileName);

// Writes key=value into section, creating the section (at the end of the file) or the key (at
// the end of its section) when missing. A null value deletes the key; a null key deletes the
// whole section. Returns TRUE when the file now holds what was asked.
BOOL WriteProfileString(const char* section, const char* key, const char* value);
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName);

// The INI file named by fileName as a host path: a bare name lies in the Windows directory,
// anything else is a DOS path. Empty when it cannot be mapped.
std::string ProfileHostPath(const char* fileName);

// The whole text of the INI file named by fileName (as above). False when it cannot be read;
// *text is then empty.
bool ReadProfileText(const char* fileName, std::string* text);

// ---- Pure INI editing on a byte buffer (no file access; fuzzable) ------------------------

// The value of key in section of text: true and *value set when present.
bool IniLookup(std::string_view text, std::string_view section, std::string_view key,
               std::string* value);
// Every key of section, in file order (the first of duplicates only).
std::string IniKeyList(std::string_view text, std::string_view section); // NUL-separated
// Every section name, in file order, each followed by a NUL.
std::string IniSectionList(std::string_view text);

// Every section of text with its keys, read in one pass for readers of large files: names in
// capitals (ASCII), the first of duplicate sections and keys wins, values as IniLookup gives
// them.
using IniSections = std::unordered_map<std::string, std::unordered_map<std::string, std::string>>;
IniSections IniParseSections(std::string_view text);

// True when section, key and value may be written (see the refusal rule above). key and
// value may be null (deletions).
bool IniEntryAllowed(const char* section, const char* key, const char* value);

// The text after writing (value non-null), deleting a key (value null) or a section (key
// null). The caller has checked IniEntryAllowed.
std::string IniEdit(std::string_view text, const char* section, const char* key, const char* value);
