// Feeds arbitrary bytes to the setup information reader and asks every query of every line,
// with output buffers of several sizes, then resolves the lines as copy paths.
#include "install/paths.h"
#include "install/progress.h"
#include "install/setupinfo.h"
#include "install/setupstate.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

void AskLine(const char* line, std::size_t outSize)
{
    std::string out(outSize, '\x55');
    char* buffer = outSize ? out.data() : nullptr;
    for (int n = 0; n < 6; ++n)
        GetField(line, n, buffer, outSize);
    GetField(line, 0x7fffffff, buffer, outSize);

    char key[128];
    if (GetField(line, 0, key, sizeof key))
        GetKeyValue(line, key, buffer, outSize);
    LookupDottedName(line, buffer, outSize);

    char path[kPathSize];
    ResolveSetupPath(line, path, sizeof path);
    char field[128];
    GetField(line, 1, field, sizeof field);
    ResolveSetupPath(field, path, sizeof path);
    char stripped[kPathSize];
    std::snprintf(stripped, sizeof stripped, "%s", line);
    StripFileName(stripped);
    AppendPathPart(stripped, sizeof stripped, FileNamePart(line));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte picks the output buffer size, so that cuts at every length are tried.
    const std::size_t outSize = size > 0 ? data[0] % 140 : 16;
    SetupInfo* info = SetupInfoFromBytes(reinterpret_cast<const char*>(data), size);
    std::snprintf(DestDir, sizeof DestDir, "C:\\%.*s", int(size > 40 ? 40 : size),
                  reinterpret_cast<const char*>(data));
    std::snprintf(SourceDir, sizeof SourceDir, "A:\\DISK");

    std::size_t length = 0;
    const char* image = SetupInfoBytes(info, &length);
    // Every header names a section; ask for it and walk its lines.
    for (std::size_t i = 0; i < length; ++i) {
        if (image[i] != '[' || (i > 0 && image[i - 1] != '\0'))
            continue;
        std::string name(image + i + 1);
        const std::size_t close = name.find(']');
        if (close != std::string::npos)
            name.resize(close);
        const char* first = FindSection(info, name.c_str());
        CountLines(first);
        for (const char* line = first; line; line = NextLine(line))
            AskLine(line, outSize);
        char value[128];
        GetSectionKey(nullptr, name.c_str(), "1", value, sizeof value);
        GetSectionKey(info, name.c_str(), "", value, sizeof value);
    }
    AskLine(reinterpret_cast<const char*>(image), outSize);

    // The bar's numbers from the first twelve bytes.
    if (size >= 12) {
        std::uint32_t values[3];
        std::memcpy(values, data, sizeof values);
        ProgressBarValues bar{values[0], values[1]};
        ApplyBarMessage(bar, PRO_DELTAPOS, values[2]);
        LayoutProgressBar(bar, int(values[2] % 100000) - 50000);
    }
    FreeSetupInfo(info);
    return 0;
}
