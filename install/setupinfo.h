// The setup information reader: turns the distribution's setup file into one in-memory image
// of NUL-ended lines and answers every question the installer asks of it.
//
// Owns: the current image (the first image read successfully; queries given no image use it).
// Everything here works on plain byte strings and never includes a window-system header, so
// tools outside the installer (fuzzers, acceptance tests) can link it alone.
//
// Image layout: lines ended by NUL; a section header is a line beginning with "[" and is
// preceded by an empty line unless it is the very first line; after the last line come NUL,
// NUL and byte 26. Spaces and tabs survive only between double quotes; quotes stay in the lines.
#pragma once

#include <cstddef>
#include <cstdint>

struct SetupInfo;

// Reads the setup file named by path and builds its image. A path that begins with "/" is a
// host path and is opened as it stands; anything else is a DOS path resolved by the platform's
// DOS layer and, when it cannot be opened, looked for in DestDir's "system" subdirectory, in
// DestDir, and in the directories of PATH (host directories, seen through the drive map).
// Files of any length are read whole. Returns null when no attempt opens a readable file. The
// first image read becomes the current image.
SetupInfo* LoadSetupInfo(const char* path);

// Builds an image from the bytes of a setup file, exactly as LoadSetupInfo does after reading
// them. Never fails for any input; the first image made becomes the current image.
SetupInfo* SetupInfoFromBytes(const char* bytes, std::size_t length);

// Releases an image. Releasing the current image leaves no current image, so the next image
// read becomes current.
void FreeSetupInfo(SetupInfo* image);

// The image's bytes, end mark included, for callers that want to look at the layout.
const char* SetupInfoBytes(const SetupInfo* image, std::size_t* length);

// The current image, or null when none has been read.
SetupInfo* CurrentSetupInfo();

// Compares count bytes of two names with bit 0x20 set in both bytes of every pair (letters
// compare without regard to case). A NUL ends either name: a NUL only matches a NUL. Returns 0
// when the names match.
int NameCompare(const char* a, const char* b, std::size_t count);

// The first line of the named section, or null when the section is missing or has no lines.
// image null = the current image (null again when there is none).
const char* FindSection(const SetupInfo* image, const char* name);

// The next line of the same section, or null at the section's end. A NUL followed by a space
// does not end a line.
const char* NextLine(const char* line);

// The number of lines from this one to the end of its section; 0 for null.
int CountLines(const char* line);

// Looks for "key=" among the lines from firstLine to the section's end. A value that is a list
// of fields ("=" or "," outside double quotes) is copied whole, quotes included; any other value
// loses its leading and trailing spaces, tabs, carriage returns, line feeds and double quotes.
// The value is cut to outSize - 1 bytes. False and an empty output when the key is missing.
bool GetKeyValue(const char* firstLine, const char* key, char* out, std::size_t outSize);

// FindSection, then GetKeyValue. False and an empty output when the section or key is missing.
bool GetSectionKey(const SetupInfo* image, const char* section, const char* key, char* out,
                   std::size_t outSize);

// Field n of a line or value whose fields are separated by "=" or ","; between double quotes
// those are ordinary text, and the quotes themselves are not copied. Field 0 is the key before
// a first "="; a text whose first separator is "," has no field 0 (false, output untouched).
// A field past the end of the text gives false and an empty output; any other field gives true,
// also when it is empty. The field is cut to outSize - 1 bytes.
bool GetField(const char* text, int n, char* out, std::size_t outSize);

// Splits "section.key" at its last "." and asks the current image. False and an empty output
// when the text has no "." or the section or key is missing. out may be text itself.
bool LookupDottedName(const char* text, char* out, std::size_t outSize);

// The decimal reading of a number field: leading white space, an optional sign, digits up to
// the first non-digit, as a 32-bit signed integer (0 when nothing valid; wraps modulo 2^32).
std::int32_t ReadDecimal(const char* text);
