/*
 * Splits one line piece at the comma that ends its name, and reads a factor from a rest with the
 * engine's decimal parser. For instance ",,inch,2.54 cm" gives the name "inch" and the rest "2.54
 * cm".
 */
#include "calc/extras/conversion_line.h"

#include "calc/engine/decimal.h"

ConversionLine ParseConversionLine(std::string_view piece) {
    piece = piece.substr(0, piece.find('\0'));
    const std::size_t start = piece.find_first_not_of(',');
    ConversionLine line;
    if (start == std::string_view::npos) return line; // nothing but commas: an empty name
    const std::size_t comma = piece.find(',', start);
    std::string_view name = piece.substr(start, comma == std::string_view::npos ? piece.npos : comma - start);
    // Only the stored name is cut; the rest still starts after the comma that ends the full name.
    line.name.assign(name.substr(0, kConversionNameMax));
    if (comma != std::string_view::npos) {
        line.hasComma = true;
        line.rest.assign(piece.substr(comma + 1));
    }
    return line;
}

long double ConversionFactor(std::string_view rest) { return ParseDecimal(rest); }
