// The drawing subsystem's Qt edge, for the rest of the platform: the Qt application, realised
// fonts, text between the programs' code pages and Qt, and device contexts over images.
//
// Owns (in the gdi sources): the realised-font cache (fonts.cpp), the one open painter
// (device_context.cpp). Never included outside platform/.
#pragma once

#include "platform/gdi/gdi.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <string>

class QWidget;

namespace plat {

// Makes the Qt application when none exists yet (tests and tools that never went through the
// platform's main() get one here; with no display to show on, they draw offscreen).
void EnsureApplication();
// Before the application exists: windows follow the desktop's scale factor (and QT_SCALE_FACTOR),
// laid out in client pixels as on the displays the programs were made for, drawn at the screen's
// device pixels. A fractional factor is rounded to a whole one, so that every line stays sharp.
void FollowDesktopScale();

// The realised font for a font object: Qt font plus Windows metrics.
struct RealFont {
    QFont font;
    QFont layoutFont; // the face dialog units are measured in, at the same size
    TEXTMETRIC tm;
    bool oem = false;
    bool degreeMark = false; // the stock system font shows OEM byte 0xF8 as a degree sign
};
const RealFont& Realise(HFONT font);
QString ToQt(const std::string& bytes, HFONT font);
QString ToQt(const char* bytes, int count, HFONT font);
std::string FromQt(const QString& text, HFONT font);
QString AnsiToQt(const std::string& bytes);
std::string QtToAnsi(const QString& text);
QColor ToQColor(COLORREF c);
// A brush handle as a window class or FillRect may give it: a system colour index plus one
// stands for one cached brush of that colour.
HBRUSH ResolveBrush(HBRUSH b);
// The primary screen's size in pixels (640 x 480 with no screen).
QSize ScreenSize();

// Parts of a backing image filled with one colour and not drawn over since, so that
// filling them again with that colour can be skipped: the calculator clears its display on
// every key, mostly where nothing has been drawn since the last clear.
struct SolidAreas {
    static constexpr int MAX = 4;
    QRect rect[MAX];
    COLORREF color[MAX] = {};
    int count = 0;

    // Whether the pixels from (left, top) to (right, bottom), both included, lie in a part
    // known to be of the colour.
    bool Hold(int left, int top, int right, int bottom, COLORREF c) const
    {
        for (int i = 0; i < count; ++i)
            if (color[i] == c && left >= rect[i].left() && top >= rect[i].top() && right <= rect[i].right() &&
                bottom <= rect[i].bottom())
                return true;
        return false;
    }
};

// A device context that draws on the image inside the clip, keeping its solid areas (when
// given) up to date; the drawn part of `shownOn` (when given, and while it lives) is updated
// on the screen when the context is freed.
HDC MakeImageDC(QImage* image, const QRect& clip, SolidAreas* solid, QWidget* shownOn, HFONT font);
// A context over a scratch surface of the size, that only measures truly.
HDC MakeScratchDC(QSize size, HFONT font);
// Ends the batch of a context made above and frees it.
void FreeImageDC(HDC dc);
// Ends a context's painter open on the image: before the image is shown, resized or freed.
void EndPainting(const QImage& image);
// Draws the image at (x, y) on a context made above; false for any other context.
bool DrawImageOn(HDC dc, int x, int y, const QImage& image);
// The size of an image in client pixels (images carry the screen's device pixel ratio).
QSize ImageSize(const QImage& image);

} // namespace plat
