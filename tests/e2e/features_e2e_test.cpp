// Macros, macro keys, konstants and conversions as a person uses them: recorded with the
// mouse, bound to a key, kept over a restart, and the files they leave behind.
#include "calculator_session.h"

#include <fstream>
#include <iterator>

namespace e2e {
namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A NUL-padded fixed text field as the files hold it.
std::string Field(const std::string& text, size_t size)
{
    std::string field = text;
    field.resize(size, '\0');
    return field;
}

enum Menu { MENU_EDIT = 0, MENU_VIEW = 1, MENU_EXTRAS = 2, MENU_MACRO = 3 };

class Features : public CalculatorSession {
protected:
    // The window of a dialog of ours, focused.
    std::string Dialog(const std::string& caption)
    {
        const std::string dialog = FindWindow(caption);
        if (!dialog.empty()) {
            Xdo("windowfocus --sync " + dialog);
            Settle();
        }
        return dialog;
    }

    // Macro › Record... with the name, the x² key by mouse, Macro › Stop Recording: the stop
    // saves the macro file.
    void RecordSquare(const std::string& name)
    {
        Xdo("windowraise " + window); // two calculators open at the same place
        Xdo("windowfocus --sync " + window);
        OpenMenu(MENU_MACRO);
        Keys("r");
        ASSERT_FALSE(Dialog("Macro Recorder").empty());
        Type(name);
        Keys("Return");
        Xdo("windowfocus --sync " + window);
        ClickKey(2, 1); // x²
        OpenMenu(MENU_MACRO);
        Keys("s");
    }

