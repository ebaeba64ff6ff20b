// The Konstants and Conversions dialogs in-process: lists, choices, what reaches the engine
// and the macro being recorded, preselection, help, and how the dialogs close.
#include "calc/extras/extras_dialogs.h"

#include <cstring>
#include <string>
#include <vector>

#include "calc/engine/real10.h"
#include "calc/extras/extras_state.h"
#include "calc/extras/konstants.h"
#include "calc/macros/macro_store.h"
#include "calc/macros/recorder.h"
#include "platform/windowsx.h"
#include "tests/platform/text_fit.h"
#include "tests/window/calc_fixture.h"

namespace {

using calc_test::CalcFixture;

// The menu commands and the keypad cells of the keys the tests press.
constexpr UINT kKonstantsCommand = 413;
constexpr UINT kConversionsCommand = 414;

// Opens the dialogs by menu command, works them with clicks and keys, and then compares the
// engine, the remembered names and the recorded steps. Conversion files are replaced in the
// installation directory before a dialog opens or a choice is made.
class ExtrasDialogs : public CalcFixture {
protected:
    void SetUp() override {
        CalcFixture::SetUp();
        // The remembered names and the macros outlive a single case. A name left by an earlier one
        // would preselect an item and change what opening does.
        Extras() = ExtrasState{};
        ClearMacros();
        ASSERT_EQ(Start(), 1);
        // After start-up, which may have set up the window's own call-outs.
        InstallExtrasHooks();
    }

    void TearDown() override {
        // Cases that record do not all stop recording themselves. The flag goes first, so that
        // recording is not left on over an emptied store.
        Engine().recording = 0;
        ClearMacros();
        CalcFixture::TearDown();
    }

    // The Extras menu's command, as the menu sends it; returns the dialog it opened.
    HWND Command(UINT id, HWND AppState::*handle) {
        // Runs what the command left in the queue before the handle is read. The handle is given
        // as a pointer to a member, so one helper serves both dialogs; it is null when no dialog
        // opened.
        SendMessage(Main(), WM_COMMAND, id, 0);
        TestRunQueue();
        return App().*handle;
    }
    HWND OpenKonstants() { return Command(kKonstantsCommand, &AppState::konstantsDialog); }
    HWND OpenConversions() { return Command(kConversionsCommand, &AppState::conversionsDialog); }

    static HWND List(HWND dialog) { return GetDlgItem(dialog, EXTRAS_LIST_ID); }

    static std::vector<std::string> Items(HWND dialog) {
        std::vector<std::string> items;
        const HWND list = List(dialog);
        for (int i = 0; i < ListBox_GetCount(list); ++i) {
            // The list box reports the length without the terminator but writes it too, hence one
            // character more.
            std::string text(static_cast<std::size_t>(ListBox_GetTextLen(list, i)) + 1, '\0');
            ListBox_GetText(list, i, text.data());
            // Going through c_str drops the extra terminator; with it the string would not equal
            // the expected text.
            items.push_back(text.c_str());
        }
        return items;
    }

    std::string SelectedItem(HWND dialog) {
        const int selection = ListBox_GetCurSel(List(dialog));
        // The list box answers with a negative index when nothing is selected, which must not be
        // used to index the items.
        return selection < 0 ? std::string("(none)") : Items(dialog)[static_cast<std::size_t>(selection)];
    }

    // A click on the list item with exactly this text, as the user makes it.
    void ChooseItem(HWND dialog, const char* text) {
        // The search starts at the top, so among equal names it gives the first. A text that is
        // not found ends only this helper, and the test goes on with its own checks.
        const int index = ListBox_FindStringExact(List(dialog), -1, text);
        ASSERT_GE(index, 0) << text;
        TestClickListItem(List(dialog), index, false);
        TestRunQueue();
    }

    std::string ControlText(HWND dialog, int id) { return Text(GetDlgItem(dialog, id)); }

