// Window classes, the window table and the windows' Qt widgets: creation and destruction,
// geometry, visibility, enabling, focus, texts, invalidation and painting, the default window
// procedure. A window handle is an index into the table (see winuser.h).
#include "platform/user/qt/window_records.h"
#include "platform/user/qt/xlib.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QPixmap>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace plat {
namespace {

// ---- The state of this file: classes and the window table -------------------------------

struct WindowTable {
    // An empty slot is a free handle. Records are held by pointer, so a WindowRec keeps its
    // address while the vector grows.
    std::vector<std::unique_ptr<WindowRec>> records; // index = handle value
    std::vector<HWND> order;                      // live windows in creation order
    // Filled with the built-in classes at the first lookup. Windows point into these records, so a
    // class may not go while a window uses it.
    std::map<std::string, std::unique_ptr<ClassRec>> classes; // key: lower-case name
    // Runs from 0x10 to 0xFFFF and round again.
    WORD nextHandle = 0x10;
    // Counts the windows placed by CW_USEDEFAULT; it sets the next step of the cascade.
    int defaultPlacement = 0;
    HWND active = nullptr;
    // The focused window or control. RemoveFromTable clears it with the window, and GetFocus
    // checks it again.
    HWND focus = nullptr;
};

WindowTable& Table()
{
    static WindowTable t;
    return t;
}

// Null becomes the empty string. The cast matters because tolower is undefined for negative char
// values, which bytes above 0x7F can be.
std::string Lower(const char* s)
{
    std::string r = s ? s : "";
    for (char& c : r)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// Hands out a free value but does not fill its slot; the caller has to store a record there. The
// 0xFFF0 tries cover each value from 0x10 to 0xFFFF once, so null means that the table is full.
HWND AllocateHandle()
{
    WindowTable& t = Table();
    // Handles are reused only after the counter has gone round, as Windows 3.x did. The table
    // grows with the handles given out, so a program of a few windows keeps a small one.
    for (int tries = 0; tries < 0xFFF0; ++tries) {
        WORD v = t.nextHandle;
        t.nextHandle = WORD(t.nextHandle + 1);
        // After 0xFFFF the WORD wraps to 0, which is the null handle, so counting starts again at
        // 0x10.
        if (t.nextHandle < 0x10)
            t.nextHandle = 0x10;
        // This value addresses all windows in message calls and so cannot name one.
        if (v == HandleValue(HWND_BROADCAST))
            continue;
        if (v >= t.records.size())
            t.records.resize(std::size_t(v) + 1);
        if (!t.records[v])
            return HandleFromValue(v);
    }
    return nullptr;
}

// ---- Widgets ----------------------------------------------------------------------------

const char* const handleProperty = "veldramWindow";

// The client area of a window that paints itself through the platform: it shows the
// backing image and turns mouse input into messages.
class PaintWidget : public QWidget {
public:
    PaintWidget(HWND h, QWidget* parent) : QWidget(parent), hwnd(h)
    {
        // Qt then leaves out its own background fill; the backing image covers the client area.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::ClickFocus);
        // The way back from a widget to its handle, for FromWidget and InDisabledWindow. It has to
        // be stored as a quintptr because they read it as one.
        setProperty(handleProperty, QVariant::fromValue<quintptr>(HandleValue(h)));
    }

protected:
    // Runs no window procedure: it only copies what WM_PAINT handlers have already drawn into the
    // image. If the window's record is gone it draws nothing.
    void paintEvent(QPaintEvent* e) override
    {
        WindowRec* w = Find(hwnd);
        QPainter p(this);
        if (w && !w->image.isNull()) {
            EndPainting(w->image);
            const qreal scale = w->image.devicePixelRatio();
            // One copy for each rectangle of the region, clipped to it: under a clip of many
            // rectangles (the widget less its opaque children, what a closed dialog uncovered)
            // Qt's raster engine takes its general path, which starts a pool of threads for
            // the rows of a large copy.
            for (const QRect& r : e->region()) {
                p.setClipRect(r);
                // The source rectangle is in image pixels, the target in widget units: at scale
                // 1.5, a 40 by 10 piece at (10, 20) is read from (15, 30) with size 60 by 15.
                p.drawImage(QRectF(r), w->image, QRectF(QPointF(r.topLeft()) * scale, QSizeF(r.size()) * scale));
            }
        }
    }
    void mousePressEvent(QMouseEvent* e) override { Mouse(e, e->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN); }
    void mouseReleaseEvent(QMouseEvent* e) override { Mouse(e, e->button() == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { Mouse(e, WM_LBUTTONDBLCLK); }

private:
    // Posts rather than sends, so the program handles the click in its own loop. The position goes
    // x in the low word and y in the high word: (5, 7) becomes 0x00070005.
    void Mouse(QMouseEvent* e, UINT message)
    {
        QPoint p = e->position().toPoint();
        PostMessage(hwnd, message, 0, LPARAM(MAKELONG(WORD(p.x()), WORD(p.y()))));
    }
    // A handle instead of a record pointer, because the widget outlives the record: DestroyWindow
    // deletes the record at once and the widget later.
    HWND hwnd;
};

// A top-level window: the menu bar above the client area. Closing it from the desktop
// becomes SC_CLOSE in the queue; the program decides.
class FrameWidget : public QWidget {
public:
    explicit FrameWidget(HWND h) : hwnd(h)
    {
        setProperty(handleProperty, QVariant::fromValue<quintptr>(HandleValue(h)));
    }
    // Set by DestroyWindow when the window is really going; until then closeEvent refuses to
    // close.
    bool closing = false;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (closing) {
            e->accept();
            return;
        }
        // The widget stays until the program has decided: DefWindowProc turns SC_CLOSE into
        // WM_CLOSE, and that into DestroyWindow. A disabled window, such as the owner of a modal
        // dialog, posts nothing.
        e->ignore();
        if (IsWindowEnabled(hwnd))
            PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    void changeEvent(QEvent* e) override
    {
        // Minimising or restoring from the desktop does not pass through ShowWindow, so the record
        // is brought up to date here.
        if (e->type() == QEvent::WindowStateChange)
            if (WindowRec* w = Find(hwnd))
                w->iconic = (windowState() & Qt::WindowMinimized) != 0;
        QWidget::changeEvent(e);
    }
    // The reverse of the move in ApplyGeometry: the frame is taken off again and the size kept.
    // With a frame of 1 at the left and 20 at the top, a widget at (41, 60) gives a window at (40,
    // 40).
    void moveEvent(QMoveEvent*) override
    {
        if (WindowRec* w = Find(hwnd)) {
            QPoint p = pos(); // where move() put it, whatever frame the desktop adds
            int cx = w->rect.right - w->rect.left, cy = w->rect.bottom - w->rect.top;
            w->rect.left = p.x() - w->frame.left;
            w->rect.top = p.y() - w->frame.top;
            w->rect.right = w->rect.left + cx;
            w->rect.bottom = w->rect.top + cy;
        }
    }

private:
    HWND hwnd;
};

// Asks about the top-level window, not the widget itself. A widget that leads to no platform
// window counts as enabled.
bool InDisabledWindow(const QWidget* w)
{
    const QWidget* top = w->window();
    QVariant v = top ? top->property(handleProperty) : QVariant();
    if (!v.isValid()) {
        // Qt's own popups (menus, drop-down lists) belong to the window they opened from.
        const QWidget* parent = top ? top->parentWidget() : nullptr;
        if (!parent)
            return false;
        top = parent->window();
        v = top->property(handleProperty);
        if (!v.isValid())
            return false;
    }
    // The style bit is the place to look, since EnableWindow leaves a top-level widget enabled in
    // Qt.
    WindowRec* r = Find(HandleFromValue(v.value<quintptr>()));
    return r && (r->style & WS_DISABLED);
}

void NoteFocus(HWND h);

// The X display when the desktop is X with no window manager to answer activation requests;
// null otherwise (a window manager runs, or another platform such as offscreen).
void* BareXDisplay()
{
    // The X11 interface asked for below exists on the xcb platform alone.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* d = x11 ? x11->display() : nullptr;
    return d && !X11WindowManagerRuns(d) ? d : nullptr;
}

// With no window manager, the X focus goes to an activated window directly, once the window
// is mapped (an unmapped one cannot take it).
void TakeXFocus(WindowRec& w)
{
    void* x = BareXDisplay();
    if (!x || !w.frameWidget)
        return;
    const unsigned long xw = w.frameWidget->winId();
    // If the window is not viewable yet the request stays noted, and WindowExposed tries again
    // when Qt reports the window exposed.
    w.focusPending = !X11Viewable(x, xw);
    if (!w.focusPending)
        X11FocusWindow(x, xw);
}

// A window waiting for the X focus is mapped and shown now.
void WindowExposed(const QWindow* window)
{
    for (HWND h : WindowOrder())
        if (WindowRec* w = Find(h); w && w->focusPending && w->frameWidget && w->frameWidget->windowHandle() == window)
            TakeXFocus(*w);
}

// Takes key presses from Qt for our own windows only (never for Qt's popups and menus, which
// keep their native handling) and posts them as key messages to the focused window.
class InputFilter : public QObject {
protected:
    // Installed on the application, so it sees events before their receivers do; true swallows an
    // event, false lets it go on. While redelivering is set, key events pass untouched so that a
    // native control can handle them.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
            // A disabled top-level window (the owner of a modal dialog) takes no input, menu
            // bar included, as in Windows; it is not greyed out.
            if (!redelivering && o->isWidgetType() && InDisabledWindow(static_cast<QWidget*>(o)))
                return true;
            break;
        default: break;
        }
        // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary KeyPress, which
        // comes back here and is posted.
        if (e->type() == QEvent::ShortcutOverride && !redelivering && o->isWidgetType() &&
            FromWidget(static_cast<QWidget*>(o))) {
            // Our windows take every key through the queue, Alt+letter included, so the menu
            // bar's access letters are the platform's (Qt's shortcut map takes turns between
            // two titles that share a letter).
            e->accept();
            return true;
        }
        if (e->type() == QEvent::Expose && o->isWindowType()) {
            WindowExposed(static_cast<QWindow*>(o));
            return false;
        }
        if (e->type() == QEvent::FocusIn && o->isWidgetType()) {
            // A click or Qt's own focus move: the platform's focus follows.
            if (HWND h = FromWidget(static_cast<QWidget*>(o))) {
                // Only noted, with no focus messages sent. When SetFocus caused the move, the
                // table already holds this handle.
                Table().focus = h;
                NoteFocus(h);
            }
            return false;
        }
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
            return false;
        if (redelivering || !o->isWidgetType())
            return false;
        // The nearest platform window at or above the widget; null for menu bars and Qt's popups,
        // whose keys are left alone.
        HWND h = FromWidget(static_cast<QWidget*>(o));
        if (!h)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        KeyInput in;
        in.qtKey = k->key();
        in.modifiers = unsigned(k->modifiers());
        in.nativeScan = k->nativeScanCode();
        in.text = k->text();
        in.press = e->type() == QEvent::KeyPress;
        UINT vk = VirtualKeyFromQt(k->key());
        // Alt pressed and released with nothing between enters the menu bar.
        static bool altPending = false;
        // Any other key pressed while Alt is down clears the flag: Alt down, F down, F up, Alt up
        // is not Alt alone.
        if (in.press)
            altPending = vk == VK_MENU;
        else if (vk == VK_MENU) {
            in.altAlone = altPending;
            altPending = false;
        }
        SetKeyDown(vk, in.press);
        bool alt = (k->modifiers() & Qt::AltModifier) != 0;
        UINT message = in.press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        // The Windows layout: repeat count 1 in the low word, scan code in bits 16 to 23, Alt in
        // bit 29, previously down in bit 30, released in bit 31. Scan code 0x1E gives 0x001E0001
        // when pressed and 0xC01E0001 when released.
        DWORD lp = 1 | ((in.nativeScan & 0xFF) << 16);
        if (alt)
            lp |= 1u << 29;
        if (!in.press)
            lp |= 3u << 30;
        else if (k->isAutoRepeat())
            lp |= 1u << 30;
        MSG m;
        m.hwnd = h;
        m.message = message;
        m.wParam = vk;
        m.lParam = LPARAM(lp);
        // Ties the message to the full Qt key, which wParam and lParam cannot carry; DefWindowProc
        // recalls it to learn whether Alt was pressed alone.
        m.input = RememberKey(in);
        // Put into the queue directly because PostMessage has no parameter for the input number.
        Queue().posted.push_back(m);
        return true;
    }
};

int Metric(int index) { return GetSystemMetrics(index); }

// Gives the widths between a window's outer rectangle and its client area, from which ClientWidth,
// ClientHeight and the widget's position follow.
RECT FrameFor(DWORD style, bool child, bool hasMenu)
{
    RECT f;
    if (child)
        return f;
    // A window that is not a popup has a caption even when its style does not ask for one.
    bool caption = (style & WS_CAPTION) == WS_CAPTION || !(style & WS_POPUP);
    int border = 0;
    // The widest frame wins: the sizing frame, then the dialog frame, then the thin border,
    // otherwise none.
    if (style & WS_THICKFRAME)
        border = Metric(SM_CXFRAME);
    else if ((style & DS_MODALFRAME) || (style & WS_CAPTION) == WS_DLGFRAME)
        border = Metric(SM_CXDLGFRAME);
    else if (caption || (style & WS_BORDER))
        border = Metric(SM_CXBORDER);
    f.left = f.right = f.bottom = border;
    // A sizing frame with caption and menu has 4 + (20 - 1) + 18 = 41 at the top and 4 on the
    // other sides.
    f.top = border + (caption ? Metric(SM_CYCAPTION) - Metric(SM_CYBORDER) : 0) + (hasMenu ? Metric(SM_CYMENU) : 0);
    return f;
}

void RegisterBuiltins()
{
    struct Builtin {
        const char* name;
        Kind kind;
        WNDPROC proc;
        // A system colour index plus one, the Windows convention for class brushes, so that 0 can
        // mean no brush.
        int background;
    };
    static const Builtin builtins[] = {
        {"BUTTON", Kind::Button, ControlProc, 0},       {"EDIT", Kind::Edit, ControlProc, 0},
        {"STATIC", Kind::Static, ControlProc, 0},       {"LISTBOX", Kind::ListBox, ControlProc, 0},
        {"COMBOBOX", Kind::ComboBox, ControlProc, 0},   {"BorBtn", Kind::Button, ControlProc, 0},
        {"BorRadio", Kind::Button, ControlProc, 0},     {"BorShade", Kind::Shade, ControlProc, COLOR_BTNFACE + 1},
        {"bordlg", Kind::Dialog, DialogWindowProc, COLOR_BTNFACE + 1},
        {"#32770", Kind::Dialog, DialogWindowProc, COLOR_WINDOW + 1},
    };
    for (const Builtin& b : builtins) {
        auto rec = std::make_unique<ClassRec>();
        rec->name = b.name;
        rec->kind = b.kind;
        rec->builtin = true;
        rec->wc.lpfnWndProc = b.proc;
        // Dialogs get 12 extra bytes, room for three LONGs at offsets 0, 4 and 8.
        rec->wc.cbWndExtra = b.kind == Kind::Dialog ? 12 : 0;
        rec->wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(b.background));
        rec->wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        // The key is folded to lower case; the name in the record keeps its spelling for
        // GetClassName.
        Table().classes[Lower(b.name)] = std::move(rec);
    }
}

ClassRec* FindClass(LPCSTR name)
{
    WindowTable& t = Table();
    // Built-ins cannot be unregistered, so this happens once. RegisterClass looks its name up
    // before adding a class; an insertion ahead of this call would leave the map non-empty and the
    // built-ins out.
    if (t.classes.empty())
        RegisterBuiltins();
    // Numbers in place of a name (class atoms) find nothing, and must not be read as a string
    // pointer.
    if (!name || IS_INTRESOURCE(name))
        return nullptr;
    auto it = t.classes.find(Lower(name));
    return it == t.classes.end() ? nullptr : it->second.get();
}

// Deletes the record, after which pointers to it are dead and Find gives null. The parent's list
// of children and the count of pending paints are left to DestroyWindow.
void RemoveFromTable(HWND h)
{
    WindowTable& t = Table();
    t.order.erase(std::remove(t.order.begin(), t.order.end(), h), t.order.end());
    if (WindowRec* w = t.records[HandleValue(h)].get())
        EndPainting(w->image);
    t.records[HandleValue(h)].reset();
    if (t.focus == h)
        t.focus = nullptr;
    if (t.active == h)
        t.active = nullptr;
}

// Climbs the parent links as long as the parent is alive; null for a dead handle.
HWND TopLevelOf(HWND hwnd)
{
    WindowRec* w = Find(hwnd);
    while (w && !IsTopLevel(*w) && Find(w->parent))
        w = Find(w->parent);
    return w ? w->hwnd : nullptr;
}

bool Within(HWND top, HWND h) { return h && (h == top || IsChild(top, h)); }

// A window that opens takes the keyboard, so the person can type at once. The window system
// is asked to activate it (Qt's request goes to the window manager; where none runs, the X
// input focus is set directly), and the focus goes where Windows puts it: a control of the
// window keeps it; otherwise the one that had it last, a dialog's first tab stop, or the
// window itself.
void TakeActivation(WindowRec& w)
{
    HWND top = w.hwnd;
    Table().active = top;
    w.frameWidget->raise();
    w.frameWidget->activateWindow();
    TakeXFocus(w);
    // The focus is already inside, so it stays where it is and no focus messages go out.
    if (Within(top, Table().focus))
        return;
    HWND target = w.lastFocus;
    // The remembered control may have been destroyed, disabled or hidden in the meantime.
    if (!Within(top, target) || !IsWindowEnabled(target) || !IsWindowVisible(target))
        target = w.isDialog ? GetNextDlgTabItem(top, nullptr, FALSE) : nullptr;
    // A dialog gets the focus change as a message, so its own procedure carries it out; TRUE says
    // that wParam is a handle and not a direction.
    if (target && w.isDialog)
        SendMessage(top, WM_NEXTDLGCTL, WPARAM(HandleValue(target)), TRUE);
    else
        SetFocus(target ? target : top);
}

// Accepts null, which lets PassActivation test an owner that is missing or dead.
bool CanTakeActivation(const WindowRec* w)
{
    return w && w->frameWidget && !w->destroying && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && !w->iconic;
}

// A window that had the keyboard goes away: as in Windows, its owner takes it back (the
// modeless Konstants window closing gives the calculator its keys again), or, when the owner
// cannot, the window opened last of those that can (the dialog under a printing's cancel box).
void PassActivation(HWND owner)
{
    WindowRec* next = FindOrNull(owner);
    const std::vector<HWND>& order = WindowOrder();
    // Walks from the newest window back and stops as soon as one qualifies. The loop can also run
    // out on a window that does not, hence the second test below.
    for (auto it = order.rbegin(); !CanTakeActivation(next) && it != order.rend(); ++it)
        if (WindowRec* w = Find(*it); IsTopLevel(*w))
            next = w;
    if (CanTakeActivation(next))
        TakeActivation(*next);
}

// Notes where the focus is in its top-level window, for when that window is active again.
void NoteFocus(HWND h)
{
    // TakeActivation reads this to give the focus back to the same control.
    if (WindowRec* top = Find(TopLevelOf(h)))
        top->lastFocus = h;
}

} // namespace