    std::string CopyByMenu()
    {
        Xdo("windowfocus --sync " + window);
        OpenMenu(MENU_EDIT);
        Keys("c");
        return Clipboard();
    }
};

TEST_F(Features, RecordedMacroOnKeyBSurvivesRestart)
{
    ASSERT_TRUE(StartCalculator());
    ASSERT_TRUE(LocateKeypad());

    // Macro › Record..., the name, OK; the x² key by mouse; Macro › Stop Recording.
    OpenMenu(MENU_MACRO);
    Keys("r");
    ASSERT_FALSE(Dialog("Macro Recorder").empty());
    Type("Square");
    Keys("Return");
    Xdo("windowfocus --sync " + window);
    ClickKey(2, 1); // x²
    OpenMenu(MENU_MACRO);
    Keys("s");

    // Macro › Assign...: key B's button opens Assign Key for the caption, its list takes the
    // macro's name.
    OpenMenu(MENU_MACRO);
    Keys("a");
    const std::string assign = Dialog("Assign Macro");
    ASSERT_FALSE(assign.empty());
    const size_t shown = VisibleWindows().size();
    ClickDialog(assign, 248, 152, 20, 35); // button 602, key B
    ASSERT_FALSE(Dialog("Assign Key").empty());
    Keys("End BackSpace");
    Type("SQ");
    Keys("Return");
    ASSERT_TRUE(AwaitWindowCount(shown)) << "Assign Key closed";
    // List 702 drops down over itself; its one entry "Square" lies where it was clicked.
    ClickDialog(assign, 248, 152, 116, 35);
    ASSERT_TRUE(AwaitWindowCount(shown + 1)) << "the list dropped down";
    Settle(); // the drop-down may still be sliding open
    ClickDialog(assign, 248, 152, 116, 35);
    ASSERT_TRUE(AwaitWindowCount(shown)) << "the list closed";
    ClickDialog(assign, 248, 152, 222, 27); // OK
    ASSERT_TRUE(AwaitWindowCount(shown - 1)) << "Assign Macro closed";
    ASSERT_EQ(Quit(), 0);

    ASSERT_TRUE(StartCalculator());
    ASSERT_TRUE(LocateKeypad());
    Type("7");
    ClickKey(0, 1); // B
    EXPECT_EQ(CopyByMenu(), "49.0000");
    ASSERT_EQ(Quit(), 0);

    // One macro: the header, the 48-byte name field, the step count 1 and KEY_SQUARE (13).
    const std::string macros = ReadFile(installDir / "VELDRAM.MAC");
    EXPECT_EQ(macros, std::string("VELDRAM MACROS\0", 15) + Field("Square", 48) + std::string("\x01\x00\x0D", 3));

    // The configuration: 1472 bytes, key A's record, then key B's with the name and "SQ".
    const std::string config = ReadFile(installDir / "VELDRAM.CFG");
    ASSERT_EQ(config.size(), 1472u);
    EXPECT_EQ(config.substr(0, 12), "VELDRAM CFG1");
    EXPECT_EQ(config.substr(12, 52), Field("", 48) + Field("A", 4));
    EXPECT_EQ(config.substr(12 + 52, 48), Field("Square", 48));
    EXPECT_EQ(config.substr(12 + 52 + 48, 4), Field("SQ", 4));
}

// Two calculators on one installation, each recording a macro: whichever saves last keeps the
// other's macro too.
TEST_F(Features, TwoCalculatorsKeepEachOthersMacros)
{
    ASSERT_TRUE(StartCalculator());
    ASSERT_TRUE(LocateKeypad());
    const pid_t first = pid;
    const std::string firstWindow = window;
    ASSERT_TRUE(StartCalculator());
    ASSERT_NE(window, firstWindow);
    const pid_t second = pid;
    const std::string secondWindow = window;
    // TearDown ends the calculator in pid; whichever one a failure leaves running ends here.
    struct EndBoth {
        pid_t a, b;
        ~EndBoth()
        {
            for (pid_t p : {a, b})
                if (kill(p, SIGKILL) == 0)
                    waitpid(p, nullptr, 0);
        }
    } endBoth{first, second};

    pid = first;
    window = firstWindow;
    ASSERT_NO_FATAL_FAILURE(RecordSquare("One"));
    pid = second;
    window = secondWindow;
    ASSERT_NO_FATAL_FAILURE(RecordSquare("Two"));
    pid = first;
    window = firstWindow;
    ASSERT_EQ(Quit(), 0);
    pid = second;
    window = secondWindow;
    ASSERT_EQ(Quit(), 0);

    const std::string one = Field("One", 48) + std::string("\x01\x00\x0D", 3);
    const std::string two = Field("Two", 48) + std::string("\x01\x00\x0D", 3);
    EXPECT_EQ(ReadFile(installDir / "VELDRAM.MAC"), std::string("VELDRAM MACROS\0", 15) + two + one);
}

TEST_F(Features, ChosenConversionAndKonstantReachTheDisplay)
{
    ASSERT_TRUE(StartCalculator());
    ASSERT_TRUE(LocateKeypad());

    // Extras › Conversions...: a click on the list's first name, then Down to the tenth,
    // "Inches to cm", the shipped file's first line; Close, as the dialog lies over the keypad.
    OpenMenu(MENU_EXTRAS);
    Keys("c");
    const std::string conversions = Dialog("Conversions");
    ASSERT_FALSE(conversions.empty());
    ClickDialog(conversions, 153, 152, 40, 24);
    Keys("Down Down Down Down Down Down Down Down Down");
    ClickDialog(conversions, 153, 152, 39, 131); // Close
    ASSERT_TRUE(AwaitWindowCount(1)) << "Conversions closed";
    ClickKey(7, 3); // cnv
    EXPECT_EQ(CopyByMenu(), "2.5400");

    // Extras › Konstants...: the seventh of the sorted list is Planck's; k shows it in the
    // scientific mode's exponent form, the mantissa with four decimals.
    OpenMenu(MENU_EXTRAS);
    Keys("k");
    const std::string konstants = Dialog("Constants");
    ASSERT_FALSE(konstants.empty());
    ClickDialog(konstants, 147, 139, 40, 37);
    Keys("Down Down Down Down Down Down");
    ClickDialog(konstants, 147, 139, 41, 118); // Close
    ASSERT_TRUE(AwaitWindowCount(1)) << "Konstants closed";
    ClickKey(7, 2); // k
    EXPECT_EQ(CopyByMenu(), "6.6262e-34");
}

} // namespace
} // namespace e2e