    void WriteConversions(const std::string& bytes) { calc_test::WriteHostFile(installDir / "VELDRAM.CNV", bytes); }

    // Gives an empty list both when there is no current macro and when the macro has no steps yet.
    static std::vector<int> Steps() {
        std::vector<int> steps;
        if (const Macro* macro = CurrentMacro())
            for (int i = 0; i < macro->length; ++i) steps.push_back(macro->steps[i]);
        return steps;
    }
};

// ---- Konstants ---------------------------------------------------------------------------

TEST_F(ExtrasDialogs, KonstantsFirstOpeningSelectsNothing) {
    // A letter set beforehand shows that opening without a remembered name leaves the engine's
    // choice alone.
    Engine().selectedKonstant = 'H';
    const HWND dialog = OpenKonstants();
    ASSERT_NE(dialog, nullptr);
    // The order ignores case: "e" stands between "Bohr" and "Electron", while by character codes
    // it would come last.
    const std::vector<std::string> sorted = {
        "Bohr radius           meters", "e", "Electron rest mass    kilograms", "Elementary charge     C",
        "Fine structure constant", "Gravitation constant  m\xB2p kg\xB2", "Planck constant       J per Hz",
        "Speed of light       kilometers per second"};
    EXPECT_EQ(Items(dialog), sorted);
    EXPECT_EQ(SelectedItem(dialog), "(none)");
    EXPECT_EQ(ControlText(dialog, KONSTANT_VALUE_ID), "");
    EXPECT_EQ(Engine().selectedKonstant, 'H');
}

TEST_F(ExtrasDialogs, ChoosingAKonstantChangesOnlyTheSelection) {
    const HWND dialog = OpenKonstants();
    ASSERT_NE(dialog, nullptr);
    ChooseItem(dialog, "Planck constant       J per Hz");
    EXPECT_EQ(ControlText(dialog, KONSTANT_VALUE_ID), "6.626176E-34");
    EXPECT_EQ(Engine().selectedKonstant, 'B');
    EXPECT_STREQ(Extras().konstantName, "Planck constant       J per Hz");
    // Choosing only selects; the number reaches the display when the k key is pressed below.
    EXPECT_STREQ(Engine().displayText, "0.0000");
    Click(7, 2); // k
    // The display text holds just the rounded 6.6262 of 6.626176E-34, so the full value is
    // compared with the table as well.
    EXPECT_EQ(Engine().displayValue, KonstantTable[2].value);
    EXPECT_STREQ(Engine().displayText, "6.6262");
}

TEST_F(ExtrasDialogs, KonstantsPreselectTheRememberedName) {
    // With a remembered name, opening selects the item, shows its value and sets the engine's
    // letter. None of that may end up in the macro, since the user chose nothing.
    std::strcpy(Extras().konstantName, "Speed of light       kilometers per second");
    StartRecording("opened while recording");
    const HWND dialog = OpenKonstants();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(SelectedItem(dialog), "Speed of light       kilometers per second");
    EXPECT_EQ(ControlText(dialog, KONSTANT_VALUE_ID), "299792.458");
    EXPECT_EQ(Engine().selectedKonstant, 'C');
    EXPECT_TRUE(Steps().empty()) << "opening records nothing";
}

TEST_F(ExtrasDialogs, RecordedKonstantIsItsCodeAndLetter) {
    StartRecording("konstant");
    const HWND dialog = OpenKonstants();
    ASSERT_NE(dialog, nullptr);
    ChooseItem(dialog, "Speed of light       kilometers per second");
    // Two steps: the key code, then the konstant's letter as its argument.
    EXPECT_EQ(Steps(), (std::vector<int>{KEY_SELECT_KONSTANT, 'C'}));
}

// A macro that cannot take another step ends its recording; the choice still counts.
TEST_F(ExtrasDialogs, FullMacroEndsTheRecordingButTheChoiceStands) {
    StartRecording("full");
    Macro* macro = CurrentMacro();
    ASSERT_NE(macro, nullptr);
    // Appending reports failure once the macro is full, and that ends the loop; the body has
    // nothing to do.
    while (AppendStepByte(*macro, '1')) {
    }
    const int length = macro->length;
    const HWND dialog = OpenConversions();
    ASSERT_NE(dialog, nullptr);
    ChooseItem(dialog, "Inches to cm");
    EXPECT_EQ(Engine().conversionFactor, 2.54L);
    EXPECT_EQ(Engine().recording, 0);
    // The length is unchanged, so not even the first byte of the conversion's step got in.
    EXPECT_EQ(macro->length, length);
}

TEST_F(ExtrasDialogs, KonstantsOpenOnce) {
    const HWND dialog = OpenKonstants();
    ASSERT_NE(dialog, nullptr);
    // The second command returns the window that is already open instead of making another.
    EXPECT_EQ(OpenKonstants(), dialog);
}

// ---- Conversions -------------------------------------------------------------------------

TEST_F(ExtrasDialogs, ConversionsListTheShippedFileSortedWithoutSelection) {
    Engine().conversionFactor = 3;
    const HWND dialog = OpenConversions();
    ASSERT_NE(dialog, nullptr);
    const std::vector<std::string> items = Items(dialog);
    // Tied to the shipped file: a line added there or taken out changes this number.
    EXPECT_EQ(items.size(), 30u);
    // Neighbours are compared without regard to case, and equal names are allowed.
    for (std::size_t i = 1; i < items.size(); ++i) EXPECT_LE(strcasecmp(items[i - 1].c_str(), items[i].c_str()), 0);
    EXPECT_EQ(SelectedItem(dialog), "(none)");
    EXPECT_EQ(ControlText(dialog, CONVERSION_REST_ID), "");
    EXPECT_EQ(Engine().conversionFactor, 3);
}

TEST_F(ExtrasDialogs, ChoosingInchesToCmSetsTheFactor) {
    const HWND dialog = OpenConversions();
    ASSERT_NE(dialog, nullptr);
    ChooseItem(dialog, "Inches to cm");
    EXPECT_EQ(Engine().conversionFactor, 2.54L);
    EXPECT_STREQ(Extras().conversionName, "Inches to cm");
    EXPECT_EQ(ControlText(dialog, CONVERSION_REST_ID), "2.54 cm in an inch, exact\n");
    Click(7, 3); // cnv
    // On a cleared display the key shows the factor itself. After inv the same key gives the
    // reciprocal, about 0.3937, compared below at full precision.
    EXPECT_STREQ(Engine().displayText, "2.5400");
    Click(7, 0); // inv
    Click(7, 3);
    EXPECT_EQ(Engine().displayValue, 1 / 2.54L);
}

TEST_F(ExtrasDialogs, RecordedConversionIsItsCodeAndTenBytes) {
    StartRecording("conversion");
    const HWND dialog = OpenConversions();
    ASSERT_NE(dialog, nullptr);
    ChooseItem(dialog, "Inches to cm");
    unsigned char factor[10];
    EncodeReal10(2.54L, factor);
    std::vector<int> expected = {KEY_LOAD_CONVERSION};
    // The macro holds the ten bytes of the factor and not the conversion's name, which makes 11
    // steps with the key code.
    expected.insert(expected.end(), factor, factor + 10);
    EXPECT_EQ(Steps(), expected);
}

TEST_F(ExtrasDialogs, DuplicateNamesBothFindTheFirstLine) {
    WriteConversions("Twice,1\r\nTwice,2\r\nOther,3\r\n");
    const HWND dialog = OpenConversions();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Items(dialog), (std::vector<std::string>{"Other", "Twice", "Twice"}));
    // Both items read "Twice", and the lookup goes by name and not by position, so the second one
    // also gets the factor 1 of the first line.
    for (int index : {1, 2}) {
        TestClickListItem(List(dialog), index, false);
        TestRunQueue();
        EXPECT_EQ(Engine().conversionFactor, 1) << index;
    }
}

