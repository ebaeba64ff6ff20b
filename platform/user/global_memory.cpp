// Global memory: blocks with their flags and lock counts, given out, locked, resized and freed
// by handle. Freeing a block the clipboard holds takes it from the clipboard too. The error
// mode, a kernel setting in Windows as global memory is, is kept here as well.
#include "platform/user/private/global_blocks.h"

#include <algorithm>
#include <new>
#include <unordered_set>

namespace plat {
namespace {

// ---- The state of this file: the blocks given out ---------------------------------------------

std::unordered_set<Block*>& Blocks()
{
    static std::unordered_set<Block*> b;
    return b;
}

} // namespace

Block* AsBlock(HGLOBAL h)
{
    auto* b = reinterpret_cast<Block*>(h);
    return Blocks().count(b) ? b : nullptr;
}

} // namespace plat

using namespace plat;

// ---- Global memory -----------------------------------------------------------------------------

HGLOBAL GlobalAlloc(UINT flags, DWORD size)
{
    if (size == 0)
        return nullptr;
    auto* b = new (std::nothrow) Block;
    if (!b)
        return nullptr;
    try {
        b->data.assign(size, '\0');
    } catch (const std::bad_alloc&) {
        delete b;
        return nullptr;
    }
    b->flags = flags;
    Blocks().insert(b);
    return reinterpret_cast<HGLOBAL>(b);
}

void* GlobalLock(HGLOBAL h)
{
    Block* b = AsBlock(h);
    if (!b)
        return nullptr;
    ++b->locks;
    return b->data.data();
}

BOOL GlobalUnlock(HGLOBAL h)
{
    Block* b = AsBlock(h);
    if (!b || b->locks == 0)
        return FALSE;
    --b->locks;
    return b->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL h)
{
    Block* b = AsBlock(h);
    if (!b)
        return h;
    ClipboardState& c = Clip();
    if (c.text == h)
        c.text = nullptr;
    if (c.fetched == h)
        c.fetched = nullptr;
    Blocks().erase(b);
    delete b;
    return nullptr;
}

DWORD GlobalSize(HGLOBAL h)
{
    Block* b = AsBlock(h);
    return b ? DWORD(b->data.size()) : 0;
}

UINT GlobalFlags(HGLOBAL h)
{
    Block* b = AsBlock(h);
    return b ? (b->flags & ~0xFFu) | UINT(std::min(b->locks, 0xFF)) : 0;
}

HGLOBAL GlobalReAlloc(HGLOBAL h, DWORD size, UINT flags)
{
    Block* b = AsBlock(h);
    if (!b || size == 0)
        return nullptr;
    try {
        b->data.resize(size, '\0');
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (flags & GMEM_ZEROINIT)
        std::fill(b->data.begin(), b->data.end(), '\0');
    return h;
}

DWORD GlobalCompact(DWORD) { return 0x00F00000; }

// ---- The error mode ------------------------------------------------------------------------------

UINT SetErrorMode(UINT mode)
{
    static UINT current = 0;
    UINT old = current;
    current = mode;
    return old;
}
