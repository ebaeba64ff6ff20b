// The device context over an image (a window's backing image, or a scratch surface that only
// measures): drawing without antialiasing, so colours stay exact as on a 16-colour screen, and
// the fills it can skip because the area is already of that colour.
#include "platform/gdi/qt/drawing.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <map>
#include <memory>

namespace plat {

// ---- The device context --------------------------------------------------------------------

class QtDC final : public DeviceContext {
public:
    QtDC(QImage* target, QRect clipRect, QWidget* shown) : image(target), shownOn(shown), clip(clipRect) {}

    void DrawRectangle(int l, int t, int r, int b) override
    {
        if (r < l)
            std::swap(l, r);
        if (b < t)
            std::swap(t, b);
        bool hasPen = pen && pen->style != PS_NULL;
        bool hasBrush = brush && brush->style != BS_NULL;
        if (!hasPen) {
            // Without a pen the filled area is one pixel smaller to the right and below.
            if (hasBrush)
                Fill(l, t, r - 2, b - 2, brush->color);
            return;
        }
        // Outline and inside in one colour: the rectangle is one fill.
        if (hasBrush && brush->color == pen->color) {
            Fill(l, t, r - 1, b - 1, pen->color);
            return;
        }
        DrawOutlined(l, t, r, b, hasBrush);
    }

    void DrawLine(POINT from, POINT to) override
    {
        if (!pen || pen->style == PS_NULL)
            return;
        QPainter& p = Painter();
        QColor c = ToQColor(pen->color);
        int w = std::max(1, pen->width);
        // Bresenham, stopping before the end point as Windows does.
        int x = from.x, y = from.y;
        int dx = std::abs(to.x - x), sx = x < to.x ? 1 : -1;
        int dy = -std::abs(to.y - y), sy = y < to.y ? 1 : -1;
        int err = dx + dy;
        while (x != to.x || y != to.y) {
            p.fillRect(QRect(x - (w - 1) / 2, y - (w - 1) / 2, w, w), c);
            int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
        Drawn(QRect(QPoint(std::min(from.x, to.x) - w, std::min(from.y, to.y) - w),
                    QPoint(std::max(from.x, to.x) + w, std::max(from.y, to.y) + w)));
    }

    void DrawText(int x, int y, const char* text, int count, UINT options, const RECT* rect) override
    {
        const RealFont& rf = Realise(font);
        QString s = ToQt(text, std::max(0, count), font);
        QFontMetrics fm(rf.font);
        int width = fm.horizontalAdvance(s);
        int height = rf.tm.tmHeight;
        if (textAlign & TA_UPDATECP) {
            x = position.x;
            y = position.y;
        }
        UINT h = textAlign & TA_CENTER;
        if (h == TA_RIGHT)
            x -= width;
        else if (h == TA_CENTER)
            x -= width / 2;
        UINT v = textAlign & TA_BASELINE;
        if (v == TA_BOTTOM)
            y -= height;
        else if (v == TA_BASELINE)
            y -= rf.tm.tmAscent;
        if (textAlign & TA_UPDATECP) {
            if (h == TA_LEFT)
                position.x = x + width;
            else if (h == TA_RIGHT)
                position.x = x;
        }
        QPainter& p = Painter();
        QRect r = rect ? QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)) : QRect();
        bool clipped = rect && (options & ETO_CLIPPED);
        if (clipped)
            p.setClipRect(r.intersected(clip));
        if (rect && (options & ETO_OPAQUE)) {
            p.fillRect(r, ToQColor(bkColor));
            Touched(r);
        }
        QRect cell(x, y, width, height);
        if (bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE)))
            p.fillRect(cell, ToQColor(bkColor));
        p.setFont(rf.font);
        p.setPen(ToQColor(textColor));
        p.drawText(QPoint(x, y + rf.tm.tmAscent), s);
        if (clipped)
            p.setClipRect(clip);
        Touched(cell);
        // Glyphs may reach past their cells: no part of the image is known to be solid now.
        if (solid)
            solid->count = 0;
    }

    void FillRectangle(const RECT& r, HBRUSH b) override
    {
        b = ResolveBrush(b);
        if (!b || b->style == BS_NULL)
            return;
        Fill(r.left, r.top, r.right - 1, r.bottom - 1, b->color);
    }

    SIZE MeasureText(const char* text, int count) override
    {
        const RealFont& rf = Realise(font);
        QFontMetrics fm(rf.font);
        return {fm.horizontalAdvance(ToQt(text, std::max(0, count), font)), rf.tm.tmHeight};
    }

    void Metrics(TEXTMETRIC& tm) override { tm = Realise(font).tm; }

    int DeviceCaps(int index) override
    {
        switch (index) {
        case HORZRES: return ScreenSize().width();
        case VERTRES: return ScreenSize().height();
        case BITSPIXEL: return 24;
        case PLANES: return 1;
        case NUMCOLORS: return -1; // more than a palette's worth, as true-colour screens answer
        case LOGPIXELSX:
        case LOGPIXELSY: return 96;
        default: return 0;
        }
    }

    void DrawImage(int x, int y, const QImage& img)
    {
        Painter().drawImage(x, y, img);
        Drawn(QRect(QPoint(x, y), img.size()));
    }

    // Ends the batch: the painter is closed and the drawn part of the window updated.
    void Finish()
    {
        EndPainter();
        if (shownOn && !dirty.isEmpty())
            shownOn->update(dirty);
    }

    ~QtDC() override { EndPainter(); }

    void EndPainter()
    {
        if (painter.isActive())
            painter.end();
        if (OpenPainter() == this)
            OpenPainter() = nullptr;
    }

    // The context whose painter is open. A paint device takes one painter at a time, and a
    // window's image may have two contexts (the engine's and a repaint's).
    static QtDC*& OpenPainter()
    {
        static QtDC* open = nullptr;
        return open;
    }

    QImage* image;
    QPointer<QWidget> shownOn; // the widget that shows the image, if any
    QImage scratch;
    SolidAreas* solid = nullptr; // of the window's image; none for a scratch surface

