// Menus: the menu records behind HMENU, built from resource tables, and their Qt menu bar.
// The bar's keys are the platform's (F10, Alt alone, Alt+letter, then the arrows and letters
// while a title is highlighted); an open popup keeps Qt's native keyboard handling. Choosing
// an item posts WM_COMMAND to the window that owns the bar.
#include "platform/user/qt/window_records.h"

#include <QAction>
#include <QKeyEvent>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace plat {
namespace {

// Keeps each menu as a heap record registered in one set, with the record's address serving as the
// HMENU. Attaching a menu to a window walks the records and creates a Qt action or menu per item,
// storing the Qt pointers back in the records; detaching only clears those pointers. Changes of
// check, gray or text are pushed to the live action, while changes of structure delete the bar and
// build it again from the records. So the records are the truth and the Qt side can be thrown
// away. Keyboard entry either opens a title directly or runs a nested message loop while a title
// is highlighted.
struct MenuItem {
    UINT id = 0;
    std::string text;
    UINT flags = 0;
    // The submenu of an MF_POPUP item, otherwise null. The parent owns it: DestroyMenu and
    // DeleteMenu destroy it along with the item.
    HMENU popup = nullptr;
    // Set by Build and cleared by Forget. The Qt widgets own the action, so this must not be used
    // once the bar is deleted.
    QAction* action = nullptr;
};

struct MenuRec {
    bool bar = false;
    std::vector<MenuItem> items;
    // Build sets this at every level, so a change made through a submenu's handle can still find
    // the window whose bar must be rebuilt.
    HWND owner = nullptr;
    QMenu* qmenu = nullptr; // a popup's Qt menu, while attached
};

std::unordered_set<MenuRec*>& Menus()
{
    static std::unordered_set<MenuRec*> m;
    return m;
}

// The handle is looked up as a bare address before anything reads through it, so a null or
// destroyed handle gives null instead of a crash.
MenuRec* AsMenu(HMENU h)
{
    auto* m = reinterpret_cast<MenuRec*>(h);
    return Menus().count(m) ? m : nullptr;
}

HMENU NewMenu(bool bar)
{
    auto* m = new MenuRec;
    m->bar = bar;
    Menus().insert(m);
    return reinterpret_cast<HMENU>(m);
}

// The item and the menu holding it: by position, or by command id searched through popups.
MenuItem* Locate(HMENU h, UINT item, UINT flags, MenuRec** holder = nullptr)
{
    // The result points into a vector: appending to or erasing from that menu invalidates it.
    MenuRec* m = AsMenu(h);
    if (!m)
        return nullptr;
    if (flags & MF_BYPOSITION) {
        // The index is unsigned, so a position of -1 passed by GetSubMenu or GetMenuItemID becomes
        // huge and fails here too.
        if (item >= m->items.size())
            return nullptr;
        if (holder)
            *holder = m;
        return &m->items[item];
    }
    // A depth-first search in item order, so with duplicate ids the first one met wins, even if it
    // lies inside an earlier popup. Popups and separators never match by id.
    for (MenuItem& i : m->items) {
        if (!(i.flags & MF_POPUP) && !(i.flags & MF_SEPARATOR) && i.id == item) {
            if (holder)
                *holder = m;
            return &i;
        }
        if (i.popup)
            if (MenuItem* found = Locate(i.popup, item, flags, holder))
                return found;
    }
    return nullptr;
}

// Without an action there is nothing to update: the flags stay in the record and Build applies
// them when the menu is attached.
void SyncAction(const MenuItem& i)
{
    if (!i.action)
        return;
    i.action->setText(AnsiToQt(i.text));
    i.action->setEnabled(!(i.flags & (MF_GRAYED | MF_DISABLED)));
    if (!(i.flags & MF_POPUP)) {
        // Qt shows a check mark only on a checkable action, so this comes before setChecked. Once
        // checkable, an item stays so after it is unchecked.
        i.action->setCheckable((i.flags & MF_CHECKED) != 0 || i.action->isCheckable());
        i.action->setChecked((i.flags & MF_CHECKED) != 0);
    }
}

// Build and MakeAction call each other, one level of popups per round, so one has to be declared
// ahead.
void Build(MenuRec* m, QWidget* target, HWND owner);
void WatchTitleLetters(QMenu* popup, HWND owner);

QAction* MakeAction(MenuItem& i, QWidget* target, HWND owner)
{
    // Everything made here is parented to the target, so deleting the bar deletes the whole tree
    // of popups and actions.
    if (i.flags & MF_SEPARATOR) {
        QAction* a = new QAction(target);
        a->setSeparator(true);
        return a;
    }
    if (i.flags & MF_POPUP) {
        MenuRec* sub = AsMenu(i.popup);
        auto* q = new QMenu(AnsiToQt(i.text), target);
        // Only popups hanging directly from the bar get the letter filter; nested ones are left to
        // Qt.
        if (qobject_cast<QMenuBar*>(target))
            WatchTitleLetters(q, owner);
        if (sub) {
            // TitleLetters compares this pointer to find which title an open popup belongs to.
            sub->qmenu = q;
            Build(sub, q, owner);
        }
        return q->menuAction();
    }
    QAction* a = new QAction(AnsiToQt(i.text), target);
    // The id is copied because the item may move when its vector grows. An action therefore keeps
    // the id it was built with, and a new id needs a new action.
    UINT id = i.id;
    QObject::connect(a, &QAction::triggered, a, [owner, id] {
        // Posting lets Qt finish with the menu before the window handles the command, which may
        // itself replace the bar.
        PostMessage(owner, WM_COMMAND, WPARAM(id), 0);
    });
    return a;
}

void Build(MenuRec* m, QWidget* target, HWND owner)
{
    m->owner = owner;
    for (MenuItem& i : m->items) {
        i.action = MakeAction(i, target, owner);
        target->addAction(i.action);
        // MakeAction sets only the text, so the gray and check states are applied here.
        SyncAction(i);
    }
}

// Clears pointers through the whole tree without deleting any Qt object. Callers delete the bar
// first or know that it is already gone.
void Forget(MenuRec* m)
{
    m->owner = nullptr;
    m->qmenu = nullptr;
    for (MenuItem& i : m->items) {
        i.action = nullptr;
        if (MenuRec* sub = AsMenu(i.popup))
            Forget(sub);
    }
}

// Rebuilds the owner's bar after items were added or removed.
void Rebuild(HWND owner)
{
    WindowRec* w = Find(owner);
    if (!w || !w->menuBar)
        return;
    // This also deletes the popups and actions the records still point to, so Forget has to run
    // before anything syncs an item.
    delete w->menuBar;
    w->menuBar = nullptr;
    if (MenuRec* m = AsMenu(w->menu))
        Forget(m);
    AttachMenuBar(*w);
    ApplyGeometry(*w);
}

void FillFromTemplate(HMENU menu, const std::vector<MenuItemTemplate>& items)
{
    // The menus being filled have no owner yet, so AppendMenu adds each item without rebuilding a
    // bar.
    for (const MenuItemTemplate& t : items) {
        if (t.flags & MF_POPUP) {
            HMENU sub = CreatePopupMenu();
            FillFromTemplate(sub, t.items);
            AppendMenu(menu, t.flags, reinterpret_cast<UINT_PTR>(sub), t.text);
        } else {
            AppendMenu(menu, t.flags, t.id, t.text);
        }
    }
}

HWND OwnerOf(HMENU h)
{
    MenuRec* m = AsMenu(h);
    return m ? m->owner : nullptr;
}

// ---- The menu bar from the keyboard ----------------------------------------------------------

// The title after `from` (-1: from the start) whose access letter this is, going round; -1
// when none has it. `count` receives how many titles have it.
int TitleWithLetter(const MenuRec& bar, int from, unsigned char letter, int* count)
{
    int n = int(bar.items.size()), found = -1;
    *count = 0;
    // Going from 1 to n visits the starting title last. With 4 titles and from = 2 the order is 3,
    // 0, 1, 2; with from = -1 it is 0, 1, 2, 3. An empty bar skips the loop, so there is no
    // division by zero.
    for (int k = 1; k <= n; ++k) {
        int i = ((from + k) % n + n) % n;
        // The comparison is exact, so callers lower the letter with AnsiLower first.
        if (AccessLetter(bar.items[size_t(i)].text) != letter)
            continue;
        // Counting goes on after the first match, so callers can tell a unique letter from a
        // shared one.
        ++*count;
        if (found < 0)
            found = i;
    }
    return found;
}

// Shows a title highlighted without opening it, as the mouse over it does; -1 clears it.
void Highlight(const WindowRec& w, const MenuRec& bar, int index)
{
    // This point lies outside the bar, so a move to it makes Qt drop the highlight.
    QPoint at(-1, -1);
    if (index >= 0 && bar.items[size_t(index)].action)
        at = w.menuBar->actionGeometry(bar.items[size_t(index)].action).center();
    QMouseEvent move(QEvent::MouseMove, at, w.menuBar->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // The event is delivered before sendEvent returns, so it can live on the stack.
    QCoreApplication::sendEvent(w.menuBar, &move);
}

// Opens a title's popup; from then on the popup has the keyboard.
void OpenTitle(const WindowRec& w, const MenuRec& bar, int index)
{
    // The index is not range-checked; callers pass one taken from the current bar.
    QAction* a = bar.items[size_t(index)].action;
    if (!a || !a->isEnabled())
        return;
    w.menuBar->setActiveAction(a);
}

// Relies on the Win32 key messages being numbered in one run, which takes in the releases, the
// characters and the Alt variants.
bool IsKeyMessage(UINT m) { return m >= WM_KEYDOWN && m <= WM_SYSCHAR; }

// The range covers presses, releases and the left double click, but not mouse moves.
bool IsMouseButton(UINT m) { return m >= WM_LBUTTONDOWN && m <= WM_RBUTTONUP; }

// The highlighted bar, until a title opens or the person leaves it: Left and Right move among
// the titles, Down, Up or Return opens the highlighted one, a letter moves to the next title
// with it (or opens the only one), Escape, F10 or Alt leaves. Other windows' messages go on
// being handled meanwhile.
void TrackHighlightedBar(HWND owner)
{
    int index = 0;
    // Set by a new press of Alt, so releasing the Alt that started this mode does not end it at
    // once.
    bool altDown = false;
    MSG m;
    for (;;) {
        // Looked up again each round, because a message dispatched in the last one may have
        // destroyed the window or replaced its menu.
        WindowRec* w = Find(owner);
        MenuRec* bar = w ? AsMenu(w->menu) : nullptr;
        if (!w || !w->menuBar || !bar || (w->style & WS_DISABLED) || QApplication::activePopupWidget())
            return;
        int n = int(bar->items.size());
        Highlight(*w, *bar, index);
        if (!GetMessage(&m, nullptr, 0, 0)) {
            // The quit message has been taken from the queue, so it is posted again for the outer
            // loop to end on.
            PostQuitMessage(int(m.wParam));
            break;
        }
        bool ours = m.hwnd == owner || IsChild(owner, m.hwnd);
        if (ours && IsKeyMessage(m.message)) {
            UINT vk = UINT(m.wParam);
            if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
                if (vk == VK_LEFT || vk == VK_RIGHT) {
                    // Adding n - 1 steps left without going negative: with 4 titles, Left on title
                    // 0 gives 3 % 4 = 3.
                    index = (index + (vk == VK_LEFT ? n - 1 : 1)) % n;
                } else if (vk == VK_DOWN || vk == VK_UP || vk == VK_RETURN) {
                    // The highlight is cleared before opening, as the popup's own title takes over
                    // from here.
                    Highlight(*w, *bar, -1);
                    OpenTitle(*w, *bar, index);
                    return;
                } else if (vk == VK_ESCAPE || vk == VK_F10) {
                    break;
                } else if (vk == VK_MENU) {
                    altDown = true;
                } else {
                    // Queues the character for this key, which a later round handles as WM_CHAR or
                    // WM_SYSCHAR.
                    TranslateMessage(&m);
                }
            } else if ((m.message == WM_KEYUP || m.message == WM_SYSKEYUP) && vk == VK_MENU && altDown) {
                break;
            } else if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
                char s[2] = {char(m.wParam), 0};
                AnsiLower(s);
                int count = 0;
                // The search begins after the highlighted title, so repeating a shared letter
                // cycles through the titles that have it.
                int next = TitleWithLetter(*bar, index, static_cast<unsigned char>(s[0]), &count);
                if (count == 0) {
                    MessageBeep(0);
                } else if (count == 1) {
                    Highlight(*w, *bar, -1);
                    OpenTitle(*w, *bar, next);
                    return;
                } else {
                    index = next;
                }
            }
            // Keys for the owner and its children stop here and are not dispatched, so an edit
            // field does not receive the letters.
            continue;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
        // A click anywhere, or a command however it came, ends the keyboard's visit.
        if (IsMouseButton(m.message) || (ours && m.message == WM_COMMAND))
            break;
    }
    // The dispatched message may have closed the window, so it is looked up once more before the
    // highlight is cleared.
    if (WindowRec* w = Find(owner); w && w->menuBar)
        if (MenuRec* bar = AsMenu(w->menu))
            Highlight(*w, *bar, -1);
}

// A letter typed in an open title's popup that none of its items has moves on to the next
// title with that letter, as Windows does; everything else stays the popup's own.
class TitleLetters : public QObject {
public:
    // Being the popup's child, the filter is deleted with it and cannot outlive the pointer it
    // keeps.
    TitleLetters(HWND owner, QMenu* popup) : QObject(popup), owner(owner), popup(popup) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        std::string typed = QtToAnsi(k->text());
        // Leaves arrows, Return, Escape, space and Ctrl combinations to the popup.
        if (typed.size() != 1 || static_cast<unsigned char>(typed[0]) <= ' ' || (k->modifiers() & Qt::ControlModifier))
            return false;
        char s[2] = {typed[0], 0};
        AnsiLower(s);
        unsigned char letter = static_cast<unsigned char>(s[0]);
        WindowRec* w = Find(owner);
        MenuRec* bar = w ? AsMenu(w->menu) : nullptr;
        if (!w || !w->menuBar || !bar)
            return false;
        int index = -1;
        // The title is found by its Qt menu on each key, so no index has to be kept in step with
        // the records.
        for (size_t i = 0; i < bar->items.size(); ++i)
            if (MenuRec* sub = AsMenu(bar->items[i].popup); sub && sub->qmenu == popup)
                index = int(i);
        MenuRec* sub = index >= 0 ? AsMenu(bar->items[size_t(index)].popup) : nullptr;
        if (!sub)
            return false;
        // An item of the open popup with this letter comes first, and Qt chooses it.
        for (const MenuItem& item : sub->items)
            if (AccessLetter(item.text) == letter)
                return false;
        int count = 0;
        int next = TitleWithLetter(*bar, index, letter, &count);
        // The search ends on the starting title, so getting the same index back means no other
        // title has the letter.
        if (next < 0 || next == index)
            return false;
        OpenTitle(*w, *bar, next);
        // Swallows the key, so the popup being left does not act on it as well.
        return true;
    }

private:
    HWND owner;
    QMenu* popup;
};