// ---- Shared helpers -------------------------------------------------------------------------

WindowRec* Find(HWND hwnd)
{
    std::uintptr_t v = HandleValue(hwnd);
    WindowTable& t = Table();
    if (v == 0 || v >= t.records.size())
        return nullptr;
    WindowRec* w = t.records[v].get();
    return w;
}

WindowRec* FindOrNull(HWND hwnd) { return hwnd ? Find(hwnd) : nullptr; }

HWND FromWidget(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        // The menu bar lies inside the frame widget but keeps its own keys, so it must not resolve
        // to the frame's window.
        if (qobject_cast<const QMenuBar*>(p))
            return nullptr;
        QVariant v = p->property(handleProperty);
        if (v.isValid()) {
            HWND h = HandleFromValue(v.value<quintptr>());
            // The property may name a window whose record has already gone.
            return Find(h) ? h : nullptr;
        }
        // Stops at the window's edge, so a popup is not taken for the window that opened it.
        if (p->isWindow())
            return nullptr;
    }
    return nullptr;
}

// A copy, for loops that destroy windows on their way; WindowOrder gives the live list, which must
// not change while it is walked.
std::vector<HWND> AllWindows() { return Table().order; }
const std::vector<HWND>& WindowOrder() { return Table().order; }

// A window with WS_CHILD but no parent counts as top-level too.
bool IsTopLevel(const WindowRec& w) { return !(w.style & WS_CHILD) || !w.parent; }

