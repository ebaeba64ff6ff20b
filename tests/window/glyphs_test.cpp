// Every face the calculator and the installer draw with shows each printable character of its
// code page as a picture of its own, at the desktop's scales 1 and 2: the system font (the
// panel, the message line, the installer's status lines), the dialogs' and message boxes' font
// (8-point Helv, here of View Macro's step list) and the keypad's OEM font. Characters are drawn
// one by one as the programs draw text, and no two of a face may come out alike: same pixels, or
// pixels that differ only faintly.
#include "calc_fixture.h"
#include "platform/gdi/qt/drawing.h"

#include <QChar>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace calc_test {
namespace {

// What a person tells apart, in ink from 0 (paper) to 255: every character leaves a mark at least
// kMark dark; two pictures differ when some pixel of one is at least kDiffer darker than in the
// other (less is a faint shade at an antialiased edge); the lookalikes differ plainly, by at least
// kPlain in two pixels at scale 1 and four at scale 2.
constexpr int kMark = 96, kDiffer = 32, kPlain = 64;

struct Glyph {
    BYTE byte;
    char32_t character;
    std::vector<int> ink; // 0 (paper) to 255 (full ink), row by row
};

// Black on white, one character at a time, at the same origin of the same cell.
std::vector<Glyph> DrawEach(HFONT font, int scale)
{
    const plat::RealFont& rf = plat::Realise(font);
    const QSize cell(3 * rf.tm.tmMaxCharWidth, rf.tm.tmHeight + 4);
    std::vector<Glyph> glyphs;
    for (int b = 1; b < 0x100; ++b) {
        const char byte = char(b);
        const char32_t c = plat::ToQt(&byte, 1, font).toUcs4().front();
        const QChar::Category kind = QChar::category(c);
        if (kind == QChar::Other_Control || kind == QChar::Other_Format || kind == QChar::Separator_Space)
            continue;
        QImage image(cell * scale, QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::white);
        HDC dc = plat::MakeImageDC(&image, QRect(QPoint(0, 0), cell), nullptr, nullptr, font);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        TextOut(dc, rf.tm.tmMaxCharWidth, 2, &byte, 1);
        plat::FreeImageDC(dc);
        Glyph g{BYTE(b), c, {}};
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                g.ink.push_back(255 - qGray(image.pixel(x, y)));
        glyphs.push_back(std::move(g));
    }
    return glyphs;
}

// The largest difference in ink between the two pictures, pixel by pixel.
int Difference(const Glyph& a, const Glyph& b)
{
    int most = 0;
    for (size_t i = 0; i < a.ink.size(); ++i)
        most = std::max(most, std::abs(a.ink[i] - b.ink[i]));
    return most;
}

std::string Describe(const Glyph& g)
{
    const QString s = QString::fromUcs4(&g.character, 1);
    char code[16];
    std::snprintf(code, sizeof code, "0x%02X", g.byte);
    return "\"" + s.toStdString() + "\" (" + code + ")";
}

struct Face {
    const char* name;
    HFONT font;
};

class Glyphs : public CalcFixture, public testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        CalcFixture::SetUp();
        ASSERT_EQ(Start(), 1);
        viewMacro = CreateDialog(nullptr, "VIEWMAC", Main(),
                                 [](HWND, UINT m, WPARAM, LPARAM) -> BOOL { return m == WM_INITDIALOG; });
        ASSERT_NE(viewMacro, nullptr);
        faces = {{"system", static_cast<HFONT>(GetStockObject(SYSTEM_FONT))},
                 {"dialog", HFONT(SendMessage(GetDlgItem(viewMacro, 104), WM_GETFONT, 0, 0))},
                 {"keypad", App().keypadFont}};
        for (const Face& face : faces)
            ASSERT_NE(face.font, nullptr) << face.name;
    }
    void TearDown() override
    {
        if (viewMacro)
            DestroyWindow(viewMacro);
        CalcFixture::TearDown();
    }

    HWND viewMacro = nullptr;
    std::vector<Face> faces;
};

TEST_P(Glyphs, EveryPrintableCharacterOfEachFaceLooksItsOwn)
{
    const int scale = GetParam();
    for (const Face& face : faces) {
        const std::vector<Glyph> glyphs = DrawEach(face.font, scale);
        EXPECT_GT(glyphs.size(), 180u) << face.name;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            EXPECT_GE(*std::max_element(glyphs[i].ink.begin(), glyphs[i].ink.end()), kMark)
                << face.name << " at scale " << scale << " draws " << Describe(glyphs[i]) << " as nothing";
            for (size_t j = i + 1; j < glyphs.size(); ++j) {
                if (glyphs[j].character == glyphs[i].character) // the system font's degrees mark
                    continue;
                EXPECT_GE(Difference(glyphs[i], glyphs[j]), kDiffer)
                    << face.name << " at scale " << scale << ": " << Describe(glyphs[i]) << " looks like "
                    << Describe(glyphs[j]);
            }
        }
    }
}

// The characters most often mistaken for each other differ plainly.
TEST_P(Glyphs, LookalikesDifferPlainly)
{
    const int scale = GetParam();
    const char* const groups[] = {"()", "[]", "{}", "|Il1", "J|", "O0"};
    for (const Face& face : faces) {
        const std::vector<Glyph> glyphs = DrawEach(face.font, scale);
        auto find = [&](char c) {
            return std::find_if(glyphs.begin(), glyphs.end(), [c](const Glyph& g) { return g.byte == BYTE(c); });
        };
        for (const char* group : groups) {
            for (const char* a = group; *a; ++a) {
                for (const char* b = a + 1; *b; ++b) {
                    const auto ga = find(*a), gb = find(*b);
                    ASSERT_TRUE(ga != glyphs.end() && gb != glyphs.end());
                    int plain = 0;
                    for (size_t i = 0; i < ga->ink.size(); ++i)
                        plain += std::abs(ga->ink[i] - gb->ink[i]) >= kPlain;
                    EXPECT_GE(plain, 2 * scale) << face.name << " at scale " << scale << ": " << *a << " and " << *b
                                                << " differ in " << plain << " pixels";
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, Glyphs, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) { return "Scale" + std::to_string(info.param); });

} // namespace
} // namespace calc_test
