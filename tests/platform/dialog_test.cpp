// Dialogs built from templates, with each kind of control behaving as the programs rely on:
// sorted lists and prefix search with wrap, edit limits, upper case and undo of the last
// change, radio groups, the default button, Escape, Tab, modal owner disabling, message boxes.
#include "platform/user/testhook.h"
#include "platform/windows.h"
#include "tests/platform/text_fit.h"

#include "platform/user/qt/window_records.h"

#include <QAccessible>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

// Drives dialogs built from templates with scripted keys, clicks and messages, and checks what the
// controls, the notifications and the results show. Template describes one dialog with many kinds
// of control; Dialog::Run opens it modally with an action inside, while TestDlg logs the commands
// in the shared notices. Keys made by TestKey and TestType wait in the queue, so a test calls
// TestRunQueue before it reads their effect, or leaves them to the modal loop. The DialogParts
// tests use windows and small templates of their own, and look at Qt widgets and pixels where
// window calls cannot tell.
enum {
    ID_NAME = 104,
    ID_LIMITED = 105,
    ID_SORTED = 101,
    ID_STEPS = 107,
    ID_COMBO = 701,
    ID_R1 = 201,
    ID_R2 = 202,
    ID_R3 = 203,
    ID_S1 = 211,
    ID_S2 = 212,
    ID_TEXT = 300,
    ID_SHADE = 213,
};

struct Notice {
    int id;
    UINT code;
    std::string text; // the control's text when the notification arrived
};
// Filled by TestDlg, which as a plain function has no other way to reach a test. Entries pile up
// over several runs within one test; SetUp empties the list between tests.
std::vector<Notice> notices;
std::vector<int> commands;

// Logs each WM_COMMAND, posted by a test or sent by a control, together with the control's text at
// that moment. OK ends the dialog with 10 and Cancel with 20, so the result of DialogBox tells
// which button was reached. TRUE for WM_INITDIALOG leaves the first focus to the dialog code.
BOOL TestDlg(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND: {
        int id = GET_WM_COMMAND_ID(wParam, lParam);
        UINT code = GET_WM_COMMAND_CMD(wParam, lParam);
        char buf[128] = {};
        GetDlgItemText(dlg, id, buf, sizeof buf);
        notices.push_back({id, code, buf});
        if (id == IDOK || id == IDCANCEL) {
            commands.push_back(id);
            EndDialog(dlg, id == IDOK ? 10 : 20);
        }
        return TRUE;
    }
    default: return FALSE;
    }
}

const DialogTemplate& Template()
{
    // The order of the items matters: Tab follows it, and a radio group runs from one WS_GROUP
    // item up to the next. So ID_R1 to ID_R3 form one group, ID_S1 and ID_S2 another, which the
    // WS_GROUP on ID_TEXT closes. ID_NAME converts to upper case and ID_LIMITED does not;
    // ID_SORTED sorts and ID_STEPS does not, which gives the tests pairs to compare. Positions are
    // in dialog units.
    static const DialogTemplate t{
        .name = "TESTDLG",
        .className = "bordlg",
        .caption = "Test",
        .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
        .x = 10, .y = 10, .cx = 240, .cy = 160,
        .items = {
            {ID_SHADE, "BorShade", "", BSS_GROUP, 4, 4, 140, 150},
            {ID_NAME, "EDIT", "", WS_BORDER | WS_TABSTOP | ES_UPPERCASE | ES_AUTOHSCROLL, 8, 8, 100, 12},
            {ID_LIMITED, "EDIT", "", WS_BORDER | WS_TABSTOP, 8, 24, 40, 12},
            {ID_SORTED, "LISTBOX", "", WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_SORT | LBS_NOTIFY, 8, 40, 60, 50},
            {ID_STEPS, "LISTBOX", "", WS_BORDER | WS_TABSTOP | LBS_NOTIFY, 72, 40, 60, 50},
            {ID_COMBO, "COMBOBOX", "", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 8, 94, 80, 60},
            {ID_R1, "BorRadio", "x &<", WS_GROUP | WS_TABSTOP, 8, 112, 30, 10},
            {ID_R2, "BorRadio", "x &>", 0, 40, 112, 30, 10},
            {ID_R3, "BorRadio", "x &=", 0, 72, 112, 30, 10},
            {ID_S1, "BUTTON", "on", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 8, 126, 30, 10},
            {ID_S2, "BUTTON", "off", BS_AUTORADIOBUTTON, 40, 126, 30, 10},
            {ID_TEXT, "STATIC", "IF", SS_LEFT | WS_GROUP, 8, 140, 20, 8},
            {IDOK, "BorBtn", "", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 160, 8, 40, 20},
            {IDCANCEL, "BorBtn", "", BS_PUSHBUTTON | WS_TABSTOP, 160, 40, 40, 20},
            {IDHELP, "BorBtn", "", BS_PUSHBUTTON | WS_TABSTOP, 160, 72, 40, 20},
        },
    };
    return t;
}

class Dialog : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Registered once for the suite and static, so the template can be found by name for as
        // long as the tests run.
        static const DialogResource registered{Template()};
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "DialogTestOwner";
        RegisterClass(&wc);
    }
    void SetUp() override
    {
        owner = CreateWindow("DialogTestOwner", "owner", WS_OVERLAPPED | WS_VISIBLE, 20, 20, 400, 300, nullptr,
                             nullptr, nullptr, nullptr);
        notices.clear();
        commands.clear();
        TestResetHooks();
    }
    void TearDown() override
    {
        DestroyWindow(owner);
        TestResetHooks();
    }
    // Runs the dialog modally with `action` inside; the action's last step ends it.
    int Run(std::function<void(HWND)> action)
    {
        // The action is handed over before DialogBox, since that call returns when the dialog has
        // ended. The hook is asked for in small letters and the template is named in capitals, so
        // the match must disregard case. An action that queues a key or posts a command leaves the
        // ending to the modal loop, and one that does neither has to end the dialog itself.
        TestOnDialog("testdlg", std::move(action));
        return DialogBox(nullptr, "TESTDLG", owner, TestDlg);
    }
    static std::string Text(HWND dlg, int id)
    {
        char buf[256];
        GetDlgItemText(dlg, id, buf, sizeof buf);
        return buf;
    }
    static std::vector<std::string> Items(HWND list)
    {
        std::vector<std::string> r;
        for (int i = 0; i < ListBox_GetCount(list); ++i) {
            // Sized to the text's length; the closing zero that ListBox_GetText adds falls on the
            // string's own terminator.
            std::string s(size_t(ListBox_GetTextLen(list, i)), '\0');
            ListBox_GetText(list, i, s.data());
            r.push_back(s);
        }
        return r;
    }
    HWND owner = nullptr;
};

