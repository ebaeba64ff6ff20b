// The drawing interface (a GDI subset): device contexts, pens, brushes and fonts.
//
// Qt-free and header-only, so the engine can draw without linking the platform. A device
// context is an object of a class derived from DeviceContext: the platform derives one over a
// window's backing image and one per printer driver; tests derive recording ones. The GDI calls
// below keep the drawing state (selected objects, colours, mode, alignment, current position)
// in the base class and hand the actual drawing to the virtual primitives. Every call accepts
// a null HDC and then does nothing, so code with no context installed draws nothing.
#pragma once

#include "platform/kernel/wintypes.h"

#include <cstring>
#include <utility>

// ---- Objects ---------------------------------------------------------------------------

enum class GdiKind : BYTE { Pen, Brush, Font };

struct GdiObject {
    explicit GdiObject(GdiKind k, bool isStock = false) : kind(k), stock(isStock) {}
    virtual ~GdiObject() = default;
    GdiKind kind;
    bool stock; // stock objects are never deleted
};

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_NULL = 5;
inline constexpr int BS_SOLID = 0;
inline constexpr int BS_NULL = 1;
inline constexpr int BS_HOLLOW = BS_NULL;

struct PenObject : GdiObject {
    PenObject(int s, int w, COLORREF c, bool isStock = false)
        : GdiObject(GdiKind::Pen, isStock), style(s), width(w), color(c) {}
    int style;
    int width;
    COLORREF color;
};

struct BrushObject : GdiObject {
    BrushObject(int s, COLORREF c, bool isStock = false)
        : GdiObject(GdiKind::Brush, isStock), style(s), color(c) {}
    int style;
    COLORREF color;
};

inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE OEM_CHARSET = 255;
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr int FW_DONTCARE = 0;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr int LF_FACESIZE = 32;

struct LOGFONT {
    int lfHeight = 0;
    int lfWidth = 0;
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = ANSI_CHARSET;
    BYTE lfOutPrecision = OUT_DEFAULT_PRECIS;
    BYTE lfClipPrecision = CLIP_DEFAULT_PRECIS;
    BYTE lfQuality = DEFAULT_QUALITY;
    BYTE lfPitchAndFamily = DEFAULT_PITCH;
    char lfFaceName[LF_FACESIZE] = {};
};

// A font is a description; each kind of device context realises it in its own way.
struct FontObject : GdiObject {
    explicit FontObject(const LOGFONT& f, bool isStock = false) : GdiObject(GdiKind::Font, isStock), logFont(f) {}
    LOGFONT logFont;
};

using HGDIOBJ = GdiObject*;
using HPEN = PenObject*;
using HBRUSH = BrushObject*;
using HFONT = FontObject*;

// Stock objects, with the Windows numbers.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int SYSTEM_FIXED_FONT = 16;

namespace gdi_detail {
inline LOGFONT StockFont(BYTE charset, BYTE pitch, const char* face)
{
    LOGFONT f;
    f.lfCharSet = charset;
    f.lfPitchAndFamily = pitch;
    std::strncpy(f.lfFaceName, face, LF_FACESIZE - 1);
    return f;
}
inline BrushObject whiteBrush{BS_SOLID, RGB(255, 255, 255), true};
inline BrushObject ltgrayBrush{BS_SOLID, RGB(192, 192, 192), true};
inline BrushObject grayBrush{BS_SOLID, RGB(128, 128, 128), true};
inline BrushObject dkgrayBrush{BS_SOLID, RGB(64, 64, 64), true};
inline BrushObject blackBrush{BS_SOLID, RGB(0, 0, 0), true};
inline BrushObject nullBrush{BS_NULL, RGB(0, 0, 0), true};
inline PenObject whitePen{PS_SOLID, 1, RGB(255, 255, 255), true};
inline PenObject blackPen{PS_SOLID, 1, RGB(0, 0, 0), true};
inline PenObject nullPen{PS_NULL, 1, RGB(0, 0, 0), true};
inline FontObject oemFixedFont{StockFont(OEM_CHARSET, FIXED_PITCH, "Terminal"), true};
inline FontObject ansiFixedFont{StockFont(ANSI_CHARSET, FIXED_PITCH, "Courier"), true};
inline FontObject ansiVarFont{StockFont(ANSI_CHARSET, VARIABLE_PITCH, "Helv"), true};
// The system font is the default font of every window's context. It draws byte 0xF8 as the
// degree sign (not 1252's o-slash): the display keeps the degrees mark as that OEM byte.
inline FontObject systemFont{StockFont(ANSI_CHARSET, VARIABLE_PITCH, "System"), true};
inline FontObject systemFixedFont{StockFont(ANSI_CHARSET, FIXED_PITCH, "Fixedsys"), true};
} // namespace gdi_detail

