// The test hooks: dialog actions, message-box answers and input made as the user makes it.
#include "platform/user/qt/window_records.h"
#include "platform/user/testhook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>

#include <utility>

namespace plat {
namespace {

struct Hooks {
    std::vector<std::pair<std::string, std::function<void(HWND)>>> dialogs;
    MessageBoxAnswer answer;
    FileDialogAnswer fileAnswer;
};

Hooks& State()
{
    static Hooks h;
    return h;
}

// Upper and lower case give the same key, 'b' and 'B' both Key_B; the caller adds Shift. Other
// ASCII characters pass through because Qt numbers those keys by character code.
int QtKeyForChar(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return Qt::Key_A + (c - 'a');
    if (c >= 'A' && c <= 'Z')
        return Qt::Key_A + (c - 'A');
    if (c >= '0' && c <= '9')
        return Qt::Key_0 + (c - '0');
    switch (c) {
    case '\r':
    case '\n': return Qt::Key_Return;
    case '\b': return Qt::Key_Backspace;
    case '\t': return Qt::Key_Tab;
    case 27: return Qt::Key_Escape;
    case ' ': return Qt::Key_Space;
    default: return c < 0x80 ? int(c) : Qt::Key_unknown;
    }
}

// A null handle means the focused window, looked up at the moment of the call.
QWidget* Target(HWND h)
{
    WindowRec* w = Find(h ? h : GetFocus());
    return w ? w->widget : nullptr;
}

// sendEvent delivers at once and passes the application's event filters, so both events are
// handled before this returns.
void Press(QWidget* target, int key, Qt::KeyboardModifiers mods, const QString& text)
{
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(target, &up);
}

} // namespace

void RunDialogHook(const DialogTemplate& t, HWND dialog)
{
    std::string key = t.name ? ResourceKey(t.name) : ResourceKey(MAKEINTRESOURCE(t.number));
    auto& hooks = State().dialogs;
    for (auto it = hooks.begin(); it != hooks.end(); ++it) {
        if (it->first != key)
            continue;
        // The action is moved out and its entry erased before it runs: it may add or reset hooks,
        // which would invalidate the iterator.
        auto action = std::move(it->second);
        hooks.erase(it);
        action(dialog);
        // One hook per dialog; with two for the same template, the one registered first goes
        // first.
        return;
    }
}

bool AnswerMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT style, int& answer)
{
    if (!State().answer)
        return false;
    answer = State().answer(owner, text, caption, style);
    return true;
}

bool AnswerFileDialog(bool save, const std::string& title, std::string& path)
{
    if (!State().fileAnswer)
        return false;
    path = State().fileAnswer(save, title);
    return true;
}

} // namespace plat

using namespace plat;

void TestOnDialog(LPCSTR templateName, std::function<void(HWND)> action)
{
    State().dialogs.emplace_back(ResourceKey(templateName), std::move(action));
}

void TestAnswerMessageBoxes(MessageBoxAnswer answer) { State().answer = std::move(answer); }

void TestAnswerFileDialogs(FileDialogAnswer answer) { State().fileAnswer = std::move(answer); }

void TestResetHooks()
{
    State().dialogs.clear();
    State().answer = nullptr;
    State().fileAnswer = nullptr;
}

void TestClick(HWND control)
{
    WindowRec* w = Find(control);
    if (!w)
        return;
    if (auto* b = qobject_cast<QAbstractButton*>(w->widget))
        b->click();
}

void TestClickListItem(HWND list, int index, bool doubleClick)
{
    WindowRec* w = Find(list);
    if (!w)
        return;
    if (auto* lw = qobject_cast<QListWidget*>(w->widget)) {
        // This works without mouse events: selecting the row makes Qt emit its own change signals.
        lw->setCurrentRow(index);
        if (doubleClick && lw->item(index))
            emit lw->itemDoubleClicked(lw->item(index));
    } else if (auto* cb = qobject_cast<QComboBox*>(w->widget)) {
        cb->setCurrentIndex(index);
    }
}

