#include "calc/macros/macro_file.h"

#include "calc/macros/macro_shell.h"
#include "calc/macros/macro_store.h"

#include <cstring>
#include <map>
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

int MacroFileReadsWhole(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        return 1;
    if (size < std::size_t(MACRO_FILE_HEADER_SIZE) || std::memcmp(bytes, MACRO_FILE_HEADER, MACRO_FILE_HEADER_SIZE) != 0)
        return 0;
    std::size_t pos = MACRO_FILE_HEADER_SIZE;
    for (int records = 0; pos < size; ++records) {
        if (records == MACRO_SLOTS || size - pos < std::size_t(MACRO_NAME_SIZE + 2))
            return 0;
        int n = bytes[pos + MACRO_NAME_SIZE] | (bytes[pos + MACRO_NAME_SIZE + 1] << 8);
        pos += MACRO_NAME_SIZE + 2;
        if (n > MACRO_MAX_CAPACITY || size - pos < std::size_t(n))
            return 0;
        pos += std::size_t(n);
    }
    return 1;
}

namespace {

// ==== What this calculator last saw of the macro file ========================================
// Another calculator on the same installation saves the same file. What the file held when
// this one last read or wrote it tells, name by name, who changed a macro since: a macro that
// differs from it here (recorded, deleted, new) was changed here and is saved as it is here;
// one that does not follows the file, so the other's new, re-recorded and deleted macros
// reach this table instead of being written over or brought back. Where both changed one
// name, a recording beats a deletion: a deletion removes the steps the deleting calculator
// saw, never steps recorded since that it has not seen.

const char MACRO_FILE_NAME[] = "\\VELDRAM.MAC";

// The person is told once that the macros cannot be saved, not at every save that follows,
// and again only after a save has worked.
bool g_failureTold = false;

std::string StepBytes(const Macro& macro)
{
    if (macro.length <= 0)
        return {};
    return std::string(reinterpret_cast<const char*>(macro.steps.get()), std::size_t(macro.length));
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

// The name of a macro is its first one; a later macro of the same name (a file written
// elsewhere) can be neither played nor bound, and is not kept apart from it.
template <typename List> MacroFileSnapshot SnapshotOf(const List& macros)
{
    MacroFileSnapshot snapshot;
    for (const auto& macro : macros)
        if (macro)
            snapshot.emplace(macro->name, StepBytes(*macro));
    return snapshot;
}

bool ChangedHere(const Macro& macro)
{
    if (macro.recordedHere)
        return true;
    auto seen = SeenMacroFile().find(macro.name);
    return seen == SeenMacroFile().end() || seen->second != StepBytes(macro);
}

void DropSlot(int slot)
{
    Macros().slots[slot].reset();
    if (Macros().current == slot)
        Macros().current = -1;
}

// Each name is saved once, as its first macro.
void DropLaterNamesakes()
{
    std::set<std::string> named;
    for (int slot = 0; slot < MACRO_SLOTS; ++slot)
        if (Macros().slots[slot] && !named.insert(Macros().slots[slot]->name).second)
            DropSlot(slot);
}

// Brings the table up to date with the file as it is now (`bytes`, a file the reader takes
// whole): every name ends up once, as changed here or else as the file has it. The table
// holds no name twice when this is called.
void MergeMacroFile(const std::string& bytes)
{
    std::vector<std::unique_ptr<Macro>> onDisk = MacrosOf(bytes);
    MacroFileSnapshot seen = SnapshotOf(onDisk);
    std::map<std::string, std::size_t> disk; // name -> its first macro in onDisk
    for (std::size_t i = 0; i < onDisk.size(); ++i)
        disk.emplace(onDisk[i]->name, i);

    std::set<std::string> named;
    for (int slot = 0; slot < MACRO_SLOTS; ++slot) {
        std::unique_ptr<Macro>& here = Macros().slots[slot];
        if (!here)
            continue;
        named.insert(here->name);
        if (ChangedHere(*here))
            continue;
        auto there = disk.find(here->name);
        if (there == disk.end())
            DropSlot(slot); // deleted by the other
        else if (StepBytes(*onDisk[there->second]) != StepBytes(*here))
            here = std::move(onDisk[there->second]); // recorded anew by the other
    }
    for (std::size_t i = 0; i < onDisk.size(); ++i) {
        if (!onDisk[i])
            continue; // taken into the table above
        const std::string name = onDisk[i]->name;
        if (disk[name] != i || named.count(name))
            continue;
        // Missing here and as this calculator saw it: deleted here. A macro deleted here that
        // the other has recorded anew since is not the one deleted, and comes in as new.
        auto deleted = SeenMacroFile().find(name);
        if (deleted != SeenMacroFile().end() && deleted->second == StepBytes(*onDisk[i]))
            continue;
        int slot = LowestEmptySlot();
        if (slot < 0)
            break;
        Macros().slots[slot] = std::move(onDisk[i]);
    }
    SeenMacroFile() = std::move(seen);
}

// After a load or a save the file holds what the table holds.
void RememberTable()
{
    SeenMacroFile() = SnapshotOf(Macros().slots);
    for (auto& macro : Macros().slots)
        if (macro)
            macro->recordedHere = 0;
}

} // namespace

MacroFileSnapshot& SeenMacroFile()
{
    static MacroFileSnapshot seen;
    return seen;
}

int SaveMacroFile()
{
    if (!Shell().saveFile)
        return 0;
    int saved = 0;
    std::string keptAs;
    {
        DataFilesLock lock(MACRO_FILE_NAME);
        std::string bytes;
        // An empty file is no file: a save never leaves one.
        const bool onDisk = Shell().loadFile && Shell().loadFile(MACRO_FILE_NAME, bytes) && !bytes.empty();
        const bool whole =
            !onDisk || MacroFileReadsWhole(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        // A file the reader refuses in part is never taken for the other calculator's work:
        // it is kept aside whole, and the table saved as it is.
        DropLaterNamesakes();
        if (whole && onDisk)
            MergeMacroFile(bytes);
        if (whole || SetAsideUnreadableFile(MACRO_FILE_NAME, keptAs))
            saved = Shell().saveFile(MACRO_FILE_NAME, SerializeMacroFile());
        if (saved)
            RememberTable();
    }
    // Told with the lock released: the other calculators' saves need not wait for the person.
    if (!keptAs.empty() && Shell().showFileSetAside)
        Shell().showFileSetAside(MACRO_FILE_NAME, keptAs.c_str());
    if (saved) {
        g_failureTold = false;
    } else if (!g_failureTold) {
        g_failureTold = true;
        if (Shell().showSaveFailed)
            Shell().showSaveFailed(MACRO_FILE_NAME);
    }
    return saved;
}

void LoadMacroFile()
{
    SeenMacroFile().clear();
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
