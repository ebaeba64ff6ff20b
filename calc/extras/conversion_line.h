// One line of the conversions file, taken apart: the name, the rest and the factor.
//
// Pure functions over the bytes of one piece of a line as the text-mode reader hands it over
// (carriage returns already dropped, the line feed kept when the piece ends with it). They
// own no state and read no file, so the fuzzer and the tests drive them directly.
#pragma once

#include <string>
#include <string_view>

// The longest name the calculator keeps: the configuration file has 48 bytes for it.
inline constexpr std::size_t kConversionNameMax = 47;

struct ConversionLine {
    // Text before the first comma that follows the leading commas, cut to kConversionNameMax
    // characters. A line without such a comma is all name, its line feed included.
    std::string name;
    // Everything after the comma that ends the name (further commas, blanks and the line
    // feed included); empty when the line has no such comma.
    std::string rest;
    bool hasComma = false;
};

// Splits one piece. The piece is taken as the C string it is in a line buffer: a NUL byte
// ends it.
ConversionLine ParseConversionLine(std::string_view piece);

// The factor at the start of a rest: white space skipped, then the longest leading decimal
// number (optional sign, digits with an optional point, optional exponent) as an 80-bit
// real; 0 when no number is there. A number beyond the range of the format gives an
// infinity of its sign, one below it zero, as the C library's reading of reals does.
long double ConversionFactor(std::string_view rest);
