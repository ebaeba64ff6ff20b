// The calculator on a screen scaled by 2 (QT_SCALE_FACTOR, set before the application starts):
// the layout stays in client pixels, the backing image has twice as many device pixels each
// way, and the panel is drawn at that resolution, not enlarged afterwards.
#include "calc_fixture.h"
#include "platform/gdi/qt/drawing.h"

#include <QImage>

#include <cstdlib>

namespace calc_test {
namespace {

const bool scaled = setenv("QT_SCALE_FACTOR", "2", 1) == 0;

class Scaled : public CalcFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scaled);
        CalcFixture::SetUp();
        ASSERT_EQ(Start(), 1);
    }
    COLORREF Device(int x, int y) const { return TestGetDevicePixel(Main(), x, y); }
};

TEST_F(Scaled, WindowKeepsItsSizeInClientPixelsWithTwiceTheDevicePixels)
{
    RECT frame, client;
    ASSERT_TRUE(GetWindowRect(Main(), &frame));
    EXPECT_EQ(frame.right - frame.left, 332);
    EXPECT_EQ(frame.bottom - frame.top, 283);
    EXPECT_EQ(TestImageScale(Main()), 2.0);
    GetClientRect(Main(), &client);
    EXPECT_NE(Device(2 * client.right - 1, 2 * client.bottom - 1), CLR_INVALID);
    EXPECT_EQ(Device(2 * client.right, 0), CLR_INVALID);
}

TEST_F(Scaled, PanelEdgeIsTwoDevicePixelsThick)
{
    // The left edge is client column 10: device columns 20 and 21, the face from 22 on.
    EXPECT_EQ(Device(20, 61), RGB(90, 90, 90));
    EXPECT_EQ(Device(21, 61), RGB(90, 90, 90));
    EXPECT_EQ(Device(22, 61), RGB(192, 192, 192));
}

// The panel's value is "0.0000" in green as the system font draws it at the device resolution
// (antialiased as the desktop asks): pixel for pixel the font's own drawing of it on a surface of
// twice the resolution, not a picture drawn at client resolution and enlarged.
TEST_F(Scaled, ValueIsDrawnSharpAtDoubleSize)
{
    ASSERT_STREQ(Engine().displayText, "0.0000");
    const DisplayRect& d = Engine().displayRect;
    const QRect area(2 * d.left, 2 * d.top, 2 * (d.right - d.left), 2 * (d.bottom - d.top));
    QImage shown(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const COLORREF p = Device(area.left() + x, area.top() + y);
            ASSERT_TRUE(GetRValue(p) == 0 && GetBValue(p) == 0)
                << "a pixel of neither black nor green at " << area.left() + x << "," << area.top() + y;
            shown.setPixel(x, y, qRgb(0, GetGValue(p), 0));
        }
    }
    QImage drawn(area.size(), QImage::Format_RGB32);
    drawn.setDevicePixelRatio(2);
    drawn.fill(Qt::black);
    HDC dc = plat::MakeImageDC(&drawn, QRect(QPoint(0, 0), area.size() / 2), nullptr, nullptr, nullptr);
    SetTextColor(dc, RGB(0, 255, 0));
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 0, 0, "0.0000", 6);
    plat::FreeImageDC(dc);
    drawn.setDevicePixelRatio(1);

    // Each cut to the box of its lit pixels.
    auto lit = [](const QImage& img) {
        QRect box;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGreen(img.pixel(x, y)) != 0)
                    box |= QRect(x, y, 1, 1);
        return img.copy(box);
    };
    const QImage value = lit(shown), font = lit(drawn);
    ASSERT_FALSE(value.isNull()) << "0.0000 in green";
    EXPECT_GE(value.height(), 18) << "the digits are twice their 9 to 11 client pixels";
    EXPECT_EQ(value.size(), font.size());
    EXPECT_TRUE(value == font) << "the panel's pixels are the font's own at the device resolution";
}

} // namespace
} // namespace calc_test