Kind KindOf(HWND hwnd)
{
    WindowRec* w = Find(hwnd);
    return w && w->cls ? w->cls->kind : Kind::Custom;
}

// Never negative: a window 200 wide with 4 of frame on each side has 192 inside, one 5 wide has 0.
int ClientWidth(const WindowRec& w) { return std::max(0, int(w.rect.right - w.rect.left - w.frame.left - w.frame.right)); }
int ClientHeight(const WindowRec& w) { return std::max(0, int(w.rect.bottom - w.rect.top - w.frame.top - w.frame.bottom)); }

// A null window means the screen. The optional rectangle limits drawing to a part of the client
// area, as BeginPaint needs.
HDC MakeWindowDC(WindowRec* w, const RECT* clipRect)
{
    const HFONT font = w ? w->font : nullptr;
    if (w && !w->native) {
        // The size or the screen's scale may have changed since the last drawing, and the DC is
        // given the address of this image.
        SyncImage(*w);
        QRect clip(QPoint(0, 0), ImageSize(w->image));
        // A RECT leaves out its right and bottom edge while a QRect made of two points includes
        // both, hence the minus one.
        if (clipRect)
            clip &= QRect(QPoint(clipRect->left, clipRect->top), QPoint(clipRect->right - 1, clipRect->bottom - 1));
        return MakeImageDC(&w->image, clip, &w->solidAreas, w->widget, font);
    }
    // Native controls and the screen: a scratch surface that only measures truly.
    return MakeScratchDC(w ? QSize(std::max(1, ClientWidth(*w)), std::max(1, ClientHeight(*w))) : QSize(1, 1), font);
}

