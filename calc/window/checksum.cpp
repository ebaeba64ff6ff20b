#include "calc/window/checksum.h"

#include <cstdio>

namespace {

// One step of the sum; the arithmetic is that of the 16-bit original, written so that no
// step overflows a C++ integer.
struct ChecksumState {
    std::uint32_t sum = 0; // two's complement of the signed 32-bit total
    std::uint16_t position = 1;
    bool ended = false;

    void Add(unsigned char byte)
    {
        if (ended || byte == 0xFF) {
            ended = true;
            return;
        }
        const std::int16_t c = static_cast<std::int8_t>(byte);
        const std::int32_t product = std::int32_t(c) * std::int16_t(position);
        const std::int16_t low = static_cast<std::int16_t>(static_cast<std::uint16_t>(product));
        sum += static_cast<std::uint32_t>(std::int32_t(low));
        ++position;
    }
    std::int32_t Total() const { return static_cast<std::int32_t>(sum); }
};

} // namespace

std::int32_t ChecksumBytes(const unsigned char* data, std::size_t size)
{
    ChecksumState state;
    for (std::size_t i = 0; i < size && !state.ended; ++i)
        state.Add(data[i]);
    return state.Total();
}

std::int32_t ChecksumHostFile(const char* hostPath)
{
    std::FILE* file = hostPath ? std::fopen(hostPath, "rb") : nullptr;
    if (!file)
        return 0;
    ChecksumState state;
    unsigned char buffer[4096];
    std::size_t got;
    while (!state.ended && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        for (std::size_t i = 0; i < got && !state.ended; ++i)
            state.Add(buffer[i]);
    }
    std::fclose(file);
    return state.Total();
}