private:
    // One painter serves every call of the context, opened at the first that draws: a
    // painter's set-up and teardown cost more than the few fills of a typical call.
    QPainter& Painter()
    {
        if (!painter.isActive()) {
            if (QtDC* other = OpenPainter())
                other->EndPainter();
            painter.begin(image);
            painter.setClipRect(clip);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setRenderHint(QPainter::TextAntialiasing, false);
            OpenPainter() = this;
        }
        return painter;
    }

    // An outline in the pen around an inside in the brush.
    [[gnu::noinline]] void DrawOutlined(int l, int t, int r, int b, bool hasBrush)
    {
        QColor pc = ToQColor(pen->color);
        QPainter& p = Painter();
        int w = std::max(1, pen->width);
        if (hasBrush && r - l > 2 * w && b - t > 2 * w)
            p.fillRect(QRect(QPoint(l + w, t + w), QPoint(r - 1 - w, b - 1 - w)), ToQColor(brush->color));
        p.fillRect(QRect(QPoint(l, t), QPoint(r - 1, std::min(b - 1, t + w - 1))), pc);
        p.fillRect(QRect(QPoint(l, std::max(t, b - w)), QPoint(r - 1, b - 1)), pc);
        p.fillRect(QRect(QPoint(l, t), QPoint(std::min(r - 1, l + w - 1), b - 1)), pc);
        p.fillRect(QRect(QPoint(std::max(l, r - w), t), QPoint(r - 1, b - 1)), pc);
        Drawn(QRect(QPoint(l, t), QPoint(r - 1, b - 1)));
    }

    // Fills the pixels from (left, top) to (right, bottom), both included, with one colour,
    // unless they already are: a part of the image filled with a colour stays known as solid
    // until something else is drawn over it. The engine clears its panel on every key while
    // a macro plays, so the look for a solid part is all a skipped fill may cost: plain
    // integers, no Qt calls, no registers to save. The engine's fills lie inside the clip, so
    // the area as given is looked for first, and cut to the clip only when it is not found.
    void Fill(int left, int top, int right, int bottom, COLORREF color)
    {
        if (solid && solid->Hold(left, top, right, bottom, color))
            return;
        FillClipped(left, top, right, bottom, color);
    }

    [[gnu::noinline]] void FillClipped(int left, int top, int right, int bottom, COLORREF color)
    {
        if (solid && solid->Hold(std::max(left, clip.left()), std::max(top, clip.top()),
                                 std::min(right, clip.right()), std::min(bottom, clip.bottom()), color))
            return;
        FillArea(left, top, right, bottom, color);
    }

    // The fill itself; what of it lies inside the clip is known as solid from now on.
    [[gnu::noinline]] void FillArea(int left, int top, int right, int bottom, COLORREF color)
    {
        const QRect area(QPoint(std::max(left, clip.left()), std::max(top, clip.top())),
                         QPoint(std::min(right, clip.right()), std::min(bottom, clip.bottom())));
        Painter().fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), ToQColor(color));
        Drawn(area);
        if (solid && !area.isEmpty()) {
            if (solid->count == SolidAreas::MAX)
                Forget(0);
            solid->rect[solid->count] = area;
            solid->color[solid->count] = color;
            ++solid->count;
        }
    }

    // Marks a part of the image as changed: to be updated on the screen, and no longer solid.
    void Drawn(const QRect& r)
    {
        Touched(r);
        if (solid) {
            for (int i = solid->count - 1; i >= 0; --i)
                if (solid->rect[i].intersects(r))
                    Forget(i);
        }
    }

    void Forget(int i)
    {
        for (int j = i + 1; j < solid->count; ++j) {
            solid->rect[j - 1] = solid->rect[j];
            solid->color[j - 1] = solid->color[j];
        }
        --solid->count;
    }

    void Touched(const QRect& r) { dirty |= r.intersected(clip); }

    QPainter painter;

    QRect clip;
    QRect dirty;
};

