// What a window carries: its longs and words (the styles, the id, the user data and the
// class's extra bytes), its procedure and the name of its class.
#include "platform/user/qt/window_records.h"

#include <algorithm>
#include <cstring>

using namespace plat;

// ---- Window longs -------------------------------------------------------------------------------

LONG GetWindowLong(HWND hwnd, int index)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWL_STYLE: return LONG(w->style);
    case GWL_EXSTYLE: return LONG(w->exStyle);
    case GWL_ID: return w->id;
    case GWL_USERDATA: return w->userData;
    case GWL_HWNDPARENT: return LONG(HandleValue(w->parent ? w->parent : w->owner));
    default: break;
    }
    if (index < 0 || size_t(index) + 4 > w->extra.size())
        return 0;
    LONG v;
    std::memcpy(&v, w->extra.data() + index, 4);
    return v;
}

LONG SetWindowLong(HWND hwnd, int index, LONG value)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return 0;
    LONG old = GetWindowLong(hwnd, index);
    switch (index) {
    case GWL_STYLE:
        w->style = DWORD(value);
        return old;
    case GWL_EXSTYLE: w->exStyle = DWORD(value); return old;
    case GWL_ID: w->id = value; return old;
    case GWL_USERDATA: w->userData = value; return old;
    default: break;
    }
    if (index < 0 || size_t(index) + 4 > w->extra.size())
        return 0;
    std::memcpy(w->extra.data() + index, &value, 4);
    return old;
}

WORD GetWindowWord(HWND hwnd, int index)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return 0;
    if (index == GWW_ID)
        return WORD(w->id);
    if (index < 0 || size_t(index) + 2 > w->extra.size())
        return 0;
    WORD v;
    std::memcpy(&v, w->extra.data() + index, 2);
    return v;
}

WORD SetWindowWord(HWND hwnd, int index, WORD value)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return 0;
    WORD old = GetWindowWord(hwnd, index);
    if (index == GWW_ID) {
        w->id = value;
        return old;
    }
    if (index < 0 || size_t(index) + 2 > w->extra.size())
        return 0;
    std::memcpy(w->extra.data() + index, &value, 2);
    return old;
}

WNDPROC GetWindowProc(HWND hwnd)
{
    WindowRec* w = Find(hwnd);
    return w ? w->proc : nullptr;
}

WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc)
{
    WindowRec* w = Find(hwnd);
    if (!w || !proc)
        return nullptr;
    WNDPROC old = w->proc;
    w->proc = proc;
    return old;
}

int GetClassName(HWND hwnd, char* buffer, int max)
{
    WindowRec* w = Find(hwnd);
    if (!w || !buffer || max <= 0)
        return 0;
    int n = std::min<int>(max - 1, int(w->cls->name.size()));
    std::memcpy(buffer, w->cls->name.data(), size_t(n));
    buffer[n] = '\0';
    return n;
}
