// Qt's input for our windows: which window a widget belongs to, and the application's event
// filter, which holds input back from disabled windows, lets the platform's focus follow Qt's
// and turns key presses into key messages in the queue.
#include "platform/user/private/window_widgets.h"
#include "platform/user/private/windows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWindow>

namespace plat {
namespace {

// ---- The input filter -----------------------------------------------------------------------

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
    WindowRec* r = Find(HandleFromValue(v.value<quintptr>()));
    return r && (r->style & WS_DISABLED);
}

// Takes key presses from Qt for our own windows only (never for Qt's popups and menus, which
// keep their native handling) and posts them as key messages to the focused window.
class InputFilter : public QObject {
protected:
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
                Table().focus = h;
                NoteFocus(h);
            }
            return false;
        }
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
            return false;
        if (redelivering || !o->isWidgetType())
            return false;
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
        if (in.press)
            altPending = vk == VK_MENU;
        else if (vk == VK_MENU) {
            in.altAlone = altPending;
            altPending = false;
        }
        SetKeyDown(vk, in.press);
        bool alt = (k->modifiers() & Qt::AltModifier) != 0;
        UINT message = in.press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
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
        m.input = RememberKey(in);
        Queue().posted.push_back(m);
        QueueChanged();
        return true;
    }
};

} // namespace

HWND FromWidget(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (qobject_cast<const QMenuBar*>(p))
            return nullptr;
        QVariant v = p->property(handleProperty);
        if (v.isValid()) {
            HWND h = HandleFromValue(v.value<quintptr>());
            return Find(h) ? h : nullptr;
        }
        if (p->isWindow())
            return nullptr;
    }
    return nullptr;
}

void InstallFilter()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    EnsureApplication();
    qApp->installEventFilter(new InputFilter);
    QApplication::setStyle(NewWindowsLook());
}

} // namespace plat