HDC MakeImageDC(QImage* image, const QRect& clip, SolidAreas* solid, QWidget* shownOn, HFONT font)
{
    auto* dc = new QtDC(image, clip, shownOn);
    dc->solid = solid;
    if (font)
        dc->font = font;
    return dc;
}

HDC MakeScratchDC(QSize size, HFONT font)
{
    auto* dc = new QtDC(nullptr, QRect(QPoint(0, 0), size), nullptr);
    dc->scratch = QImage(size, QImage::Format_RGB32);
    dc->image = &dc->scratch;
    if (font)
        dc->font = font;
    return dc;
}

void EndPainting(const QImage& image)
{
    if (QtDC* open = QtDC::OpenPainter(); open && open->image == &image)
        open->EndPainter();
}

void FreeImageDC(HDC dc)
{
    auto* q = dynamic_cast<QtDC*>(dc);
    if (!q)
        return;
    q->Finish();
    delete q;
}

bool DrawImageOn(HDC dc, int x, int y, const QImage& image)
{
    auto* q = dynamic_cast<QtDC*>(dc);
    if (!q || image.isNull())
        return false;
    q->DrawImage(x, y, image);
    return true;
}

QSize ImageSize(const QImage& image) { return image.deviceIndependentSize().toSize(); }

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

HBRUSH ResolveBrush(HBRUSH b)
{
    std::uintptr_t v = reinterpret_cast<std::uintptr_t>(b);
    if (v == 0)
        return nullptr;
    if (v <= 32) {
        // A system colour index plus one: one cached brush per colour.
        static std::map<int, std::unique_ptr<BrushObject>> cache;
        int index = int(v) - 1;
        auto& slot = cache[index];
        COLORREF c = GetSysColor(index);
        if (!slot || slot->color != c)
            slot = std::make_unique<BrushObject>(BS_SOLID, c, true);
        return slot.get();
    }
    return b;
}


} // namespace plat
