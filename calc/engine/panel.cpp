// The display panel: what the engine draws where, in which colour, into the display context.
#include "calc/engine/hooks.h"
#include "calc/engine/internal.h"

#include <cstring>

namespace {

constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF VALUE_GREEN = RGB(0, 255, 0);
constexpr COLORREF EXPONENT_GREY = RGB(200, 200, 200);
constexpr COLORREF PAREN_GREY = RGB(100, 100, 100);
constexpr COLORREF MEMORY_GREY = RGB(180, 180, 180);
constexpr COLORREF ERROR_RED = RGB(255, 0, 0);
constexpr COLORREF DARK_GREY = RGB(90, 90, 90);

// The frame of the panel, in client coordinates.
constexpr int FRAME_LEFT = 10;
constexpr int FRAME_TOP = 7;
// Exclusive, like the bottom below: GDI's Rectangle stops one pixel short, so the last column
// drawn is 317 and the last row 63.
constexpr int FRAME_RIGHT = 318;
constexpr int FRAME_BOTTOM = 64;

HDC Dc() { return DisplayContext(); }

// A null handle in Panel() falls back to the stock brush, which belongs to the system and needs no
// deletion. The other brush and pen getters fall back the same way.
HBRUSH BlackBrush()
{
    HBRUSH b = Panel().blackBrush;
    return b ? b : static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
}
HBRUSH LightGreyBrush()
{
    HBRUSH b = Panel().lightGreyBrush;
    return b ? b : static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
}
HPEN WhitePen()
{
    HPEN p = Panel().whitePen;
    return p ? p : static_cast<HPEN>(GetStockObject(WHITE_PEN));
}
HPEN BlackPen()
{
    HPEN p = Panel().blackPen;
    return p ? p : static_cast<HPEN>(GetStockObject(BLACK_PEN));
}
HPEN DarkGreyPen()
{
    // There is no stock pen of this grey; the engine keeps one of its own for the case that
    // the window made none.
    static PenObject fallback{PS_SOLID, 1, DARK_GREY, true};
    HPEN p = Panel().darkGreyPen;
    return p ? p : &fallback;
}

// Whether a clear would change nothing: the area is already black. Only while painting is off,
// when a playing macro clears the panel on every step; with painting on, text follows anyway.
bool ClearChangesNothing(const EngineState& e) { return e.panelBlack && !e.paintingEnabled; }

// Something is drawn on the display area: it is no longer known to be black. (Set by the
// callers, which hold the state already: the text primitive below stays a leaf.)
void Drawn(EngineState& e) { e.panelBlack = 0; }

void FillBlack(int left, int top, int right, int bottom)
{
    HDC dc = Dc();
    // Rectangle fills with the selected brush and outlines with the selected pen, so both must be
    // black or a border would show. Both stay selected on return.
    SelectObject(dc, BlackBrush());
    SelectObject(dc, BlackPen());
    Rectangle(dc, left, top, right, bottom);
}

// One text on black, opaque, so that it erases what was under its cells.
void DrawTextAt(int x, int y, UINT align, COLORREF color, const char* text, int count)
{
    HDC dc = Dc();
    SetTextColor(dc, color);
    SetBkColor(dc, BLACK);
    SetBkMode(dc, OPAQUE);
    SetTextAlign(dc, align | TA_TOP);
    TextOut(dc, x, y, text, count);
}

} // namespace

// Handed out by reference so that a caller can set the context; it is null until then.
HDC& DisplayContext()
{
    static HDC dc = nullptr;
    return dc;
}

PanelObjects& Panel()
{
    static PanelObjects objects;
    return objects;
}

void ClearDisplay()
{
    EngineState& e = Engine();
    if (ClearChangesNothing(e))
        return;
    // Kept only while painting is off (a clear with painting on, as when a pause or the end of
    // a run turns it on, forgets it), and only where a context draws it.
    e.panelBlack = !e.paintingEnabled && Dc() != nullptr;
    const DisplayRect& r = e.displayRect;
    FillBlack(r.left, r.top, r.right, r.bottom);
}

// The two strips lie inside the display area: on a black panel they are black already.
void ClearExponentStrip()
{
    const EngineState& e = Engine();
    if (ClearChangesNothing(e))
        return;
    const DisplayRect& r = e.displayRect;
    FillBlack(r.right - 3 * e.charWidth - 4, r.top + 1, r.right - 4, r.top + 7);
}