TEST_F(Dialog, ModalDialogDisablesItsOwnerAndReturnsTheEndDialogResult)
{
    // Starts as true, so the check after the run fails if the action never ran.
    bool ownerEnabledInside = true;
    HWND o = owner;
    int r = Run([&](HWND dlg) {
        ownerEnabledInside = IsWindowEnabled(o);
        EXPECT_EQ(GetParent(dlg), o);
        TestClick(GetDlgItem(dlg, IDCANCEL));
    });
    EXPECT_EQ(r, 20);
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(DialogBox(nullptr, "NO SUCH TEMPLATE", owner, TestDlg), -1);
}

TEST_F(Dialog, ControlsKeepTheirIdsTextsAndDialogUnitPositions)
{
    Run([&](HWND dlg) {
        HWND text = GetDlgItem(dlg, ID_TEXT);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(Text(dlg, ID_TEXT), "IF");
        EXPECT_EQ(GetDlgCtrlID(text), ID_TEXT);
        // The template's position and size of ID_TEXT, written as left, top, right and bottom
        // because MapDialogRect converts a rectangle from dialog units to pixels.
        RECT expected{8, 140, 8 + 20, 140 + 8};
        MapDialogRect(dlg, &expected);
        RECT r;
        GetWindowRect(text, &r);
        POINT origin{0, 0};
        // GetWindowRect answers in screen coordinates, so the dialog's client origin is taken off
        // before comparing with the template.
        ClientToScreen(dlg, &origin);
        EXPECT_EQ(r.left - origin.x, expected.left);
        EXPECT_EQ(r.top - origin.y, expected.top);
        EXPECT_EQ(r.right - r.left, expected.right - expected.left);
        RECT client;
        GetClientRect(dlg, &client);
        // The template's 240 by 160 is the client area; caption and frame come on top of it.
        RECT size{0, 0, 240, 160};
        MapDialogRect(dlg, &size);
        EXPECT_EQ(client.right, size.right);
        EXPECT_EQ(client.bottom, size.bottom);
        // The template's blank standard buttons keep their empty texts.
        EXPECT_EQ(Text(dlg, IDOK), "");
        EndDialog(dlg, 1);
    });
}

TEST_F(Dialog, SortedListIgnoresCaseAndUnsortedKeepsOrder)
{
    Run([&](HWND dlg) {
        HWND sorted = GetDlgItem(dlg, ID_SORTED), steps = GetDlgItem(dlg, ID_STEPS);
        for (const char* s : {"beta", "Alpha", "gamma", "alpha2", "BETA"})
            ListBox_AddString(sorted, s);
        // "beta" was added before "BETA" and stays ahead of it, since the two sort as equal.
        // "Alpha" precedes "alpha2" as its prefix.
        EXPECT_EQ(Items(sorted), (std::vector<std::string>{"Alpha", "alpha2", "beta", "BETA", "gamma"}));
        for (const char* s : {"003", "001", "002"})
            ListBox_AddString(steps, s);
        EXPECT_EQ(Items(steps), (std::vector<std::string>{"003", "001", "002"}));
        // A deletion returns the number of items left, here 5 - 1 = 4, and an index past the end
        // returns LB_ERR.
        EXPECT_EQ(ListBox_DeleteString(sorted, 0), 4);
        EXPECT_EQ(ListBox_DeleteString(sorted, 9), LB_ERR);
        ListBox_ResetContent(steps);
        EXPECT_EQ(ListBox_GetCount(steps), 0);
        EXPECT_EQ(ListBox_GetCurSel(steps), LB_ERR);
        EndDialog(dlg, 1);
    });
}

// A sorted list places each new item after every item that sorts equal to it, with the
// letters of 1252 folded as lower case: many items of a few texts in mixed case, accented
// letters and blank lines come out as a stable sort of them.
TEST_F(Dialog, SortedListOrdersLikeAStableCaseBlindSort)
{
    Run([&](HWND dlg) {
        HWND sorted = GetDlgItem(dlg, ID_SORTED);
        const std::vector<std::string> words = {"beta", "BETA", "\xC9mile", "\xE9mile", "emile", "Zeta", "\n", "",
                                                "alpha", "Alpha2", "\xC4rger", "\xE4rger", "z", "\xFF"};
        std::vector<std::string> added;
        // A fixed seed gives the same 3000 items in each run. The index is taken from the upper
        // bits, as the low bits of such a generator repeat after a few steps.
        unsigned seed = 7;
        for (int i = 0; i < 3000; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Fourteen words with no ending or one of the digits 0 to 4 make at most 84 different
            // texts, so 3000 items hold many equal ones, which is where the order of adding shows.
            added.push_back(words[(seed >> 16) % words.size()] + (i % 3 == 0 ? "" : std::to_string(i % 5)));
            ListBox_AddString(sorted, added.back().c_str());
        }
        std::vector<std::string> expected = added;
        // stable_sort leaves equal items in the order they were added, which is the rule the list
        // must follow; lstrcmpi decides what counts as equal.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const std::string& a, const std::string& b) { return lstrcmpi(a.c_str(), b.c_str()) < 0; });
        EXPECT_EQ(Items(sorted), expected);
        // The accented capitals fold to their small letters, which sort after the plain ones.
        EXPECT_LT(lstrcmpi("Zeta", "\xC9mile"), 0);
        EXPECT_EQ(lstrcmpi("\xC9MILE", "\xE9mile"), 0);
        EndDialog(dlg, 1);
    });
}

