// The calculator's dialog templates in the system font and the dialog font: every text, and every
// button's face, shows whole inside its control.
#include "calc_fixture.h"
#include "tests/platform/text_fit.h"

namespace calc_test {
namespace {

class DialogFit : public CalcFixture, public testing::WithParamInterface<const char*> {};

TEST_P(DialogFit, EveryTextShowsWhole)
{
    ASSERT_NE(FindDialogTemplate(GetParam()), nullptr);
    HWND dialog = CreateDialog(nullptr, GetParam(), nullptr,
                               [](HWND, UINT m, WPARAM, LPARAM) -> BOOL { return m == WM_INITDIALOG; });
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text_fit::CutTexts(dialog), std::vector<std::string>{});
    DestroyWindow(dialog);
}

INSTANTIATE_TEST_SUITE_P(Templates, DialogFit,
                         testing::Values("STARTREC", "PLAYREC", "VIEWMAC", "BUILD", "ASSIGNMACRO", "ASSIGNKEY",
                                         "DELETEREC", "CONSTANTS", "CONVERSIONS", "ABortDlg", "AboutBox"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
} // namespace calc_test
