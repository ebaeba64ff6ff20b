// The Qt device context over a window's backing image, font realisation with Windows-like
// metrics, text conversion between the programs' code pages and Qt, and the system colours.
//
// Fonts: the system font is DejaVu Sans Condensed Bold, narrowed further, at the size whose
// height is 16 pixels, as the Windows 3.x system font on VGA, and Helv a narrowed DejaVu Sans;
// OEM-charset and fixed-pitch fonts map to DejaVu Sans Mono,
// "Tms Rmn"-like faces to DejaVu Serif, the rest to DejaVu Sans. Text is drawn without
// antialiasing, so colours stay exact as on a 16-colour screen.
#include "platform/kernel/codepage.h"
#include "platform/gdi/qt/drawing.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QRawFont>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

namespace plat {
namespace {

std::string FontKey(const LOGFONT& f, bool stockSystem)
{
    std::string k(reinterpret_cast<const char*>(&f), offsetof(LOGFONT, lfFaceName));
    k += f.lfFaceName;
    if (stockSystem)
        k += "#system";
    return k;
}

bool FaceIs(const char* face, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (strcasecmp(face, n) == 0)
            return true;
    return false;
}

// The Windows dialog fonts are narrower than DejaVu for the same letters, and the layouts made
// for them count on that: the calculator's panel has room between its indicators and its
// exponent for a 30-character number only with digits 7 pixels wide in the system font's
// 16-pixel cell, and the dialog templates' texts fit their controls only with narrow letters.
// The stand-ins are DejaVu Sans narrowed to these stretches (Qt takes the Condensed face and
// narrows it further); dialog units stay those of the face at its natural width (`layoutFont`),
// so every dialog keeps its size and its texts fit inside it.
constexpr int SYSTEM_FONT_STRETCH = 70;
constexpr int DIALOG_FONT_STRETCH = 65;

// The line height of the DejaVu faces in em (their ascender and descender, 2384 of 2048 units).
constexpr double DEJAVU_LINE_PER_EM = 2384.0 / 2048.0;

// Cell height in pixels -> the largest Qt pixel size whose line height fits it. The line height of
// an outline font grows in proportion to its size, so the family's proportion gives the size to
// within hinting's rounding, and measuring the neighbours settles that. The face is looked up
// once, at the guess (mostly the answer, which is then loaded already); other sizes are
// measured on copies of that face, which need no search of the installed fonts. A line is as
// high as QFontMetrics counts it, the ascent and the descent each rounded.
int PixelSizeForHeight(QFont f, int cellHeight)
{
    cellHeight = std::max(1, cellHeight);
    int size = std::max(1, int(std::lround(cellHeight / DEJAVU_LINE_PER_EM)));
    f.setPixelSize(size);
    QRawFont face = QRawFont::fromFont(f);
    auto height = [&f, &face](int pixels) {
        face.setPixelSize(pixels);
        if (face.isValid())
            return qRound(face.ascent()) + qRound(face.descent());
        f.setPixelSize(pixels);
        return QFontMetrics(f).height();
    };
    while (size > 1 && height(size) > cellHeight)
        --size;
    while (height(size + 1) <= cellHeight)
        ++size;
    return size;
}

// The widest character, for tmMaxCharWidth. The Windows raster fonts' widest characters are W and
// M; the typographic extras of 1252 (per mille, ligatures, dashes) are far wider in outline fonts
// and would spoil the layouts built on this, so only ASCII counts, and of it only the characters
// that are widest in the faces used here. A fixed-pitch face has one width for every cell.
int WidestCharacter(const QFontMetrics& fm, bool fixed)
{
    if (fixed)
        return fm.horizontalAdvance(QChar('M'));
    int widest = 0;
    for (QChar c : QStringLiteral("WMm@%&"))
        widest = std::max(widest, fm.horizontalAdvance(c));
    return widest;
}

RealFont Build(const LOGFONT& lf, bool stockSystem)
{
    RealFont r;
    r.oem = lf.lfCharSet == OEM_CHARSET;
    QString family = "DejaVu Sans";
    bool fixed = (lf.lfPitchAndFamily & 3) == FIXED_PITCH || r.oem ||
                 FaceIs(lf.lfFaceName, {"Courier", "Courier New", "Terminal", "Fixedsys", "Line Printer"});
    if (fixed)
        family = "DejaVu Sans Mono";
    else if (FaceIs(lf.lfFaceName, {"Tms Rmn", "Times New Roman", "Times", "Roman"}))
        family = "DejaVu Serif";
    bool systemLike = stockSystem || (!fixed && FaceIs(lf.lfFaceName, {"System", ""}) && lf.lfHeight == 0);
    bool bold = lf.lfWeight >= 600 || systemLike;
    QFont f(family);
    f.setBold(bold);
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    // The DejaVu faces hold every character of both code pages, so no other font is merged in
    // (which would cost a sorted search of every installed font for each face at start).
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch | QFont::NoFontMerging));
    f.setHintingPreference(QFont::PreferFullHinting);
    // Narrowing keeps a DejaVu face's heights, so the size is found on the face that is drawn,
    // and the natural one is loaded only when a dialog measures its units in it.
    QFont natural = f;
    if (systemLike)
        f.setStretch(SYSTEM_FONT_STRETCH);
    else if (FaceIs(lf.lfFaceName, {"Helv", "MS Sans Serif"}))
        f.setStretch(DIALOG_FONT_STRETCH);
    int pixelSize = 0;
    if (systemLike) {
        pixelSize = PixelSizeForHeight(f, 16);
    } else if (r.oem || FaceIs(lf.lfFaceName, {"Terminal"})) {
        // The OEM raster font's nearest cell is 8 x 12: smaller requests get that cell.
        int h = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
        pixelSize = PixelSizeForHeight(f, std::max(h, 12));
    } else if (lf.lfHeight < 0) {
        pixelSize = -lf.lfHeight;
    } else if (lf.lfHeight > 0) {
        pixelSize = PixelSizeForHeight(f, lf.lfHeight);
    } else {
        pixelSize = PixelSizeForHeight(f, 13);
    }
    f.setPixelSize(pixelSize);
    natural.setPixelSize(pixelSize);
    r.layoutFont = natural;
    r.font = f;
    QFontMetrics fm(f);
    TEXTMETRIC& tm = r.tm;
    tm.tmAscent = fm.ascent();
    tm.tmDescent = fm.descent();
    tm.tmHeight = fm.height();
    tm.tmInternalLeading = std::max(0, tm.tmHeight - f.pixelSize());
    tm.tmExternalLeading = std::max(0, fm.leading());
    // The average width, as Windows defines it for its fonts: the width of "x".
    tm.tmAveCharWidth = fm.horizontalAdvance(QChar('x'));
    tm.tmMaxCharWidth = WidestCharacter(fm, fixed);
    tm.tmWeight = bold ? FW_BOLD : FW_NORMAL;
    tm.tmItalic = lf.lfItalic;
    tm.tmUnderlined = lf.lfUnderline;
    tm.tmStruckOut = lf.lfStrikeOut;
    tm.tmFirstChar = r.oem ? 0 : 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = r.oem ? 0xFE : 0x80;
    tm.tmBreakChar = 0x20;
    tm.tmPitchAndFamily = fixed ? 0 : 1; // as in Windows, the low bit set means variable pitch
    tm.tmCharSet = r.oem ? OEM_CHARSET : ANSI_CHARSET;
    r.degreeMark = stockSystem;
    return r;
}

} // namespace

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

