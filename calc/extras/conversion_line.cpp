#include "calc/extras/conversion_line.h"

#include <cstdlib>
#include <locale.h>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// White space as the C library's number reading skips it.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Length of the longest decimal number at the start of text, 0 when none is there.
std::size_t DecimalNumberLength(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

// The "C" locale, so that a point is the decimal point whatever the user's locale says.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

} // namespace

ConversionLine ParseConversionLine(std::string_view piece) {
    piece = piece.substr(0, piece.find('\0'));
    const std::size_t start = piece.find_first_not_of(',');
    ConversionLine line;
    if (start == std::string_view::npos) return line; // nothing but commas: an empty name
    const std::size_t comma = piece.find(',', start);
    std::string_view name = piece.substr(start, comma == std::string_view::npos ? piece.npos : comma - start);
    line.name.assign(name.substr(0, kConversionNameMax));
    if (comma != std::string_view::npos) {
        line.hasComma = true;
        line.rest.assign(piece.substr(comma + 1));
    }
    return line;
}

long double ConversionFactor(std::string_view rest) {
    std::size_t skip = 0;
    while (skip < rest.size() && IsSpace(rest[skip])) ++skip;
    rest.remove_prefix(skip);
    const std::size_t length = DecimalNumberLength(rest);
    if (length == 0) return 0.0L;
    // The number is at most a line long; the copy gives the C library its terminator.
    const std::string number(rest.substr(0, length));
    return strtold_l(number.c_str(), nullptr, CLocale());
}
