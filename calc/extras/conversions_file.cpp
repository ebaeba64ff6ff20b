#include "calc/extras/conversions_file.h"

#include <cstring>

#include "calc/engine/engine.h"
#include "calc/extras/conversion_line.h"
#include "platform/kernel/dos.h"

namespace {

// Hands every piece of the file, at most pieceSize characters each, to visit until it
// returns false. Nothing happens when the file cannot be opened.
template <class Visit>
void ForEachPiece(const char* installDir, int pieceSize, Visit visit) {
    const std::string path = ConversionsFilePath(installDir);
    if (path.empty()) return;
    const HFILE file = DosOpenText(path.c_str(), CONVERSIONS_FILE_MAX);
    if (file == HFILE_ERROR) return;
    // One byte more than the piece for the terminator, as in a line buffer.
    std::string buffer(static_cast<std::size_t>(pieceSize) + 1, '\0');
    while (char* piece = DosReadLine(file, buffer.data(), pieceSize + 1)) {
        if (!visit(std::string_view(piece, std::strlen(piece)))) break;
    }
    _lclose(file);
}

} // namespace

std::string ConversionsFilePath(const char* installDir) {
    std::string path = installDir ? installDir : "";
    path += "\\VELDRAM.CNV";
    if (path.size() > CONVERSIONS_PATH_MAX) return {};
    return path;
}

std::vector<std::string> ReadConversionNames(const char* installDir, std::size_t limit) {
    std::vector<std::string> names;
    if (limit == 0) return names;
    ForEachPiece(installDir, CONVERSION_LIST_PIECE, [&](std::string_view piece) {
        names.push_back(ParseConversionLine(piece).name);
        return names.size() < limit;
    });
    return names;
}

ConversionFound FindConversion(const char* installDir, std::string_view name) {
    ConversionFound result;
    ForEachPiece(installDir, CONVERSION_LOOKUP_PIECE, [&](std::string_view piece) {
        ConversionLine line = ParseConversionLine(piece);
        if (line.name != name) return true;
        result.found = true;
        result.factor = ConversionFactor(line.rest);
        result.rest = std::move(line.rest);
        return false;
    });
    return result;
}

std::string LookupConversionIn(const char* installDir, const char* name) {
    ConversionFound found = FindConversion(installDir, name ? name : "");
    Engine().conversionFactor = found.factor;
    return std::move(found.rest);
}
