// List boxes and drop-down lists worked from the keyboard: the keys move the selection itself
// (never a separate caret), each move notifies a notifying list, and a typed letter walks the
// items that begin with it in list order, going round.
#include "platform/user/testhook.h"
#include "platform/windows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives real list controls in one dialog with simulated keys and checks both where the selection
// ends and how many change notices the dialog received. The fixture builds and fills the dialog
// anew for each test; Press sends keys and returns the selection, while ListDlg records notices
// that the fixture's Notices method counts. Because that record is a global shared by all tests,
// it has to be cleared before the keys whose notices are to be counted. The numbers below tie the
// template's controls to the test tables.
enum { ID_NOTIFY = 101, ID_QUIET = 102, ID_SINGLE = 103, ID_EMPTY = 104, ID_LONG = 105, ID_DROP = 106 };

std::vector<std::pair<int, UINT>> notices; // control id and notification code

// Records the commands of every control but the OK button, whatever their code; picking out
// selection changes is left to the counting. Returning TRUE for WM_INITDIALOG lets the dialog
// manager set the initial focus.
BOOL ListDlg(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && GET_WM_COMMAND_ID(wParam, lParam) != IDOK) {
        notices.emplace_back(GET_WM_COMMAND_ID(wParam, lParam), GET_WM_COMMAND_CMD(wParam, lParam));
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

// LBS_NOTIFY is left out here so that ID_QUIET can go without it; the other lists add it
// themselves.
constexpr DWORD kList = WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_SORT;

// SetUp creates the dialog by the name LISTKEYS, so the two strings must agree.
const DialogResource listDialog{DialogTemplate{
    .name = "LISTKEYS",
    .className = "bordlg",
    .caption = "Lists",
    .style = WS_POPUP | WS_CAPTION | WS_VISIBLE,
    .pointSize = 8,
    .faceName = "Helv",
    .x = 10, .y = 10, .cx = 300, .cy = 150,
    .items = {
        {ID_NOTIFY, "LISTBOX", "", kList | LBS_NOTIFY, 4, 4, 90, 60},
        {ID_QUIET, "LISTBOX", "", kList, 100, 4, 90, 60},
        {ID_SINGLE, "LISTBOX", "", kList | LBS_NOTIFY, 200, 4, 90, 20},
        {ID_EMPTY, "LISTBOX", "", kList | LBS_NOTIFY, 200, 30, 90, 20},
        {ID_LONG, "LISTBOX", "", kList | LBS_NOTIFY, 4, 70, 90, 40},
        {ID_DROP, "COMBOBOX", "", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 100, 70, 90, 60},
        {IDOK, "BorBtn", "", BS_DEFPUSHBUTTON | WS_TABSTOP, 200, 120, 40, 20},
    },
}};

// Sorted as the list sorts them; the letters c and s begin several items each.
const std::vector<const char*> kConversions = {
    "Acres to hectares", "Calories to joules",          "Celsius to Fahrenheit", "Cubic feet to litres",
    "Feet to metres",    "Square feet to square metres", "Stones to kilograms",
};

class ListKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog = CreateDialog(nullptr, "LISTKEYS", nullptr, ListDlg);
        ASSERT_NE(dialog, nullptr);
        // The items go in backwards, so the order the tests count on, Acres at 0 to Stones at 6,
        // comes from the list's own sorting.
        for (int id : {ID_NOTIFY, ID_QUIET})
            for (auto it = kConversions.rbegin(); it != kConversions.rend(); ++it)
                ListBox_AddString(GetDlgItem(dialog, id), *it);
        ListBox_AddString(GetDlgItem(dialog, ID_SINGLE), "Only");
        // Labels run from "Item A0" to "Item D9", all equally long, so that sorting by text keeps
        // them in number order; plain numbers would put 10 before 2.
        for (int i = 0; i < 40; ++i)
            ListBox_AddString(GetDlgItem(dialog, ID_LONG), (std::string("Item ") + char('A' + i / 10) + char('0' + i % 10)).c_str());
        for (const char* t : {"ln", "root", "square"})
            ComboBox_AddString(GetDlgItem(dialog, ID_DROP), t);
        // Messages still queued from creating and filling the dialog are handled first, so that
        // notices they cause are cleared too and not counted in a test.
        TestRunQueue();
        notices.clear();
    }
    void TearDown() override { DestroyWindow(dialog); }

    // Presses the keys on the control: VK_ codes, or a lower-case letter typed.
    int Press(int id, const std::vector<UINT>& keys)
    {
        HWND control = GetDlgItem(dialog, id);
        // The key calls below name no window, so the control is given the focus first.
        SetFocus(control);
        for (UINT k : keys) {
            // Letters share their values with some VK_ codes: VK_F4 is 0x73, which is also 's'.
            // Such keys would be typed as letters here and need a direct TestKey call; the arrows,
            // Home, End and the page keys lie below 'a'.
            if (k >= 'a' && k <= 'z') {
                const char text[2] = {char(k), 0};
                TestType(nullptr, text);
            } else {
                TestKey(nullptr, k);
            }
            // The queue is run after each key, so one move is finished before the next key builds
            // on it.
            TestRunQueue();
        }
        // List boxes and drop-down lists answer to different messages; both give -1 when nothing
        // is selected.
        return int(SendMessage(control, id == ID_DROP ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
    }

    int Notices(int id, UINT code) const
    {
        int n = 0;
        // Both parts must match, since several controls report to the same record and a control
        // may send other codes as well. A match adds one.
        for (const auto& [from, what] : notices)
            n += from == id && what == code;
        return n;
    }

    HWND dialog = nullptr;
};

TEST_F(ListKeys, KeysMoveTheSelectionAndEachMoveNotifies)
{
    struct Case {
        const char* name;
        int list;
        int start; // the selection before the keys (-1: none)
        std::vector<UINT> keys;
        int selection;
        int changes; // selection-change notifications
    };
    // Selections are indexes into the sorted items. Typing s from no selection gives 5 (Square
    // feet), again 6 (Stones), then round to 5, with three notices. Notices count moves rather
    // than keys: Down, Down, End on the one-item list yields a single one.
    const Case cases[] = {
        {"Down from no selection selects the first", ID_NOTIFY, -1, {VK_DOWN}, 0, 1},
        {"Up from no selection selects the first", ID_NOTIFY, -1, {VK_UP}, 0, 1},
        {"two Downs", ID_NOTIFY, -1, {VK_DOWN, VK_DOWN}, 1, 2},
        {"Up moves back", ID_NOTIFY, 3, {VK_UP}, 2, 1},
        {"Right and Left act as Down and Up", ID_NOTIFY, 3, {VK_RIGHT, VK_RIGHT, VK_LEFT}, 4, 3},
        {"Up on the first item stays and says nothing", ID_NOTIFY, 0, {VK_UP}, 0, 0},
        {"Down on the last item stays and says nothing", ID_NOTIFY, 6, {VK_DOWN}, 6, 0},
        {"End", ID_NOTIFY, -1, {VK_END}, 6, 1},
        {"Home", ID_NOTIFY, 4, {VK_HOME}, 0, 1},
        {"s selects the first item beginning with s", ID_NOTIFY, -1, {'s'}, 5, 1},
        {"s again goes on to the next", ID_NOTIFY, -1, {'s', 's'}, 6, 2},
        {"s a third time goes round", ID_NOTIFY, -1, {'s', 's', 's'}, 5, 3},
        {"c after the first item reaches Calories first", ID_NOTIFY, 0, {'c'}, 1, 1},
        {"c three times walks every c", ID_NOTIFY, 0, {'c', 'c', 'c'}, 3, 3},
        {"c four times goes round to Calories", ID_NOTIFY, 0, {'c', 'c', 'c', 'c'}, 1, 4},
        {"a letter no item begins with changes nothing", ID_NOTIFY, 2, {'z'}, 2, 0},
        {"a letter and an arrow mix", ID_NOTIFY, -1, {'f', VK_DOWN}, 5, 2},
        {"a list that does not notify still moves", ID_QUIET, -1, {VK_DOWN, VK_DOWN, 's'}, 5, 0},
        {"a one-item list is selected by Down", ID_SINGLE, -1, {VK_DOWN}, 0, 1},
        {"a one-item list's Down again says nothing", ID_SINGLE, -1, {VK_DOWN, VK_DOWN, VK_END}, 0, 1},
        {"an empty list takes the keys without a selection", ID_EMPTY, -1, {VK_DOWN, VK_END, 'a'}, -1, 0},
        {"a drop-down list's arrows change the choice", ID_DROP, -1, {VK_DOWN, VK_DOWN, VK_UP, VK_END}, 2, 4},
        {"a drop-down list's letters choose", ID_DROP, 0, {'s'}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND control = GetDlgItem(dialog, c.list);
        // The cases share one dialog, so each sets its own start; -1 removes the selection.
        // Clearing the record comes after this, so that only the keys can add to the count.
        SendMessage(control, c.list == ID_DROP ? CB_SETCURSEL : LB_SETCURSEL, WPARAM(c.start), 0);
        notices.clear();
        EXPECT_EQ(Press(c.list, c.keys), c.selection);
        EXPECT_EQ(Notices(c.list, c.list == ID_DROP ? CBN_SELCHANGE : LBN_SELCHANGE), c.changes);
    }
}

TEST_F(ListKeys, PageKeysMoveByWhatTheListShowsAndKeepTheSelectionInView)
{
    HWND list = GetDlgItem(dialog, ID_LONG);
    // The page size depends on how many rows the list shows, so it is taken from the first press
    // and the later expectations are built on it.
    const int page = Press(ID_LONG, {VK_NEXT});
    EXPECT_GT(page, 0) << "Page Down from no selection moves one page down from the top";
    // Below 20, two pages reach at most 38, so the second Page Down cannot be cut short by the
    // last item at 39.
    EXPECT_LT(page, 20);
    EXPECT_EQ(Press(ID_LONG, {VK_NEXT}), 2 * page);
    EXPECT_EQ(Press(ID_LONG, {VK_PRIOR}), page);
    EXPECT_EQ(Press(ID_LONG, {VK_PRIOR, VK_PRIOR}), 0);
    EXPECT_EQ(Press(ID_LONG, {VK_END}), 39);
    EXPECT_GT(SendMessage(list, LB_GETTOPINDEX, 0, 0), 20) << "the list scrolled to show the last item";
    EXPECT_EQ(Press(ID_LONG, {VK_NEXT}), 39);
    // Seven keys but five moves: the second of the paired Page Ups is already at 0 and the last
    // Page Down is already at 39. The record is not cleared in between, so this covers the whole
    // test.
    EXPECT_EQ(Notices(ID_LONG, LBN_SELCHANGE), 5);
}

TEST_F(ListKeys, AltDownAndF4OpenTheDropDownList)
{
    HWND drop = GetDlgItem(dialog, ID_DROP);
    QComboBox* combo = nullptr;
    // Finds the Qt widget behind the window handle through the property holding the handle's
    // value, because whether the popup is open is asked of the QComboBox itself.
    for (QWidget* w : QApplication::allWidgets())
        if (w->property("veldramWindow").value<quintptr>() == HandleValue(drop))
            combo = qobject_cast<QComboBox*>(w);
    ASSERT_NE(combo, nullptr);
    struct Case {
        const char* name;
        UINT vk;
        bool alt;
    } const cases[] = {{"Alt+Down", VK_DOWN, true}, {"F4", VK_F4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFocus(drop);
        // Sent directly rather than through Press, which has no way to hold Alt.
        TestKey(nullptr, c.vk, false, false, c.alt);
        TestRunQueue();
        EXPECT_TRUE(combo->view()->isVisible());
        // Nothing was selected before, and a plain Down would have chosen item 0, so -1 shows that
        // the key only opened the list.
        EXPECT_EQ(ComboBox_GetCurSel(drop), -1) << "opening chooses nothing";
        // The popup is closed again, or the F4 case would find it still open from Alt+Down and
        // prove nothing.
        combo->hidePopup();
    }
}

} // namespace
