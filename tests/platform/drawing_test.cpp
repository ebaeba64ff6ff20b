// Drawing into a window's backing image: what is drawn outside painting persists, painting is
// clipped to the invalid part, the primitives keep the Windows pixel rules, the fonts have the
// metrics the layouts rely on, and the OEM degrees mark shows as a degree sign.
#include "platform/user/qt/window_records.h"
#include "platform/user/testhook.h"
#include "platform/windows.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QRegion>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255), green = RGB(0, 255, 0), red = RGB(255, 0, 0);

LRESULT PaintRed(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        BrushObject brush(BS_SOLID, red);
        RECT all{0, 0, 200, 100};
        FillRect(dc, &all, &brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class Drawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc;
            wc.lpfnWndProc = PaintRed;
            wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
            wc.lpszClassName = "DrawingTest";
            ASSERT_NE(RegisterClass(&wc), 0);
            registered = true;
        }
        w = CreateWindow("DrawingTest", "d", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        ValidateRect(w, nullptr);
        dc = GetDC(w);
    }
    void TearDown() override
    {
        ReleaseDC(w, dc);
        DestroyWindow(w);
    }
    int Count(COLORREF c, int left, int top, int right, int bottom)
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += TestGetPixel(w, x, y) == c;
        return n;
    }
    HWND w = nullptr;
    HDC dc = nullptr;
};

TEST_F(Drawing, DrawingOutsidePaintPersistsAfterRelease)
{
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 10, 10, 20, 20);
    ReleaseDC(w, dc);
    dc = GetDC(w);
    EXPECT_EQ(TestGetPixel(w, 15, 15), black);
    EXPECT_EQ(TestGetPixel(w, 19, 19), black) << "right and bottom exclusive: the last pixel inside";
    EXPECT_EQ(TestGetPixel(w, 20, 20), white);
    EXPECT_EQ(TestGetPixel(w, 500, 5), CLR_INVALID);
}

TEST_F(Drawing, RectangleOutlinesWithThePenAndFillsWithTheBrush)
{
    PenObject pen(PS_SOLID, 1, RGB(90, 90, 90));
    SelectObject(dc, &pen);
    SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
    Rectangle(dc, 10, 7, 318 - 200, 64);
    EXPECT_EQ(TestGetPixel(w, 10, 7), RGB(90, 90, 90));
    EXPECT_EQ(TestGetPixel(w, 117, 63), RGB(90, 90, 90));
    EXPECT_EQ(TestGetPixel(w, 11, 8), RGB(192, 192, 192));
    // With no pen the filled area ends one pixel short on the right and at the bottom.
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 150, 10, 160, 20);
    EXPECT_EQ(TestGetPixel(w, 158, 18), black);
    EXPECT_EQ(TestGetPixel(w, 159, 19), white);
}

TEST_F(Drawing, LineToStopsBeforeItsEndAndMovesThePosition)
{
    SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveTo(dc, 10, 50);
    LineTo(dc, 20, 50);
    LineTo(dc, 20, 60);
    EXPECT_EQ(TestGetPixel(w, 10, 50), black);
    EXPECT_EQ(TestGetPixel(w, 19, 50), black);
    EXPECT_EQ(TestGetPixel(w, 20, 50), black) << "the second line starts there";
    EXPECT_EQ(TestGetPixel(w, 20, 59), black);
    EXPECT_EQ(TestGetPixel(w, 20, 60), white);
    RECT frame{30, 30, 40, 40};
    FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(TestGetPixel(w, 39, 35), black);
    EXPECT_EQ(TestGetPixel(w, 35, 35), white);
}

TEST_F(Drawing, OpaqueTextFillsItsCellsAndRightAlignmentEndsAtX)
{
    SetTextColor(dc, green);
    SetBkColor(dc, black);
    SetBkMode(dc, OPAQUE);
    SetTextAlign(dc, TA_RIGHT | TA_TOP);
    TextOut(dc, 150, 20, "0.0000", 6);
    DWORD extent = GetTextExtent(dc, "0.0000", 6);
    int width = LOWORD(extent), height = HIWORD(extent);
    EXPECT_GT(Count(green, 150 - width, 20, 150, 20 + height), 10);
    EXPECT_EQ(Count(green, 150, 0, 200, 100), 0);
    EXPECT_EQ(Count(green, 0, 0, 150 - width, 100), 0);
    // The cells behind the text are filled with the background colour.
    EXPECT_EQ(TestGetPixel(w, 150 - width, 20), black);
    EXPECT_EQ(TestGetPixel(w, 149, 20 + height - 1), black);
}