TEST_F(ExtrasDialogs, ConversionsPreselectByPrefix) {
    // Matches "Feet to meters" as a prefix without regard to case. The remembered name then
    // becomes the item's full text, and the factor is loaded as if it had been chosen.
    std::strcpy(Extras().conversionName, "feet to m");
    const HWND dialog = OpenConversions();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(SelectedItem(dialog), "Feet to meters");
    EXPECT_STREQ(Extras().conversionName, "Feet to meters");
    EXPECT_EQ(Engine().conversionFactor, 0.3048L);
}

TEST_F(ExtrasDialogs, TheFileIsReadAgainAtEveryChoice) {
    WriteConversions("Rate,1.5\n");
    const HWND dialog = OpenConversions();
    ASSERT_NE(dialog, nullptr);
    // Rewritten while the dialog is open: the list still shows the old reading, but the choice
    // must bring the new factor and text.
    WriteConversions("Rate,2.5 new\n");
    ChooseItem(dialog, "Rate");
    EXPECT_EQ(Engine().conversionFactor, 2.5L);
    EXPECT_EQ(ControlText(dialog, CONVERSION_REST_ID), "2.5 new\n");
}

TEST_F(ExtrasDialogs, MissingFileGivesAnEmptyListSilently) {
    std::filesystem::remove(installDir / "VELDRAM.CNV");
    // Any message box fails the test. It is answered with OK, so the run does not wait for a user.
    TestAnswerMessageBoxes([](HWND, const std::string& text, const std::string&, UINT) {
        ADD_FAILURE() << "message box: " << text;
        return IDOK;
    });
    const HWND dialog = OpenConversions();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Items(dialog).empty());
}

