// Loads any bytes as a macro file, then writes the table back and loads that again: the
// second image must be what the first load produced.
#include "calc/macros/macro_file.h"
#include "calc/macros/macro_store.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ClearMacros();
    int loaded = ParseMacroFile(data, size);
    if (loaded < 0 || loaded > MACRO_SLOTS)
        std::abort();
    std::string image = SerializeMacroFile();
    ClearMacros();
    if (ParseMacroFile(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()) != loaded)
        std::abort();
    if (SerializeMacroFile() != image)
        std::abort();
    return 0;
}