inline HGDIOBJ GetStockObject(int which)
{
    using namespace gdi_detail;
    switch (which) {
    case WHITE_BRUSH: return &whiteBrush;
    case LTGRAY_BRUSH: return &ltgrayBrush;
    case GRAY_BRUSH: return &grayBrush;
    case DKGRAY_BRUSH: return &dkgrayBrush;
    case BLACK_BRUSH: return &blackBrush;
    case NULL_BRUSH: return &nullBrush;
    case WHITE_PEN: return &whitePen;
    case BLACK_PEN: return &blackPen;
    case NULL_PEN: return &nullPen;
    case OEM_FIXED_FONT: return &oemFixedFont;
    case ANSI_FIXED_FONT: return &ansiFixedFont;
    case ANSI_VAR_FONT: return &ansiVarFont;
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: return &systemFont;
    case SYSTEM_FIXED_FONT: return &systemFixedFont;
    default: return nullptr;
    }
}

inline HPEN CreatePen(int style, int width, COLORREF color) { return new PenObject(style, width, color); }
inline HBRUSH CreateSolidBrush(COLORREF color) { return new BrushObject(BS_SOLID, color); }
inline HFONT CreateFontIndirect(const LOGFONT* f) { return f ? new FontObject(*f) : nullptr; }
inline HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                        BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                        BYTE quality, BYTE pitchAndFamily, const char* face)
{
    LOGFONT f;
    f.lfHeight = height;
    f.lfWidth = width;
    f.lfEscapement = escapement;
    f.lfOrientation = orientation;
    f.lfWeight = weight;
    f.lfItalic = italic;
    f.lfUnderline = underline;
    f.lfStrikeOut = strikeOut;
    f.lfCharSet = charSet;
    f.lfOutPrecision = outPrecision;
    f.lfClipPrecision = clipPrecision;
    f.lfQuality = quality;
    f.lfPitchAndFamily = pitchAndFamily;
    if (face)
        std::strncpy(f.lfFaceName, face, LF_FACESIZE - 1);
    return new FontObject(f);
}

// Deleting a stock object, or an object still selected somewhere, is the caller's fault in
// Windows too; stock objects are ignored here.
inline BOOL DeleteObject(HGDIOBJ obj)
{
    if (!obj || obj->stock)
        return FALSE;
    delete obj;
    return TRUE;
}

// ---- System colours ----------------------------------------------------------------

inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;

// The Windows 3.1 default scheme.
inline COLORREF GetSysColor(int index)
{
    switch (index) {
    case COLOR_SCROLLBAR: return RGB(192, 192, 192);
    case COLOR_BACKGROUND: return RGB(0, 128, 128);
    case COLOR_ACTIVECAPTION: return RGB(0, 0, 128);
    case COLOR_INACTIVECAPTION: return RGB(255, 255, 255);
    case COLOR_MENU: return RGB(255, 255, 255);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(0, 0, 0);
    case COLOR_MENUTEXT: return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT: return RGB(255, 255, 255);
    case COLOR_ACTIVEBORDER: return RGB(192, 192, 192);
    case COLOR_INACTIVEBORDER: return RGB(192, 192, 192);
    case COLOR_APPWORKSPACE: return RGB(255, 255, 232);
    case COLOR_HIGHLIGHT: return RGB(0, 0, 128);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(192, 192, 192);
    case COLOR_BTNSHADOW: return RGB(128, 128, 128);
    case COLOR_GRAYTEXT: return RGB(128, 128, 128);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_INACTIVECAPTIONTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    default: return 0;
    }
}

// ---- Device contexts --------------------------------------------------------------------

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;

inline constexpr UINT ETO_OPAQUE = 2;
inline constexpr UINT ETO_CLIPPED = 4;

struct TEXTMETRIC {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    int tmWeight = FW_NORMAL;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmFirstChar = 0;
    BYTE tmLastChar = 255;
    BYTE tmDefaultChar = '?';
    BYTE tmBreakChar = ' ';
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = ANSI_CHARSET;
};

// GetDeviceCaps indices used by the programs.
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

class DeviceContext {
public:
    virtual ~DeviceContext() = default;

    // Drawing state. The GDI calls below read and write it; primitives draw with it.
    HPEN pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    HBRUSH brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    HFONT font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT position;

    // Primitives, in device units. Each draws with the state above.
    // Outline with the pen, fill the inside with the brush; right and bottom exclusive.
    virtual void DrawRectangle(int left, int top, int right, int bottom) = 0;
    // A line with the pen from one point up to, not including, the other.
    virtual void DrawLine(POINT from, POINT to) = 0;
    // Text in the selected font and text colour at (x, y) interpreted by textAlign; the cells
    // are filled with bkColor first when bkMode is OPAQUE. With a clip rectangle nothing is
    // drawn outside it; ETO_OPAQUE fills the rectangle with bkColor first.
    virtual void DrawText(int x, int y, const char* text, int count, UINT options, const RECT* rect) = 0;
    // Fill a rectangle with a brush, no outline.
    virtual void FillRectangle(const RECT& r, HBRUSH b) = 0;
    // Width and height of a text in the selected font.
    virtual SIZE MeasureText(const char* text, int count) = 0;
    virtual void Metrics(TEXTMETRIC& tm) = 0;
    virtual int DeviceCaps(int index) = 0;
    // Printer escapes; screens answer 0 (not supported).
    virtual int DoEscape(int /*escape*/, int /*inCount*/, const void* /*in*/, void* /*out*/) { return 0; }
};