void TestType(HWND target, const char* text)
{
    for (const char* p = text; p && *p; ++p) {
        // Looked up again for each character, since handling one may move the focus or destroy the
        // window.
        QWidget* t = Target(target);
        if (!t)
            return;
        unsigned char c = static_cast<unsigned char>(*p);
        QString s = AnsiToQt(std::string(1, char(c == '\n' ? '\r' : c)));
        Qt::KeyboardModifiers mods = (c >= 'A' && c <= 'Z') ? Qt::ShiftModifier : Qt::NoModifier;
        Press(t, QtKeyForChar(c), mods, s);
    }
}

void TestKey(HWND target, UINT vk, bool shift, bool control, bool alt)
{
    QWidget* t = Target(target);
    if (!t)
        return;
    Qt::KeyboardModifiers mods;
    if (shift)
        mods |= Qt::ShiftModifier;
    if (control)
        mods |= Qt::ControlModifier;
    if (alt)
        mods |= Qt::AltModifier;
    QString text;
    // Control with a letter gives its control character: Ctrl+C is 'C' - 'A' + 1 = 3. Without it,
    // Shift decides the case.
    if (vk >= 'A' && vk <= 'Z' && !alt)
        text = control ? QString(QChar(char16_t(vk - 'A' + 1))) : QString(QChar(char16_t(shift ? vk : vk - 'A' + 'a')));
    else if (vk >= '0' && vk <= '9' && !alt && !control)
        text = QString(QChar(char16_t(vk)));
    else if (vk == VK_RETURN)
        text = "\r";
    else if (vk == VK_ESCAPE)
        text = "\x1b";
    else if (vk == VK_BACK)
        text = "\b";
    else if (vk == VK_TAB)
        text = "\t";
    else if (vk == VK_SPACE)
        text = " ";
    Press(t, QtKeyFromVirtual(vk), mods, text);
}

BOOL TestChooseMenuItem(HWND owner, UINT id) { return ChooseMenuItem(owner, id) ? TRUE : FALSE; }

int TestRunQueue()
{
    PumpQt();
    int n = 0;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            // The quit is posted again so that the loop outside still sees it; it is not counted.
            PostQuitMessage(int(m.wParam));
            break;
        }
        // As a dialog's loop would: its keyboard first.
        HWND dialog = nullptr;
        // Climbs from the message's window to its top-level window, which matters here only if it
        // is a dialog.
        for (HWND h = m.hwnd; h; h = GetParent(h)) {
            WindowRec* w = Find(h);
            if (!w || IsTopLevel(*w)) {
                if (w && w->isDialog)
                    dialog = h;
                break;
            }
        }
        if (!dialog || !IsDialogMessage(dialog, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        ++n;
    }
    return n;
}

COLORREF TestGetDevicePixel(HWND hwnd, int x, int y)
{
    WindowRec* w = Find(hwnd);
    if (!w || w->image.isNull() || !w->image.rect().contains(x, y))
        return CLR_INVALID;
    QRgb p = w->image.pixel(x, y);
    return RGB(BYTE(qRed(p)), BYTE(qGreen(p)), BYTE(qBlue(p)));
}

double TestImageScale(HWND hwnd)
{
    WindowRec* w = Find(hwnd);
    return w && !w->image.isNull() ? w->image.devicePixelRatio() : 1.0;
}

COLORREF TestGetPixel(HWND hwnd, int x, int y)
{
    WindowRec* w = Find(hwnd);
    if (!w || w->image.isNull() || !QRect(QPoint(0, 0), ImageSize(w->image)).contains(x, y))
        return CLR_INVALID;
    const double scale = TestImageScale(hwnd);
    // Rounds down: at scale 1.5, client x = 3 reads device x = 4.
    return TestGetDevicePixel(hwnd, int(x * scale), int(y * scale));
}

int TestBeepCount() { return BeepCount(); }
void TestResetBeepCount() { ResetBeeps(); }
HCURSOR TestCurrentCursor() { return CurrentCursor(); }
