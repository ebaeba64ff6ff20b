// Reading the conversions file, installDir + "\VELDRAM.CNV", line by line in text mode.
//
// The file is read afresh by every call (the user may edit it while the calculator runs) and
// never written. A file that cannot be opened, and an installation directory too long for
// the 79-character path, read as a file without lines: no message, no error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The list reads line pieces of at most 127 characters, the lookup pieces of at most 79; a
// longer line comes in several pieces, each counting as a line of its own.
inline constexpr int CONVERSION_LIST_PIECE = 127;
inline constexpr int CONVERSION_LOOKUP_PIECE = 79;

// The longest path of the file, in characters.
inline constexpr std::size_t CONVERSIONS_PATH_MAX = 79;

// The part of the file that is read: lines beyond its first 16 MiB are not seen, as if the
// file ended there (the list shows at most 32,767 names anyway, and every choice reads the
// file again).
inline constexpr std::size_t CONVERSIONS_FILE_MAX = 16u << 20;

// installDir + "\VELDRAM.CNV", or an empty text when that is longer than 79 characters.
std::string ConversionsFilePath(const char* installDir);

// The names of the lines, in file order (duplicates and the line feed of a line without a
// comma included), at most limit of them: the reading stops there.
std::vector<std::string> ReadConversionNames(const char* installDir, std::size_t limit);

struct ConversionFound {
    bool found = false;
    long double factor = 0; // 0 when not found, or when the line has no comma or number
    std::string rest;       // empty when not found, or when the line has no comma
};

// The first line whose name equals name exactly.
ConversionFound FindConversion(const char* installDir, std::string_view name);

// The lookup that makes a conversion current: FindConversion in installDir's file; the
// engine's conversionFactor becomes the factor found (0 when no line bears the name, so a
// name that is empty or no longer in the file never picks up another line's factor), and the
// rest of that line is returned (empty when not found).
std::string LookupConversionIn(const char* installDir, const char* name);