void WatchTitleLetters(QMenu* popup, HWND owner) { popup->installEventFilter(new TitleLetters(owner, popup)); }

} // namespace

void MenuBarKeys(HWND owner, unsigned char letter)
{
    WindowRec* w = Find(owner);
    MenuRec* bar = w ? AsMenu(w->menu) : nullptr;
    // TrackHighlightedBar takes indexes modulo the title count, so an empty bar is turned away
    // here.
    if (!w || !w->menuBar || !bar || bar->items.empty())
        return;
    if (!letter) {
        // Runs a message loop of its own and returns only when a title has opened or the bar is
        // left.
        TrackHighlightedBar(owner);
        return;
    }
    // Alt+letter opens the first title with that letter, every time, as Windows does when two
    // titles share it; the letter again on the highlighted bar reaches the next.
    char s[2] = {char(letter), 0};
    AnsiLower(s);
    int count = 0;
    int index = TitleWithLetter(*bar, -1, static_cast<unsigned char>(s[0]), &count);
    if (index < 0) {
        MessageBeep(0);
        return;
    }
    OpenTitle(*w, *bar, index);
}

void AttachMenuBar(WindowRec& w)
{
    MenuRec* m = AsMenu(w.menu);
    // Without a frame widget the menu stays detached and nothing is built. An existing bar is not
    // deleted here: Rebuild and SetMenu do that first.
    if (!m || !w.frameWidget)
        return;
    w.menuBar = new QMenuBar(w.frameWidget);
    // Keeps the bar inside the window, where its titles have a geometry that Highlight can aim at,
    // instead of handing it to the desktop.
    w.menuBar->setNativeMenuBar(false);
    Build(m, w.menuBar, w.hwnd);
    w.menuBar->show();
}

