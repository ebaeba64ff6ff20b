// The window table: every live window's record by handle, the creation order, the registered
// classes, the active window and the focus. Handles are given out and taken back here; a window
// handle is an index into the table (see winuser.h).
#include "platform/user/private/windows.h"

#include <algorithm>

namespace plat {

// ---- The state of this file: the window table -----------------------------------------------

WindowTable& Table()
{
    static WindowTable t;
    return t;
}

HWND AllocateHandle()
{
    WindowTable& t = Table();
    // Handles are reused only after the counter has gone round, as Windows 3.x did. The table
    // grows with the handles given out, so a program of a few windows keeps a small one.
    for (int tries = 0; tries < 0xFFF0; ++tries) {
        WORD v = t.nextHandle;
        t.nextHandle = WORD(t.nextHandle + 1);
        if (t.nextHandle < 0x10)
            t.nextHandle = 0x10;
        if (v == HandleValue(HWND_BROADCAST))
            continue;
        if (v >= t.records.size())
            t.records.resize(std::size_t(v) + 1);
        if (!t.records[v])
            return HandleFromValue(v);
    }
    return nullptr;
}

void RemoveFromTable(HWND h)
{
    WindowTable& t = Table();
    t.order.erase(std::remove(t.order.begin(), t.order.end(), h), t.order.end());
    if (WindowRec* w = t.records[HandleValue(h)].get())
        EndPainting(w->image);
    t.records[HandleValue(h)].reset();
    if (t.focus == h)
        t.focus = nullptr;
    if (t.active == h)
        t.active = nullptr;
}

// ---- Finding windows --------------------------------------------------------------------------

WindowRec* Find(HWND hwnd)
{
    std::uintptr_t v = HandleValue(hwnd);
    WindowTable& t = Table();
    if (v == 0 || v >= t.records.size())
        return nullptr;
    WindowRec* w = t.records[v].get();
    return w;
}

WindowRec* FindOrNull(HWND hwnd) { return hwnd ? Find(hwnd) : nullptr; }

std::vector<HWND> AllWindows() { return Table().order; }
const std::vector<HWND>& WindowOrder() { return Table().order; }

bool IsTopLevel(const WindowRec& w) { return !(w.style & WS_CHILD) || !w.parent; }

Kind KindOf(HWND hwnd)
{
    WindowRec* w = Find(hwnd);
    return w && w->cls ? w->cls->kind : Kind::Custom;
}

} // namespace plat
