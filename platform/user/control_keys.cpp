// The controls' keys and what each control asks of the dialog keyboard (WM_GETDLGCODE). Keys
// reach a control as messages from the queue; their default handling hands the key back to the
// widget (with the redelivery guard up) or edits the text itself, so the notifications of a
// change are sent at once, inside the dispatch, as in Windows.
#include "platform/user/private/controls.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>

#include <algorithm>

namespace plat {
namespace {

bool IsNavigationKey(UINT vk)
{
    return vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || vk == VK_HOME || vk == VK_END ||
           vk == VK_PRIOR || vk == VK_NEXT || vk == VK_DELETE || vk == VK_INSERT;
}

// The key handed back to an edit widget carries no text: a character is typed by its WM_CHAR
// alone, so the widget must not insert it a second time from the key.
QKeyEvent MakeKeyEvent(UINT vk, DWORD input)
{
    if (const KeyInput* k = RecallKey(input))
        return QKeyEvent(QEvent::KeyPress, k->qtKey, Qt::KeyboardModifiers(k->modifiers));
    Qt::KeyboardModifiers mods;
    if (GetKeyState(VK_SHIFT) < 0)
        mods |= Qt::ShiftModifier;
    if (GetKeyState(VK_CONTROL) < 0)
        mods |= Qt::ControlModifier;
    return QKeyEvent(QEvent::KeyPress, QtKeyFromVirtual(vk), mods);
}

// The rows a page key moves in a list: one less than the rows it shows, at least one.
int PageRows(const WindowRec& w)
{
    auto* lw = qobject_cast<QListWidget*>(w.widget);
    if (!lw || lw->count() == 0)
        return 1;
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
    case VK_LEFT: return at < 0 ? 0 : std::max(0, at - 1);
    case VK_DOWN:
    case VK_RIGHT: return at < 0 ? 0 : std::min(n - 1, at + 1);
    case VK_HOME: return 0;
    case VK_END: return n - 1;
    case VK_PRIOR: return std::max(0, at - PageRows(w));
    case VK_NEXT: return std::min(n - 1, std::max(at, 0) + PageRows(w));
    default: return -1;
    }
}

} // namespace

// The key-down handling that the text edits by themselves (navigation, deleting, the
// clipboard keys); typed characters come as WM_CHAR.
void EditKeyDown(WindowRec& w, UINT vk, DWORD input)
{
    const KeyInput* k = RecallKey(input);
    bool control = k ? (k->modifiers & Qt::ControlModifier) != 0 : GetKeyState(VK_CONTROL) < 0;
    bool shift = k ? (k->modifiers & Qt::ShiftModifier) != 0 : GetKeyState(VK_SHIFT) < 0;
    if (control && vk == 'Z') {
        SendMessage(w.hwnd, EM_UNDO, 0, 0);
        return;
    }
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
        Redelivering r;
        QCoreApplication::sendEvent(target, &e);
    }
}

// The user's key chose this item: select it, bring it into view and tell the parent at once,
// as a list box does while it handles the key.
void ChooseByKey(WindowRec& w, int index)
{
    if (index < 0 || index == w.current)
        return;
    HWND h = w.hwnd;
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
    if (message == WM_KEYDOWN)
        ChooseByKey(w, KeyTarget(w, vk));
}

LRESULT DialogCode(const WindowRec& w)
{
    switch (w.cls->kind) {
    case Kind::Button:
        switch (TypeOf(w)) {
        case ButtonType::Push:
            return DLGC_BUTTON | (ButtonStyle(w) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        case ButtonType::Radio: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case ButtonType::Group: return DLGC_STATIC;
        default: return DLGC_BUTTON;
        }
    case Kind::Edit:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
               ((Multi(w) && (w.style & ES_WANTRETURN)) ? DLGC_WANTALLKEYS : 0);
    case Kind::ListBox:
    case Kind::ComboBox: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case Kind::Static:
    case Kind::Shade: return DLGC_STATIC;
    default: return 0;
    }
}

} // namespace plat