void DetachMenu(HMENU menu)
{
    // The menu itself survives and can be attached again.
    if (MenuRec* m = AsMenu(menu))
        Forget(m);
}

HMENU MenuFromTemplate(const MenuTemplate& t)
{
    HMENU bar = CreateMenu();
    FillFromTemplate(bar, t.items);
    return bar;
}

bool ChooseMenuItem(HWND owner, UINT id)
{
    WindowRec* w = Find(owner);
    if (!w)
        return false;
    MenuItem* i = Locate(w->menu, id, MF_BYCOMMAND);
    // An item that is gray or disabled is refused, as a click on it would be.
    if (!i || (i->flags & (MF_GRAYED | MF_DISABLED)))
        return false;
    return PostMessage(owner, WM_COMMAND, WPARAM(id), 0) != FALSE;
}

} // namespace plat

using namespace plat;

HMENU LoadMenu(HINSTANCE, LPCSTR name)
{
    const MenuTemplate* t = FindMenuTemplate(name);
    // Each call builds a new tree, which the caller must destroy or hand to a window.
    return t ? MenuFromTemplate(*t) : nullptr;
}

HMENU CreateMenu() { return NewMenu(true); }
HMENU CreatePopupMenu() { return NewMenu(false); }

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    MenuRec* m = AsMenu(menu);
    if (!m)
        return FALSE;
    MenuItem i;
    i.flags = flags;
    // Null text and a separator's text are both stored as an empty string.
    i.text = (text && !(flags & MF_SEPARATOR)) ? text : "";
    if (flags & MF_POPUP)
        i.popup = reinterpret_cast<HMENU>(idOrPopup);
    else
        i.id = UINT(idOrPopup);
    m->items.push_back(std::move(i));
    // A submenu of an attached menu has an owner too, so adding to it also rebuilds the whole bar.
    if (m->owner)
        Rebuild(m->owner);
    return TRUE;
}

