// Any 80-bit value in any mode and number of decimals gives a short clipboard text without
// blanks, and checksums of any bytes agree with their file form's rule of stopping at 0xFF.
#include "calc/window/checksum.h"
#include "calc/window/window_text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size >= 12) {
        long double x = 0;
        std::memcpy(&x, data, 10);
        const std::uint8_t mode = std::uint8_t(1u << (data[10] % 6));
        const int decimals = data[11] % 10;
        const std::string text = FormatCopyText(x, mode, decimals);
        if (text.find(' ') != std::string::npos || text.size() > 64)
            std::abort();
    }
    const std::int32_t whole = ChecksumBytes(data, size);
    const void* ff = std::memchr(data, 0xFF, size);
    const std::size_t summed = ff ? std::size_t(static_cast<const std::uint8_t*>(ff) - data) : size;
    if (ChecksumBytes(data, summed) != whole)
        std::abort();
    return 0;
}