const RealFont& Realise(HFONT font)
{
    static std::map<std::string, RealFont> cache;
    if (!font)
        font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    bool stockSystem = font == GetStockObject(SYSTEM_FONT);
    std::string key = FontKey(font->logFont, stockSystem);
    auto it = cache.find(key);
    if (it == cache.end()) {
        EnsureApplication();
        it = cache.emplace(key, Build(font->logFont, stockSystem)).first;
    }
    return it->second;
}

QString ToQt(const char* bytes, int count, HFONT font)
{
    const RealFont& rf = Realise(font);
    QString s;
    s.reserve(count);
    for (int i = 0; i < count; ++i) {
        BYTE b = BYTE(bytes[i]);
        char32_t c;
        if (rf.oem)
            c = codepage::FromOem(b);
        else if (rf.degreeMark && b == 0xF8)
            c = 0x00B0; // the engine's OEM degrees mark, shown as the degree sign it means
        else
            c = codepage::FromAnsi(b);
        s += QString::fromUcs4(&c, 1);
    }
    return s;
}

QString ToQt(const std::string& bytes, HFONT font) { return ToQt(bytes.data(), int(bytes.size()), font); }

std::string FromQt(const QString& text, HFONT font)
{
    bool oem = Realise(font).oem;
    std::string out;
    for (char32_t c : text.toUcs4()) {
        int b = oem ? codepage::ToOem(c) : codepage::ToAnsi(c);
        out += b < 0 ? '?' : char(b);
    }
    return out;
}

QString AnsiToQt(const std::string& bytes)
{
    QString s;
    for (unsigned char b : bytes) {
        char32_t c = codepage::FromAnsi(b);
        s += QString::fromUcs4(&c, 1);
    }
    return s;
}

std::string QtToAnsi(const QString& text)
{
    std::string out;
    for (char32_t c : text.toUcs4()) {
        int b = codepage::ToAnsi(c);
        out += b < 0 ? '?' : char(b);
    }
    return out;
}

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
