// Reads any bytes as a configuration file; what was read must write back as a current-form
// file that reads again to the same state. A file the reader takes whole is one of its forms.
#include "calc/engine/engine.h"
#include "calc/macros/macro_keys.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ResetEngine();
    ResetMacroKeys();
    int form = ReadConfigurationBytes(data, size);
    if (form < 0 || form > 2)
        std::abort();
    if (ConfigurationReadsWhole(data, size) && size > 0 && form == 0)
        std::abort();
    std::string image = SerializeConfiguration();
    if (image.size() != std::size_t(CONFIG_FILE_SIZE))
        std::abort();
    if (ReadConfigurationBytes(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()) != 2)
        std::abort();
    if (!ConfigurationReadsWhole(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()))
        std::abort();
    if (SerializeConfiguration() != image)
        std::abort();
    return 0;
}