TEST_F(Dialog, SelectStringSearchesPrefixesAfterTheStartAndWraps)
{
    Run([&](HWND dlg) {
        HWND list = GetDlgItem(dlg, ID_SORTED);
        for (const char* s : {"Alpha", "alpha2", "beta", "gamma"})
            ListBox_AddString(list, s);
        struct Case {
            int start;
            const char* prefix;
            int found;
        };
        // Items stand as Alpha 0, alpha2 1, beta 2, gamma 3. Start 1 with "AL" looks at 2 and 3,
        // wraps to 0 and finds Alpha. Start 0 with "delta" goes round without a match.
        const Case cases[] = {
            {0, "al", 1},        // the search starts after item 0
            {1, "AL", 0},        // and wraps to the top, without regard to case
            {-1, "al", 0},       // -1 searches from the top
            {0, "alpha", 1},
            {2, "g", 3},
            {0, "delta", LB_ERR},
            {0, "", LB_ERR},     // an empty prefix selects nothing
        };
        for (const Case& c : cases) {
            // Cleared first, so that a failed search shows as no selection. LB_ERR is also what
            // ListBox_GetCurSel returns then, and one expected value serves both checks.
            ListBox_SetCurSel(list, -1);
            int r = ListBox_SelectString(list, c.start, c.prefix);
            EXPECT_EQ(r, c.found) << c.start << " '" << c.prefix << "'";
            EXPECT_EQ(ListBox_GetCurSel(list), c.found) << c.prefix;
        }
        EndDialog(dlg, 1);
    });
}

TEST_F(Dialog, DropDownListSortsSelectsByPrefixAndReadsItsSelection)
{
    Run([&](HWND dlg) {
        HWND combo = GetDlgItem(dlg, ID_COMBO);
        for (const char* s : {"square", "Cube", "root"})
            ComboBox_AddString(combo, s);
        // Sorted, the items are Cube 0, root 1, square 2; "sq" therefore gives 2, and the click on
        // item 1 further down chooses root.
        EXPECT_EQ(ComboBox_SelectString(combo, -1, "sq"), 2);
        EXPECT_EQ(ComboBox_GetCurSel(combo), 2);
        char buf[32];
        ComboBox_GetLBText(combo, 0, buf);
        EXPECT_STREQ(buf, "Cube");
        GetWindowText(combo, buf, sizeof buf);
        EXPECT_STREQ(buf, "square");
        EXPECT_EQ(ComboBox_SelectString(combo, -1, "zz"), CB_ERR);
        TestClickListItem(combo, 1, false);
        // Posted, so the dialog is ended from its loop after the action has returned. The command
        // is logged too and makes the second of the two notices; the selections made by calls add
        // none.
        PostMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices.front().id, ID_COMBO);
    EXPECT_EQ(notices.front().code, CBN_SELCHANGE);
    EXPECT_EQ(notices.front().text, "root");
}

TEST_F(Dialog, ListNotifiesSelectionChangesAndDoubleClicks)
{
    Run([&](HWND dlg) {
        HWND list = GetDlgItem(dlg, ID_STEPS);
        ListBox_AddString(list, "one");
        ListBox_AddString(list, "two");
        ListBox_SetCurSel(list, 0); // the program's own change is not notified
        TestClickListItem(list, 1, true);
        PostMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    std::vector<UINT> codes;
    for (const Notice& n : notices)
        if (n.id == ID_STEPS)
            codes.push_back(n.code);
    // A double click on an unselected item reports the new selection first and the double click
    // after it.
    EXPECT_EQ(codes, (std::vector<UINT>{LBN_SELCHANGE, LBN_DBLCLK}));
}

TEST_F(Dialog, TypingGoesThroughTheQueueWithUpperCaseAndTextLimit)
{
    std::string name, limited;
    Run([&](HWND dlg) {
        Edit_LimitText(GetDlgItem(dlg, ID_LIMITED), 3);
        SetFocus(GetDlgItem(dlg, ID_NAME));
        TestType(nullptr, "ab1");
        SetFocus(GetDlgItem(dlg, ID_LIMITED));
        TestType(nullptr, "wxyz");
        // Both texts are still queued here, although the focus has moved in between. Characters
        // belong to the field that had the focus when they were typed, so "ab1" goes to ID_NAME.
        TestRunQueue();
        name = Text(dlg, ID_NAME);
        limited = Text(dlg, ID_LIMITED);
        EndDialog(dlg, 1);
    });
    EXPECT_EQ(name, "AB1");
    EXPECT_EQ(limited, "wxy");
    // Every accepted character told the dialog at once, with the text as it then was.
    std::vector<std::string> updates;
    for (const Notice& n : notices)
        if (n.id == ID_NAME && n.code == EN_UPDATE)
            updates.push_back(n.text);
    // The texts are capitals from the first notice on, so the conversion has to come before
    // EN_UPDATE.
    EXPECT_EQ(updates, (std::vector<std::string>{"A", "AB", "AB1"}));
}

// Every printable character, shifted or not, reaches the field once: a key-down never types
// (its character comes as WM_CHAR alone), and no character's key is taken for a navigation key
// ("(" shares its code with Down, "$" with Home).
TEST_F(Dialog, EveryPrintableCharacterIsTypedOnce)
{
    // Space to tilde, 95 characters. ID_NAME must show them with a to z as capitals, ID_LIMITED
    // unchanged; a character typed twice, lost or taken for navigation makes the texts differ.
    std::string printable;
    for (char c = ' '; c <= '~'; ++c)
        printable += c;
    std::string upper = printable;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    // One key at a time, as a person types: the queue remembers only the latest native keys.
    auto type = [&](HWND field) {
        SetFocus(field);
        for (char c : printable) {
            const char one[2] = {c, 0};
            TestType(nullptr, one);
            TestRunQueue();
        }
    };
    std::string name, plain;
    Run([&](HWND dlg) {
        type(GetDlgItem(dlg, ID_NAME));
        type(GetDlgItem(dlg, ID_LIMITED));
        name = Text(dlg, ID_NAME);
        plain = Text(dlg, ID_LIMITED);
        EndDialog(dlg, 1);
    });
    EXPECT_EQ(name, upper);
    EXPECT_EQ(plain, printable);
}

TEST_F(Dialog, UndoTakesBackOnlyTheLastChange)
{
    Run([&](HWND dlg) {
        HWND edit = GetDlgItem(dlg, ID_LIMITED);
        SetFocus(edit);
        TestType(nullptr, "ab");
        TestRunQueue();
        EXPECT_TRUE(Edit_CanUndo(edit));
        EXPECT_TRUE(Edit_Undo(edit));
        // Each typed character is a change of its own: undo takes back the b and leaves the a.
        EXPECT_EQ(Text(dlg, ID_LIMITED), "a");
        Edit_EmptyUndoBuffer(edit);
        EXPECT_FALSE(Edit_Undo(edit));
        EXPECT_EQ(Text(dlg, ID_LIMITED), "a");
        SetWindowText(edit, "set");
        EXPECT_FALSE(Edit_CanUndo(edit)) << "setting the text is no undoable change";
        // This relies on the caret standing at the end after SetWindowText, as Backspace has to
        // take the t.
        TestKey(nullptr, VK_BACK);
        TestRunQueue();
        EXPECT_EQ(Text(dlg, ID_LIMITED), "se");
        Edit_Undo(edit);
        EXPECT_EQ(Text(dlg, ID_LIMITED), "set");
        EndDialog(dlg, 1);
    });
}

TEST_F(Dialog, MultiLineEditReadsLineBreaksAsCrLf)
{
    HWND edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, 10, 10, 200, 16,
                             owner, ControlId(500), nullptr, nullptr);
    SetFocus(edit);
    TestType(edit, "hi\r");
    TestRunQueue();
    char buf[16];
    GetWindowText(edit, buf, sizeof buf);
    // The Return key arrives as a single \r and is read back as two characters.
    EXPECT_STREQ(buf, "hi\r\n");
    EnableWindow(edit, FALSE);
    EXPECT_FALSE(IsWindowEnabled(edit));
}

TEST_F(Dialog, AutomaticRadioButtonsFormGroupsUpToTheNextGroupStyle)
{
    Run([&](HWND dlg) {
        // Sets up one checked button in each group, so that the click on ID_R1 can show that it
        // clears ID_R3 and leaves ID_S1.
        CheckRadioButton(dlg, ID_R1, ID_R3, ID_R3);
        CheckDlgButton(dlg, ID_S1, BST_CHECKED);
        TestClick(GetDlgItem(dlg, ID_R1));
        TestRunQueue();
        EXPECT_EQ(IsDlgButtonChecked(dlg, ID_R1), 1u);
        EXPECT_EQ(IsDlgButtonChecked(dlg, ID_R3), 0u);
        EXPECT_EQ(IsDlgButtonChecked(dlg, ID_S1), 1u) << "another group is untouched";
        // An arrow key moves within the group and checks the radio button it reaches.
        SetFocus(GetDlgItem(dlg, ID_R1));
        TestKey(nullptr, VK_RIGHT);
        TestRunQueue();
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, ID_R2));
        EXPECT_EQ(IsDlgButtonChecked(dlg, ID_R2), 1u);
        EXPECT_EQ(IsDlgButtonChecked(dlg, ID_R1), 0u);
        EndDialog(dlg, 1);
    });
    int clicks = 0;
    for (const Notice& n : notices)
        if (n.id == ID_R1 && n.code == BN_CLICKED)
            ++clicks;
    // The click gives the one notice; checking by CheckRadioButton and moving away with the arrow
    // key give none from ID_R1.
    EXPECT_EQ(clicks, 1);
}