BOOL DestroyMenu(HMENU menu)
{
    MenuRec* m = AsMenu(menu);
    if (!m)
        return FALSE;
    // Submenus go first, while the record still lists them. One already destroyed fails AsMenu and
    // is passed over.
    for (MenuItem& i : m->items)
        if (i.popup)
            DestroyMenu(i.popup);
    Menus().erase(m);
    delete m;
    return TRUE;
}

HMENU GetMenu(HWND hwnd)
{
    WindowRec* w = Find(hwnd);
    return w && IsTopLevel(*w) ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu)
{
    WindowRec* w = Find(hwnd);
    if (!w || !IsTopLevel(*w))
        return FALSE;
    // The order matters: the bar goes first, then the records drop their pointers to it, and only
    // then may the old menu be destroyed.
    if (w->menuBar) {
        delete w->menuBar;
        w->menuBar = nullptr;
    }
    if (MenuRec* old = AsMenu(w->menu))
        Forget(old);
    // Setting the same menu again must not destroy it, since it is attached again below.
    if (w->ownsMenu && w->menu && w->menu != menu)
        DestroyMenu(w->menu);
    // A menu given through SetMenu stays the program's to destroy.
    w->ownsMenu = false;
    w->menu = menu;
    // Measured before the margins change, so the client area keeps its size and the window grows
    // or shrinks instead.
    int cw = ClientWidth(*w), ch = ClientHeight(*w);
    // With a bottom margin of 4, a caption of 20, a border of 1 and a menu of 19, the top margin
    // is 4 + 19 + 19 = 42. A client height of 200 then makes the window 42 + 4 + 200 = 246 high.
    w->frame.top = w->frame.bottom + ((w->style & WS_CAPTION) == WS_CAPTION || !(w->style & WS_POPUP)
                                          ? GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER)
                                          : 0) +
                   (menu ? GetSystemMetrics(SM_CYMENU) : 0);
    w->rect.bottom = w->rect.top + w->frame.top + w->frame.bottom + ch;
    w->rect.right = w->rect.left + w->frame.left + w->frame.right + cw;
    AttachMenuBar(*w);
    ApplyGeometry(*w);
    return TRUE;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    MenuItem* i = Locate(menu, UINT(position), MF_BYPOSITION);
    return i && (i->flags & MF_POPUP) ? i->popup : nullptr;
}