// A huge file fills the list as far as a list box holds text (64 KB), in file order, and no
// further; the lookup still reads the whole file.
TEST_F(ExtrasDialogs, TenMegabyteFileFillsTheListToItsCapacity) {
    std::string bytes;
    // Numbers from 100000 on keep every name at 11 characters: 616810 lines of 17 bytes end with
    // 716809. The count below relies on that equal length.
    for (int i = 0; bytes.size() < 10 * 1024 * 1024; ++i) bytes += "Line " + std::to_string(100000 + i) + ",1.5\r\n";
    WriteConversions(bytes);
    const HWND dialog = OpenConversions();
    ASSERT_NE(dialog, nullptr);
    // 65535 / 12 gives 5461 whole items. The name chosen next is the eighth line, so it is in the
    // list.
    EXPECT_EQ(ListBox_GetCount(List(dialog)), 65535 / 12); // "Line 1xxxxx" and its terminator
    ChooseItem(dialog, "Line 100007");
    EXPECT_EQ(Engine().conversionFactor, 1.5L);
}

// ---- Both --------------------------------------------------------------------------------

struct DialogCase {
    const char* label;
    UINT command;
    // Names the AppState member that holds the window, so a test can see it filled on opening and
    // cleared on closing.
    HWND AppState::*handle;
    DWORD helpContext;
};

// The parameter comes through WithParamInterface because the fixture already derives from the test
// class; TestWithParam would bring in a second copy of that base.
class BothDialogs : public ExtrasDialogs, public ::testing::WithParamInterface<DialogCase> {
protected:
    HWND Open() { return Command(GetParam().command, GetParam().handle); }
};

TEST_P(BothDialogs, CloseButtonDestroysIt) {
    const HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    TestClick(GetDlgItem(dialog, EXTRAS_CLOSE_ID));
    TestRunQueue();
    EXPECT_FALSE(IsWindow(dialog));
    // The stored handle has to be cleared along with the window, or the next menu command would
    // hand back a dead one.
    EXPECT_EQ(App().*GetParam().handle, nullptr);
    const HWND again = Open();
    EXPECT_NE(again, nullptr) << "it opens again after closing";
}

