// The system font against the panel's layout: the engine's widest texts, in every mode and fix
// setting and with both indicators showing, lie between the indicators and the exponent, both
// where the engine draws them and where a repaint draws them.
#include "calc_fixture.h"

#include <cstring>
#include <string>

namespace calc_test {
namespace {

constexpr COLORREF VALUE_GREEN = RGB(0, 255, 0);
constexpr COLORREF EXPONENT_GREY = RGB(200, 200, 200);
constexpr COLORREF PAREN_GREY = RGB(100, 100, 100);
constexpr COLORREF MEMORY_GREY = RGB(180, 180, 180);

struct PanelCase {
    const char* name;
    UINT modeCommand;
    std::string keys; // key codes, pressed on the keypad in order
    const char* shown; // the display text they leave
};

std::string Keys(std::initializer_list<KeyCode> codes) { return std::string(codes.begin(), codes.end()); }

// Every case opens a parenthesis first and adds the value to memory last, so both indicators show.
const PanelCase kCases[] = {
    {"NegativeOneE18WithNineDecimals", 406, Keys({KEY_FIX, '9'}) + "1000000000000000000" + Keys({KEY_FLIP_SIGN}),
     "-1000000000000000000.000000000"},
    {"NegativeTwentyDigitsAtFourDecimals", 406, "999999999999999999" + Keys({KEY_FLIP_SIGN}),
     "-999999999999999999.0000"},
    {"NegativeMantissaWithExponent", 406,
     Keys({KEY_FIX, '9'}) + "8.888888888" + Keys({KEY_EXPONENT}) + "88" + Keys({KEY_FLIP_SIGN, KEY_ENTER}) +
         Keys({KEY_FLIP_SIGN}),
     nullptr},
    {"EngineeringMantissa", 405, Keys({KEY_FIX, '9'}) + "88888888888" + Keys({KEY_FLIP_SIGN}), nullptr},
    {"NineteenTypedDigits", 406, "8888888888888888888", "8888888888888888888."},
    {"SixteenBinaryDigits", 401, "1111111111111111", "1111111111111111"},
    {"DecimalWord", 403, "65535" + Keys({KEY_FLIP_SIGN}), nullptr},
};

void PrintTo(const PanelCase& c, std::ostream* out) { *out << c.name; }

class PanelFit : public CalcFixture, public testing::WithParamInterface<PanelCase> {
protected:
    void SetUp() override
    {
        CalcFixture::SetUp();
        ASSERT_EQ(Start(), 1);
    }

    void Press(KeyCode code)
    {
        for (const KeypadEntry* e = KeypadTable; e->modeMask; ++e) {
            if (e->keyCode == code && e->button && IsKeypadEntryActive(*e)) {
                TestClick(e->button);
                TestRunQueue();
                return;
            }
        }
        ADD_FAILURE() << "no active key for code " << int(code);
    }

    // The columns in which some pixel of the display area has the colour: [first, last], or
    // first > last when none has.
    std::pair<int, int> Columns(COLORREF colour) const
    {
        const DisplayRect& d = Engine().displayRect;
        int first = d.right, last = d.left - 1;
        for (int y = d.top; y < d.bottom; ++y) {
            for (int x = d.left; x < d.right; ++x) {
                if (TestGetPixel(Main(), x, y) == colour) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        return {first, last};
    }

    int TextWidth(const char* text) const
    {
        HDC dc = GetDC(Main());
        const int width = LOWORD(GetTextExtent(dc, text, int(std::strlen(text))));
        ReleaseDC(Main(), dc);
        return width;
    }

    // The value's pixels lie right of the memory indicator's cell and left of `right`.
    void ExpectValueBetween(int right, const char* when) const
    {
        const DisplayRect& d = Engine().displayRect;
        const int indicatorsEnd = d.left + 3 + TextWidth("(88") + TextWidth("m");
        auto [first, last] = Columns(VALUE_GREEN);
        ASSERT_LE(first, last) << when << ": the value is drawn";
        EXPECT_GE(first, indicatorsEnd) << when << ": the value runs under the indicators";
        EXPECT_LT(last, right) << when << ": the value runs into the exponent's cells";
    }
};

TEST_P(PanelFit, WidestTextsLieBetweenIndicatorsAndExponent)
{
    const PanelCase& c = GetParam();
    EXPECT_TRUE(TestChooseMenuItem(Main(), c.modeCommand));
    TestRunQueue();
    Press('(');
    for (char k : c.keys)
        Press(KeyCode(k));
    Press(KEY_MEM_ADD);
    if (c.shown) {
        ASSERT_STREQ(Engine().displayText, c.shown);
    }

    const DisplayRect& d = Engine().displayRect;
    const bool floating = Engine().displayMode & (MODE_SCIENTIFIC | MODE_ENGINEERING);
    const int cw = Engine().charWidth;
    auto [parenFirst, parenLast] = Columns(PAREN_GREY);
    auto [memoryFirst, memoryLast] = Columns(MEMORY_GREY);
    EXPECT_LE(parenFirst, parenLast) << "the parenthesis indicator shows";
    EXPECT_LE(memoryFirst, memoryLast) << "the memory indicator shows";
    ExpectValueBetween(floating ? d.right - 3 * cw + 1 : d.right - 1, "drawn by the engine");
    if (Engine().exponentSign != 0) {
        auto [exponentFirst, exponentLast] = Columns(EXPONENT_GREY);
        ASSERT_LE(exponentFirst, exponentLast);
        EXPECT_LT(Columns(VALUE_GREEN).second, exponentFirst) << "value and exponent overlap";
    }

    // The repaint draws the value at the typing position, one cell further left.
    InvalidateRect(Main(), nullptr, TRUE);
    UpdateWindow(Main());
    TestRunQueue();
    ExpectValueBetween(floating ? d.right - 4 * cw + 1 : d.right - 1, "repainted");
}

INSTANTIATE_TEST_SUITE_P(Texts, PanelFit, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PanelCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace calc_test
