#include "calc/macros/macro_file.h"

#include "calc/macros/macro_shell.h"
#include "calc/macros/macro_store.h"

#include <cstring>
#include <set>
#include <vector>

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

namespace {

// ==== What this calculator last saw of the macro file ========================================
// Another calculator on the same installation saves the same file. The records the file held
// when this one last read or wrote it tell which records on disk are the other's new macros:
// a save takes those into the table instead of writing over them.

const char MACRO_FILE_NAME[] = "\\VELDRAM.MAC";

std::multiset<std::string> g_seenOnDisk;
// The person is told once that the macros cannot be saved, not at every save that follows,
// and again only after a save has worked.
bool g_failureTold = false;

// A macro's name and steps: two records with the same identity are the same macro.
std::string Identity(const Macro& macro)
{
    std::string identity(macro.name, strnlen(macro.name, MACRO_NAME_SIZE - 1));
    identity.push_back('\0');
    if (macro.length > 0)
        identity.append(reinterpret_cast<const char*>(macro.steps.get()), std::size_t(macro.length));
    return identity;
}

// The macros of a file's bytes, read as loading at start-up reads them.
std::vector<std::unique_ptr<Macro>> MacrosOf(const std::string& bytes)
{
    std::unique_ptr<Macro> table[MACRO_SLOTS];
    std::swap(table, Macros().slots);
    ParseMacroFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::swap(table, Macros().slots);
    std::vector<std::unique_ptr<Macro>> macros;
    for (auto& macro : table)
        if (macro)
            macros.push_back(std::move(macro));
    return macros;
}

// After a load or a save the file holds what the table holds.
void RememberTable()
{
    g_seenOnDisk.clear();
    for (const auto& macro : Macros().slots)
        if (macro)
            g_seenOnDisk.insert(Identity(*macro));
}

// Takes the file's records that are new since this calculator last saw it into free slots.
void MergeMacroFile(const std::string& bytes)
{
    std::multiset<std::string> seen;
    std::swap(seen, g_seenOnDisk);
    std::vector<std::unique_ptr<Macro>> onDisk = MacrosOf(bytes);
    for (const auto& macro : onDisk)
        g_seenOnDisk.insert(Identity(*macro));
    for (auto& macro : onDisk) {
        auto known = seen.find(Identity(*macro));
        if (known != seen.end()) {
            seen.erase(known);
            continue;
        }
        int slot = LowestEmptySlot();
        if (slot < 0)
            return;
        Macros().slots[slot] = std::move(macro);
    }
}

} // namespace

void SaveMacroFile()
{
    if (!Shell().saveFile)
        return;
    int saved = 0;
    {
        DataFilesLock lock(MACRO_FILE_NAME);
        std::string bytes;
        if (Shell().loadFile && Shell().loadFile(MACRO_FILE_NAME, bytes))
            MergeMacroFile(bytes);
        saved = Shell().saveFile(MACRO_FILE_NAME, SerializeMacroFile());
        if (saved)
            RememberTable();
    }
    // Told with the lock released: the other calculators' saves need not wait for the person.
    if (saved) {
        g_failureTold = false;
    } else if (!g_failureTold) {
        g_failureTold = true;
        if (Shell().showSaveFailed)
            Shell().showSaveFailed(MACRO_FILE_NAME);
    }
}

void LoadMacroFile()
{
    g_seenOnDisk.clear();
    g_failureTold = false;
    std::string bytes;
    {
        DataFilesLock lock(MACRO_FILE_NAME);
        if (Shell().removeInterruptedSaves)
            Shell().removeInterruptedSaves(MACRO_FILE_NAME);
        if (!Shell().loadFile || !Shell().loadFile(MACRO_FILE_NAME, bytes))
            return;
    }
    ParseMacroFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    RememberTable();
}
