// The built-in controls: buttons (with the custom controls' standard faces), edit fields,
// static texts and icons, list boxes, drop-down lists and the chiselled shades. Each is a Qt
// widget that paints itself; its state (items, selection, check, undo) lives in the window
// record, and its window procedure answers the control messages from that state.
//
// Input reaches a control as key messages from the queue; their default handling here hands
// the key back to the widget (with the redelivery guard up) or edits the text itself, so the
// notifications of a change are sent at once, inside the dispatch, as in Windows. Mouse input
// stays native and its notifications are posted.
#include "platform/user/qt/window_records.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <cstring>

namespace plat {
namespace {

// Set while the platform changes a widget itself, so the widget's signals are not taken for
// the user's doing.
int syncing = 0;

// The guard is a counter, not a flag, because these scopes nest: ItemInsert holds one while
// ShowSelection opens another, and the signals must stay muted until the outermost one ends.
// UserSelected and the clicked handler of the buttons test it.
struct Syncing {
    Syncing() { ++syncing; }
    ~Syncing() { --syncing; }
};

// Raises the platform's shared redelivery count for one scope. Notifications caused by a key go
// out with it raised, and the clicked handler reads the count to tell a click made inside a
// dispatch from one made by the mouse.
struct Redelivering {
    Redelivering() { ++redelivering; }
    ~Redelivering() { --redelivering; }
};

enum class ButtonType { Push, Check, Radio, Group };

DWORD ButtonStyle(const WindowRec& w) { return w.style & 0x0F; }

// The class name goes before the style, so a BorRadio window is a radio button whatever its low
// style bits say. Any style not listed, BS_DEFPUSHBUTTON included, counts as a push button.
ButtonType TypeOf(const WindowRec& w)
{
    if (w.cls->name == "BorRadio")
        return ButtonType::Radio;
    switch (ButtonStyle(w)) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: return ButtonType::Check;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return ButtonType::Radio;
    case BS_GROUPBOX: return ButtonType::Group;
    default: return ButtonType::Push;
    }
}

// Only the buttons for which this is true have their check changed by ClickButton. The others just
// report the click, and their check waits for a BM_SETCHECK.
bool IsAuto(const WindowRec& w)
{
    DWORD s = ButtonStyle(w);
    return w.cls->name == "BorRadio" || s == BS_AUTOCHECKBOX || s == BS_AUTO3STATE || s == BS_AUTORADIOBUTTON;
}

// The custom controls' faces of the standard buttons, for push buttons that carry no text.
const char* StandardFace(int id)
{
    switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "&Abort";
    case IDRETRY: return "&Retry";
    case IDIGNORE: return "&Ignore";
    case IDYES: return "&Yes";
    case IDNO: return "&No";
    case IDHELP: return "&Help";
    default: return nullptr;
    }
}

// Draws the glyph on a transparent 16 by 16 pixmap. An id without a glyph gives a null icon, which
// leaves the button with its text alone.
QIcon StandardIcon(int id)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (id) {
    case IDOK:
    case IDYES:
        p.setPen(QPen(QColor(0, 128, 0), 3));
        p.drawPolyline(QPolygon({QPoint(2, 8), QPoint(6, 13), QPoint(14, 3)}));
        break;
    case IDCANCEL:
    case IDNO:
    case IDABORT:
        p.setPen(QPen(QColor(255, 0, 0), 3));
        p.drawLine(3, 3, 13, 13);
        p.drawLine(13, 3, 3, 13);
        break;
    case IDHELP: {
        p.setBrush(QColor(0, 0, 255));
        p.setPen(Qt::NoPen);
        p.drawEllipse(1, 1, 14, 14);
        QFont f("DejaVu Sans");
        f.setBold(true);
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, "?");
        break;
    }
    case IDRETRY:
        p.setPen(QPen(QColor(0, 0, 128), 2));
        // Qt counts arc angles in sixteenths of a degree, so this arc starts at 60 degrees and
        // runs 280 degrees, leaving an 80 degree gap in the circle.
        p.drawArc(3, 3, 10, 10, 60 * 16, 280 * 16);
        break;
    default:
        return QIcon();
    }
    return QIcon(pm);
}

QString DisplayText(const WindowRec& w, const std::string& bytes) { return ToQt(bytes, w.font); }

// Static texts: the & marks the access letter, && is an ampersand.
QString StaticText(const WindowRec& w)
{
    if (w.style & SS_NOPREFIX)
        return DisplayText(w, w.text);
    std::string t;
    for (size_t i = 0; i < w.text.size(); ++i) {
        // Skips the mark and copies the character after it: "&File" gives "File" and "A&&B" gives
        // "A&B". An & that ends the text has nothing to mark and is kept.
        if (w.text[i] == '&' && i + 1 < w.text.size())
            ++i;
        t += w.text[i];
    }
    return DisplayText(w, t);
}

// Copies the caption, check and default state from the window record to the widget. The record is
// the authority, so this must run after each change of w.check, w.text or the style bits that
// should be seen.
void SyncButton(WindowRec& w)
{
    auto* b = static_cast<QAbstractButton*>(w.widget);
    Syncing s;
    if (TypeOf(w) == ButtonType::Push) {
        // A standard face stands in only while the window has no text of its own; with a text set,
        // the id plays no part in the caption.
        const char* face = w.text.empty() ? StandardFace(w.id) : nullptr;
        b->setText(face ? QString(face) : DisplayText(w, w.text));
        if (face && (w.cls->name == "BorBtn")) {
            b->setIcon(StandardIcon(w.id));
        }
        if (auto* pb = qobject_cast<QPushButton*>(b))
            pb->setDefault(ButtonStyle(w) == BS_DEFPUSHBUTTON);
    } else if (TypeOf(w) == ButtonType::Group) {
        static_cast<QGroupBox*>(w.widget)->setTitle(DisplayText(w, w.text));
    } else {
        b->setText(DisplayText(w, w.text));
        b->setChecked(w.check != 0);
        // setChecked knows only on and off, so a check box gets its state again here, where 2
        // shows as the partly checked state and any other nonzero value as checked.
        if (auto* cb = qobject_cast<QCheckBox*>(b))
            cb->setCheckState(w.check == 2 ? Qt::PartiallyChecked : w.check ? Qt::Checked : Qt::Unchecked);
    }
}

// ---- Edit fields ------------------------------------------------------------------------------

bool Multi(const WindowRec& w) { return (w.style & ES_MULTILINE) != 0; }

