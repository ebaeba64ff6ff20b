// Where windows are and how big: the frame a style gives, the client size, the widgets'
// geometry, moving and sizing, and client coordinates to the screen's and back.
#include "platform/user/private/windows.h"

#include <QMenuBar>
#include <QWidget>

#include <algorithm>

namespace plat {
namespace {

int Metric(int index) { return GetSystemMetrics(index); }

} // namespace

bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION || !(style & WS_POPUP); }

RECT FrameFor(DWORD style, bool child, bool hasMenu)
{
    RECT f;
    if (child)
        return f;
    bool caption = HasCaption(style);
    int border = 0;
    if (style & WS_THICKFRAME)
        border = Metric(SM_CXFRAME);
    else if ((style & DS_MODALFRAME) || (style & WS_CAPTION) == WS_DLGFRAME)
        border = Metric(SM_CXDLGFRAME);
    else if (caption || (style & WS_BORDER))
        border = Metric(SM_CXBORDER);
    f.left = f.right = f.bottom = border;
    f.top = border + (caption ? Metric(SM_CYCAPTION) - Metric(SM_CYBORDER) : 0) + (hasMenu ? Metric(SM_CYMENU) : 0);
    return f;
}

int ClientWidth(const WindowRec& w) { return std::max(0, int(w.rect.right - w.rect.left - w.frame.left - w.frame.right)); }
int ClientHeight(const WindowRec& w) { return std::max(0, int(w.rect.bottom - w.rect.top - w.frame.top - w.frame.bottom)); }

void ApplyGeometry(WindowRec& w)
{
    int cw = ClientWidth(w), ch = ClientHeight(w);
    if (IsTopLevel(w) && w.frameWidget) {
        int menuHeight = 0;
        if (w.menuBar) {
            menuHeight = w.menuBar->sizeHint().height();
            w.menuBar->setGeometry(0, 0, cw, menuHeight);
        }
        w.widget->setGeometry(0, menuHeight, cw, ch);
        w.frameWidget->setFixedSize(cw, ch + menuHeight);
        w.frameWidget->move(w.rect.left + w.frame.left, w.rect.top + w.frame.top);
    } else if (w.widget) {
        w.widget->setGeometry(w.rect.left, w.rect.top, cw, ch);
    }
    SyncImage(w);
}

} // namespace plat

using namespace plat;

// ---- Geometry ---------------------------------------------------------------------------------

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return FALSE;
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) {
        r.right += x - r.left;
        r.bottom += y - r.top;
        r.left = x;
        r.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(0, cx);
        r.bottom = r.top + std::max(0, cy);
    }
    bool resized = (r.right - r.left) != (w->rect.right - w->rect.left) || (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
    w->rect = r;
    ApplyGeometry(*w);
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(hwnd, SW_HIDE);
    if (!(flags & SWP_NOZORDER) && w->frameWidget && !(flags & SWP_NOACTIVATE))
        w->frameWidget->raise();
    if (resized) {
        SendMessage(hwnd, WM_SIZE, 0, LPARAM(MAKELONG(WORD(ClientWidth(*w)), WORD(ClientHeight(*w)))));
        if (!(flags & SWP_NOREDRAW) && w->cls && (w->cls->wc.style & (CS_HREDRAW | CS_VREDRAW)))
            InvalidateRect(hwnd, nullptr, TRUE);
    }
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    WindowRec* w = Find(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = w->rect;
    if (!IsTopLevel(*w)) {
        POINT p{0, 0};
        ClientToScreen(w->parent, &p);
        rect->left += p.x;
        rect->right += p.x;
        rect->top += p.y;
        rect->bottom += p.y;
    }
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    WindowRec* w = Find(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = {0, 0, ClientWidth(*w), ClientHeight(*w)};
    return TRUE;
}

void ClientToScreen(HWND hwnd, POINT* pt)
{
    for (WindowRec* w = Find(hwnd); w && pt; w = FindOrNull(w->parent)) {
        pt->x += w->rect.left + w->frame.left;
        pt->y += w->rect.top + w->frame.top;
        if (IsTopLevel(*w))
            break;
    }
}

void ScreenToClient(HWND hwnd, POINT* pt)
{
    if (!pt)
        return;
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    pt->x -= origin.x;
    pt->y -= origin.y;
}
