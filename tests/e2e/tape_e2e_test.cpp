// The tape with the keyboard alone, under X: a calculation typed, View › Tape opened by its
// menu letters, the tape copied with its buttons by Tab and Space, and the clipboard read as
// another program reads it; and a number pasted back by Edit › Paste.
#include "calculator_session.h"

namespace e2e {
namespace {

class TapeKeyboard : public CalculatorSession {};

TEST_F(TapeKeyboard, TypeOpenTheTapeCopyItAndPasteANumber)
{
    ASSERT_TRUE(Launch());
    window = FindWindow("Veldram 1.3");
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(AwaitFocus(window));
    Settle();
    Type("12+7*3=");
    Keys("alt+v t");
    const std::string tape = FocusedDialog("Tape");
    ASSERT_FALSE(tape.empty()) << "the tape window takes the focus when it opens";
    // The list has the focus; Tab goes to Copy, then Copy All.
    Keys("Tab Tab space");
    const std::string copied = AwaitWindow([&] {
        std::string text = Clipboard();
        return text.find("33.0000") != std::string::npos ? text : std::string();
    });
    EXPECT_EQ(copied, "12 + 7 × 3 = 33.0000"); // the reader drops the last line break
    // Escape closes it and the calculator has the keyboard again.
    Keys("Escape");
    ASSERT_TRUE(AwaitWindowCount(1));
    ASSERT_TRUE(AwaitFocus(window));
    // Edit › Paste takes a number copied elsewhere, grouping commas and all.
    // xclip stays to serve the text until the calculator's copy takes the clipboard over.
    Output("printf '1,234.5' | xclip -selection clipboard -i >/dev/null 2>&1");
    Type("2+");
    Keys("alt+e p");
    Type("=");
    Keys("alt+e c");
    const std::string result = AwaitWindow([&] {
        std::string text = Clipboard();
        return text == "1236.5000" ? text : std::string();
    });
    EXPECT_EQ(result, "1236.5000");
}

} // namespace
} // namespace e2e