TEST_F(Drawing, ExtTextOutClipsAndFillsItsRectangle)
{
    SetTextColor(dc, white);
    SetBkColor(dc, RGB(0, 0, 255));
    RECT clip{20, 10, 30, 40};
    ExtTextOut(dc, 10, 10, ETO_OPAQUE | ETO_CLIPPED, &clip, " 45%", 4);
    EXPECT_EQ(TestGetPixel(w, 20, 10), RGB(0, 0, 255));
    EXPECT_EQ(TestGetPixel(w, 29, 39), RGB(0, 0, 255));
    EXPECT_EQ(TestGetPixel(w, 19, 15), white) << "nothing outside the clip rectangle";
    EXPECT_EQ(Count(RGB(0, 0, 255), 0, 0, 20, 100) + Count(RGB(0, 0, 255), 30, 0, 200, 100), 0);
}

TEST_F(Drawing, PaintingIsClippedToTheInvalidPartAndErasesWithTheClassBrush)
{
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 0, 0, 200, 100);
    RECT part{10, 10, 20, 20};
    InvalidateRect(w, &part, TRUE);
    UpdateWindow(w);
    EXPECT_EQ(TestGetPixel(w, 15, 15), red);
    EXPECT_EQ(TestGetPixel(w, 25, 25), black);
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, w, WM_PAINT, WM_PAINT, PM_REMOVE)) << "UpdateWindow validated it";
}

// The widget shows its backing image for any region Qt asks for, also one of several
// rectangles (what a closed dialog uncovers), copying each as it is and starting no threads:
// Qt's general path for such a clip would hand the rows to a pool of threads.
TEST_F(Drawing, TheWidgetShowsAnUncoveredRegionWithoutThreads)
{
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 0, 0, 201, 101);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Rectangle(dc, 50, 20, 151, 81);
    QWidget* client = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->property("veldramWindow").value<quintptr>() == HandleValue(w))
            client = widget;
    ASSERT_NE(client, nullptr);
    auto pooled = [] {
        int n = 0;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            std::string name;
            std::getline(std::ifstream(task.path() / "comm"), name);
            n += name == "Thread (pooled)";
        }
        return n;
    };
    const int threadsBefore = pooled();
    const QRegion region = QRegion(0, 0, 120, 100) + QRegion(60, 0, 140, 70);
    QImage shown(client->size(), QImage::Format_RGB32);
    shown.fill(Qt::green);
    client->render(&shown, QPoint(), region);
    EXPECT_EQ(pooled(), threadsBefore);
    int wrong = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const QRgb p = shown.pixel(x, y);
            const COLORREF expected = region.contains(QPoint(x, y)) ? TestGetPixel(w, x, y) : green;
            wrong += RGB(qRed(p), qGreen(p), qBlue(p)) != expected;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(Drawing, SystemFontHasTheWindowsSystemFontsProportions)
{
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_GE(tm.tmMaxCharWidth, 10);
    EXPECT_LE(tm.tmMaxCharWidth, 14);
    EXPECT_GE(tm.tmAveCharWidth, 6);
    EXPECT_LE(tm.tmAveCharWidth, 9);
    EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);
    RecordProperty("tmHeight", tm.tmHeight);
    RecordProperty("tmMaxCharWidth", tm.tmMaxCharWidth);
    RecordProperty("tmAveCharWidth", tm.tmAveCharWidth);
}

