// Painting: the backing image of a window's client area and the device contexts over it, the
// invalid area, and the WM_PAINT and WM_ERASEBKGND that follow from it.
#include "platform/user/qt/window_records.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace plat {

// ---- The backing image and its device contexts -----------------------------------------------

HDC MakeWindowDC(WindowRec* w, const RECT* clipRect)
{
    const HFONT font = w ? w->font : nullptr;
    if (w && !w->native) {
        SyncImage(*w);
        QRect clip(QPoint(0, 0), ImageSize(w->image));
        // A RECT leaves out its right and bottom edges, but a QRect built from two points includes
        // both, hence the minus one: left 10 and right 20 cover columns 10 to 19. An all-zero
        // rectangle gives an empty clip.
        if (clipRect)
            clip &= QRect(QPoint(clipRect->left, clipRect->top), QPoint(clipRect->right - 1, clipRect->bottom - 1));
        return MakeImageDC(&w->image, clip, &w->solidAreas, w->widget, font);
    }
    // Native controls and the screen: a scratch surface that only measures truly.
    return MakeScratchDC(w ? QSize(std::max(1, ClientWidth(*w)), std::max(1, ClientHeight(*w))) : QSize(1, 1), font);
}

void SyncImage(WindowRec& w)
{
    if (w.native)
        return;
    QSize size(std::max(1, ClientWidth(w)), std::max(1, ClientHeight(w)));
    const qreal scale = qApp->devicePixelRatio();
    if (ImageSize(w.image) == size && w.image.devicePixelRatio() == scale)
        return;
    // Painting on the old image has to end before it is read and replaced below.
    EndPainting(w.image);
    w.solidAreas = {}; // the new image is the old one over the background
    // The size is in device pixels: a 200 by 100 client area at scale 1.5 gets a 300 by 150 image.
    QImage img((QSizeF(size) * scale).toSize(), QImage::Format_RGB32);
    img.setDevicePixelRatio(scale);
    HBRUSH background = ResolveBrush(w.cls ? w.cls->wc.hbrBackground : nullptr);
    // Filling first gives any area the window has grown by the class background, or white without
    // a brush; the old image is then drawn over it from the top left.
    img.fill(background ? ToQColor(background->color) : QColor(Qt::white));
    if (!w.image.isNull()) {
        QPainter p(&img);
        p.drawImage(0, 0, w.image);
    }
    w.image = img;
}

void EraseBackground(WindowRec& w, HDC dc)
{
    HBRUSH b = ResolveBrush(w.cls ? w.cls->wc.hbrBackground : nullptr);
    if (!b)
        return;
    RECT r{0, 0, ClientWidth(w), ClientHeight(w)};
    FillRect(dc, &r, b);
}

} // namespace plat

using namespace plat;

// ---- Painting ---------------------------------------------------------------------------------

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return FALSE;
    if (w->native) {
        // Qt repaints a native control itself, so it never enters the paintPending count.
        w->widget->update();
        return TRUE;
    }
    RECT r = rect ? *rect : RECT{0, 0, ClientWidth(*w), ClientHeight(*w)};
    if (!w->invalid) {
        w->invalid = true;
        w->invalidRect = r;
        // Counted only when the window turns invalid, so paintPending counts windows, not calls;
        // ValidateRect takes the one back.
        ++Queue().paintPending;
        QueueChanged();
    } else {
        // Keeps one bounding box: {0,0,10,10} and {50,50,60,60} become {0,0,60,60}, gap included.
        w->invalidRect.left = std::min(w->invalidRect.left, r.left);
        w->invalidRect.top = std::min(w->invalidRect.top, r.top);
        w->invalidRect.right = std::max(w->invalidRect.right, r.right);
        w->invalidRect.bottom = std::max(w->invalidRect.bottom, r.bottom);
    }
    // Once asked for, the erase stays due until validation, even if later calls pass FALSE.
    w->erase = w->erase || erase;
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT*)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return FALSE;
    // The rectangle argument is ignored: the whole window becomes valid.
    if (w->invalid) {
        w->invalid = false;
        w->erase = false;
        --Queue().paintPending;
    }
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return FALSE;
    if (w->invalid)
        SendMessage(hwnd, WM_PAINT, 0, 0);
    // Walks a copy, because a child's paint handler may change the list.
    for (HWND c : std::vector<HWND>(w->children))
        if (WindowRec* cw = Find(c); cw && cw->invalid)
            UpdateWindow(c);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps)
{
    WindowRec* w = Find(hwnd);
    if (!w || !ps)
        return nullptr;
    // Area and erase flag are read before ValidateRect, which clears the flag. Validating before
    // WM_ERASEBKGND lets an invalidation made during the erase count as new.
    RECT r = w->invalid ? w->invalidRect : RECT{0, 0, 0, 0};
    bool erase = w->erase;
    ValidateRect(hwnd, nullptr);
    HDC dc = MakeWindowDC(w, &r);
    ps->hdc = dc;
    ps->rcPaint = r;
    ps->fErase = FALSE;
    // A nonzero answer means the background was erased; zero sets fErase, leaving that to the
    // program.
    if (erase)
        ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, WPARAM(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps)
{
    if (!ps || !ps->hdc)
        return FALSE;
    FreeImageDC(ps->hdc);
    return TRUE;
}

HDC GetDC(HWND hwnd)
{
    EnsureApplication();
    WindowRec* w = FindOrNull(hwnd);
    // A null handle goes on to get a scratch DC; an unknown one fails.
    if (hwnd && !w)
        return nullptr;
    return MakeWindowDC(w, nullptr);
}

int ReleaseDC(HWND, HDC dc)
{
    if (!dc)
        return 0;
    FreeImageDC(dc);
    return 1;
}
