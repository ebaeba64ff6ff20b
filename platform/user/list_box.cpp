// List boxes and drop-down lists: their items and selection, kept in the window record and
// shown by the Qt widget; sorted insertion, the search by prefix, the user's choice of an item,
// and the list messages (the combo box's mapped onto the list box's).
#include "platform/user/private/controls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>

#include <algorithm>
#include <cstring>

namespace plat {
namespace {

// Keeps the items and the selected index in the window record and copies each change to a
// QListWidget or QComboBox. ListMessage first turns combo message numbers into list ones, so one
// switch serves both kinds. The functions that change items update w.items and w.current, then the
// widget under Syncing. A user's choice comes the other way through UserSelected, which does
// nothing while syncing is set. Item i in the record must stay row i in the widget, since both are
// addressed by the same index.
bool Sorted(const WindowRec& w)
{
    // The sort styles of the two classes are different bits, so the window's kind decides which
    // one to test.
    return w.cls->kind == Kind::ListBox ? (w.style & LBS_SORT) != 0 : (w.style & CBS_SORT) != 0;
}

void ShowSelection(WindowRec& w)
{
    Syncing s;
    if (auto* lw = qobject_cast<QListWidget*>(w.widget)) {
        if (w.current < 0) {
            // Qt keeps the current row and the selected rows apart, so both are cleared.
            lw->setCurrentRow(-1);
            lw->clearSelection();
        } else {
            lw->setCurrentRow(w.current);
        }
    } else if (auto* cb = qobject_cast<QComboBox*>(w.widget)) {
        cb->setCurrentIndex(w.current);
    }
}

int ItemInsert(WindowRec& w, int index, const char* text)
{
    std::string t = text ? text : "";
    int n = int(w.items.size());
    // An index out of range, such as the -1 that LB_ADDSTRING passes for an unsorted list,
    // appends.
    if (index < 0 || index > n)
        index = n;
    w.items.insert(w.items.begin() + index, ListItem{t, 0});
    // Keeps the selection on the same item: with item 2 selected, inserting at 1 makes it 3, while
    // inserting at 3 leaves it 2. No selection (-1) is below every index and stays.
    if (w.current >= index)
        ++w.current;
    Syncing s;
    QString q = ToQt(t, w.font);
    if (auto* lw = qobject_cast<QListWidget*>(w.widget))
        lw->insertItem(index, q);
    else if (auto* cb = qobject_cast<QComboBox*>(w.widget))
        cb->insertItem(index, q);
    // Qt can move its own current row on insertion, for example to the first item put into an
    // empty drop-down list, so the record's selection is set again.
    ShowSelection(w);
    return index;
}

// After the last item that sorts at or before text, found by halving (the items are kept
// sorted), so a fill of n items costs n log n compares.
int SortedPosition(const WindowRec& w, const char* text)
{
    // The compare ignores case and is true for items after the text, so equals stay in front:
    // "BEE" goes to index 2 in "Ant", "bee", "Cat".
    auto after = std::upper_bound(w.items.begin(), w.items.end(), text, [](const char* t, const ListItem& item) {
        return lstrcmpi(item.text.c_str(), t) > 0;
    });
    return int(after - w.items.begin());
}

LRESULT ItemDelete(WindowRec& w, int index)
{
    if (index < 0 || index >= int(w.items.size()))
        return LB_ERR;
    w.items.erase(w.items.begin() + index);
    // Deleting the selected item leaves nothing selected. Deleting one before it moves the index
    // down: 3 becomes 2 when item 1 goes.
    if (w.current == index)
        w.current = -1;
    else if (w.current > index)
        --w.current;
    Syncing s;
    // takeItem hands the item over to the caller, so it is deleted here.
    if (auto* lw = qobject_cast<QListWidget*>(w.widget))
        delete lw->takeItem(index);
    else if (auto* cb = qobject_cast<QComboBox*>(w.widget))
        cb->removeItem(index);
    ShowSelection(w);
    // The reply is the number of items left.
    return LRESULT(w.items.size());
}

void ItemsClear(WindowRec& w)
{
    w.items.clear();
    w.current = -1;
    Syncing s;
    if (auto* lw = qobject_cast<QListWidget*>(w.widget))
        lw->clear();
    else if (auto* cb = qobject_cast<QComboBox*>(w.widget))
        cb->clear();
}

bool StartsWith(const std::string& item, const char* prefix)
{
    size_t n = std::strlen(prefix);
    if (item.size() < n)
        return false;
    // lstrcmpi compares whole strings, so the item is first cut to the prefix's length: for "al",
    // "Alpha" is compared as "Al".
    std::string head = item.substr(0, n);
    return lstrcmpi(head.c_str(), prefix) == 0;
}

// Returns the length without the final zero. The buffer must hold one byte more than that; a null
// one asks for the length alone, as LB_GETTEXTLEN does.
LRESULT ItemText(const WindowRec& w, int index, char* out)
{
    if (index < 0 || index >= int(w.items.size()))
        return LB_ERR;
    const std::string& t = w.items[size_t(index)].text;
    if (out) {
        std::memcpy(out, t.data(), t.size());
        out[t.size()] = '\0';
    }
    return LRESULT(t.size());
}

} // namespace

// The first item after `start` (-1: from the top) that begins with the prefix (or equals the
// text), going round to the top; no item matches an empty prefix.
int FindItem(const WindowRec& w, int start, const char* text, bool exact)
{
    int n = int(w.items.size());
    if (!text || n == 0 || (!exact && !*text))
        return -1;
    if (start < -1 || start >= n)
        start = -1;
    // Visits each item once and the start item last: with 4 items and start 2 the order is 3, 0,
    // 1, 2; with start -1 it is 0 to 3.
    for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        const std::string& item = w.items[size_t(i)].text;
        if (exact ? lstrcmpi(item.c_str(), text) == 0 : StartsWith(item, text))
            return i;
    }
    return -1;
}