void ClearIndicatorStrip()
{
    const EngineState& e = Engine();
    if (ClearChangesNothing(e))
        return;
    const DisplayRect& r = e.displayRect;
    FillBlack(r.left + 1, r.top + 1, r.right, r.top + 12);
}

void DrawValueText(bool entryPosition, bool force)
{
    EngineState& e = Engine();
    if (!e.paintingEnabled && !force)
        return;
    Drawn(e);
    const DisplayRect& r = e.displayRect;
    int x = r.right - 2;
    if (!IsIntegerMode(e.displayMode))
        x = r.right - (entryPosition ? 4 : 3) * e.charWidth;
    DrawTextAt(x, r.top + 4, TA_RIGHT, VALUE_GREEN, e.displayText, int(std::strlen(e.displayText)));
}

void DrawExponent(bool force)
{
    EngineState& e = Engine();
    ClearExponentStrip();
    if (!e.paintingEnabled && !force)
        return;
    Drawn(e);
    const char text[3] = {e.exponentSign == -1 ? '-' : ' ', e.exponentDigits[0], e.exponentDigits[1]};
    HDC dc = Dc();
    SetTextColor(dc, EXPONENT_GREY);
    SetBkColor(dc, BLACK);
    SetBkMode(dc, OPAQUE);
    UINT previous = SetTextAlign(dc, TA_RIGHT | TA_TOP);
    TextOut(dc, e.displayRect.right - 4, e.displayRect.top + 1, text, 3);
    SetTextAlign(dc, previous);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
}

void DrawParenIndicator()
{
    EngineState& e = Engine();
    if (!e.paintingEnabled)
        return;
    Drawn(e);
    int count = e.openParens % 100; // never above 99: the dispatcher refuses a 100th
    const char text[3] = {'(', char('0' + count / 10), char('0' + count % 10)};
    DrawTextAt(e.displayRect.left + 2, e.displayRect.top + 4, TA_LEFT, e.openParens > 0 ? PAREN_GREY : BLACK, text, 3);
}

void DrawMemoryIndicator()
{
    EngineState& e = Engine();
    if (!e.paintingEnabled)
        return;
    Drawn(e);
    int width = LOWORD(GetTextExtent(Dc(), "(88", 3));
    DrawTextAt(e.displayRect.left + 3 + width, e.displayRect.top + 4, TA_LEFT, e.memoryIndicator ? MEMORY_GREY : BLACK,
               "m", 1);
}

void DrawError()
{
    EngineState& e = Engine();
    Drawn(e);
    DrawTextAt(e.displayRect.right - 10, e.displayRect.top + 4, TA_RIGHT, ERROR_RED, "ERROR", 5);
}

void SetMessageText(const char* text)
{
    if (auto set = Hooks().setMessageText)
        set(text);
}

void Beep()
{
    if (auto beep = Hooks().beep)
        beep();
}

void RepaintPanel()
{
    HDC dc = Dc();
    EngineState& e = Engine();
    // The repaint may follow anything drawn over the window (its background erased first).
    Drawn(e);
    SelectObject(dc, LightGreyBrush());
    SelectObject(dc, BlackPen());
    Rectangle(dc, FRAME_LEFT, FRAME_TOP, FRAME_RIGHT, FRAME_BOTTOM);
    // The sunken edge: light from the bottom right, shadow at the top left.
    SelectObject(dc, WhitePen());
    MoveTo(dc, FRAME_RIGHT - 1, FRAME_TOP + 1);
    LineTo(dc, FRAME_RIGHT - 1, FRAME_BOTTOM - 1);
    LineTo(dc, FRAME_LEFT, FRAME_BOTTOM - 1);
    SelectObject(dc, DarkGreyPen());
    MoveTo(dc, FRAME_LEFT, FRAME_BOTTOM - 1);
    LineTo(dc, FRAME_LEFT, FRAME_TOP);
    LineTo(dc, FRAME_RIGHT, FRAME_TOP);
    ClearDisplay();
    if (e.errorFlag) {
        ShowError();
        return;
    }
    // The repaint shows the state as it is, also while a playing macro keeps the panel quiet.
    DrawValueText(true, true);
    if (e.exponentSign != 0)
        DrawExponent(true);
}