using HDC = DeviceContext*;

// Selecting an object of a known kind needs no look at its kind: the panel selects a pen and a
// brush for every clear.
inline HPEN SelectObject(HDC dc, HPEN pen)
{
    if (!dc || !pen)
        return nullptr;
    return std::exchange(dc->pen, pen);
}
inline HBRUSH SelectObject(HDC dc, HBRUSH brush)
{
    if (!dc || !brush)
        return nullptr;
    return std::exchange(dc->brush, brush);
}
inline HFONT SelectObject(HDC dc, HFONT font)
{
    if (!dc || !font)
        return nullptr;
    return std::exchange(dc->font, font);
}
inline HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj)
{
    if (!obj)
        return nullptr;
    switch (obj->kind) {
    case GdiKind::Pen: return SelectObject(dc, static_cast<HPEN>(obj));
    case GdiKind::Brush: return SelectObject(dc, static_cast<HBRUSH>(obj));
    case GdiKind::Font: return SelectObject(dc, static_cast<HFONT>(obj));
    }
    return nullptr;
}

inline COLORREF SetTextColor(HDC dc, COLORREF c)
{
    if (!dc)
        return 0;
    COLORREF old = dc->textColor;
    dc->textColor = c;
    return old;
}
inline COLORREF SetBkColor(HDC dc, COLORREF c)
{
    if (!dc)
        return 0;
    COLORREF old = dc->bkColor;
    dc->bkColor = c;
    return old;
}
inline int SetBkMode(HDC dc, int mode)
{
    if (!dc)
        return 0;
    int old = dc->bkMode;
    dc->bkMode = mode;
    return old;
}
inline UINT SetTextAlign(HDC dc, UINT align)
{
    if (!dc)
        return 0;
    UINT old = dc->textAlign;
    dc->textAlign = align;
    return old;
}
inline COLORREF GetTextColor(HDC dc) { return dc ? dc->textColor : 0; }
inline COLORREF GetBkColor(HDC dc) { return dc ? dc->bkColor : 0; }
inline UINT GetTextAlign(HDC dc) { return dc ? dc->textAlign : 0; }

inline BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    if (!dc)
        return FALSE;
    dc->DrawRectangle(left, top, right, bottom);
    return TRUE;
}
inline BOOL FillRect(HDC dc, const RECT* r, HBRUSH b)
{
    if (!dc || !r || !b)
        return FALSE;
    dc->FillRectangle(*r, b);
    return TRUE;
}
// A one-pixel frame drawn with a brush.
inline BOOL FrameRect(HDC dc, const RECT* r, HBRUSH b)
{
    if (!dc || !r || !b)
        return FALSE;
    dc->FillRectangle({r->left, r->top, r->right, r->top + 1}, b);
    dc->FillRectangle({r->left, r->bottom - 1, r->right, r->bottom}, b);
    dc->FillRectangle({r->left, r->top, r->left + 1, r->bottom}, b);
    dc->FillRectangle({r->right - 1, r->top, r->right, r->bottom}, b);
    return TRUE;
}
inline DWORD MoveTo(HDC dc, int x, int y)
{
    if (!dc)
        return 0;
    POINT old = dc->position;
    dc->position = {x, y};
    return MAKELONG(WORD(old.x), WORD(old.y));
}
inline BOOL LineTo(HDC dc, int x, int y)
{
    if (!dc)
        return FALSE;
    dc->DrawLine(dc->position, {x, y});
    dc->position = {x, y};
    return TRUE;
}
inline BOOL TextOut(HDC dc, int x, int y, const char* text, int count)
{
    if (!dc || !text)
        return FALSE;
    dc->DrawText(x, y, text, count, 0, nullptr);
    return TRUE;
}
inline BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, int count)
{
    if (!dc)
        return FALSE;
    dc->DrawText(x, y, text ? text : "", text ? count : 0, options, rect);
    return TRUE;
}
// Width in the low word, height in the high word, as in Windows 3.x.
inline DWORD GetTextExtent(HDC dc, const char* text, int count)
{
    if (!dc || !text)
        return 0;
    SIZE s = dc->MeasureText(text, count);
    return MAKELONG(WORD(s.cx), WORD(s.cy));
}
inline BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm)
{
    if (!dc || !tm)
        return FALSE;
    dc->Metrics(*tm);
    return TRUE;
}
inline int GetDeviceCaps(HDC dc, int index) { return dc ? dc->DeviceCaps(index) : 0; }
inline int Escape(HDC dc, int escape, int inCount, const void* in, void* out)
{
    return dc ? dc->DoEscape(escape, inCount, in, out) : 0;
}
