// The packed DDE parameters: two values kept under one message parameter until the receiver
// frees it; see dde.h.
#include "platform/dde/dde.h"

#include <cstdint>
#include <map>

namespace {

struct PackedPair {
    std::uintptr_t low = 0;
    std::uintptr_t high = 0;
};
struct PackTable {
    std::map<LPARAM, PackedPair> pairs;
    LPARAM next = 1;
};
PackTable& Packs()
{
    static PackTable table;
    return table;
}

} // namespace

LPARAM PackDDElParam(UINT, std::uintptr_t low, std::uintptr_t high)
{
    PackTable& table = Packs();
    const LPARAM key = table.next++;
    table.pairs[key] = {low, high};
    return key;
}

BOOL UnpackDDElParam(UINT, LPARAM lParam, std::uintptr_t* low, std::uintptr_t* high)
{
    PackTable& table = Packs();
    auto it = table.pairs.find(lParam);
    if (it == table.pairs.end())
        return FALSE;
    if (low)
        *low = it->second.low;
    if (high)
        *high = it->second.high;
    return TRUE;
}

BOOL FreeDDElParam(UINT, LPARAM lParam)
{
    return Packs().pairs.erase(lParam) ? TRUE : FALSE;
}