int GetMenuItemCount(HMENU menu)
{
    MenuRec* m = AsMenu(menu);
    return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    MenuItem* i = Locate(menu, UINT(position), MF_BYPOSITION);
    // A popup has no id and gives -1, the same as a missing item, while a separator gives 0.
    if (!i || (i->flags & MF_POPUP))
        return UINT(-1);
    return (i->flags & MF_SEPARATOR) ? 0 : i->id;
}

UINT CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    // The same flags carry both how to find the item and its new state: MF_BYPOSITION | MF_CHECKED
    // checks an item by position.
    MenuItem* i = Locate(menu, item, flags);
    if (!i)
        return UINT(-1);
    UINT old = i->flags & MF_CHECKED;
    i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    SyncAction(*i);
    return old;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    MenuItem* i = Locate(menu, item, flags);
    if (!i)
        return UINT(-1);
    UINT old = i->flags & (MF_GRAYED | MF_DISABLED);
    // MF_ENABLED is 0, so passing it clears both bits.
    i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    SyncAction(*i);
    return old;
}

BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT_PTR newIdOrPopup, LPCSTR text)
{
    MenuRec* holder = nullptr;
    MenuItem* i = Locate(menu, item, flags, &holder);
    if (!i)
        return FALSE;
    // Turning an item into a separator or back, or giving it a popup, needs a different kind of Qt
    // object and so a rebuild.
    bool structural = ((flags & MF_SEPARATOR) != 0) != ((i->flags & MF_SEPARATOR) != 0) || (flags & MF_POPUP);
    UINT keep = i->flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED);
    UINT newFlags = flags & ~(MF_BYPOSITION | MF_CHANGE | MF_INSERT | MF_APPEND | MF_DELETE | MF_REMOVE);
    // New state bits replace all the old ones; with none given the old ones stay. A checked and
    // grayed item (0x9) stays 0x9 under MF_STRING but becomes 0x1 under MF_GRAYED.
    i->flags = newFlags | (newFlags & (MF_CHECKED | MF_GRAYED | MF_DISABLED) ? 0 : keep);
    UINT newId = UINT(newIdOrPopup);
    if (flags & MF_POPUP)
        i->popup = reinterpret_cast<HMENU>(newIdOrPopup);
    else
        i->id = newId;
    i->text = (text && !(flags & MF_SEPARATOR)) ? text : "";
    if (structural || (i->action && !(flags & MF_POPUP) && newId != item)) {
        HWND owner = OwnerOf(menu);
        if (owner)
            Rebuild(owner);
    } else {
        SyncAction(*i);
    }
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags)
{
    MenuRec* holder = nullptr;
    MenuItem* i = Locate(menu, item, flags, &holder);
    if (!i || !holder)
        return FALSE;
    // Taken before the erase, after which i no longer points to this item.
    HMENU popup = i->popup;
    // The holder may be a submenu of the menu passed in, so the index is worked out within the
    // holder's own vector.
    holder->items.erase(holder->items.begin() + (i - holder->items.data()));
    if (popup)
        DestroyMenu(popup);
    if (HWND owner = OwnerOf(menu))
        Rebuild(owner);
    return TRUE;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    MenuItem* i = Locate(menu, item, flags);
    if (!i)
        return UINT(-1);
    if (i->flags & MF_POPUP) {
        MenuRec* sub = AsMenu(i->popup);
        // The count goes in the high byte: a popup with 3 items and flags 0x10 gives 0x310.
        return (UINT(sub ? sub->items.size() : 0) << 8) | (i->flags & 0xFF);
    }
    return i->flags;
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int max, UINT flags)
{
    MenuItem* i = Locate(menu, item, flags);
    if (!i || !buffer || max <= 0)
        return 0;
    // One byte is kept for the terminator: "Open" with max 3 copies "Op" and returns 2.
    int n = std::min<int>(max - 1, int(i->text.size()));
    std::memcpy(buffer, i->text.data(), size_t(n));
    buffer[n] = '\0';
    return n;
}

// Changes reach the bar as they are made, so there is nothing to draw and only the window is
// checked.
BOOL DrawMenuBar(HWND hwnd) { return Find(hwnd) ? TRUE : FALSE; }