// Gives the text as Qt holds it, with a single '\n' for a line break. EditText turns it into the
// bytes the program sees. A widget that holds no text of this kind gives an empty string.
QString WidgetText(const WindowRec& w)
{
    if (auto* le = qobject_cast<QLineEdit*>(w.widget))
        return le->text();
    if (auto* pe = qobject_cast<QPlainTextEdit*>(w.widget))
        return pe->toPlainText();
    if (auto* cb = qobject_cast<QComboBox*>(w.widget))
        return cb->currentText();
    return QString();
}

// The counterpart of EditText: CR LF pairs shrink to the '\n' that Qt uses, so "a\r\nb" goes in as
// "a\nb". A CR without an LF after it is kept. A drop-down list that is not editable ignores the
// call, as its text follows the selection.
void SetWidgetText(WindowRec& w, const std::string& bytes)
{
    Syncing s;
    std::string plain;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        plain += bytes[i];
    }
    QString q = ToQt(plain, w.font);
    if (auto* le = qobject_cast<QLineEdit*>(w.widget))
        le->setText(q);
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(w.widget))
        pe->setPlainText(q);
    else if (auto* cb = qobject_cast<QComboBox*>(w.widget); cb && cb->isEditable())
        cb->setEditText(q);
}

// Counts bytes as the program sees them, so a line break in a multi-line field counts as two.
int TextLength(const WindowRec& w) { return int(EditText(w).size()); }

int SelectedLength(const WindowRec& w)
{
    if (auto* le = qobject_cast<QLineEdit*>(w.widget))
        return int(le->selectedText().size());
    if (auto* pe = qobject_cast<QPlainTextEdit*>(w.widget))
        return int(pe->textCursor().selectedText().size());
    return 0;
}

// Runs a change of the text as the user's edit: the text before becomes the undo text, and
// EN_UPDATE and EN_CHANGE go to the parent when the text really changed.
template <class F> void UserEdit(WindowRec& w, F change)
{
    // The handle is kept because the code run below may destroy the window. After the change and
    // after the first notification the record is looked up again, and w is not used once the
    // change has run.
    HWND h = w.hwnd;
    std::string before = EditText(w);
    {
        // Both guards cover the change itself: the widget's signals are muted, and whatever the
        // change sets off counts as part of the key's dispatch.
        Redelivering r;
        Syncing s;
        change();
    }
    WindowRec* now = Find(h);
    if (!now)
        return;
    // Comparing the texts catches edits that did nothing, such as a backspace at the start of the
    // field. They leave the undo text and the modified flag alone and send nothing.
    if (EditText(*now) == before)
        return;
    // There is one level of undo: each change overwrites the text saved by the one before. The
    // state is stored before the parent is told, so a handler that asks EM_CANUNDO or EM_GETMODIFY
    // gets the new answer.
    now->undoText = before;
    now->canUndo = true;
    now->modified = true;
    Redelivering r;
    Notify(h, EN_UPDATE);
    // The EN_UPDATE handler may have destroyed the control, so it must still exist before
    // EN_CHANGE is sent.
    if (Find(h))
        Notify(h, EN_CHANGE);
}

// Puts the text at the caret in place of the selection, if there is one. It neither checks the
// limit nor records an undo, so callers check the room themselves and wrap the call in UserEdit.
void InsertText(WindowRec& w, const std::string& bytes)
{
    QString q = ToQt(bytes, w.font);
    if (auto* le = qobject_cast<QLineEdit*>(w.widget))
        le->insert(q);
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(w.widget))
        pe->textCursor().insertText(q);
    else if (auto* cb = qobject_cast<QComboBox*>(w.widget); cb && cb->lineEdit())
        cb->lineEdit()->insert(q);
}

void TypeChar(WindowRec& w, unsigned char c)
{
    if (w.style & ES_READONLY)
        return;
    // Backspace arrives as character 8. It is handled ahead of the limit check because it can only
    // shorten the text.
    if (c == 8) {
        UserEdit(w, [&] {
            if (auto* le = qobject_cast<QLineEdit*>(w.widget))
                le->backspace();
            else if (auto* pe = qobject_cast<QPlainTextEdit*>(w.widget)) {
                // textCursor returns a copy, so the changed cursor is handed back to the widget
                // with setTextCursor. A selection is removed whole; otherwise the one character
                // before the caret goes.
                QTextCursor cur = pe->textCursor();
                if (cur.hasSelection())
                    cur.removeSelectedText();
                else
                    cur.deletePreviousChar();
                pe->setTextCursor(cur);
            }
        });
        return;
    }
    std::string bytes;
    if (c == 13) {
        // Enter means nothing to a single-line field and is dropped here without a notification.
        if (!Multi(w))
            return;
        bytes = "\n";
    } else if (c < 32) {
        return;
    } else {
        char s[2] = {char(c), 0};
        if (w.style & ES_UPPERCASE)
            AnsiUpper(s);
        else if (w.style & ES_LOWERCASE)
            AnsiLower(s);
        // The trip to the OEM character set and back leaves only characters that the OEM set can
        // hold, so what the field shows is what a later conversion would give.
        if (w.style & ES_OEMCONVERT) {
            AnsiToOem(s, s);
            OemToAnsi(s, s);
        }
        bytes = s;
    }
    // A line break costs two because EditText reports it as CR LF, and the limit is measured
    // against that length.
    int grows = c == 13 ? 2 : 1;
    // The selection is about to be replaced, so it does not count. With a limit of 10 and 10
    // characters present, a key is refused (10 - 0 + 1 = 11), but with 3 of them selected it is
    // accepted (10 - 3 + 1 = 8).
    if (w.limit > 0 && TextLength(w) - SelectedLength(w) + grows > w.limit) {
        Redelivering r;
        Notify(w.hwnd, EN_MAXTEXT);
        return;
    }
    UserEdit(w, [&] { InsertText(w, bytes); });
}

// ---- List boxes and drop-down lists ------------------------------------------------------------

bool Sorted(const WindowRec& w)
{
    // The two sort styles are different bits, so the control's kind decides which one is tested.
    return w.cls->kind == Kind::ListBox ? (w.style & LBS_SORT) != 0 : (w.style & CBS_SORT) != 0;
}

// Makes the widget show w.current, where -1 means no selection. It runs muted, so it never reports
// a selection to the parent.
void ShowSelection(WindowRec& w)
{
    Syncing s;
    if (auto* lw = qobject_cast<QListWidget*>(w.widget)) {
        if (w.current < 0) {
            // A list widget keeps its current row and its selection apart, so both are cleared to
            // leave nothing highlighted.
            lw->setCurrentRow(-1);
            lw->clearSelection();
        } else {
            lw->setCurrentRow(w.current);
        }
    } else if (auto* cb = qobject_cast<QComboBox*>(w.widget)) {
        cb->setCurrentIndex(w.current);
    }
}