// Any index out of range clears the selection and returns LB_ERR, so that is also the reply when a
// caller clears it on purpose with -1.
LRESULT SetSelection(WindowRec& w, int index)
{
    if (index < 0 || index >= int(w.items.size())) {
        w.current = -1;
        ShowSelection(w);
        return LB_ERR;
    }
    w.current = index;
    ShowSelection(w);
    return index;
}

// The user moved the selection (mouse or keys): note it and tell the parent.
void UserSelected(HWND h, int row)
{
    WindowRec* w = Find(h);
    if (!w || syncing || row == w->current)
        return;
    // Set before the parent is told, so a parent that asks for the selection while handling the
    // notice gets the new row.
    w->current = row;
    if (w->cls->kind == Kind::ListBox) {
        if (w->style & LBS_NOTIFY)
            Notify(h, LBN_SELCHANGE);
    } else {
        Notify(h, CBN_SELCHANGE);
    }
}

LRESULT ListMessage(WindowRec& w, UINT message, WPARAM wParam, LPARAM lParam)
{
    const char* text = reinterpret_cast<const char*>(lParam);
    // For most messages wParam is an index. A -1 may come as 16 or 32 bits wide; without the test
    // below, 0xFFFF would be read as item 65535.
    int index = int(static_cast<std::intptr_t>(static_cast<LPARAM>(wParam)));
    if (wParam == WPARAM(0xFFFF) || wParam == WPARAM(0xFFFFFFFF))
        index = -1;
    bool combo = w.cls->kind == Kind::ComboBox;
    // The combo box messages are numbered differently; map them onto the list's.
    if (combo) {
        switch (message) {
        case CB_ADDSTRING: message = LB_ADDSTRING; break;
        case CB_INSERTSTRING: message = LB_INSERTSTRING; break;
        case CB_DELETESTRING: message = LB_DELETESTRING; break;
        case CB_RESETCONTENT: message = LB_RESETCONTENT; break;
        case CB_GETCOUNT: message = LB_GETCOUNT; break;
        case CB_GETCURSEL: message = LB_GETCURSEL; break;
        case CB_SETCURSEL: message = LB_SETCURSEL; break;
        case CB_GETLBTEXT: message = LB_GETTEXT; break;
        case CB_GETLBTEXTLEN: message = LB_GETTEXTLEN; break;
        case CB_SELECTSTRING: message = LB_SELECTSTRING; break;
        case CB_FINDSTRING: message = LB_FINDSTRING; break;
        case CB_FINDSTRINGEXACT: message = LB_FINDSTRINGEXACT; break;
        case CB_GETITEMDATA: message = LB_GETITEMDATA; break;
        case CB_SETITEMDATA: message = LB_SETITEMDATA; break;
        case CB_SHOWDROPDOWN:
            if (auto* cb = qobject_cast<QComboBox*>(w.widget))
                wParam ? cb->showPopup() : cb->hidePopup();
            return TRUE;
        case CB_LIMITTEXT:
            w.limit = int(wParam);
            return TRUE;
        default: return 0x7FFF0000; // not a list message
        }
    }
    switch (message) {
    // Only adding looks at the sort style; LB_INSERTSTRING puts the item where it is told.
    case LB_ADDSTRING: return ItemInsert(w, Sorted(w) ? SortedPosition(w, text ? text : "") : -1, text);
    case LB_INSERTSTRING: return ItemInsert(w, index, text);
    case LB_DELETESTRING: return ItemDelete(w, index);
    case LB_RESETCONTENT: ItemsClear(w); return 0;
    case LB_GETCOUNT: return LRESULT(w.items.size());
    case LB_GETCURSEL: return w.current >= 0 ? w.current : LB_ERR;
    case LB_SETCURSEL: return SetSelection(w, index);
    case LB_GETSEL: return (index >= 0 && index == w.current) ? 1 : 0;
    // Here wParam is the on/off flag and lParam the index. SetSelection returns the index on
    // success, which becomes 0.
    case LB_SETSEL:
        if (wParam)
            return SetSelection(w, int(static_cast<std::intptr_t>(lParam))) == LB_ERR ? LB_ERR : 0;
        // Switching off a row that is not the selected one changes nothing; -1 clears whichever is
        // selected.
        if (int(static_cast<std::intptr_t>(lParam)) == w.current || lParam == -1)
            SetSelection(w, -1);
        return 0;
    // For this message lParam is the buffer to fill, not a string to read.
    case LB_GETTEXT: return ItemText(w, index, const_cast<char*>(text));
    case LB_GETTEXTLEN: return ItemText(w, index, nullptr);
    case LB_SELECTSTRING: {
        int found = FindItem(w, index, text, false);
        // When nothing matches, the old selection stays.
        if (found < 0)
            return LB_ERR;
        return SetSelection(w, found);
    }
    case LB_FINDSTRING: {
        int found = FindItem(w, index, text, false);
        return found < 0 ? LB_ERR : found;
    }
    case LB_FINDSTRINGEXACT: {
        int found = FindItem(w, index, text, true);
        return found < 0 ? LB_ERR : found;
    }
    case LB_GETITEMDATA:
        return (index >= 0 && index < int(w.items.size())) ? w.items[size_t(index)].data : LB_ERR;
    case LB_SETITEMDATA:
        if (index < 0 || index >= int(w.items.size()))
            return LB_ERR;
        w.items[size_t(index)].data = lParam;
        return 0;
    case LB_GETTOPINDEX:
        if (auto* lw = qobject_cast<QListWidget*>(w.widget)) {
            // The item at the view's top left corner is the first one showing; an empty list has
            // none and gives 0.
            QListWidgetItem* top = lw->itemAt(0, 0);
            return top ? lw->row(top) : 0;
        }
        return 0;
    case LB_SETTOPINDEX:
        if (auto* lw = qobject_cast<QListWidget*>(w.widget); lw && index >= 0 && index < lw->count())
            lw->scrollToItem(lw->item(index), QAbstractItemView::PositionAtTop);
        return 0;
    default: return 0x7FFF0000;
    }
}

} // namespace plat