// tmMaxCharWidth is found from the few characters that can be widest; for every kind of font the
// programs make it is the widest of all the printable ASCII characters, as a full measure finds.
TEST_F(Drawing, WidestCharacterIsTheWidestOfAllAscii)
{
    struct Font {
        int height, weight;
        BYTE charSet, pitch;
        const char* face;
    };
    const Font fonts[] = {{0, 700, ANSI_CHARSET, VARIABLE_PITCH, "System"}, {-11, 400, ANSI_CHARSET, 0, "Helv"},
                          {-13, 700, ANSI_CHARSET, 0, "Helv"},           {7, 300, OEM_CHARSET, FIXED_PITCH, "System"},
                          {-16, 400, ANSI_CHARSET, 0, "Tms Rmn"},       {-20, 700, ANSI_CHARSET, 0, "Arial"},
                          {-12, 400, ANSI_CHARSET, FIXED_PITCH, "Courier"}};
    for (const Font& f : fonts) {
        HFONT font = CreateFont(f.height, 0, 0, 0, f.weight, 0, 0, 0, f.charSet, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                DEFAULT_QUALITY, f.pitch, f.face);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        int widest = 0;
        for (char c = 0x20; c < 0x7F; ++c)
            widest = std::max(widest, int(LOWORD(GetTextExtent(dc, &c, 1))));
        EXPECT_EQ(tm.tmMaxCharWidth, widest) << f.face << " " << f.height;
        SelectObject(dc, old);
        DeleteObject(font);
    }
}

// Each face draws every character of its code page itself, as it is never merged with other
// fonts: no printable byte of 1252 (of 437 for the OEM font) lacks its glyph.
TEST_F(Drawing, EveryCharacterOfTheCodePageIsInItsFace)
{
    std::vector<std::pair<std::string, HFONT>> fonts{
        {"System", static_cast<HFONT>(GetStockObject(SYSTEM_FONT))},
        {"OEM", static_cast<HFONT>(GetStockObject(OEM_FIXED_FONT))}};
    for (const char* face : {"Helv", "MS Sans Serif", "Courier", "Tms Rmn"})
        for (int weight : {400, 700})
            fonts.emplace_back(face + std::string(weight == 700 ? " bold" : ""),
                               CreateFont(13, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, face));
    for (const auto& [name, font] : fonts) {
        const QFontMetrics metrics(plat::Realise(font).font);
        for (int b = 1; b < 256; ++b) {
            const char byte = char(b);
            const char32_t c = plat::ToQt(&byte, 1, font).toUcs4().front();
            if (QChar::category(c) == QChar::Other_Control)
                continue;
            EXPECT_TRUE(metrics.inFontUcs4(c)) << name << " lacks byte " << b << " (U+" << std::hex << unsigned(c) << ")";
        }
    }
}

// A cell gets the largest size whose line, as Qt measures it, fits the cell, in the face that
// draws it: the system font and the dialog faces (Helv, MS Sans Serif) a narrow design, the
// others DejaVu. The dialog faces are drawn smaller than that, so only their line's fit holds.
TEST_F(Drawing, CellsGetTheLargestSizeWhoseLineFits)
{
    struct Font {
        int cell, weight;
        const char* face;
        const char* family;
        bool largest = true;
    };
    std::vector<Font> fonts{{16, 700, "System", "Liberation Sans Narrow"}};
    for (int cell = 8; cell <= 30; ++cell) {
        fonts.push_back({cell, 400, "Helv", "Liberation Sans Narrow", false});
        fonts.push_back({cell, 700, "MS Sans Serif", "Liberation Sans Narrow", false});
        fonts.push_back({cell, 400, "Courier", "DejaVu Sans Mono"});
        fonts.push_back({cell, 700, "Tms Rmn", "DejaVu Serif"});
    }
    for (int cell = 31; cell <= 96; cell += 13)
        fonts.push_back({cell, 400, "Arial", "DejaVu Sans"});
    for (const Font& f : fonts) {
        const bool system = std::string(f.face) == "System";
        HFONT font = CreateFont(system ? 0 : f.cell, 0, 0, 0, f.weight, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, f.face);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        const int size = tm.tmHeight - tm.tmInternalLeading;
        EXPECT_EQ(QFontInfo(plat::Realise(font).font).family(), f.family) << f.face << " " << f.cell;
        QFont face(f.family);
        face.setBold(f.weight >= 600);
        face.setStyleStrategy(QFont::StyleStrategy(QFont::PreferMatch | QFont::NoFontMerging));
        auto height = [&face](int pixels) {
            face.setPixelSize(pixels);
            return QFontMetrics(face).height();
        };
        EXPECT_EQ(tm.tmHeight, height(size)) << f.face << " " << f.cell;
        EXPECT_LE(height(size), f.cell) << f.face << " " << f.cell;
        if (f.largest) {
            EXPECT_GT(height(size + 1), f.cell) << f.face << " " << f.cell;
        }
        SelectObject(dc, old);
        DeleteObject(font);
    }
}