void FreeWindowDC(HDC dc) { FreeImageDC(dc); }

// Brings the backing image to the client size and screen scale and keeps the old picture in the
// top left corner. Returns early when both already match, so it is cheap to call before each
// drawing.
void SyncImage(WindowRec& w)
{
    if (w.native)
        return;
    // At least one pixel each way, so that the image is not null for an empty client area.
    QSize size(std::max(1, ClientWidth(w)), std::max(1, ClientHeight(w)));
    const qreal scale = qApp->devicePixelRatio();
    if (ImageSize(w.image) == size && w.image.devicePixelRatio() == scale)
        return;
    EndPainting(w.image);
    w.solidAreas = {}; // the new image is the old one over the background
    // The image is measured in device pixels: a client area of 100 by 50 at scale 1.5 takes 150 by
    // 75.
    QImage img((QSizeF(size) * scale).toSize(), QImage::Format_RGB32);
    img.setDevicePixelRatio(scale);
    HBRUSH background = ResolveBrush(w.cls ? w.cls->wc.hbrBackground : nullptr);
    img.fill(background ? ToQColor(background->color) : QColor(Qt::white));
    if (!w.image.isNull()) {
        QPainter p(&img);
        p.drawImage(0, 0, w.image);
    }
    w.image = img;
}


// Carries the record's rectangle over to the widgets. It has to follow each change of rect, and
// needs the widgets, and the menu bar if there is one, to exist.
void ApplyGeometry(WindowRec& w)
{
    int cw = ClientWidth(w), ch = ClientHeight(w);
    if (IsTopLevel(w) && w.frameWidget) {
        int menuHeight = 0;
        if (w.menuBar) {
            // The bar takes the height Qt wants, which need not be the SM_CYMENU counted in the
            // frame; the frame widget grows by the same amount, so the client area keeps its size.
            menuHeight = w.menuBar->sizeHint().height();
            w.menuBar->setGeometry(0, 0, cw, menuHeight);
        }
        w.widget->setGeometry(0, menuHeight, cw, ch);
        // A fixed size: the desktop cannot resize the window, only the program can.
        w.frameWidget->setFixedSize(cw, ch + menuHeight);
        w.frameWidget->move(w.rect.left + w.frame.left, w.rect.top + w.frame.top);
    } else if (w.widget) {
        // A child's rectangle is relative to its parent's client area, just as Qt places child
        // widgets.
        w.widget->setGeometry(w.rect.left, w.rect.top, cw, ch);
    }
    SyncImage(w);
}


void EraseBackground(WindowRec& w, HDC dc)
{
    HBRUSH b = ResolveBrush(w.cls ? w.cls->wc.hbrBackground : nullptr);
    // Without a class brush the picture is left as it is.
    if (!b)
        return;
    RECT r{0, 0, ClientWidth(w), ClientHeight(w)};
    FillRect(dc, &r, b);
}

void DestroyAllWindows()
{
    // Works on a copy and looks each handle up again, since destroying one window also takes the
    // windows it owns.
    std::vector<HWND> all = Table().order;
    for (HWND h : all)
        if (WindowRec* w = Find(h); w && IsTopLevel(*w))
            DestroyWindow(h);
}

namespace {
void InstallFilter()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // The application object has to exist before the filter and the style can be attached to it.
    EnsureApplication();
    qApp->installEventFilter(new InputFilter);
    QApplication::setStyle(NewWindowsLook());
}
} // namespace

} // namespace plat

using namespace plat;

// ---- Classes ----------------------------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS* wc)
{
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || IS_INTRESOURCE(wc->lpszClassName))
        return 0;
    // A name already taken is refused whatever its case, built-in names included.
    if (FindClass(wc->lpszClassName))
        return 0;
    auto rec = std::make_unique<ClassRec>();
    rec->name = wc->lpszClassName;
    rec->wc = *wc;
    // The first class with an icon gives the program its icon: the dialogs and message boxes,
    // whose classes carry none, show it in the taskbar too.
    if (wc->hIcon && qApp && QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(IconImage(wc->hIcon))));
    if (wc->lpszMenuName) {
        if (IS_INTRESOURCE(wc->lpszMenuName))
            rec->menuNumber = int(reinterpret_cast<std::uintptr_t>(wc->lpszMenuName));
        else
            rec->menuName = wc->lpszMenuName;
    }
    // The caller's strings may not last, so the name and the menu are held in the record's own
    // fields and these pointers cleared; GetClassInfo fills them in again.
    rec->wc.lpszMenuName = nullptr;
    rec->wc.lpszClassName = nullptr;
    static ATOM nextAtom = 0xC000;
    Table().classes[Lower(wc->lpszClassName)] = std::move(rec);
    return nextAtom++;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE)
{
    ClassRec* c = FindClass(className);
    if (!c || c->builtin)
        return FALSE;
    // Windows hold a pointer to their class record, which erasing would leave dangling.
    for (HWND h : Table().order)
        if (Find(h)->cls == c)
            return FALSE;
    Table().classes.erase(Lower(className));
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* wc)
{
    ClassRec* c = FindClass(className);
    if (!c)
        return FALSE;
    // A null wc is allowed and just asks whether the class exists.
    if (wc) {
        *wc = c->wc;
        // The name returned is the caller's own pointer. A menu name points into the class record
        // and lasts as long as the class is registered.
        wc->lpszClassName = className;
        wc->lpszMenuName = c->menuName.empty() ? (c->menuNumber ? MAKEINTRESOURCE(c->menuNumber) : nullptr)
                                               : c->menuName.c_str();
    }
    return TRUE;
}