// Adds the item to the record and to the widget at the same index. The two lists must stay in
// step, since rows reported by Qt are used directly as indexes into w.items.
int ItemInsert(WindowRec& w, int index, const char* text)
{
    std::string t = text ? text : "";
    int n = int(w.items.size());
    // An index out of range, -1 included, means the end of the list.
    if (index < 0 || index > n)
        index = n;
    w.items.insert(w.items.begin() + index, ListItem{t, 0});
    // Keeps the selection on the same item: with item 2 selected, an insertion at 1 makes it 3,
    // and one at 3 leaves it at 2. With no selection, -1 is below every index and stays.
    if (w.current >= index)
        ++w.current;
    Syncing s;
    QString q = ToQt(t, w.font);
    if (auto* lw = qobject_cast<QListWidget*>(w.widget))
        lw->insertItem(index, q);
    else if (auto* cb = qobject_cast<QComboBox*>(w.widget))
        cb->insertItem(index, q);
    // Qt may select by itself, as a drop-down list does with the first item put into an empty one.
    // This puts the recorded selection back.
    ShowSelection(w);
    return index;
}

// After the last item that sorts at or before text, found by halving (the items are kept
// sorted), so a fill of n items costs n log n compares.
int SortedPosition(const WindowRec& w, const char* text)
{
    // The test is true for items that sort after the text, so equal items stay in front of the new
    // one. Case is ignored: adding "Apple" to "apple", "pear" gives position 1.
    auto after = std::upper_bound(w.items.begin(), w.items.end(), text, [](const char* t, const ListItem& item) {
        return lstrcmpi(item.text.c_str(), t) > 0;
    });
    return int(after - w.items.begin());
}

// Removes the item from the record and the widget and returns how many are left, or LB_ERR for an
// index that names no item.
LRESULT ItemDelete(WindowRec& w, int index)
{
    if (index < 0 || index >= int(w.items.size()))
        return LB_ERR;
    w.items.erase(w.items.begin() + index);
    // Deleting the selected item leaves nothing selected. Deleting one above it moves the index
    // down by one: with 4 selected, deleting 1 gives 3, while deleting 6 leaves 4.
    if (w.current == index)
        w.current = -1;
    else if (w.current > index)
        --w.current;
    Syncing s;
    // takeItem hands ownership of the item to the caller, so it must be deleted here.
    if (auto* lw = qobject_cast<QListWidget*>(w.widget))
        delete lw->takeItem(index);
    else if (auto* cb = qobject_cast<QComboBox*>(w.widget))
        cb->removeItem(index);
    ShowSelection(w);
    return LRESULT(w.items.size());
}

void ItemsClear(WindowRec& w)
{
    w.items.clear();
    w.current = -1;
    // The record is emptied first and the signals are muted, so clearing the widget does not reach
    // the parent as a change of selection.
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
    // lstrcmpi compares whole strings, so the item is cut to the prefix's length first. "Paris"
    // against "pa" compares "Pa" with "pa", which match without regard to case.
    std::string head = item.substr(0, n);
    return lstrcmpi(head.c_str(), prefix) == 0;
}

// The first item after `start` (-1: from the top) that begins with the prefix (or equals the
// text), going round to the top; no item matches an empty prefix.
int FindItem(const WindowRec& w, int start, const char* text, bool exact)
{
    int n = int(w.items.size());
    if (!text || n == 0 || (!exact && !*text))
        return -1;
    // A start that names no item is treated as -1, so the search then begins at the top.
    if (start < -1 || start >= n)
        start = -1;
    for (int k = 1; k <= n; ++k) {
        // The start item comes last in the round. With 3 items and a start of 1 the order is 2, 0,
        // 1; with -1 it is 0, 1, 2. An item that is the only match is therefore still found when
        // it is the start itself.
        int i = (start + k) % n;
        const std::string& item = w.items[size_t(i)].text;
        if (exact ? lstrcmpi(item.c_str(), text) == 0 : StartsWith(item, text))
            return i;
    }
    return -1;
}

// Returns the length without the closing zero. No buffer size comes with the message, so the
// caller's buffer must hold that length plus one; a null buffer just asks for the length.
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

LRESULT SetSelection(WindowRec& w, int index)
{
    // An index out of range clears the selection and returns LB_ERR, so passing -1 is the way to
    // deselect and its LB_ERR result is no failure.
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
    // Three cases end here: the control is gone, the platform itself moved the selection, or the
    // row is the one already recorded. The last keeps one choice from being reported twice.
    if (!w || syncing || row == w->current)
        return;
    // The record is updated before the parent hears of it, so a handler that asks for the current
    // selection gets the new row.
    w->current = row;
    if (w->cls->kind == Kind::ListBox) {
        // A list box tells its parent only when it was created with LBS_NOTIFY; a drop-down list
        // needs no such style.
        if (w->style & LBS_NOTIFY)
            Notify(h, LBN_SELCHANGE);
    } else {
        Notify(h, CBN_SELCHANGE);
    }
}

