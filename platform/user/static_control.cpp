// The text a static control shows and the painting of the chiselled shades, the custom
// controls' sunken frames and groove lines. A static's widget and its icon are made and kept
// in control_widgets.cpp.
#include "platform/user/private/controls.h"

namespace plat {

// Static texts: the & marks the access letter, && is an ampersand.
QString StaticText(const WindowRec& w)
{
    if (w.style & SS_NOPREFIX)
        return DisplayText(w, w.text);
    std::string t;
    for (size_t i = 0; i < w.text.size(); ++i) {
        if (w.text[i] == '&' && i + 1 < w.text.size())
            ++i;
        t += w.text[i];
    }
    return DisplayText(w, t);
}

// The chiselled shades: a sunken group frame (style 1) or a groove line (2 across, 3 down).
void DrawShade(HWND hwnd, HDC dc)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return;
    int cx = ClientWidth(*w), cy = ClientHeight(*w);
    BrushObject face(BS_SOLID, GetSysColor(COLOR_BTNFACE)), dark(BS_SOLID, GetSysColor(COLOR_BTNSHADOW)),
        light(BS_SOLID, GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT all{0, 0, cx, cy};
    FillRect(dc, &all, &face);
    switch (w->style & 0x0F) {
    case BSS_HDIP: {
        RECT top{0, 0, cx, 1}, bottom{0, 1, cx, 2};
        FillRect(dc, &top, &dark);
        FillRect(dc, &bottom, &light);
        break;
    }
    case BSS_VDIP: {
        RECT left{0, 0, 1, cy}, right{1, 0, 2, cy};
        FillRect(dc, &left, &dark);
        FillRect(dc, &right, &light);
        break;
    }
    default: {
        RECT top{0, 0, cx, 1}, left{0, 0, 1, cy}, bottom{0, cy - 1, cx, cy}, right{cx - 1, 0, cx, cy};
        FillRect(dc, &top, &dark);
        FillRect(dc, &left, &dark);
        FillRect(dc, &bottom, &light);
        FillRect(dc, &right, &light);
        break;
    }
    }
}

} // namespace plat