// ---- Creation and destruction ----------------------------------------------------------------

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    InstallFilter();
    ClassRec* cls = FindClass(className);
    if (!cls)
        return nullptr;
    bool child = (style & WS_CHILD) != 0;
    WindowRec* parentRec = FindOrNull(parent);
    // A child cannot exist without a live parent.
    if (child && !parentRec)
        return nullptr;
    HWND h = AllocateHandle();
    if (!h)
        return nullptr;
    WindowTable& t = Table();
    t.records[HandleValue(h)] = std::make_unique<WindowRec>();
    // This reference survives handlers that create more windows, but not the destruction of this
    // one.
    WindowRec& w = *t.records[HandleValue(h)];
    w.hwnd = h;
    w.cls = cls;
    w.proc = cls->wc.lpfnWndProc;
    w.instance = instance;
    w.style = style;
    w.exStyle = exStyle;
    w.text = windowName ? windowName : "";
    w.extra.assign(size_t(std::max(0, cls->wc.cbWndExtra)), 0);
    w.isDialog = cls->kind == Kind::Dialog;
    if (child) {
        w.parent = parent;
        // For a child, the menu argument carries the control's number.
        w.id = int(reinterpret_cast<std::uintptr_t>(menu));
    } else {
        // Owners are top-level windows: given a control as parent, the control's own parent or
        // owner is taken.
        w.owner = parentRec ? (IsTopLevel(*parentRec) ? parent : GetParent(parent)) : nullptr;
        w.menu = menu;
        if (!w.menu && (!cls->menuName.empty() || cls->menuNumber)) {
            w.menu = LoadMenu(instance, cls->menuName.empty() ? MAKEINTRESOURCE(cls->menuNumber) : cls->menuName.c_str());
            // A menu loaded from the class belongs to this window and is destroyed with it; one
            // passed in by the caller is only detached.
            w.ownsMenu = true;
        }
    }
    // Comes after the menu has been settled, because the menu adds to the top of the frame.
    w.frame = FrameFor(style, child, w.menu != nullptr);
    if (!child) {
        int n = t.defaultPlacement;
        if (x == CW_USEDEFAULT) {
            // A cascade of eight places: 40, 64, 88 and so on to 208, then 40 again.
            x = 40 + 24 * (n % 8);
            y = 40 + 24 * (n % 8);
            ++t.defaultPlacement;
        }
        if (width == CW_USEDEFAULT) {
            // On a screen of 1024 by 768 this gives 768 by 576.
            width = GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
            height = GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
        }
    }
    if (y == CW_USEDEFAULT)
        y = 0;
    w.rect = {x, y, x + std::max(0, width), y + std::max(0, height)};
    // Entered in the lists before any message goes out, so the handlers of WM_NCCREATE and
    // WM_CREATE can already find the window.
    t.order.push_back(h);
    if (child)
        parentRec->children.push_back(h);

    // The widgets.
    if (child) {
        QWidget* pw = parentRec->widget;
        // Built-in controls become Qt widgets of their own; dialogs, shades and the program's
        // classes paint into a backing image.
        if (cls->builtin && cls->kind != Kind::Dialog && cls->kind != Kind::Shade) {
            CreateControlWidget(w, pw);
        } else {
            w.widget = new PaintWidget(h, pw);
        }
    } else {
        auto* frame = new FrameWidget(h);
        w.frameWidget = frame;
        frame->setWindowTitle(AnsiToQt(w.text));
        if (cls->wc.hIcon)
            frame->setWindowIcon(QIcon(QPixmap::fromImage(IconImage(cls->wc.hIcon))));
        frame->setAttribute(Qt::WA_DeleteOnClose, false);
        w.widget = new PaintWidget(h, frame);
        if (w.menu)
            AttachMenuBar(w);
        // An owned window stays above its owner on the desktop.
        if (WindowRec* o = FindOrNull(w.owner); o && o->frameWidget) {
            // winId makes Qt create the native windows, without which windowHandle would still be
            // null.
            frame->winId();
            o->frameWidget->winId();
            if (frame->windowHandle() && o->frameWidget->windowHandle())
                frame->windowHandle()->setTransientParent(o->frameWidget->windowHandle());
        }
    }
    ApplyGeometry(w);
    // A disabled top-level window stays enabled in Qt, as in EnableWindow; the input filter stops
    // its input.
    if ((style & WS_DISABLED) && !w.frameWidget)
        w.widget->setEnabled(false);
    if (child && !(style & WS_VISIBLE))
        w.widget->hide();
    else if (child)
        w.widget->show();

    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = LONG(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    // A zero from WM_NCCREATE or -1 from WM_CREATE ends the creation. The window is then destroyed
    // the usual way, so its procedure still receives WM_DESTROY and WM_NCDESTROY.
    if (!SendMessage(h, WM_NCCREATE, 0, LPARAM(&cs)) || SendMessage(h, WM_CREATE, 0, LPARAM(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    // A handler may have destroyed the window itself; from here on the record is reached through
    // the handle.
    if (!Find(h))
        return nullptr;
    if (!child && (style & WS_VISIBLE)) {
        // The bit is taken away so that ShowWindow sees a change from hidden to visible, and so
        // sends WM_SHOWWINDOW and invalidates the window and its children.
        Find(h)->style &= ~WS_VISIBLE;
        ShowWindow(h, SW_SHOW);
    } else if (child && (style & WS_VISIBLE)) {
        InvalidateRect(h, nullptr, TRUE);
    }
    return h;
}

BOOL DestroyWindow(HWND hwnd)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return FALSE;
    // A handler that calls DestroyWindow again for the same window gets TRUE and changes nothing.
    if (w->destroying)
        return TRUE;
    w->destroying = true;
    // Asked now, because hiding and removing the window clear what it depends on.
    const bool hadKeyboard = w->frameWidget && (Table().active == hwnd || Within(hwnd, Table().focus));
    const HWND owner = w->owner;
    // Windows it owns go first, then the window itself and its children, outermost first.
    if (IsTopLevel(*w))
        for (HWND h : AllWindows())
            if (WindowRec* o = Find(h); o && o->owner == hwnd && IsTopLevel(*o))
                DestroyWindow(h);
    if (w->frameWidget)
        w->frameWidget->hide();
    std::vector<HWND> stack{hwnd}, all;
    // Children are pushed in reverse so that they come off in creation order: for A with children
    // B and C, and D inside B, the list becomes A, B, D, C.
    while (!stack.empty()) {
        HWND h = stack.back();
        stack.pop_back();
        all.push_back(h);
        if (WindowRec* c = Find(h))
            for (auto it = c->children.rbegin(); it != c->children.rend(); ++it)
                stack.push_back(*it);
    }
    for (HWND h : all) {
        if (WindowRec* c = Find(h)) {
            c->destroying = true;
            SendMessage(h, WM_DESTROY, 0, 0);
        }
    }
    // In the opposite order, so that children get their last message before their parents. The
    // records are still there for both messages.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (Find(*it))
            SendMessage(*it, WM_NCDESTROY, 0, 0);
    w = Find(hwnd);
    if (!w)
        return TRUE;
    // Only the topmost window has to leave a list; the lists of its descendants go with their
    // records.
    if (WindowRec* p = FindOrNull(w->parent))
        p->children.erase(std::remove(p->children.begin(), p->children.end(), hwnd), p->children.end());
    QWidget* top = w->frameWidget ? w->frameWidget : w->widget;
    for (HWND h : all) {
        WindowRec* c = Find(h);
        if (!c)
            continue;
        // The count holds one for each invalid window, and a window that is gone can no longer be
        // validated.
        if (c->invalid)
            --Queue().paintPending;
        if (c->ownsMenu && c->menu)
            DestroyMenu(c->menu);
        else if (c->menu && IsTopLevel(*c))
            DetachMenu(c->menu);
        // Handles are used again, so messages left in the queue could otherwise reach a later
        // window.
        DropMessagesFor(h);
        RemoveFromTable(h);
    }
    if (auto* f = dynamic_cast<FrameWidget*>(top))
        f->closing = true;
    // The widgets go once control is back in a loop: a window may be destroyed from inside
    // one of its own widgets' handlers (a notification sent during a key's redelivery).
    top->hide();
    // Until Qt deletes it the widget can still receive events; without the property they no longer
    // lead to a handle that may by then belong to another window.
    top->setProperty(handleProperty, QVariant());
    top->deleteLater();
    // Last, when the table has let go of this window and its children and none of them can be
    // chosen.
    if (hadKeyboard)
        PassActivation(owner);
    return TRUE;
}

// False from the start of the destruction, though Find still gives the record to the handlers that
// run during it.
BOOL IsWindow(HWND hwnd) { return Find(hwnd) && !Find(hwnd)->destroying ? TRUE : FALSE; }

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        // Windows keeps the low four bits of the command for itself, so they are masked off before
        // comparing.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
        case SC_KEYMENU: MenuBarKeys(hwnd, static_cast<unsigned char>(lParam)); break;
        default: break;
        }
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // F10 enters the menu bar of the top-level window, wherever the focus is. Alt+F4 is taken
        // only by a top-level window and posted like a close from the desktop.
        if (wParam == VK_F10)
            SendMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
        else if (message == WM_SYSKEYDOWN && wParam == VK_F4 && IsTopLevel(*w))
            PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // Releasing Alt counts only when no other key came between, which the remembered key input
        // tells.
        if (const KeyInput* k = RecallKey(dispatchInput); wParam == VK_MENU && k && k->altAlone)
            SendMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    case WM_SYSCHAR:
        // Alt with a letter goes to the menu bar as its access letter.
        SendMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wParam & 0xFF));
        return 0;
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        EraseBackground(*w, dc);
        // Tells BeginPaint that the background has been dealt with, so fErase comes out FALSE.
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The pair validates the window; without it the window would stay invalid and keep its
        // place in the count of pending paints.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if (w->frameWidget)
            w->frameWidget->setWindowTitle(AnsiToQt(w->text));
        else if (w->native)
            ControlTextChanged(*w);
        return TRUE;
    case WM_GETTEXT: {
        char* out = reinterpret_cast<char*>(lParam);
        int max = int(wParam);
        if (!out || max <= 0)
            return 0;
        // Cuts to the buffer and always ends with a NUL: "Hello" with max 4 gives "Hel" and
        // returns 3.
        int n = std::min<int>(max - 1, int(w->text.size()));
        std::memcpy(out, w->text.data(), size_t(n));
        out[n] = '\0';
        return n;
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(w->text.size());
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        if (w->native)
            ControlFontChanged(*w);
        return 0;
    case WM_GETFONT:
        return LRESULT(w->font);
    default:
        return 0;
    }
}

