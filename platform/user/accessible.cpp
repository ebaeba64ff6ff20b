// The names, shortcuts and readouts that assistive technology reads; see accessible.h.
//
// Qt's own accessibility serves our controls as it serves any widget; what it cannot know
// is added here: a spoken name set on the widget behind a window, a push button's keyboard
// key (kept as a property, so no Qt shortcut is bound and the keyboard stays ours), and a
// readout child that stands for a painted part of a window. The interfaces come from a
// factory of ours, consulted by Qt only once assistive technology asks.
#include "platform/user/accessible.h"

#include "platform/gdi/qt/drawing.h"
#include "platform/user/private/controls.h"
#include "platform/user/qt/window_records.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <cstring>

namespace {

const char* const shortcutProperty = "veldramShortcut";
const char* const readoutName = "veldramReadout";

// A painted part of a window, as a child that paints nothing and takes no input: only
// assistive technology sees it.
class ReadoutWidget : public QWidget {
public:
    explicit ReadoutWidget(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(readoutName);
    }
    QString text;
};

// A push button: as Qt's own, plus the program's keyboard key for it, if any, as the binding
// of its press action.
class ShortcutButtonAccessible : public QAccessibleWidget {
public:
    explicit ShortcutButtonAccessible(QPushButton* b) : QAccessibleWidget(b, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return Button()->text().remove(QLatin1Char('&'));
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = Button()->isDown();
        s.defaultButton = static_cast<QPushButton*>(widget())->isDefault();
        return s;
    }
    QStringList actionNames() const override
    {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction()) {
            if (Button()->isEnabled())
                Button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == pressAction())
            return QStringList(widget()->property(shortcutProperty).toString());
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

// The readout: a read-only label whose text is the readout's.
class ReadoutAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReadoutAccessible(ReadoutWidget* w) : QAccessibleWidget(w, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Text();
        return QAccessibleWidget::text(t);
    }

    // QAccessibleTextInterface: all of the text, never a selection or a caret.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return Text().mid(start, end - start); }
    int characterCount() const override { return int(Text().size()); }
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint&) const override { return 0; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = 0;
        *end = std::max(offset, characterCount());
        return QString();
    }

private:
    const QString& Text() const { return static_cast<ReadoutWidget*>(widget())->text; }
};

QAccessibleInterface* Factory(const QString&, QObject* object)
{
    if (auto* r = dynamic_cast<ReadoutWidget*>(object))
        return new ReadoutAccessible(r);
    auto* b = qobject_cast<QPushButton*>(object);
    if (b && b->property(shortcutProperty).isValid())
        return new ShortcutButtonAccessible(b);
    return nullptr;
}

// Has the widget served by the interface of ours meant for it. Qt keeps the first interface it
// made for an object, and while assistive technology listens it makes one as the widget is
// constructed, when the factory cannot tell yet what the widget is; that one is dropped.
template <class Ours> void UseOurInterface(QWidget* widget)
{
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
    QAccessibleInterface* current = QAccessible::queryAccessibleInterface(widget);
    if (current && !dynamic_cast<Ours*>(current))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
}

ReadoutWidget* Readout(HWND hwnd)
{
    plat::WindowRec* w = plat::Find(hwnd);
    if (!w || !w->widget)
        return nullptr;
    // Found by name: the class has no meta-object of its own for findChild to tell it by.
    return dynamic_cast<ReadoutWidget*>(w->widget->findChild<QWidget*>(readoutName, Qt::FindDirectChildrenOnly));
}

QString Text(LPCSTR text)
{
    return text ? plat::AnsiToQt(text) : QString();
}

} // namespace

void SetWindowAccessibleName(HWND hwnd, LPCSTR name, LPCSTR shortcut)
{
    plat::WindowRec* w = plat::Find(hwnd);
    if (!w || !w->widget)
        return;
    w->widget->setAccessibleName(Text(name));
    if (shortcut && *shortcut && qobject_cast<QPushButton*>(w->widget)) {
        w->widget->setProperty(shortcutProperty, Text(shortcut));
        UseOurInterface<ShortcutButtonAccessible>(w->widget);
    }
}

void CreateWindowReadout(HWND hwnd, const RECT* area, LPCSTR name)
{
    plat::WindowRec* w = plat::Find(hwnd);
    if (!w || !w->widget || !area)
        return;
    ReadoutWidget* r = Readout(hwnd);
    if (!r) {
        r = new ReadoutWidget(w->widget);
        UseOurInterface<ReadoutAccessible>(r);
    }
    r->setGeometry(area->left, area->top, area->right - area->left, area->bottom - area->top);
    r->setAccessibleName(Text(name));
    r->show();
}

void SetWindowReadoutText(HWND hwnd, LPCSTR text, BOOL announce)
{
    ReadoutWidget* r = Readout(hwnd);
    if (!r)
        return;
    QString now = Text(text);
    if (now == r->text)
        return;
    const QString before = std::exchange(r->text, now);
    if (announce && QAccessible::isActive()) {
        QAccessibleTextUpdateEvent event(r, 0, before, now);
        QAccessible::updateAccessibility(&event);
    }
}

int GetWindowReadoutText(HWND hwnd, LPSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    ReadoutWidget* r = Readout(hwnd);
    const std::string text = r ? plat::QtToAnsi(r->text) : std::string();
    const std::size_t length = std::min(text.size(), std::size_t(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return int(length);
}

namespace plat {

void NameControlsByTheirLabels(const std::vector<HWND>& controls)
{
    QString label;
    for (HWND c : controls) {
        WindowRec* w = Find(c);
        if (!w || !w->widget)
            continue;
        const Kind kind = w->cls->kind;
        if (kind == Kind::Static) {
            const DWORD type = w->style & 0x1F;
            if (type <= SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP)
                label = StaticText(*w).trimmed();
            continue;
        }
        if (kind == Kind::Shade)
            continue;
        if ((kind == Kind::Edit || kind == Kind::ListBox || kind == Kind::ComboBox) && !label.isEmpty() &&
            w->widget->accessibleName().isEmpty())
            w->widget->setAccessibleName(label);
        label.clear();
    }
}

} // namespace plat