TEST_F(Dialog, EnterPressesTheDefaultButtonAndEscapeCancel)
{
    // The key is left in the queue when the action returns, and the dialog's own loop turns it
    // into the button's command. 10 means OK was pressed, 20 Cancel.
    int r = Run([&](HWND dlg) {
        SetFocus(GetDlgItem(dlg, ID_NAME));
        TestKey(nullptr, VK_RETURN);
    });
    EXPECT_EQ(r, 10);
    r = Run([&](HWND dlg) {
        SetFocus(GetDlgItem(dlg, ID_NAME));
        TestKey(nullptr, VK_ESCAPE);
    });
    EXPECT_EQ(r, 20);
    // Enter on a focused push button presses that button.
    r = Run([&](HWND dlg) {
        // Cancel has the focus, so Enter gives 20, not the 10 of the default button.
        SetFocus(GetDlgItem(dlg, IDCANCEL));
        TestKey(nullptr, VK_RETURN);
    });
    EXPECT_EQ(r, 20);
}

// A button pressed with Space whose handler opens another modal dialog (Assign Macro's key
// buttons open Assign Key): the inner dialog takes its keys through the queue like any other.
int nestedResult = 0;
// Opens the template a second time from within the command handler, with its own dialog as owner,
// then ends with 30, a value TestDlg does not use. It returns TRUE for WM_INITDIALOG and FALSE for
// other messages, apart from the Help command.
BOOL NestingDlg(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && GET_WM_COMMAND_ID(wParam, lParam) == IDHELP) {
        nestedResult = int(DialogBox(nullptr, "TESTDLG", dlg, TestDlg));
        EndDialog(dlg, 30);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

TEST_F(Dialog, DialogOpenedByAKeyTakesItsOwnKeys)
{
    nestedResult = 0;
    TestOnDialog("testdlg", [](HWND outer) {
        // Both dialogs come from the same template, so the hook for the inner one is set from
        // inside the outer one's; set earlier, it would meet the outer dialog.
        TestOnDialog("testdlg", [](HWND inner) {
            SetFocus(GetDlgItem(inner, ID_NAME));
            TestKey(nullptr, VK_RETURN);
        });
        SetFocus(GetDlgItem(outer, IDHELP));
        TestKey(nullptr, VK_SPACE);
    });
    EXPECT_EQ(DialogBox(nullptr, "TESTDLG", owner, NestingDlg), 30);
    EXPECT_EQ(nestedResult, 10) << "Enter pressed the inner dialog's default button";
}

TEST_F(Dialog, TabMovesAmongTheTabStopsInTemplateOrder)
{
    Run([&](HWND dlg) {
        // ID_SHADE stands first in the template but is no tab stop, so the focus starts on
        // ID_NAME.
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, ID_NAME)) << "TRUE from WM_INITDIALOG focuses the first tab stop";
        TestKey(nullptr, VK_TAB);
        TestRunQueue();
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, ID_LIMITED));
        TestKey(nullptr, VK_TAB, true);
        TestRunQueue();
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, ID_NAME));
        EndDialog(dlg, 1);
    });
}