// ---- Window longs and relations ----------------------------------------------------------

LONG GetWindowLong(HWND hwnd, int index)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWL_STYLE: return LONG(w->style);
    case GWL_EXSTYLE: return LONG(w->exStyle);
    case GWL_ID: return w->id;
    case GWL_USERDATA: return w->userData;
    case GWL_HWNDPARENT: return LONG(HandleValue(w->parent ? w->parent : w->owner));
    default: break;
    }
    // The LONG must lie wholly inside the extra bytes: with 12 of them, 8 is the last valid index.
    // memcpy is used because the index need not be aligned.
    if (index < 0 || size_t(index) + 4 > w->extra.size())
        return 0;
    LONG v;
    std::memcpy(&v, w->extra.data() + index, 4);
    return v;
}

LONG SetWindowLong(HWND hwnd, int index, LONG value)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return 0;
    LONG old = GetWindowLong(hwnd, index);
    switch (index) {
    case GWL_STYLE:
        // Changes the record and nothing else; the widget is shown, hidden or enabled through
        // ShowWindow and EnableWindow.
        w->style = DWORD(value);
        return old;
    case GWL_EXSTYLE: w->exStyle = DWORD(value); return old;
    case GWL_ID: w->id = value; return old;
    case GWL_USERDATA: w->userData = value; return old;
    default: break;
    }
    if (index < 0 || size_t(index) + 4 > w->extra.size())
        return 0;
    std::memcpy(w->extra.data() + index, &value, 4);
    return old;
}

WORD GetWindowWord(HWND hwnd, int index)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return 0;
    if (index == GWW_ID)
        return WORD(w->id);
    if (index < 0 || size_t(index) + 2 > w->extra.size())
        return 0;
    WORD v;
    std::memcpy(&v, w->extra.data() + index, 2);
    return v;
}

WORD SetWindowWord(HWND hwnd, int index, WORD value)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return 0;
    WORD old = GetWindowWord(hwnd, index);
    if (index == GWW_ID) {
        w->id = value;
        return old;
    }
    if (index < 0 || size_t(index) + 2 > w->extra.size())
        return 0;
    std::memcpy(w->extra.data() + index, &value, 2);
    return old;
}

WNDPROC GetWindowProc(HWND hwnd)
{
    WindowRec* w = Find(hwnd);
    return w ? w->proc : nullptr;
}

// Returns the former procedure so that the new one can pass messages on to it through
// CallWindowProc. A null procedure is refused.
WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc)
{
    WindowRec* w = Find(hwnd);
    if (!w || !proc)
        return nullptr;
    WNDPROC old = w->proc;
    w->proc = proc;
    return old;
}

int GetClassName(HWND hwnd, char* buffer, int max)
{
    WindowRec* w = Find(hwnd);
    if (!w || !buffer || max <= 0)
        return 0;
    int n = std::min<int>(max - 1, int(w->cls->name.size()));
    std::memcpy(buffer, w->cls->name.data(), size_t(n));
    buffer[n] = '\0';
    return n;
}

