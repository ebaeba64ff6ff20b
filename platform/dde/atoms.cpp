// The global atom table: names of at most 255 characters, compared without regard to case and
// counted, each known by its atom from kFirstAtom on; see dde.h.
#include "platform/dde/dde.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Keeps reference-counted names in a table where an atom is a slot's index plus a fixed base.
// Adding a known name raises its count, and deleting lowers it; at zero the slot is emptied but
// stays, so the other atoms keep their values. A later add may reuse it, giving the same atom to
// another name.
struct AtomEntry {
    std::string name;
    int count = 0;
};

constexpr ATOM kFirstAtom = 0xC000;

struct AtomTable {
    std::vector<AtomEntry> entries; // index + kFirstAtom is the atom
};
AtomTable& Atoms()
{
    static AtomTable table;
    return table;
}

bool SameName(const std::string& a, const char* b)
{
    return lstrcmpi(a.c_str(), b) == 0;
}

} // namespace

ATOM GlobalAddAtom(LPCSTR name)
{
    if (!name || !*name || std::strlen(name) > 255)
        return 0;
    AtomTable& table = Atoms();
    // The table's size stands for "no free slot found yet".
    std::size_t freeSlot = table.entries.size();
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
        AtomEntry& e = table.entries[i];
        if (e.count > 0 && SameName(e.name, name)) {
            ++e.count;
            return ATOM(kFirstAtom + i);
        }
        // The search goes on past a free slot, since the name may come later: with slot 0 free and
        // "Progman" in slot 1, adding "PROGMAN" must return 0xC001.
        if (e.count == 0 && freeSlot == table.entries.size())
            freeSlot = i;
    }
    if (freeSlot == table.entries.size()) {
        // Slot 0x3FFF gives atom 0xFFFF, the last that fits 16 bits; one more would wrap to 0, the
        // failure value.
        if (table.entries.size() >= 0x4000)
            return 0;
        table.entries.emplace_back();
    }
    table.entries[freeSlot] = {name, 1};
    return ATOM(kFirstAtom + freeSlot);
}

ATOM GlobalDeleteAtom(ATOM atom)
{
    AtomTable& table = Atoms();
    // The lower bound is tested first, so the subtraction cannot go negative and pass as an index.
    if (atom < kFirstAtom || std::size_t(atom - kFirstAtom) >= table.entries.size())
        return atom;
    AtomEntry& e = table.entries[atom - kFirstAtom];
    // Returning the atom itself means failure; 0 means the reference was given up.
    if (e.count == 0)
        return atom;
    if (--e.count == 0)
        e.name.clear();
    return 0;
}

// Leaves the count alone, so the caller gains no reference to delete.
ATOM GlobalFindAtom(LPCSTR name)
{
    if (!name)
        return 0;
    AtomTable& table = Atoms();
    for (std::size_t i = 0; i < table.entries.size(); ++i)
        if (table.entries[i].count > 0 && SameName(table.entries[i].name, name))
            return ATOM(kFirstAtom + i);
    return 0;
}

UINT GlobalGetAtomName(ATOM atom, char* buffer, int size)
{
    AtomTable& table = Atoms();
    if (!buffer || size <= 0)
        return 0;
    // Emptied before the atom is checked, so an unknown atom leaves an empty string.
    buffer[0] = '\0';
    if (atom < kFirstAtom || std::size_t(atom - kFirstAtom) >= table.entries.size())
        return 0;
    const AtomEntry& e = table.entries[atom - kFirstAtom];
    if (e.count == 0)
        return 0;
    // A short buffer gets a cut name: size 4 turns "Progman" into "Pro" and returns 3.
    const std::size_t n = std::min(e.name.size(), std::size_t(size - 1));
    std::memcpy(buffer, e.name.data(), n);
    buffer[n] = '\0';
    return UINT(n);
}