// Answers the messages of both kinds of list from the record, with the widget following. The
// result 0x7FFF0000 means that the message is not one of these, and ControlProc then passes it to
// the default procedure.
LRESULT ListMessage(WindowRec& w, UINT message, WPARAM wParam, LPARAM lParam)
{
    const char* text = reinterpret_cast<const char*>(lParam);
    int index = int(static_cast<std::intptr_t>(static_cast<LPARAM>(wParam)));
    // An index of -1 may come as a 16-bit or a 32-bit value, so both forms are turned into -1
    // before use.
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
    // A sorted list chooses the place itself; an unsorted one passes -1, which appends.
    case LB_ADDSTRING: return ItemInsert(w, Sorted(w) ? SortedPosition(w, text ? text : "") : -1, text);
    // The caller's index is used even in a list with the sort style. SortedPosition counts on the
    // items being in order, so an item put out of place here affects where later additions land.
    case LB_INSERTSTRING: return ItemInsert(w, index, text);
    case LB_DELETESTRING: return ItemDelete(w, index);
    case LB_RESETCONTENT: ItemsClear(w); return 0;
    case LB_GETCOUNT: return LRESULT(w.items.size());
    case LB_GETCURSEL: return w.current >= 0 ? w.current : LB_ERR;
    case LB_SETCURSEL: return SetSelection(w, index);
    case LB_GETSEL: return (index >= 0 && index == w.current) ? 1 : 0;
    // Here wParam says whether to select and lParam names the item, the reverse of the other
    // messages. Deselecting acts only when lParam names the selected item or is -1.
    case LB_SETSEL:
        if (wParam)
            return SetSelection(w, int(static_cast<std::intptr_t>(lParam))) == LB_ERR ? LB_ERR : 0;
        if (int(static_cast<std::intptr_t>(lParam)) == w.current || lParam == -1)
            SetSelection(w, -1);
        return 0;
    // For this message lParam is the caller's output buffer, not an input text, hence the cast.
    case LB_GETTEXT: return ItemText(w, index, const_cast<char*>(text));
    case LB_GETTEXTLEN: return ItemText(w, index, nullptr);
    case LB_SELECTSTRING: {
        // The search begins after the given index. When nothing matches, the present selection
        // stays as it is.
        int found = FindItem(w, index, text, false);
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
        // The stored value comes back as it is, so an item whose data is -1 gives the same result
        // as a bad index.
        return (index >= 0 && index < int(w.items.size())) ? w.items[size_t(index)].data : LB_ERR;
    case LB_SETITEMDATA:
        if (index < 0 || index >= int(w.items.size()))
            return LB_ERR;
        w.items[size_t(index)].data = lParam;
        return 0;
    case LB_GETTOPINDEX:
        if (auto* lw = qobject_cast<QListWidget*>(w.widget)) {
            // The item at the viewport's top left corner is the first one visible; an empty list
            // has none there and answers 0.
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

// ---- Keys --------------------------------------------------------------------------------------

bool IsNavigationKey(UINT vk)
{
    return vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || vk == VK_HOME || vk == VK_END ||
           vk == VK_PRIOR || vk == VK_NEXT || vk == VK_DELETE || vk == VK_INSERT;
}

QKeyEvent MakeKeyEvent(UINT vk, DWORD input)
{
    // The recorded key is preferred, since it holds the Qt key, modifiers and text. Without a
    // record, the event is built from the virtual key and the present state of Shift and Control,
    // and it carries no text.
    if (const KeyInput* k = RecallKey(input))
        return QKeyEvent(QEvent::KeyPress, k->qtKey, Qt::KeyboardModifiers(k->modifiers), k->text);
    Qt::KeyboardModifiers mods;
    // GetKeyState sets the top bit of its result while a key is down, which makes the value
    // negative.
    if (GetKeyState(VK_SHIFT) < 0)
        mods |= Qt::ShiftModifier;
    if (GetKeyState(VK_CONTROL) < 0)
        mods |= Qt::ControlModifier;
    return QKeyEvent(QEvent::KeyPress, QtKeyFromVirtual(vk), mods);
}

// The key-down handling that the text edits by themselves (navigation, deleting, the
// clipboard keys); typed characters come as WM_CHAR.
void EditKeyDown(WindowRec& w, UINT vk, DWORD input)
{
    const KeyInput* k = RecallKey(input);
    // The modifiers come from the recorded key where there is one; the present key state is only
    // the substitute.
    bool control = k ? (k->modifiers & Qt::ControlModifier) != 0 : GetKeyState(VK_CONTROL) < 0;
    bool shift = k ? (k->modifiers & Qt::ShiftModifier) != 0 : GetKeyState(VK_SHIFT) < 0;
    if (control && vk == 'Z') {
        // Undo goes through the message because the undo text lives in the record; handing Ctrl+Z
        // to the widget would use Qt's own undo history instead.
        SendMessage(w.hwnd, EM_UNDO, 0, 0);
        return;
    }
    // Keys that can alter the text are told apart from those that only move or copy, since the
    // first need UserEdit and are barred in a read-only field. Delete is in both groups and is
    // treated as a change; Ctrl+Insert falls in the second.
    bool changes = vk == VK_DELETE || (control && (vk == 'X' || vk == 'V')) || (shift && vk == VK_INSERT);
    bool moves = IsNavigationKey(vk) || (control && (vk == 'C' || vk == 'A'));
    if (!changes && !moves)
        return;
    if ((w.style & ES_READONLY) && changes)
        return;
    QKeyEvent e = MakeKeyEvent(vk, input);
    QWidget* target = w.widget;
    if (changes) {
        if (control && vk == 'V' && w.limit > 0) {
            // A paste keeps to the text limit, as typing does.
            std::string paste = QtToAnsi(QGuiApplication::clipboard()->text());
            // Selected text will be replaced and so adds to the room: a limit of 10 with 8
            // characters, 2 of them selected, leaves 10 - (8 - 2) = 4. A longer paste is cut to
            // that length.
            int room = w.limit - (TextLength(w) - SelectedLength(w));
            if (room <= 0)
                return;
            if (int(paste.size()) > room)
                paste.resize(size_t(room));
            UserEdit(w, [&] { InsertText(w, paste); });
            return;
        }
        UserEdit(w, [&] { QCoreApplication::sendEvent(target, &e); });
    } else {
        // Moving and copying leave the text alone, so the key goes to the widget without the undo
        // record or the notifications of UserEdit.
        Redelivering r;
        QCoreApplication::sendEvent(target, &e);
    }
}

// The rows a page key moves in a list: one less than the rows it shows, at least one.
int PageRows(const WindowRec& w)
{
    auto* lw = qobject_cast<QListWidget*>(w.widget);
    if (!lw || lw->count() == 0)
        return 1;
    // The rows share one height, so the first stands for all. A viewport 100 high with rows of 16
    // shows 6 whole rows, and a page moves 5. Both lower bounds of 1 matter: one avoids a division
    // by zero, the other keeps the key moving.
    int row = std::max(1, lw->sizeHintForRow(0));
    return std::max(1, lw->viewport()->height() / row - 1);
}

// Where a navigation key moves the selection of a single-selection list or a drop-down list;
// -1 when the key moves nothing. The selection is the caret: with nothing selected, every key
// but End and Page Down starts from the top.
int KeyTarget(const WindowRec& w, UINT vk)
{
    int n = int(w.items.size());
    if (n == 0)
        return -1;
    int at = w.current;
    switch (vk) {
    case VK_UP:
    // At either end the result is the present index, which ChooseByKey takes as no move, so
    // holding an arrow key there sends nothing.
    case VK_LEFT: return at < 0 ? 0 : std::max(0, at - 1);
    case VK_DOWN:
    case VK_RIGHT: return at < 0 ? 0 : std::min(n - 1, at + 1);
    case VK_HOME: return 0;
    case VK_END: return n - 1;
    case VK_PRIOR: return std::max(0, at - PageRows(w));
    // With nothing selected the page counts from row 0. Near the end it stops at the last item: 10
    // items, row 7 selected and a page of 5 give 9.
    case VK_NEXT: return std::min(n - 1, std::max(at, 0) + PageRows(w));
    default: return -1;
    }
}

// The user's key chose this item: select it, bring it into view and tell the parent at once,
// as a list box does while it handles the key.
void ChooseByKey(WindowRec& w, int index)
{
    // A key that leads nowhere or to the item already selected changes nothing and sends no
    // notification.
    if (index < 0 || index == w.current)
        return;
    HWND h = w.hwnd;
    // SetSelection mutes the widget's signals, so UserSelected stays out of it and the parent gets
    // just the one notification sent below, after the record holds the new selection.
    SetSelection(w, index);
    if (auto* lw = qobject_cast<QListWidget*>(w.widget))
        lw->scrollToItem(lw->item(index));
    Redelivering r;
    if (w.cls->kind == Kind::ComboBox)
        Notify(h, CBN_SELCHANGE);
    else if (w.style & LBS_NOTIFY)
        Notify(h, LBN_SELCHANGE);
}

// The keys of a list box or a drop-down list. The list handles them itself rather than handing
// them to the Qt widget, whose keys move a current row apart from the selection and search by
// typed prefixes of its own.
void ListKeyDown(WindowRec& w, UINT message, UINT vk)
{
    if (w.cls->kind == Kind::ComboBox) {
        // Alt+Down and F4 open the drop-down list; its own keys are Qt's from then on.
        bool opens = (message == WM_SYSKEYDOWN && vk == VK_DOWN) || (message == WM_KEYDOWN && vk == VK_F4);
        if (opens) {
            static_cast<QComboBox*>(w.widget)->showPopup();
            return;
        }
    }
    // Other system keys move nothing; only plain key presses reach KeyTarget.
    if (message == WM_KEYDOWN)
        ChooseByKey(w, KeyTarget(w, vk));
}

LRESULT DialogCode(const WindowRec& w)
{
    switch (w.cls->kind) {
    case Kind::Button:
        switch (TypeOf(w)) {
        case ButtonType::Push:
            // The answer tells the dialog whether this push button is the default one at the
            // moment, which it needs in order to move the default mark between buttons.
            return DLGC_BUTTON | (ButtonStyle(w) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        case ButtonType::Radio: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case ButtonType::Group: return DLGC_STATIC;
        default: return DLGC_BUTTON;
        }
    case Kind::Edit:
        // Arrows and characters go to the field instead of moving the focus. Only a multi-line
        // field with ES_WANTRETURN claims every key, so that Enter breaks the line instead of
        // pressing the default button.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
               ((Multi(w) && (w.style & ES_WANTRETURN)) ? DLGC_WANTALLKEYS : 0);
    case Kind::ListBox:
    case Kind::ComboBox: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case Kind::Static:
    case Kind::Shade: return DLGC_STATIC;
    default: return 0;
    }
}

LRESULT EditMessage(WindowRec& w, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case EM_LIMITTEXT:
        // Zero lifts the limit, and a line edit then gets 32767 as its maximum. The multi-line
        // widget has no such setting, so for it the limit rests on the checks in TypeChar and
        // EditKeyDown.
        w.limit = int(wParam);
        if (auto* le = qobject_cast<QLineEdit*>(w.widget))
            le->setMaxLength(w.limit > 0 ? w.limit : 32767);
        return 0;
    case EM_CANUNDO: return w.canUndo ? TRUE : FALSE;
    case EM_UNDO: {
        if (!w.canUndo)
            return FALSE;
        // Undo exchanges the text with the one before the last change, so a second undo
        // takes the undo back.
        std::string now = EditText(w);
        SetWidgetText(w, w.undoText);
        w.undoText = now;
        // Setting the text loses the caret's place, so it goes to the end with nothing selected.
        if (auto* le = qobject_cast<QLineEdit*>(w.widget))
            le->end(false);
        else if (auto* pe = qobject_cast<QPlainTextEdit*>(w.widget))
            pe->moveCursor(QTextCursor::End);
        return TRUE;
    }
    case EM_EMPTYUNDOBUFFER:
        w.canUndo = false;
        w.undoText.clear();
        return 0;
    case EM_GETMODIFY: return w.modified ? TRUE : FALSE;
    case EM_SETMODIFY: w.modified = wParam != 0; return 0;
    // Returns the start in the low word and the end in the high word. With no selection both are
    // the caret's position.
    case EM_GETSEL: {
        int start = 0, end = 0;
        if (auto* le = qobject_cast<QLineEdit*>(w.widget)) {
            if (le->hasSelectedText()) {
                start = le->selectionStart();
                end = start + int(le->selectedText().size());
            } else {
                start = end = le->cursorPosition();
            }
        } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w.widget)) {
            QTextCursor c = pe->textCursor();
            start = c.selectionStart();
            end = c.selectionEnd();
        }
        return LRESULT(MAKELONG(WORD(start), WORD(end)));
    }
    case EM_SETSEL: {
        // Both positions are packed into lParam as signed 16-bit values, so 0xFFFF reads as -1.
        // With 5 characters, 0 and -1 select everything (0 to 5), and -1 and 2 drop the selection
        // and set the caret at 2.
        int start = short(LOWORD(DWORD(lParam))), end = short(HIWORD(DWORD(lParam)));
        int len = int(WidgetText(w).size());
        if (end < 0 || end > len)
            end = len;
        if (start < 0) {
            start = end;
        }
        start = std::min(start, len);
        Syncing s;
        if (auto* le = qobject_cast<QLineEdit*>(w.widget)) {
            // The end is where the caret lands; an empty range selects nothing, so the caret is
            // then placed by itself.
            le->setSelection(start, end - start);
            if (start == end)
                le->setCursorPosition(start);
        } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w.widget)) {
            QTextCursor c = pe->textCursor();
            // The first call sets the anchor and the caret together, and the second moves only the
            // caret, which selects what lies between. The order decides the end at which the caret
            // stays.
            c.setPosition(start);
            c.setPosition(end, QTextCursor::KeepAnchor);
            pe->setTextCursor(c);
        }
        return TRUE;
    }
    case EM_REPLACESEL: {
        const char* text = reinterpret_cast<const char*>(lParam);
        std::string t = text ? text : "";
        std::string plain;
        // Qt breaks lines at '\n' alone, so the CRs are dropped and EditText adds them again on
        // the way out.
        for (char c : t)
            if (c != '\r')
                plain += c;
        // Going through UserEdit makes the replacement undoable and tells the parent, as with
        // typed text.
        UserEdit(w, [&] { InsertText(w, plain); });
        return 0;
    }
    case EM_GETLINECOUNT:
        if (auto* pe = qobject_cast<QPlainTextEdit*>(w.widget))
            return pe->document()->blockCount();
        return 1;
    default: return 0x7FFF0000;
    }
}

} // namespace