// Siblings are given in creation order, which raising a window does not change.
HWND GetWindow(HWND hwnd, UINT relation)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return nullptr;
    if (relation == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_OWNER)
        return w->owner;
    const std::vector<HWND>* siblings = nullptr;
    std::vector<HWND> tops;
    if (WindowRec* p = FindOrNull(w->parent)) {
        siblings = &p->children;
    } else {
        // Top-level windows have no parent to list them, so their siblings are gathered from the
        // window table.
        for (HWND h : Table().order)
            if (IsTopLevel(*Find(h)))
                tops.push_back(h);
        siblings = &tops;
    }
    auto it = std::find(siblings->begin(), siblings->end(), hwnd);
    switch (relation) {
    case GW_HWNDFIRST: return siblings->front();
    case GW_HWNDLAST: return siblings->back();
    case GW_HWNDNEXT: return (it == siblings->end() || it + 1 == siblings->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == siblings->end() || it == siblings->begin()) ? nullptr : *(it - 1);
    default: return nullptr;
    }
}

HWND GetParent(HWND hwnd)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return nullptr;
    // For an owned top-level window this is the owner, so a result does not prove that the window
    // is a child.
    return w->parent ? w->parent : w->owner;
}

BOOL IsChild(HWND parent, HWND hwnd)
{
    // Follows parent links alone: an owned window is not a child of its owner, nor is a window a
    // child of itself.
    for (WindowRec* w = Find(hwnd); w && w->parent; w = Find(w->parent))
        if (w->parent == parent)
            return TRUE;
    return FALSE;
}

// Null stands for the screen, and GetDC accepts it as that.
HWND GetDesktopWindow() { return nullptr; }

HWND GetActiveWindow() { return Table().active; }

HWND SetActiveWindow(HWND hwnd)
{
    HWND old = Table().active;
    // Changes the active window but not the platform's focus; TakeActivation does both.
    if (WindowRec* w = Find(hwnd); w && w->frameWidget) {
        Table().active = hwnd;
        w->frameWidget->activateWindow();
    }
    return old;
}

HWND FindWindow(LPCSTR className, LPCSTR windowName)
{
    for (HWND h : Table().order) {
        WindowRec* w = Find(h);
        if (!IsTopLevel(*w))
            continue;
        // Class names compare without regard to case, titles exactly; a null argument matches
        // anything. The oldest match is returned.
        if (className && Lower(className) != Lower(w->cls->name.c_str()))
            continue;
        if (windowName && w->text != windowName)
            continue;
        return h;
    }
    return nullptr;
}