TEST_F(Drawing, KeypadFontIsFixedPitchOemWithCodePage437Glyphs)
{
    HFONT keypad = CreateFont(7, 7, 0, 0, 300, 0, 0, 0, OEM_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                              DEFAULT_QUALITY, FIXED_PITCH, "System");
    HGDIOBJ old = SelectObject(dc, keypad);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    EXPECT_EQ(tm.tmCharSet, OEM_CHARSET);
    EXPECT_GE(tm.tmHeight, 10) << "a 7-pixel request gets a readable cell";
    // Every byte is one cell, the arrows and the music note included.
    EXPECT_EQ(LOWORD(GetTextExtent(dc, "m\x1B\x1A", 3)), LOWORD(GetTextExtent(dc, "mmm", 3)));
    EXPECT_EQ(LOWORD(GetTextExtent(dc, "\xFB\xE3\xF1", 3)), LOWORD(GetTextExtent(dc, "abc", 3)));
    SelectObject(dc, old);
    DeleteObject(keypad);
}

// The engine keeps the degrees mark as the OEM byte 0xF8 in its display text and draws it in
// the system font: it must show as the degree sign, not as the ANSI "ø".
TEST_F(Drawing, SystemFontShowsTheOemDegreesMarkAsADegreeSign)
{
    auto draw = [&](HFONT font, const char* text, int y) {
        SelectObject(dc, font);
        SetTextColor(dc, black);
        SetBkColor(dc, white);
        TextOut(dc, 10, y, text, 3);
    };
    auto same = [&](int y1, int y2) {
        for (int y = 0; y < 16; ++y)
            for (int x = 10; x < 60; ++x)
                if (TestGetPixel(w, x, y1 + y) != TestGetPixel(w, x, y2 + y))
                    return false;
        return true;
    };
    HFONT system = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    draw(system, "12\xF8", 0);
    draw(system, "12\xB0", 20);
    EXPECT_TRUE(same(0, 20));
    LOGFONT lf = system->logFont;
    lf.lfHeight = 16;
    HFONT ansi = CreateFontIndirect(&lf);
    draw(ansi, "12\xF8", 40);
    draw(ansi, "12\xB0", 60);
    EXPECT_FALSE(same(40, 60)) << "other ANSI fonts keep their o-slash";
    DeleteObject(ansi);
}

TEST_F(Drawing, ScreenContextAnswersTheDeviceCaps)
{
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    EXPECT_NE(GetDeviceCaps(screen, NUMCOLORS), 2) << "a colour screen";
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), white);
}

// Selecting an object, by a handle of its own kind or by a plain object handle alike, hands back
// the one of its kind selected before and leaves the other kinds as they are; a missing object
// or context selects nothing.
TEST_F(Drawing, SelectingAnObjectHandsBackTheOneOfItsKind)
{
    PenObject pen(PS_SOLID, 1, green);
    BrushObject brush(BS_SOLID, green);
    LOGFONT lf = static_cast<HFONT>(GetStockObject(SYSTEM_FONT))->logFont;
    lf.lfHeight = 20;
    HFONT font = CreateFontIndirect(&lf);
    const HPEN pen0 = dc->pen;
    const HBRUSH brush0 = dc->brush;
    const HFONT font0 = dc->font;
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain object handles" : "handles of their kinds");
        auto select = [&](auto object) -> HGDIOBJ {
            return plain ? SelectObject(dc, static_cast<HGDIOBJ>(object)) : SelectObject(dc, object);
        };
        EXPECT_EQ(select(&pen), pen0);
        EXPECT_EQ(select(&brush), brush0);
        EXPECT_EQ(select(font), font0);
        EXPECT_EQ(dc->pen, &pen);
        EXPECT_EQ(dc->brush, &brush);
        EXPECT_EQ(dc->font, font);
        EXPECT_EQ(select(static_cast<HPEN>(nullptr)), nullptr);
        EXPECT_EQ(dc->pen, &pen);
        EXPECT_EQ(select(pen0), &pen);
        EXPECT_EQ(select(brush0), &brush);
        EXPECT_EQ(select(font0), font);
    }
    EXPECT_EQ(SelectObject(nullptr, static_cast<HGDIOBJ>(&pen)), nullptr);
    EXPECT_EQ(SelectObject(nullptr, &brush), nullptr);
    EXPECT_EQ(dc->pen, pen0);
    EXPECT_EQ(dc->brush, brush0);
    EXPECT_EQ(dc->font, font0);
    DeleteObject(font);
}