TEST_P(BothDialogs, CloseCommandDestroysIt) {
    const HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // Closes without the button; the window and the stored handle must go the same way.
    SendMessage(dialog, WM_CLOSE, 0, 0);
    TestRunQueue();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(App().*GetParam().handle, nullptr);
}

TEST_P(BothDialogs, EscapeDoesNotCloseIt) {
    const HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // The focus is put on the list so that Escape arrives inside the dialog.
    SetFocus(List(dialog));
    TestKey(List(dialog), VK_ESCAPE);
    TestRunQueue();
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_EQ(App().*GetParam().handle, dialog);
}

// The modeless window from the keyboard alone: it opens with its list focused, Tab and
// Shift+Tab walk list, Close and Help, and Return or Space presses the focused Close.
TEST_P(BothDialogs, KeysWalkTheWindowAndPressClose) {
    struct Key {
        UINT vk;
        bool shift;
    };
    const std::vector<Key> byReturn = {{VK_TAB, false}, {VK_RETURN, false}};
    // Goes on to Help and back with Shift+Tab, so the backward step is covered too, and both
    // sequences end on Close.
    const std::vector<Key> bySpace = {{VK_TAB, false}, {VK_TAB, false}, {VK_TAB, true}, {VK_SPACE, false}};
    for (const std::vector<Key>& keys : {byReturn, bySpace}) {
        const HWND dialog = Open();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(GetFocus(), List(dialog));
        // Stops before the last key, which is the press itself and is sent only after the focus
        // has been checked. Writing i + 1 also avoids size() - 1, which would wrap on an empty
        // sequence.
        for (size_t i = 0; i + 1 < keys.size(); ++i) {
            TestKey(nullptr, keys[i].vk, keys[i].shift);
            TestRunQueue();
        }
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, EXTRAS_CLOSE_ID));
        TestKey(nullptr, keys.back().vk);
        TestRunQueue();
        EXPECT_FALSE(IsWindow(dialog));
        EXPECT_EQ(App().*GetParam().handle, nullptr);
    }
}

TEST_P(BothDialogs, HelpOpensItsContextAndStaysOpen) {
    const HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    TestClick(GetDlgItem(dialog, EXTRAS_HELP_ID));
    TestRunQueue();
    // The log is searched for the context number and the help file separately, so the test does
    // not depend on how an entry is laid out.
    EXPECT_NE(HelpLog().find(std::to_string(GetParam().helpContext)), std::string::npos) << HelpLog();
    EXPECT_NE(HelpLog().find("VELDRAM.HLP"), std::string::npos) << HelpLog();
    EXPECT_TRUE(IsWindow(dialog));
}

INSTANTIATE_TEST_SUITE_P(
    Extras, BothDialogs,
    ::testing::Values(DialogCase{"Konstants", kKonstantsCommand, &AppState::konstantsDialog, KONSTANTS_HELP_CONTEXT},
                      DialogCase{"Conversions", kConversionsCommand, &AppState::conversionsDialog,
                                 CONVERSIONS_HELP_CONTEXT}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.label); });

} // namespace

// ---- Texts shown whole -------------------------------------------------------------------

TEST_F(ExtrasDialogs, EveryKonstantAndShippedConversionShowsWhole) {
    // Both dialogs are open at the same time here, the Konstants one first.
    for (HWND dialog : {OpenKonstants(), OpenConversions()}) {
        ASSERT_NE(dialog, nullptr);
        // An empty list has no text to cut and would pass unnoticed.
        ASSERT_GT(ListBox_GetCount(List(dialog)), 0);
        // Compared with an empty list rather than tested for emptiness, so a failure prints the
        // texts that were cut.
        EXPECT_EQ(text_fit::CutTexts(dialog), std::vector<std::string>{});
    }
}
