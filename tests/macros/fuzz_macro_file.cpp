// Loads any bytes as a macro file, then writes the table back and loads that again: the
// second image must be what the first load produced. The same bytes are then the file a save
// finds: it is kept aside exactly when the reader does not take it whole, and what the save
// writes reads whole and names each macro once.
#include "calc/macros/macro_file.h"
#include "calc/macros/macro_shell.h"
#include "calc/macros/macro_store.h"

#include <cstdlib>
#include <cstring>
#include <set>

namespace {

std::string disk;
std::string saved;
int renames = 0;

void UseFakeFiles()
{
    MacroShell& shell = Shell();
    shell.loadFile = [](const char*, std::string& bytes) {
        bytes = disk;
        return 1;
    };
    shell.saveFile = [](const char*, const std::string& bytes) {
        saved = bytes;
        return 1;
    };
    shell.renameFile = [](const char*, const char*) {
        ++renames;
        return 1;
    };
}

} // namespace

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
    // A file read whole loses nothing: its image has its size (name fields are zero-filled).
    const bool whole = MacroFileReadsWhole(data, size);
    if (whole && size > 0 && image.size() != size)
        std::abort();

    UseFakeFiles();
    disk.assign(reinterpret_cast<const char*>(data), size);
    renames = 0;
    ClearMacros();
    LoadMacroFile();
    SaveMacroFile();
    if (renames != (whole ? 0 : 1))
        std::abort();
    if (!MacroFileReadsWhole(reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size()))
        std::abort();
    std::set<std::string> names;
    for (const auto& macro : Macros().slots)
        if (macro && !names.insert(macro->name).second)
            std::abort();
    return 0;
}
