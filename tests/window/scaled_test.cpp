// The calculator on a screen scaled by 2 (QT_SCALE_FACTOR, set before the application starts):
// the layout stays in client pixels, the backing image has twice as many device pixels each
// way, and the panel is drawn at that resolution, not enlarged afterwards.
#include "calc_fixture.h"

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

TEST_F(Scaled, ValueIsDrawnSharpAtDoubleSize)
{
    const DisplayRect& d = Engine().displayRect;
    int top = 1 << 20, bottom = -1;
    bool blockOfTwoColours = false;
    for (int y = 2 * d.top; y < 2 * d.bottom; ++y) {
        for (int x = 2 * d.left; x < 2 * d.right; ++x) {
            const COLORREF p = Device(x, y);
            ASSERT_TRUE(p == RGB(0, 0, 0) || p == RGB(0, 255, 0)) << "a blended pixel at " << x << "," << y;
            if (p == RGB(0, 255, 0)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                // An enlarged picture would repeat each pixel in its 2 × 2 block.
                const int bx = x & ~1, by = y & ~1;
                blockOfTwoColours = blockOfTwoColours || Device(bx, by) != Device(bx + 1, by) ||
                                    Device(bx, by) != Device(bx, by + 1) || Device(bx, by) != Device(bx + 1, by + 1);
            }
        }
    }
    ASSERT_GE(bottom, top) << "0.0000 in green";
    EXPECT_GE(bottom - top + 1, 18) << "the digits are twice their 9 to 11 client pixels";
    EXPECT_TRUE(blockOfTwoColours) << "the text is drawn at the device resolution";
}

} // namespace
} // namespace calc_test