// A radio group is one Tab stop, at its checked button even where only the group's first
// button carries WS_TABSTOP (the usual template), and at its first while none is checked.
TEST_F(Dialog, TabEntersARadioGroupAtItsCheckedButton)
{
    Run([&](HWND dlg) {
        CheckRadioButton(dlg, ID_R1, ID_R3, ID_R3);
        // No button has the id 0, so this leaves the group with none checked.
        CheckRadioButton(dlg, ID_S1, ID_S2, 0);
        SetFocus(GetDlgItem(dlg, ID_COMBO));
        std::vector<int> stops;
        for (int i = 0; i < 3; ++i) {
            TestKey(nullptr, VK_TAB);
            TestRunQueue();
            stops.push_back(GetDlgCtrlID(GetFocus()));
        }
        // From ID_COMBO, Tab reaches the first group at ID_R3, which has no WS_TABSTOP of its own,
        // the second at ID_S1, then passes over ID_TEXT to OK. Two steps back lead from OK through
        // ID_S1 to ID_R3 again.
        EXPECT_EQ(stops, (std::vector<int>{ID_R3, ID_S1, IDOK}));
        for (int i = 0; i < 2; ++i) {
            TestKey(nullptr, VK_TAB, true);
            TestRunQueue();
        }
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, ID_R3));
        EndDialog(dlg, 1);
    });
}