// ---- Geometry ---------------------------------------------------------------------------------

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return FALSE;
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) {
        // Right and bottom move by the same distance, so the size is kept when only the position
        // changes.
        r.right += x - r.left;
        r.bottom += y - r.top;
        r.left = x;
        r.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(0, cx);
        r.bottom = r.top + std::max(0, cy);
    }
    // Compared before the new rectangle is stored, since WM_SIZE goes out only for a real change
    // of size.
    bool resized = (r.right - r.left) != (w->rect.right - w->rect.left) || (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
    w->rect = r;
    // Comes before WM_SIZE, so that its handler finds the new client size and an image to match.
    ApplyGeometry(*w);
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(hwnd, SW_HIDE);
    if (!(flags & SWP_NOZORDER) && w->frameWidget && !(flags & SWP_NOACTIVATE))
        w->frameWidget->raise();
    if (resized) {
        SendMessage(hwnd, WM_SIZE, 0, LPARAM(MAKELONG(WORD(ClientWidth(*w)), WORD(ClientHeight(*w)))));
        if (!(flags & SWP_NOREDRAW) && w->cls && (w->cls->wc.style & (CS_HREDRAW | CS_VREDRAW)))
            InvalidateRect(hwnd, nullptr, TRUE);
    }
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    WindowRec* w = Find(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = w->rect;
    // A child's rectangle is relative to its parent's client area, so the screen position of that
    // area's corner is added.
    if (!IsTopLevel(*w)) {
        POINT p{0, 0};
        ClientToScreen(w->parent, &p);
        rect->left += p.x;
        rect->right += p.x;
        rect->top += p.y;
        rect->bottom += p.y;
    }
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    WindowRec* w = Find(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = {0, 0, ClientWidth(*w), ClientHeight(*w)};
    return TRUE;
}

void ClientToScreen(HWND hwnd, POINT* pt)
{
    // Adds up positions and frames on the way to the top-level window. For a child at (10, 5)
    // without a frame, in a window at (40, 40) with a frame of 1 and 20, the point (0, 0) becomes
    // (51, 65).
    for (WindowRec* w = Find(hwnd); w && pt; w = FindOrNull(w->parent)) {
        pt->x += w->rect.left + w->frame.left;
        pt->y += w->rect.top + w->frame.top;
        if (IsTopLevel(*w))
            break;
    }
}

void ScreenToClient(HWND hwnd, POINT* pt)
{
    if (!pt)
        return;
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    pt->x -= origin.x;
    pt->y -= origin.y;
}

// ---- State ------------------------------------------------------------------------------------

BOOL ShowWindow(HWND hwnd, int command)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return FALSE;
    BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    QWidget* q = w->frameWidget ? w->frameWidget : w->widget;
    switch (command) {
    case SW_HIDE:
        // Cleared first, so that PassActivation cannot choose this window again.
        w->style &= ~WS_VISIBLE;
        q->hide();
        if (w->frameWidget && (Table().active == hwnd || Within(hwnd, Table().focus))) {
            // The focus and the active window are cleared before another window is activated, so
            // its SetFocus starts with no old focus.
            if (Within(hwnd, Table().focus))
                Table().focus = nullptr;
            Table().active = nullptr;
            PassActivation(w->owner);
        }
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        w->style |= WS_VISIBLE;
        w->iconic = true;
        if (w->frameWidget)
            w->frameWidget->showMinimized();
        else
            q->show();
        break;
    case SW_SHOWMAXIMIZED:
        w->style |= WS_VISIBLE;
        w->iconic = false;
        q->show();
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        w->style |= WS_VISIBLE;
        if (w->iconic && w->frameWidget)
            w->frameWidget->showNormal();
        w->iconic = false;
        q->show();
        break;
    default: // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVE
        w->style |= WS_VISIBLE;
        q->show();
        break;
    }
    // Hiding and the three commands that show without activating stop here. A minimised window
    // becomes the active one but does not take the keyboard.
    if (w->frameWidget && (w->style & WS_VISIBLE) && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
        command != SW_SHOWMINNOACTIVE && command != SW_HIDE) {
        Table().active = hwnd;
        if (!w->iconic)
            TakeActivation(*w);
    }
    if (bool(wasVisible) != bool(w->style & WS_VISIBLE)) {
        SendMessage(hwnd, WM_SHOWWINDOW, (w->style & WS_VISIBLE) ? TRUE : FALSE, 0);
        // A window that appears needs painting, with its children.
        if ((w->style & WS_VISIBLE) && Find(hwnd)) {
            std::vector<HWND> stack{hwnd};
            while (!stack.empty()) {
                HWND h = stack.back();
                stack.pop_back();
                // A hidden child is skipped together with all that lies inside it.
                if (WindowRec* c = Find(h); c && (c->style & WS_VISIBLE)) {
                    InvalidateRect(h, nullptr, TRUE);
                    stack.insert(stack.end(), c->children.begin(), c->children.end());
                }
            }
        }
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd)
{
    // A window is visible only if its parents are too, up to the top.
    for (WindowRec* w = Find(hwnd); w; w = FindOrNull(w->parent))
        if (!(w->style & WS_VISIBLE))
            return FALSE;
    return Find(hwnd) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd)
{
    WindowRec* w = Find(hwnd);
    return w && w->iconic ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    // Nothing changes, so no WM_ENABLE is sent.
    if (bool(enable) == !wasDisabled)
        return wasDisabled;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    if (w->frameWidget)
        ; // A disabled top-level window keeps its looks; the input filter holds its input back.
    else if (w->native)
        ControlEnableChanged(*w);
    else
        w->widget->setEnabled(enable != FALSE);
    // A disabled window cannot keep the focus, whether it holds it itself or one of its children
    // does.
    if (!enable && (Table().focus == hwnd || IsChild(hwnd, Table().focus)))
        Table().focus = nullptr;
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    // Looks at the window's own bit alone; a disabled parent is not considered.
    WindowRec* w = Find(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

HWND SetFocus(HWND hwnd)
{
    WindowTable& t = Table();
    HWND old = t.focus;
    WindowRec* w = FindOrNull(hwnd);
    // A dead handle leaves the focus where it is; null takes it away from all windows.
    if (hwnd && !w)
        return old;
    if (old == hwnd)
        return old;
    if (old && Find(old))
        SendMessage(old, WM_KILLFOCUS, WPARAM(hwnd), 0);
    // Set between the two messages, and before Qt's setFocus, whose FocusIn event passes through
    // the input filter and finds the table already right.
    t.focus = hwnd;
    if (w) {
        NoteFocus(hwnd);
        w->widget->setFocus(Qt::OtherFocusReason);
        SendMessage(hwnd, WM_SETFOCUS, WPARAM(old), 0);
    }
    return old;
}

HWND GetFocus() { return Table().focus && Find(Table().focus) ? Table().focus : nullptr; }

BOOL BringWindowToTop(HWND hwnd)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return FALSE;
    if (w->frameWidget) {
        w->frameWidget->raise();
        w->frameWidget->activateWindow();
        Table().active = hwnd;
    } else {
        w->widget->raise();
    }
    return TRUE;
}

BOOL SetWindowText(HWND hwnd, LPCSTR text)
{
    // Goes through the window procedure, so a program's own procedure can see or replace the text.
    return Find(hwnd) ? BOOL(SendMessage(hwnd, WM_SETTEXT, 0, LPARAM(text ? text : ""))) : FALSE;
}

int GetWindowText(HWND hwnd, char* buffer, int max)
{
    if (!buffer || max <= 0)
        return 0;
    // Leaves an empty string when the handle is dead or the procedure writes nothing.
    buffer[0] = '\0';
    return Find(hwnd) ? int(SendMessage(hwnd, WM_GETTEXT, WPARAM(max), LPARAM(buffer))) : 0;
}

int GetWindowTextLength(HWND hwnd) { return Find(hwnd) ? int(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)) : 0; }

// ---- Painting ---------------------------------------------------------------------------------

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return FALSE;
    // Native controls have no backing image; Qt repaints them itself and no WM_PAINT is counted.
    if (w->native) {
        w->widget->update();
        return TRUE;
    }
    RECT r = rect ? *rect : RECT{0, 0, ClientWidth(*w), ClientHeight(*w)};
    if (!w->invalid) {
        w->invalid = true;
        w->invalidRect = r;
        // Counted once for each window however often it is invalidated; ValidateRect and
        // DestroyWindow take it off again.
        ++Queue().paintPending;
    } else {
        // Keeps one enclosing rectangle and no region: (0, 0, 10, 10) and (50, 50, 60, 60) become
        // (0, 0, 60, 60).
        w->invalidRect.left = std::min(w->invalidRect.left, r.left);
        w->invalidRect.top = std::min(w->invalidRect.top, r.top);
        w->invalidRect.right = std::max(w->invalidRect.right, r.right);
        w->invalidRect.bottom = std::max(w->invalidRect.bottom, r.bottom);
    }
    // One request to erase holds until the window is validated.
    w->erase = w->erase || erase;
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT*)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return FALSE;
    if (w->invalid) {
        w->invalid = false;
        w->erase = false;
        --Queue().paintPending;
    }
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return FALSE;
    if (w->invalid)
        SendMessage(hwnd, WM_PAINT, 0, 0);
    // A copy, because a child's paint handler may create or destroy siblings.
    for (HWND c : std::vector<HWND>(w->children))
        if (WindowRec* cw = Find(c); cw && cw->invalid)
            UpdateWindow(c);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps)
{
    WindowRec* w = Find(hwnd);
    if (!w || !ps)
        return nullptr;
    // Read before ValidateRect clears the state. A window that is not invalid gets an empty
    // rectangle, and so a DC that draws nothing.
    RECT r = w->invalid ? w->invalidRect : RECT{0, 0, 0, 0};
    bool erase = w->erase;
    // Validated before the painting starts, so an invalidation made while painting counts as a new
    // one.
    ValidateRect(hwnd, nullptr);
    HDC dc = MakeWindowDC(w, &r);
    ps->hdc = dc;
    ps->rcPaint = r;
    ps->fErase = FALSE;
    // fErase stays TRUE only when the procedure returned zero, which leaves the background to the
    // caller.
    if (erase)
        ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, WPARAM(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps)
{
    if (!ps || !ps->hdc)
        return FALSE;
    FreeWindowDC(ps->hdc);
    return TRUE;
}

HDC GetDC(HWND hwnd)
{
    EnsureApplication();
    WindowRec* w = FindOrNull(hwnd);
    // Null asks for the screen; a dead handle is refused.
    if (hwnd && !w)
        return nullptr;
    return MakeWindowDC(w, nullptr);
}

int ReleaseDC(HWND, HDC dc)
{
    if (!dc)
        return 0;
    FreeWindowDC(dc);
    return 1;
}

// ---- System metrics -----------------------------------------------------------------------------


int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CYFULLSCREEN: {
        // Asked for at each call, so a change of the screen's size shows at once.
        const QSize size = ScreenSize();
        if (index == SM_CXSCREEN || index == SM_CXFULLSCREEN)
            return size.width();
        // The full-screen height is 19 less than the screen's: 768 gives 749.
        return index == SM_CYSCREEN ? size.height() : size.height() - 19;
    }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 18;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    // An index not listed here gives 0, which callers cannot tell from a real zero.
    default: return 0;
    }
}
