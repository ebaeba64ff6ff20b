// The current conversion: looking a name up in the conversions file of the installation
// directory and making its factor the engine's conversionFactor.
#pragma once

#include <string>

// Finds the first line of the conversions file whose name equals name, sets the engine's
// conversionFactor to its factor and returns the rest of the line. When no line bears the
// name, or the file cannot be read, the factor becomes 0 and the rest is empty, so a name
// that is empty or no longer in the file never picks up another line's factor. The
// configuration reader calls it at start-up with the saved conversionName.
std::string LookupConversion(const char* name);
