// Feeds arbitrary bytes to the line parser as one piece and checks what it promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "calc/extras/conversion_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view piece(reinterpret_cast<const char*>(data), size);
    const ConversionLine line = ParseConversionLine(piece);
    if (line.name.size() > kConversionNameMax) std::abort();
    if (line.name.find(',') != std::string::npos) std::abort();
    if (!line.hasComma && !line.rest.empty()) std::abort();
    if (line.name.size() + line.rest.size() > size) std::abort();
    (void)ConversionFactor(line.rest);
    (void)ConversionFactor(piece);
    return 0;
}
