// How windows stand to one another: parents and children, owners, siblings in creation order,
// the top-level window a window is in, and a top-level window found by its class and title.
#include "platform/user/private/windows.h"

#include <algorithm>

namespace plat {

HWND TopLevelOf(HWND hwnd)
{
    WindowRec* w = Find(hwnd);
    while (w && !IsTopLevel(*w) && Find(w->parent))
        w = Find(w->parent);
    return w ? w->hwnd : nullptr;
}

bool Within(HWND top, HWND h) { return h && (h == top || IsChild(top, h)); }

} // namespace plat

using namespace plat;

// ---- Relations ----------------------------------------------------------------------------------

HWND GetWindow(HWND hwnd, UINT relation)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return nullptr;
    if (relation == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_OWNER)
        return w->owner;
    const std::vector<HWND>* siblings = nullptr;
    std::vector<HWND> tops;
    if (WindowRec* p = FindOrNull(w->parent)) {
        siblings = &p->children;
    } else {
        for (HWND h : Table().order)
            if (IsTopLevel(*Find(h)))
                tops.push_back(h);
        siblings = &tops;
    }
    auto it = std::find(siblings->begin(), siblings->end(), hwnd);
    switch (relation) {
    case GW_HWNDFIRST: return siblings->front();
    case GW_HWNDLAST: return siblings->back();
    case GW_HWNDNEXT: return (it == siblings->end() || it + 1 == siblings->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == siblings->end() || it == siblings->begin()) ? nullptr : *(it - 1);
    default: return nullptr;
    }
}

HWND GetParent(HWND hwnd)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return nullptr;
    return w->parent ? w->parent : w->owner;
}

BOOL IsChild(HWND parent, HWND hwnd)
{
    for (WindowRec* w = Find(hwnd); w && w->parent; w = Find(w->parent))
        if (w->parent == parent)
            return TRUE;
    return FALSE;
}

HWND GetDesktopWindow() { return nullptr; }

HWND FindWindow(LPCSTR className, LPCSTR windowName)
{
    for (HWND h : Table().order) {
        WindowRec* w = Find(h);
        if (!IsTopLevel(*w))
            continue;
        if (className && Lower(className) != Lower(w->cls->name.c_str()))
            continue;
        if (windowName && w->text != windowName)
            continue;
        return h;
    }
    return nullptr;
}
