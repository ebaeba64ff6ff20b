#include "calc/macros/macro_file.h"

#include "calc/macros/macro_shell.h"
#include "calc/macros/macro_store.h"

#include <cstring>

std::string SerializeMacroFile()
{
    std::string bytes(MACRO_FILE_HEADER, MACRO_FILE_HEADER_SIZE);
    for (const auto& slot : Macros().slots) {
        if (!slot)
            continue;
        const Macro& macro = *slot;
        char field[MACRO_NAME_SIZE] = {};
        std::memcpy(field, macro.name, strnlen(macro.name, MACRO_NAME_SIZE - 1));
        bytes.append(field, MACRO_NAME_SIZE);
        auto count = std::uint16_t(macro.length);
        bytes.push_back(char(count & 0xFF));
        bytes.push_back(char(count >> 8));
        if (macro.length > 0)
            bytes.append(reinterpret_cast<const char*>(macro.steps.get()), std::size_t(macro.length));
    }
    return bytes;
}

int ParseMacroFile(const std::uint8_t* bytes, std::size_t size)
{
    if (size < std::size_t(MACRO_FILE_HEADER_SIZE) || std::memcmp(bytes, MACRO_FILE_HEADER, MACRO_FILE_HEADER_SIZE) != 0)
        return 0;
    std::size_t pos = MACRO_FILE_HEADER_SIZE;
    int slot = 0;
    while (slot < MACRO_SLOTS) {
        if (size - pos < std::size_t(MACRO_NAME_SIZE))
            break;
        char field[MACRO_NAME_SIZE + 1] = {};
        std::memcpy(field, bytes + pos, MACRO_NAME_SIZE); // a name without its NUL is cut below
        pos += MACRO_NAME_SIZE;
        if (size - pos < 2)
            break;
        int n = bytes[pos] | (bytes[pos + 1] << 8);
        pos += 2;
        std::unique_ptr<Macro> macro = CreateMacro();
        if (!macro || size - pos < std::size_t(n))
            break;
        const std::uint8_t* steps = bytes + pos;
        pos += std::size_t(n);
        SetMacroName(*macro, field);
        // A record whose steps cannot be kept is passed over; the next one is still read.
        if (!LoadMacroSteps(*macro, steps, n))
            continue;
        Macros().slots[slot++] = std::move(macro);
    }
    return slot;
}

static const char MACRO_FILE_NAME[] = "\\VELDRAM.MAC";

void SaveMacroFile()
{
    if (Shell().saveFile)
        Shell().saveFile(MACRO_FILE_NAME, SerializeMacroFile());
}

void LoadMacroFile()
{
    std::string bytes;
    if (!Shell().loadFile || !Shell().loadFile(MACRO_FILE_NAME, bytes))
        return;
    ParseMacroFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}