// ---- Shared with the dialogs -----------------------------------------------------------------

std::string EditText(const WindowRec& w)
{
    // A multi-line field gives CR LF for each '\n' that Qt holds, so "a\nb" comes out as four
    // bytes. TextLength, undo and WM_GETTEXT all work on this form.
    std::string t = FromQt(WidgetText(w), w.font);
    if (!Multi(w))
        return t;
    std::string out;
    for (char c : t) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

bool IsRadio(const WindowRec& w) { return w.cls->kind == Kind::Button && TypeOf(w) == ButtonType::Radio; }

bool IsPushButton(const WindowRec& w) { return w.cls->kind == Kind::Button && TypeOf(w) == ButtonType::Push; }

std::string ShownText(const WindowRec& w)
{
    // Gives the caption that SyncButton shows, so a push button without text is known by its
    // standard face, including the & that marks its access letter.
    const char* face = IsPushButton(w) && w.text.empty() ? StandardFace(w.id) : nullptr;
    return face ? face : w.text;
}

// Walks back from index, itself included, to the nearest sibling with WS_GROUP. With that style on
// siblings 0 and 2, index 4 gives 2 and index 1 gives 0. Without any such sibling the group starts
// at 0.
int GroupStartIndex(const std::vector<HWND>& siblings, int index)
{
    for (int i = index; i > 0; --i)
        if (WindowRec* s = Find(siblings[size_t(i)]); s && (s->style & WS_GROUP))
            return i;
    return 0;
}

// The common path of mouse clicks and the space bar: it updates the check in the record, shows it,
// then tells the parent. A disabled button ignores the click.
void ClickButton(HWND button, bool fromDispatch)
{
    WindowRec* w = Find(button);
    if (!w || w->cls->kind != Kind::Button || (w->style & WS_DISABLED))
        return;
    if (IsAuto(*w)) {
        if (TypeOf(*w) == ButtonType::Check) {
            int states = ButtonStyle(*w) == BS_AUTO3STATE ? 3 : 2;
            // Steps through the states in turn: 0, 1, 0 for a plain check box and 0, 1, 2, 0 for
            // one with three states.
            w->check = (w->check + 1) % states;
        } else if (TypeOf(*w) == ButtonType::Radio) {
            // An automatic radio button checks itself and clears the others of its group.
            if (WindowRec* p = FindOrNull(w->parent)) {
                const std::vector<HWND>& sib = p->children;
                int at = int(std::find(sib.begin(), sib.end(), button) - sib.begin());
                int start = GroupStartIndex(sib, at);
                for (int i = start; i < int(sib.size()); ++i) {
                    // The next sibling with WS_GROUP begins another group and ends the walk. The
                    // group's own first member carries the style too, so it is exempt.
                    if (i > start && (Find(sib[size_t(i)])->style & WS_GROUP))
                        break;
                    WindowRec* s = Find(sib[size_t(i)]);
                    if (s && s != w && IsRadio(*s) && s->check) {
                        s->check = 0;
                        SyncButton(*s);
                    }
                }
            }
            w->check = 1;
        }
    }
    // On a mouse click Qt has already flipped a check box or radio button. This puts the widget
    // back to what the record says, so a button that is not automatic keeps its check and a radio
    // button clicked again stays on.
    SyncButton(*w);
    // A click made inside a dispatch tells the parent at once, under the guard; a native mouse
    // click goes without it and its notification is posted.
    if (fromDispatch) {
        Redelivering r;
        Notify(button, BN_CLICKED);
    } else {
        Notify(button, BN_CLICKED);
    }
}

// Builds the widget for the control's kind, ties its signals to the record through the window
// handle, then gives it its font and text. The record must already have its class, style, text and
// handle.
void CreateControlWidget(WindowRec& w, QWidget* parent)
{
    HWND h = w.hwnd;
    w.native = true;
    QWidget* q = nullptr;
    switch (w.cls->kind) {
    case Kind::Button: {
        ButtonType t = TypeOf(w);
        QAbstractButton* b = nullptr;
        if (t == ButtonType::Group) {
            q = new QGroupBox(parent);
            // A group box only frames other controls, so the mouse passes through it to whatever
            // lies beneath.
            q->setAttribute(Qt::WA_TransparentForMouseEvents);
            break;
        }
        if (t == ButtonType::Check)
            b = new QCheckBox(parent);
        else if (t == ButtonType::Radio)
            b = new QRadioButton(parent);
        else
            b = new QPushButton(parent);
        // Qt would make all radio buttons with the same parent exclude each other. The groups here
        // are bounded by WS_GROUP, and ClickButton clears the right ones.
        b->setAutoExclusive(false);
        // Otherwise Qt would make a button the default as it takes the focus; here the style bits
        // alone decide that.
        if (auto* pb = qobject_cast<QPushButton*>(b))
            pb->setAutoDefault(false);
        // The handler holds the handle, not the record, and ClickButton looks it up again, so a
        // click on a window whose record is gone does nothing.
        QObject::connect(b, &QAbstractButton::clicked, b, [h] {
            if (!syncing)
                ClickButton(h, redelivering > 0);
        });
        q = b;
        break;
    }
    case Kind::Edit:
        if (w.style & ES_MULTILINE) {
            auto* pe = new QPlainTextEdit(parent);
            pe->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            pe->setVerticalScrollBarPolicy((w.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            pe->setTabChangesFocus(true);
            pe->setReadOnly((w.style & ES_READONLY) != 0);
            if (!(w.style & WS_BORDER))
                pe->setFrameShape(QFrame::NoFrame);
            pe->document()->setDocumentMargin(1);
            pe->setAcceptDrops(false);
            q = pe;
        } else {
            auto* le = new QLineEdit(parent);
            le->setFrame((w.style & WS_BORDER) != 0);
            le->setReadOnly((w.style & ES_READONLY) != 0);
            le->setDragEnabled(false);
            le->setAcceptDrops(false);
            if (w.style & ES_PASSWORD)
                le->setEchoMode(QLineEdit::Password);
            if ((w.style & 3) == ES_CENTER)
                le->setAlignment(Qt::AlignHCenter);
            else if ((w.style & 3) == ES_RIGHT)
                le->setAlignment(Qt::AlignRight);
            le->setMaxLength(32767);
            q = le;
        }
        // Qt's own menu would cut, paste and undo directly in the widget, past UserEdit and its
        // undo text and notifications.
        q->setContextMenuPolicy(Qt::NoContextMenu);
        break;
    case Kind::Static: {
        auto* l = new QLabel(parent);
        DWORD type = w.style & 0x1F;
        if (type == SS_ICON) {
            // For an icon control the window text is the name of the icon resource, not something
            // to display.
            w.icon = LoadIcon(w.instance, w.text.c_str());
            l->setPixmap(QPixmap::fromImage(IconImage(w.icon)));
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        } else if (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) {
            static const QColor colours[3] = {Qt::black, QColor(128, 128, 128), Qt::white};
            // The rectangle and frame styles run in the same order of black, grey and white, three
            // of each, so the remainder picks the colour: SS_WHITEFRAME lies 5 past SS_BLACKRECT,
            // and 5 % 3 = 2 is white.
            QColor c = colours[(type - SS_BLACKRECT) % 3];
            if (type <= SS_WHITERECT) {
                l->setAutoFillBackground(true);
                QPalette pal = l->palette();
                pal.setColor(QPalette::Window, c);
                l->setPalette(pal);
            } else {
                l->setFrameShape(QFrame::Box);
                QPalette pal = l->palette();
                pal.setColor(QPalette::WindowText, c);
                l->setPalette(pal);
            }
        } else {
            l->setTextFormat(Qt::PlainText);
            l->setWordWrap(type != SS_LEFTNOWORDWRAP && type != SS_SIMPLE);
            Qt::Alignment a = Qt::AlignTop;
            a |= (type == SS_CENTER) ? Qt::AlignHCenter : (type == SS_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
            l->setAlignment(a);
            l->setContentsMargins(0, 0, 0, 0);
            l->setIndent(0);
        }
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        q = l;
        break;
    }
    case Kind::ListBox: {
        auto* lw = new QListWidget(parent);
        lw->setSelectionMode(QAbstractItemView::SingleSelection);
        lw->setVerticalScrollBarPolicy((w.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        lw->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        lw->setUniformItemSizes(true);
        // A list box cuts a long item at its edge; it never shortens the text with an ellipsis.
        lw->setTextElideMode(Qt::ElideNone);
        if (!(w.style & WS_BORDER))
            lw->setFrameShape(QFrame::NoFrame);
        // The selection, not Qt's current row: a list that gets the focus makes its first row
        // current without anyone choosing it, and a list box never selects by itself.
        QObject::connect(lw, &QListWidget::itemSelectionChanged, lw, [h, lw]() {
            // In single-selection mode there is at most one chosen item; an empty list means that
            // the selection was cleared and is passed on as -1.
            const QList<QListWidgetItem*> chosen = lw->selectedItems();
            UserSelected(h, chosen.isEmpty() ? -1 : lw->row(chosen.first()));
        });
        QObject::connect(lw, &QListWidget::itemDoubleClicked, lw, [h](QListWidgetItem*) {
            WindowRec* r = Find(h);
            if (r && (r->style & LBS_NOTIFY))
                Notify(h, LBN_DBLCLK);
        });
        q = lw;
        break;
    }
    case Kind::ComboBox: {
        auto* cb = new QComboBox(parent);
        cb->setEditable((w.style & 3) != CBS_DROPDOWNLIST);
        // Qt would otherwise add text typed into the field to its own list on Enter, and its rows
        // would no longer match w.items.
        cb->setInsertPolicy(QComboBox::NoInsert);
        // This signal also fires when the platform sets the index itself; UserSelected drops those
        // cases by the syncing count.
        QObject::connect(cb, &QComboBox::currentIndexChanged, cb, [h](int row) { UserSelected(h, row); });
        q = cb;
        break;
    }
    default:
        q = new QWidget(parent);
        break;
    }
    // Leaves the window handle on the widget, so that code holding only the widget can find its
    // window.
    q->setProperty("veldramWindow", QVariant::fromValue<quintptr>(HandleValue(h)));
    q->setFocusPolicy((w.cls->kind == Kind::Static) ? Qt::NoFocus : Qt::StrongFocus);
    w.widget = q;
    // The font must be known before the text is set, as ToQt needs it to turn the bytes into
    // characters.
    if (!w.font)
        w.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    q->setFont(Realise(w.font).font);
    ControlTextChanged(w);
}

void ControlTextChanged(WindowRec& w)
{
    switch (w.cls->kind) {
    case Kind::Button: SyncButton(w); break;
    case Kind::Static:
        if ((w.style & 0x1F) == SS_ICON) {
            w.icon = LoadIcon(w.instance, w.text.c_str());
            static_cast<QLabel*>(w.widget)->setPixmap(QPixmap::fromImage(IconImage(w.icon)));
        } else if ((w.style & 0x1F) < SS_BLACKRECT || (w.style & 0x1F) > SS_WHITEFRAME) {
            // The rectangle and frame styles fall outside this test, since they show a colour and
            // no text.
            static_cast<QLabel*>(w.widget)->setText(StaticText(w));
        }
        break;
    case Kind::Edit:
    case Kind::ComboBox: SetWidgetText(w, w.text); break;
    default: break;
    }
}

void ControlEnableChanged(WindowRec& w) { w.widget->setEnabled(!(w.style & WS_DISABLED)); }

void ControlFontChanged(WindowRec& w)
{
    // The bytes are read before the font changes, because EditText converts through the font and
    // the old one is needed to get them back as they were.
    if (w.cls->kind == Kind::Edit || (w.cls->kind == Kind::ComboBox && qobject_cast<QComboBox*>(w.widget)->isEditable())) {
        // Keep the bytes: they read through the new font's code page from now on.
        std::string bytes = EditText(w);
        w.widget->setFont(Realise(w.font).font);
        SetWidgetText(w, bytes);
    } else {
        w.widget->setFont(Realise(w.font).font);
    }
    if (w.cls->kind == Kind::ListBox || w.cls->kind == Kind::ComboBox) {
        Syncing s;
        for (size_t i = 0; i < w.items.size(); ++i) {
            // The record keeps the items as bytes, so their shown text has to be converted again
            // for the new font.
            QString q = ToQt(w.items[i].text, w.font);
            if (auto* lw = qobject_cast<QListWidget*>(w.widget))
                lw->item(int(i))->setText(q);
            else if (auto* cb = qobject_cast<QComboBox*>(w.widget))
                cb->setItemText(int(i), q);
        }
    }
    if (w.cls->kind == Kind::ComboBox) {
        // The drop-down list shows its closed height, whatever the template's height says.
        auto* cb = static_cast<QComboBox*>(w.widget);
        w.widget->resize(w.widget->width(), std::min(w.rect.bottom - w.rect.top, cb->sizeHint().height()));
    }
    ControlTextChanged(w);
}

// The default procedure of all the built-in controls. Messages that no branch answers fall through
// to DefWindowProc at the end.
LRESULT ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRec* wp = Find(hwnd);
    if (!wp)
        return 0;
    WindowRec& w = *wp;
    Kind kind = w.cls->kind;
    if (message == WM_GETDLGCODE)
        return DialogCode(w);
    if (message == WM_PAINT && kind == Kind::Shade) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        DrawShade(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (message == WM_CREATE && kind == Kind::Shade) {
        // The shade lies under the controls it frames, whatever their order in the template.
        w.widget->lower();
        w.widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    switch (kind) {
    case Kind::Button:
        switch (message) {
        case BM_GETCHECK: return w.check;
        case BM_SETCHECK:
            // Sets this button alone: the others in its group keep their checks and the parent is
            // not told.
            w.check = int(wParam);
            SyncButton(w);
            return 0;
        case BM_GETSTATE:
            // The low bits hold the check, 4 means held down and 8 means focused, so a checked box
            // with the focus answers 1 + 8 = 9.
            return w.check | ((w.widget && static_cast<QAbstractButton*>(w.widget)->isDown()) ? 4 : 0) |
                   (GetFocus() == hwnd ? 8 : 0);
        case BM_SETSTATE:
            if (auto* b = qobject_cast<QAbstractButton*>(w.widget))
                b->setDown(wParam != 0);
            return 0;
        case BM_SETSTYLE:
            // Only the low 16 bits, which hold the button's own style, are replaced; the general
            // window styles above them, such as WS_DISABLED, stay.
            w.style = (w.style & ~0xFFFFu) | DWORD(wParam & 0xFFFF);
            SyncButton(w);
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE)
                ClickButton(hwnd, true);
            return 0;
        // The space bar has already clicked on the key press, so its character is swallowed.
        case WM_CHAR: return 0;
        default: break;
        }
        break;
    case Kind::Edit:
        switch (message) {
        case WM_SETTEXT:
            SetWidgetText(w, lParam ? reinterpret_cast<const char*>(lParam) : "");
            // Text set by the program is a fresh start: there is nothing to undo and the field
            // counts as unmodified.
            w.canUndo = false;
            w.undoText.clear();
            w.modified = false;
            return TRUE;
        case WM_GETTEXT: {
            char* out = reinterpret_cast<char*>(lParam);
            int max = int(wParam);
            if (!out || max <= 0)
                return 0;
            std::string t = EditText(w);
            // One byte of the buffer is kept for the closing zero: an 8 byte text and a buffer of
            // 5 give 4 bytes and the zero, and the result is 4.
            int n = std::min<int>(max - 1, int(t.size()));
            std::memcpy(out, t.data(), size_t(n));
            out[n] = '\0';
            return n;
        }
        case WM_GETTEXTLENGTH: return TextLength(w);
        case WM_KEYDOWN: EditKeyDown(w, UINT(wParam), dispatchInput); return 0;
        case WM_CHAR: TypeChar(w, static_cast<unsigned char>(wParam)); return 0;
        default: {
            LRESULT r = EditMessage(w, message, wParam, lParam);
            // The marker value means that EditMessage did not know the message, which then goes on
            // to the default procedure. Any other result, 0 included, is an answer.
            if (r != 0x7FFF0000)
                return r;
        }
        }
        break;
    case Kind::Static:
        if (message == STM_GETICON)
            return LRESULT(w.icon);
        if (message == STM_SETICON) {
            // The old icon is handed back to the sender and not destroyed here.
            HICON old = w.icon;
            w.icon = reinterpret_cast<HICON>(wParam);
            if (auto* l = qobject_cast<QLabel*>(w.widget))
                l->setPixmap(QPixmap::fromImage(IconImage(w.icon)));
            return LRESULT(old);
        }
        break;
    case Kind::ListBox:
    case Kind::ComboBox: {
        // Alt+Down arrives as a system key and opens a drop-down list. All other system keys go on
        // to the default procedure.
        if (message == WM_KEYDOWN || (message == WM_SYSKEYDOWN && kind == Kind::ComboBox && wParam == VK_DOWN)) {
            ListKeyDown(w, message, UINT(wParam));
            return 0;
        }
        if (message == WM_CHAR) {
            unsigned char c = static_cast<unsigned char>(wParam);
            // Control characters such as Enter, Tab and Escape choose nothing, and in an editable
            // drop-down list letters do not search the items.
            if (c < 32 || (kind == Kind::ComboBox && static_cast<QComboBox*>(w.widget)->isEditable()))
                return 0;
            // A typed letter selects the next item after the selection that begins with it,
            // going round, so the same letter again reaches every match in turn.
            char prefix[2] = {char(c), 0};
            ChooseByKey(w, FindItem(w, w.current, prefix, false));
            return 0;
        }
        if (message == WM_GETTEXT && kind == Kind::ComboBox) {
            char* out = reinterpret_cast<char*>(lParam);
            int max = int(wParam);
            if (!out || max <= 0)
                return 0;
            auto* cb = static_cast<QComboBox*>(w.widget);
            // An editable list is asked for the text in its field. Otherwise the selected item's
            // bytes come straight from the record, with no conversion, and are empty when nothing
            // is selected.
            std::string t = cb->isEditable() ? FromQt(cb->currentText(), w.font)
                                             : (w.current >= 0 ? w.items[size_t(w.current)].text : std::string());
            int n = std::min<int>(max - 1, int(t.size()));
            std::memcpy(out, t.data(), size_t(n));
            out[n] = '\0';
            return n;
        }
        LRESULT r = ListMessage(w, message, wParam, lParam);
        if (r != 0x7FFF0000)
            return r;
        break;
    }
    default: break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The chiselled shades: a sunken group frame (style 1) or a groove line (2 across, 3 down).
void DrawShade(HWND hwnd, HDC dc)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return;
    int cx = ClientWidth(*w), cy = ClientHeight(*w);
    BrushObject face(BS_SOLID, GetSysColor(COLOR_BTNFACE)), dark(BS_SOLID, GetSysColor(COLOR_BTNSHADOW)),
        light(BS_SOLID, GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT all{0, 0, cx, cy};
    // The face colour covers the whole area first; the edges are then drawn over it.
    FillRect(dc, &all, &face);
    switch (w->style & 0x0F) {
    case BSS_HDIP: {
        // A dark row with a light row right below it looks like a groove. The right and bottom of
        // a RECT are exclusive, so each strip is one pixel high.
        RECT top{0, 0, cx, 1}, bottom{0, 1, cx, 2};
        FillRect(dc, &top, &dark);
        FillRect(dc, &bottom, &light);
        break;
    }
    case BSS_VDIP: {
        RECT left{0, 0, 1, cy}, right{1, 0, 2, cy};
        FillRect(dc, &left, &dark);
        FillRect(dc, &right, &light);
        break;
    }
    default: {
        // Dark edges at the top and left with light ones at the bottom and right make the frame
        // look sunken. The light strips come last, so they take the top right and bottom left
        // corners, where the strips overlap.
        RECT top{0, 0, cx, 1}, left{0, 0, 1, cy}, bottom{0, cy - 1, cx, cy}, right{cx - 1, 0, cx, cy};
        FillRect(dc, &top, &dark);
        FillRect(dc, &left, &dark);
        FillRect(dc, &bottom, &light);
        FillRect(dc, &right, &light);
        break;
    }
    }
}

} // namespace plat