TEST_F(Dialog, AltLetterPressesTheControlWithThatAccessLetter)
{
    bool checked = false;
    Run([&](HWND dlg) {
        SetFocus(GetDlgItem(dlg, ID_STEPS));
        PostMessage(GetDlgItem(dlg, ID_STEPS), WM_SYSCHAR, '=', 0); // Alt+= on "x &="
        PostMessage(dlg, WM_USER, 0, 0);
        // Messages are taken in the order posted, so the access letter has been handled before OK
        // ends the dialog.
        PostMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    for (const Notice& n : notices)
        checked = checked || (n.id == ID_R3 && n.code == BN_CLICKED);
    EXPECT_TRUE(checked);
}

TEST_F(Dialog, AltLetterReachesABlankStandardButtonByItsFace)
{
    Run([&](HWND dlg) {
        SetFocus(GetDlgItem(dlg, ID_STEPS));
        // The button's text is empty, so the letter has to come from the face drawn for IDHELP.
        TestKey(nullptr, 'H', false, false, true); // Alt+H on the face "&Help"
        PostMessage(dlg, WM_USER, 0, 0);
        PostMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    bool help = false;
    for (const Notice& n : notices)
        help = help || n.id == IDHELP;
    EXPECT_TRUE(help);
}

TEST_F(Dialog, ModelessDialogRunsFromTheCallersLoop)
{
    HWND dlg = CreateDialog(nullptr, "TESTDLG", owner, TestDlg);
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
    SetFocus(GetDlgItem(dlg, ID_NAME));
    TestType(nullptr, "q");
    MSG m;
    int taken = 0;
    // The caller's loop offers each message to IsDialogMessage first and dispatches just those it
    // refuses; dispatching one it has taken would handle it twice. The loop ends when the queue is
    // empty.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (IsDialogMessage(dlg, &m)) {
            ++taken;
        } else {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    EXPECT_GT(taken, 0);
    EXPECT_EQ(Text(dlg, ID_NAME), "Q");
    DestroyWindow(dlg);
    EXPECT_FALSE(IsWindow(GetDlgItem(dlg, ID_NAME)));
}

TEST_F(Dialog, MessageBoxAnswerSeesTextCaptionAndStyle)
{
    std::string text, caption;
    UINT style = 0;
    // The answer replaces the box and is given the arguments as MessageBox had them. It refers to
    // locals of this test, so it must not outlive it; TearDown resets the hooks.
    TestAnswerMessageBoxes([&](HWND, const std::string& t, const std::string& c, UINT s) {
        text = t;
        caption = c;
        style = s;
        return IDNO;
    });
    EXPECT_EQ(MessageBox(nullptr, "Are you sure?", "Install Error", MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2 | MB_SYSTEMMODAL), IDNO);
    EXPECT_EQ(text, "Are you sure?");
    EXPECT_EQ(caption, "Install Error");
    EXPECT_EQ(style, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2 | MB_SYSTEMMODAL);
    MessageBox(owner, "x", nullptr, MB_OK);
    EXPECT_EQ(caption, "Error");
}

// A real box: its buttons, default button and Escape.
TEST_F(Dialog, RealMessageBoxHasItsButtonsDefaultAndEscape)
{
    struct Case {
        UINT style;
        UINT key;
        int expected;
    };
    // The default button is the one Enter presses: the first, unless MB_DEFBUTTON2 or
    // MB_DEFBUTTON3 names another. Escape gives Cancel where there is one, and OK in a box that
    // has just OK.
    const Case cases[] = {
        {MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
        {MB_YESNO, VK_RETURN, IDYES},
        {MB_OK | MB_ICONASTERISK, VK_ESCAPE, IDOK},
        {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, VK_RETURN, IDIGNORE},
    };
    for (const Case& c : cases) {
        UINT key = c.key;
        TestOnDialog("MessageBox", [key](HWND box) {
            // DM_GETDEFID returns the id in the low word, and that id must belong to a button in
            // the box.
            EXPECT_NE(GetDlgItem(box, LOWORD(DWORD(SendMessage(box, DM_GETDEFID, 0, 0)))), nullptr);
            TestKey(nullptr, key);
        });
        EXPECT_EQ(MessageBox(owner, "Question", "Caption", c.style), c.expected) << c.style;
    }
    // Escape in a Yes/No box does nothing: the box stays until a button is pressed.
    TestOnDialog("MessageBox", [](HWND box) {
        // The key is queued ahead of the command, so a box that closed on Escape would not return
        // IDYES.
        TestKey(nullptr, VK_ESCAPE);
        PostMessage(box, WM_COMMAND, IDYES, 0);
    });
    EXPECT_EQ(MessageBox(owner, "Question", "Caption", MB_YESNO), IDYES);
}

TEST_F(Dialog, StringTableLoadsByNumberAndCutsToTheBuffer)
{
    static const StringTableResource strings{{{317, "Copying %s"}, {438, "Application installation complete."}}};
    // Room for seven characters and the zero: "Copying %s" is cut to "Copying" and 7 is returned,
    // the count copied without the zero. An unknown number returns 0 and empties the buffer.
    char buf[8];
    EXPECT_EQ(LoadString(nullptr, 317, buf, sizeof buf), 7);
    EXPECT_STREQ(buf, "Copying");
    EXPECT_EQ(LoadString(nullptr, 999, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
}

} // namespace

namespace {

// Draws a bar filled to a percentage. The value comes in lParam of WM_USER + 4 and is kept in the
// window's extra bytes at offset 4, so the class needs cbWndExtra of at least 8. UpdateWindow
// paints before the message returns, and the test can look at pixels straight after SendMessage.
LRESULT BarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 4) {
        SetWindowLong(hwnd, 4, LONG(lParam));
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateWindow(hwnd);
        return 0;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        // With 50, a bar 300 pixels wide is filled to 300 * 50 / 100 = 150; multiplying first
        // keeps the integer division from dropping the fraction.
        r.right = r.right * GetWindowLong(hwnd, 4) / 100;
        BrushObject blue(BS_SOLID, RGB(0, 0, 255));
        FillRect(dc, &r, &blue);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(DialogParts, ProgramClassesShadesAndIconsTakeTheirPlaceInTemplates)
{
    WNDCLASS wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = BarProc;
    wc.cbWndExtra = 8;
    // A system colour is given as its index plus one, so that index 0 is not taken for a null
    // brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "PRO";
    ASSERT_NE(RegisterClass(&wc), 0);
    // The STATIC with SS_ICON finds this by its text, "Disk".
    static const IconResource disk{{.name = "Disk", .rows = {"0000", "0ff0", "0ff0", "0000"}}};
    RegisterDialogTemplate({.number = 400, .className = "bordlg", .caption = "dialog.caption", .cx = 201, .cy = 136,
                            .items = {{401, "PRO", "", 0, 10, 73, 180, 15},
                                      {402, "BorShade", "", BSS_GROUP, 4, 4, 193, 47},
                                      {404, "BorShade", "", BSS_HDIP, 0, 99, 201, 2},
                                      {105, "STATIC", "Disk", SS_ICON, 11, 7, 18, 20},
                                      {IDCANCEL, "BorBtn", "", BS_PUSHBUTTON, 86, 106, 37, 24}}});
    HWND dlg = CreateDialog(nullptr, MAKEINTRESOURCE(400), nullptr,
                            [](HWND, UINT m, WPARAM, LPARAM) -> BOOL { return m == WM_INITDIALOG; });
    ASSERT_NE(dlg, nullptr);
    HWND bar = GetDlgItem(dlg, 401);
    ASSERT_NE(bar, nullptr);
    SendMessage(bar, WM_USER + 4, 0, 50);
    RECT r;
    GetClientRect(bar, &r);
    EXPECT_EQ(TestGetPixel(bar, r.right / 4, r.bottom / 2), RGB(0, 0, 255));
    EXPECT_EQ(TestGetPixel(bar, r.right * 3 / 4, r.bottom / 2), RGB(255, 255, 255));
    TestRunQueue(); // the shades paint from the queue
    HWND frame = GetDlgItem(dlg, 402), line = GetDlgItem(dlg, 404);
    GetClientRect(frame, &r);
    EXPECT_EQ(TestGetPixel(frame, 5, 0), RGB(128, 128, 128)) << "the frame is sunken: dark above";
    EXPECT_EQ(TestGetPixel(frame, 5, r.bottom - 1), RGB(255, 255, 255)) << "and light below";
    EXPECT_EQ(TestGetPixel(frame, 5, 5), RGB(192, 192, 192));
    EXPECT_EQ(TestGetPixel(line, 5, 0), RGB(128, 128, 128));
    EXPECT_EQ(TestGetPixel(line, 5, 1), RGB(255, 255, 255));
    EXPECT_NE(SendMessage(GetDlgItem(dlg, 105), STM_GETICON, 0, 0), 0) << "the icon resource was found";
    DestroyWindow(dlg);
}

// A dialog may go away inside the notification that a key caused in one of its controls.
TEST(DialogParts, DestroyingTheDialogFromANotificationIsSafe)
{
    RegisterDialogTemplate({.name = "GONE", .cx = 100, .cy = 60,
                            .items = {{101, "LISTBOX", "", LBS_NOTIFY | WS_TABSTOP | WS_BORDER, 4, 4, 80, 40}}});
    HWND dlg = CreateDialog(nullptr, "GONE", nullptr, [](HWND d, UINT m, WPARAM wp, LPARAM lp) -> BOOL {
        // The window goes away while the list is still handling the key that caused the notice, so
        // the code that sent it must not count on the dialog or the list afterwards.
        if (m == WM_COMMAND && GET_WM_COMMAND_CMD(wp, lp) == LBN_SELCHANGE)
            DestroyWindow(d);
        return m == WM_INITDIALOG;
    });
    ASSERT_NE(dlg, nullptr);
    HWND list = GetDlgItem(dlg, 101);
    ListBox_AddString(list, "one");
    ListBox_AddString(list, "two");
    // Puts the selection on the first item, so that Down changes it and causes LBN_SELCHANGE.
    ListBox_SetCurSel(list, 0);
    SetFocus(list);
    TestKey(list, VK_DOWN);
    TestRunQueue();
    EXPECT_FALSE(IsWindow(dlg));
    TestRunQueue();
}

// A screen reader names a field by the label before it, as the label's access letter leads
// there; a field after anything else keeps no borrowed name, and a named control keeps its own.
TEST(DialogParts, FieldsAreNamedByTheLabelBeforeThem)
{
    RegisterDialogTemplate({.name = "LABELS", .cx = 200, .cy = 120,
                            .items = {
                                {10, "STATIC", "&Name:", SS_LEFT, 4, 4, 40, 8},
                                {11, "EDIT", "", WS_BORDER | WS_TABSTOP, 48, 4, 80, 12},
                                {12, "STATIC", "Steps && keys", SS_LEFT, 4, 20, 40, 8},
                                {13, "BorShade", "", BSS_GROUP, 4, 30, 100, 40},
                                {14, "LISTBOX", "", WS_BORDER | WS_TABSTOP, 8, 34, 80, 30},
                                {15, "BUTTON", "&Go", BS_PUSHBUTTON | WS_TABSTOP, 120, 34, 40, 14},
                                {16, "EDIT", "", WS_BORDER | WS_TABSTOP, 8, 80, 80, 12},
                                {17, "STATIC", "Unit", SS_LEFT, 4, 96, 40, 8},
                                {18, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_TABSTOP, 48, 96, 80, 40},
                            }});
    HWND dlg = CreateDialog(nullptr, "LABELS", nullptr, [](HWND, UINT m, WPARAM, LPARAM) -> BOOL {
        return m == WM_INITDIALOG;
    });
    ASSERT_NE(dlg, nullptr);
    // Asks the widget's accessible interface for its name. "(none)" keeps a missing interface
    // apart from an empty name, which id 16 expects.
    auto name = [&](int id) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(plat::Find(GetDlgItem(dlg, id))->widget);
        return a ? a->text(QAccessible::Name).toStdString() : std::string("(none)");
    };
    EXPECT_EQ(name(11), "Name:");
    // The group shade between label and list does not break the link, and && is read as a single
    // &.
    EXPECT_EQ(name(14), "Steps & keys");
    EXPECT_EQ(name(15), "Go");
    // A button stands before this field, so there is no label to borrow.
    EXPECT_EQ(name(16), "");
    EXPECT_EQ(name(18), "Unit");
    DestroyWindow(dlg);
    TestRunQueue();
}

} // namespace

namespace {

TEST(DialogParts, TheKeyboardReturnsToWhereItWasWhenAModalDialogEnds)
{
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "FocusOwner";
    RegisterClass(&wc);
    HWND owner = CreateWindow("FocusOwner", "o", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    SetFocus(owner);
    RegisterDialogTemplate({.name = "FOCUSDLG", .cx = 80, .cy = 40,
                            .items = {{IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 4, 40, 14}}});
    HWND inside = nullptr;
    TestOnDialog("FOCUSDLG", [&](HWND dlg) {
        // Noted inside the dialog, as by the end of DialogBox the focus is back on the owner.
        inside = GetFocus();
        EndDialog(dlg, 1);
    });
    DialogBox(nullptr, "FOCUSDLG", owner, [](HWND, UINT m, WPARAM, LPARAM) -> BOOL { return m == WM_INITDIALOG; });
    EXPECT_NE(inside, owner);
    EXPECT_EQ(GetFocus(), owner);
    DestroyWindow(owner);
}

} // namespace

namespace {

TEST(DialogParts, OemConvertingFieldKeepsOnlyWhatTheOemSetCanShow)
{
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "OemOwner";
    RegisterClass(&wc);
    HWND owner = CreateWindow("OemOwner", "o", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    HWND edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_OEMCONVERT, 4, 4, 60, 16, owner,
                             ControlId(101), nullptr, nullptr);
    Edit_LimitText(edit, 3);
    SetFocus(edit);
    TestType(edit, "\xE9\x80z!"); // e-acute, the euro sign, z, and one too many
    TestRunQueue();
    char buf[8];
    GetWindowText(edit, buf, sizeof buf);
    // The euro sign is replaced by a question mark that still counts as one of the three
    // characters, so the exclamation mark is refused.
    EXPECT_STREQ(buf, "\xE9?z");
    DestroyWindow(owner);
}

} // namespace

namespace {

TEST(DialogParts, BlankStandardButtonsShowTheirFaces)
{
    // The first four have no text and take their face from their id; 212 has a text and keeps it.
    RegisterDialogTemplate({.name = "FACES", .cx = 200, .cy = 40,
                            .items = {{IDOK, "BorBtn", "", BS_DEFPUSHBUTTON, 4, 4, 40, 20},
                                      {IDCANCEL, "BorBtn", "", 0, 50, 4, 40, 20},
                                      {IDHELP, "BorBtn", "", 0, 96, 4, 40, 20},
                                      {IDRETRY, "BorBtn", "", 0, 142, 4, 40, 20},
                                      {212, "BorBtn", "Register", 0, 4, 26, 40, 12}}});
    HWND dlg = CreateDialog(nullptr, "FACES", nullptr, [](HWND, UINT m, WPARAM, LPARAM) -> BOOL { return m == WM_INITDIALOG; });
    ASSERT_NE(dlg, nullptr);
    // Looks for the Qt button carrying the control's handle, since the window text of a blank
    // button stays empty and would not show the face.
    auto face = [&](int id) {
        for (QWidget* top : QApplication::topLevelWidgets())
            for (auto* b : top->findChildren<QPushButton*>())
                if (b->property("veldramWindow").value<quintptr>() == HandleValue(GetDlgItem(dlg, id)))
                    return b->text().toStdString();
        return std::string("(none)");
    };
    EXPECT_EQ(face(IDOK), "OK");
    EXPECT_EQ(face(IDCANCEL), "Cancel");
    EXPECT_EQ(face(IDHELP), "&Help");
    EXPECT_EQ(face(IDRETRY), "&Retry");
    EXPECT_EQ(face(212), "Register");
    DestroyWindow(dlg);
}

} // namespace

namespace {

using text_fit::WidgetOf;

// The control as Qt draws it at this moment, or a null image where it has no widget.
QImage Look(HWND hwnd)
{
    QWidget* w = WidgetOf(hwnd);
    return w ? w->grab().toImage() : QImage();
}

// Whether a row or column has the focus rectangle's pattern: at least eight dark pixels, each
// with a light one after it.
bool HasDottedLine(const QImage& img)
{
    auto dark = [&img](int x, int y) { return qGray(img.pixel(x, y)) < 64; };
    for (int y = 0; y < img.height(); ++y) {
        int run = 0;
        for (int x = 0; x + 1 < img.width(); ++x) {
            // A dark pixel with a light one after it counts as a dot and both are passed over;
            // anything else starts the count anew. Eight dots thus cover 16 pixels in a row, and a
            // solid line never gets beyond one.
            if (dark(x, y) && !dark(x + 1, y)) {
                ++run;
                ++x;
                if (run >= 8)
                    return true;
            } else {
                run = 0;
            }
        }
    }
    return false;
}

// Compares exactly, so pixels blended at the edges of letters do not count. A null image gives
// false.
bool HasColour(const QImage& img, QColor colour)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == colour)
                return true;
    return false;
}

} // namespace

TEST(DialogParts, FocusAndTheDefaultButtonShow)
{
    RegisterDialogTemplate({.name = "FOCUSLOOK", .pointSize = 0, .cx = 200, .cy = 120,
                            .items = {{IDOK, "BorBtn", "", BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 4, 40, 20},
                                      {IDCANCEL, "BorBtn", "", WS_TABSTOP, 50, 4, 40, 20},
                                      {110, "BUTTON", "Degrees", BS_AUTORADIOBUTTON | WS_TABSTOP, 4, 30, 80, 12},
                                      {111, "BUTTON", "Remember", BS_AUTOCHECKBOX | WS_TABSTOP, 4, 44, 80, 12},
                                      {112, "LISTBOX", "", WS_BORDER | WS_TABSTOP, 100, 30, 90, 40},
                                      {113, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_TABSTOP, 4, 60, 80, 40}}});
    HWND dlg = CreateDialog(nullptr, "FOCUSLOOK", nullptr,
                            [](HWND, UINT m, WPARAM, LPARAM) -> BOOL { return m == WM_INITDIALOG; });
    ASSERT_NE(dlg, nullptr);
    ShowWindow(dlg, SW_SHOW);
    SetActiveWindow(dlg);
    TestRunQueue();
    HWND list = GetDlgItem(dlg, 112), combo = GetDlgItem(dlg, 113);
    ListBox_AddString(list, "first");
    ListBox_AddString(list, "second");
    ComboBox_AddString(combo, "Inches");
    ComboBox_SetCurSel(combo, 0);

    // OK is left out because it takes the focus for the second look, and the drop-down list
    // because its mark is a selected text, checked below.
    for (int id : {IDCANCEL, 110, 111, 112}) {
        SetFocus(GetDlgItem(dlg, id));
        EXPECT_TRUE(HasDottedLine(Look(GetDlgItem(dlg, id)))) << "control " << id << " with the focus";
        SetFocus(GetDlgItem(dlg, IDOK));
        EXPECT_FALSE(HasDottedLine(Look(GetDlgItem(dlg, id)))) << "control " << id << " without it";
    }

    const QColor highlight(0, 0, 128);
    SetFocus(combo);
    EXPECT_TRUE(HasColour(Look(combo), highlight)) << "the focused drop-down list's text is selected";
    SetFocus(list);
    EXPECT_FALSE(HasColour(Look(combo), highlight));

    // The default button's border is two pixels of black; the other's is not.
    const QImage ok = Look(GetDlgItem(dlg, IDOK)), cancel = Look(GetDlgItem(dlg, IDCANCEL));
    ASSERT_FALSE(ok.isNull());
    const int midY = ok.height() / 2, midX = ok.width() / 2;
    // Two columns on the left, and the second pixel in from the right, top and bottom edges. The
    // focus is on the list by now, so OK shows this border as the default button, not as the
    // focused one.
    for (QPoint p : {QPoint(0, midY), QPoint(1, midY), QPoint(ok.width() - 2, midY), QPoint(midX, 1),
                     QPoint(midX, ok.height() - 2)})
        EXPECT_EQ(ok.pixelColor(p), QColor(Qt::black)) << "default border at " << p.x() << "," << p.y();
    EXPECT_NE(cancel.pixelColor(1, midY), QColor(Qt::black));
    DestroyWindow(dlg);
}

// A list item wider than the list is cut at the list's edge, as Windows lists cut it: its
// strokes run up to the edge, with no ellipsis in their place.
// A text a person reads, a static's or an edit field's, stands out from its background by at
// least 4.5:1 whether its control is enabled or not (the calculator's message line is a
// disabled field); only disabled buttons may fade to grey.
TEST(DialogParts, TextsStayReadableWhenTheirControlIsDisabled)
{
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "ContrastOwner";
    RegisterClass(&wc);
    HWND owner = CreateWindow("ContrastOwner", "owner", WS_OVERLAPPED | WS_VISIBLE, 20, 20, 400, 200, nullptr, nullptr,
                              nullptr, nullptr);
    struct Case {
        const char* name;
        const char* cls;
        DWORD style;
        // A dark frame measured along with the text could hide that the text itself is too pale.
        int inset; // the frame's pixels left out
    } const cases[] = {
        {"a static text", "STATIC", SS_LEFT, 0},
        {"a message line (a multiline field without a border)", "EDIT", ES_MULTILINE, 0},
        {"a framed field", "EDIT", WS_BORDER | ES_AUTOHSCROLL, 3},
    };
    for (const Case& c : cases) {
        for (bool enabled : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (enabled ? ", enabled" : ", disabled"));
            HWND control = CreateWindow(c.cls, "Radius?", WS_CHILD | WS_VISIBLE | c.style, 10, 10, 200, 20, owner,
                                        ControlId(500), nullptr, nullptr);
            EnableWindow(control, enabled ? TRUE : FALSE);
            TestRunQueue();
            QWidget* widget = text_fit::WidgetOf(control);
            ASSERT_NE(widget, nullptr);
            EXPECT_GE(text_fit::TextContrast(widget, c.inset), 4.5);
            DestroyWindow(control);
        }
    }
    DestroyWindow(owner);
}

TEST(DialogParts, ListCutsALongItemAtItsEdge)
{
    RegisterDialogTemplate({.name = "LONGITEM", .cx = 100, .cy = 60,
                            .items = {{112, "LISTBOX", "", WS_BORDER, 4, 4, 60, 40}}});
    HWND dlg = CreateDialog(nullptr, "LONGITEM", nullptr,
                            [](HWND, UINT m, WPARAM, LPARAM) -> BOOL { return m == WM_INITDIALOG; });
    ASSERT_NE(dlg, nullptr);
    ShowWindow(dlg, SW_SHOW);
    // Eighty letters are far wider than the list's 60 units, so the item has to be cut.
    ListBox_AddString(GetDlgItem(dlg, 112), std::string(80, 'I').c_str());
    auto* list = qobject_cast<QListWidget*>(WidgetOf(GetDlgItem(dlg, 112)));
    ASSERT_NE(list, nullptr);
    // Lets Qt lay out the new item and paint before its rectangle and pixels are read.
    QApplication::processEvents();
    // The viewport is taken rather than the whole list, since visualItemRect counts from the
    // viewport's corner and the border would shift it.
    const QImage img = list->viewport()->grab().toImage();
    const QRect item = list->visualItemRect(list->item(0));
    // Half-way up the letters: an ellipsis has nothing there, a cut row of I's has its strokes.
    // The last columns are left out, where the focus rectangle runs. An antialiased stroke may
    // fall between two columns, each then half dark.
    const int y = item.center().y() - 2;
    bool stroke = false;
    // Looks at four columns, from 8 to 5 pixels before the edge; one that is dark enough will do.
    for (int x = img.width() - 8; x < img.width() - 4; ++x)
        stroke = stroke || qGray(img.pixel(x, y)) < 160;
    EXPECT_TRUE(stroke) << "the item's last columns hold a cut letter, not an ellipsis";
    DestroyWindow(dlg);
}
