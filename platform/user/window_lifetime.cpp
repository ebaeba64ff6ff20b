// Creating and destroying windows: the record and its widgets with the decorations a top-level
// frame asks of the desktop, the messages of either end (WM_NCCREATE and WM_CREATE, WM_DESTROY
// and WM_NCDESTROY), and every window at program end.
#include "platform/user/private/window_widgets.h"
#include "platform/user/private/windows.h"
#include "platform/user/qt/xlib.h"

#include <QIcon>
#include <QPixmap>
#include <QWindow>

#include <algorithm>

namespace plat {
namespace {

// What the frame shows and lets the person do follows the style: a title bar for a caption,
// the window menu and Close for WS_SYSMENU, Minimise for WS_MINIMIZEBOX. Every frame keeps the
// size the program gives it, so none offers Maximise or resizing, whatever its style says.
X11Decorations DecorationsFor(DWORD style)
{
    X11Decorations d;
    d.title = HasCaption(style);
    d.systemMenu = d.title && (style & WS_SYSMENU);
    d.minimize = d.title && (style & WS_MINIMIZEBOX);
    return d;
}

// An owned window is a dialog to the desktop: kept above its owner and never maximised.
Qt::WindowFlags FrameFlags(DWORD style, bool owned)
{
    const X11Decorations d = DecorationsFor(style);
    Qt::WindowFlags f = (owned ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint;
    if (d.title)
        f |= Qt::WindowTitleHint;
    if (d.systemMenu)
        f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (d.minimize)
        f |= Qt::WindowMinimizeButtonHint;
    return f;
}

} // namespace

void AskDecorations(WindowRec& w)
{
    void* x = X11Display();
    if (!x || !w.frameWidget)
        return;
    // Qt writes its own hints whenever it creates the X window or its flags change; ours go
    // over them just before the window is shown.
    X11SetDecorations(x, w.frameWidget->winId(), DecorationsFor(w.style));
}

void DestroyAllWindows()
{
    std::vector<HWND> all = Table().order;
    for (HWND h : all)
        if (WindowRec* w = Find(h); w && IsTopLevel(*w))
            DestroyWindow(h);
}

} // namespace plat

using namespace plat;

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
    if (child && !parentRec)
        return nullptr;
    HWND h = AllocateHandle();
    if (!h)
        return nullptr;
    WindowTable& t = Table();
    t.records[HandleValue(h)] = std::make_unique<WindowRec>();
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
        w.id = int(reinterpret_cast<std::uintptr_t>(menu));
    } else {
        w.owner = parentRec ? (IsTopLevel(*parentRec) ? parent : GetParent(parent)) : nullptr;
        w.menu = menu;
        if (!w.menu && (!cls->menuName.empty() || cls->menuNumber)) {
            w.menu = LoadMenu(instance, cls->menuName.empty() ? MAKEINTRESOURCE(cls->menuNumber) : cls->menuName.c_str());
            w.ownsMenu = true;
        }
    }
    w.frame = FrameFor(style, child, w.menu != nullptr);
    if (!child) {
        int n = t.defaultPlacement;
        if (x == CW_USEDEFAULT) {
            x = 40 + 24 * (n % 8);
            y = 40 + 24 * (n % 8);
            ++t.defaultPlacement;
        }
        if (width == CW_USEDEFAULT) {
            width = GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
            height = GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
        }
    }
    if (y == CW_USEDEFAULT)
        y = 0;
    w.rect = {x, y, x + std::max(0, width), y + std::max(0, height)};
    t.order.push_back(h);
    if (child)
        parentRec->children.push_back(h);

    // The widgets.
    if (child) {
        QWidget* pw = parentRec->widget;
        if (cls->builtin && cls->kind != Kind::Dialog && cls->kind != Kind::Shade) {
            CreateControlWidget(w, pw);
        } else {
            w.widget = new PaintWidget(h, pw);
        }
    } else {
        auto* frame = new FrameWidget(h);
        frame->setWindowFlags(FrameFlags(style, w.owner != nullptr));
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
            frame->winId();
            o->frameWidget->winId();
            if (frame->windowHandle() && o->frameWidget->windowHandle())
                frame->windowHandle()->setTransientParent(o->frameWidget->windowHandle());
        }
    }
    ApplyGeometry(w);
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
    if (!SendMessage(h, WM_NCCREATE, 0, LPARAM(&cs)) || SendMessage(h, WM_CREATE, 0, LPARAM(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    if (!Find(h))
        return nullptr;
    if (!child && (style & WS_VISIBLE)) {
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
    if (w->destroying)
        return TRUE;
    w->destroying = true;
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
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (Find(*it))
            SendMessage(*it, WM_NCDESTROY, 0, 0);
    w = Find(hwnd);
    if (!w)
        return TRUE;
    if (WindowRec* p = FindOrNull(w->parent))
        p->children.erase(std::remove(p->children.begin(), p->children.end(), hwnd), p->children.end());
    QWidget* top = w->frameWidget ? w->frameWidget : w->widget;
    for (HWND h : all) {
        WindowRec* c = Find(h);
        if (!c)
            continue;
        if (c->invalid)
            --Queue().paintPending;
        if (c->ownsMenu && c->menu)
            DestroyMenu(c->menu);
        else if (c->menu && IsTopLevel(*c))
            DetachMenu(c->menu);
        DropMessagesFor(h);
        RemoveFromTable(h);
    }
    if (auto* f = dynamic_cast<FrameWidget*>(top))
        f->closing = true;
    // The widgets go once control is back in a loop: a window may be destroyed from inside
    // one of its own widgets' handlers (a notification sent during a key's redelivery).
    top->hide();
    top->setProperty(handleProperty, QVariant());
    top->deleteLater();
    if (hadKeyboard)
        PassActivation(owner);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd) && !Find(hwnd)->destroying ? TRUE : FALSE; }