// Fills that would change nothing are skipped, and one painter serves a context's calls: after
// any sequence of drawing calls through one context the pixels are those of the same calls
// drawn one by one on a window that forgets what it knew of its pixels before each call (a
// resize forgets it). Most calls go to a few nested areas, half of them clears in black or
// white, as the calculator's panel is drawn.
TEST_F(Drawing, AnySequenceOfCallsGivesThePixelsOfTheCallsAlone)
{
    HWND reference = CreateWindow("DrawingTest", "r", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(reference, nullptr);
    ValidateRect(reference, nullptr);
    HDC referenceDc = GetDC(reference);
    const COLORREF colors[] = {black, white, RGB(192, 192, 192), green};
    PenObject pens[] = {{PS_SOLID, 1, colors[0]}, {PS_SOLID, 1, colors[1]}, {PS_SOLID, 2, colors[2]},
                        {PS_SOLID, 1, colors[3]}, {PS_NULL, 1, black}};
    BrushObject brushes[] = {{BS_SOLID, colors[0]}, {BS_SOLID, colors[1]}, {BS_SOLID, colors[2]},
                             {BS_SOLID, colors[3]}, {BS_NULL, black}};
    const RECT areas[] = {{10, 10, 190, 60}, {20, 12, 180, 24}, {30, 14, 176, 22}, {5, 5, 195, 70}};
    struct Call {
        int op;
        RECT r;
        HPEN pen;
        HBRUSH brush;
        COLORREF color;
        int mode;
        UINT options;
    };
    std::mt19937 random(15);
    auto coordinate = [&](int size) { return int(random() % unsigned(size + 20)) - 10; };
    auto draw = [&](HDC target, const Call& c) {
        SelectObject(target, c.pen);
        SelectObject(target, c.brush);
        SetBkColor(target, c.color);
        SetTextColor(target, c.color == green ? black : green);
        SetBkMode(target, c.mode);
        switch (c.op) {
        case 0:
        case 1: Rectangle(target, c.r.left, c.r.top, c.r.right, c.r.bottom); break;
        case 2: FillRect(target, &c.r, c.brush); break;
        case 3:
            MoveTo(target, c.r.left, c.r.top);
            LineTo(target, c.r.right, c.r.bottom);
            break;
        case 4: TextOut(target, c.r.left, c.r.top, "8.5e", 4); break;
        case 5: ExtTextOut(target, c.r.left, c.r.top, c.options, &c.r, "Wq", 2); break;
        }
    };
    int mismatches = 0;
    for (int batch = 0; batch < 60 && mismatches == 0; ++batch) {
        std::vector<Call> calls;
        for (int i = 0; i < 20; ++i) {
            Call c;
            c.op = int(random() % 6);
            const int l = coordinate(200), t = coordinate(100);
            c.r = random() % 2 ? areas[random() % 4] : RECT{l, t, l + int(random() % 60), t + int(random() % 30)};
            c.pen = &pens[random() % 5];
            c.brush = &brushes[random() % 5];
            if (random() % 2) { // a clear: one colour, outline and inside, over a panel area
                const unsigned k = random() % 2;
                c.op = int(k);
                c.pen = &pens[k];
                c.brush = &brushes[k];
                c.r = areas[random() % 4];
            }
            c.color = colors[random() % 4];
            c.mode = random() % 3 == 0 ? TRANSPARENT : OPAQUE;
            c.options = ETO_CLIPPED | (random() % 2 ? ETO_OPAQUE : 0);
            calls.push_back(c);
        }
        for (const Call& c : calls)
            draw(dc, c);
        for (const Call& c : calls) {
            MoveWindow(reference, 0, 0, 201, 100, FALSE);
            MoveWindow(reference, 0, 0, 200, 100, FALSE);
            draw(referenceDc, c);
        }
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                if (TestGetPixel(w, x, y) != TestGetPixel(reference, x, y) && ++mismatches == 1)
                    ADD_FAILURE() << "batch " << batch << ": pixel " << x << "," << y << " differs";
    }
    ReleaseDC(reference, referenceDc);
    DestroyWindow(reference);
}

} // namespace
