// The process's message queue: posting, sending, the two ways of taking a message, key
// translation and dispatch. Qt's native events are processed only from here (GetMessage when
// it would wait, PeekMessage now and then), so the programs' own loops drive the desktop.
#include "platform/kernel/exec.h"
#include "platform/user/qt/window_records.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <chrono>
#include <span>

namespace plat {

int redelivering = 0;
DWORD dispatchInput = 0;

QueueState& Queue()
{
    static QueueState q;
    return q;
}

namespace {

long long NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

DWORD NowMs() { return DWORD(NowNs() / 1000000); }

// Qt's event processing runs at most once in this many nanoseconds from PeekMessage.
constexpr long long PUMP_GAP_NS = 1000000;

// Whether a pass is due is found cheaply enough for the macro player, which looks between
// steps of a tenth of a microsecond (reading the clock at every look would cost it a tenth of
// its speed): empty looks count down, and the look that finds the count run out reads the
// clock. The count is set from the pace of the looks lately, so that the clock is read about
// every CLOCK_READ_NS; a pass is that much late at most, while the looks keep their pace.
constexpr long long CLOCK_READ_NS = PUMP_GAP_NS / 20;
constexpr int MAX_LOOKS_PER_READ = 2048; // bounds the wait when the looks slow down at once

struct PumpClock {
    int looksLeft = 0; // empty looks before the clock is read again
    int looksPerRead = 1;
    long long lastRead = 0;
} pumpClock;

// Notes a pass of Qt's event processing. The next empty look reads the clock, so that looks
// after a wait (or whatever ran the pass) start at their own pace, not at a count left over.
void NotePump(QueueState& q)
{
    q.lastPump = NowNs();
    pumpClock.looksLeft = 0;
}

// The clock's answer at the end of a count, which also sets the next count.
[[gnu::noinline]] bool ClockSaysPumpDue(const QueueState& q)
{
    PumpClock& c = pumpClock;
    const long long now = NowNs();
    const long long took = now - c.lastRead;
    c.lastRead = now;
    if (took < CLOCK_READ_NS / 2)
        c.looksPerRead = std::min(MAX_LOOKS_PER_READ, c.looksPerRead * 2);
    else if (took > CLOCK_READ_NS * 2)
        c.looksPerRead = int(std::max<long long>(1, c.looksPerRead * CLOCK_READ_NS / took));
    c.looksLeft = c.looksPerRead;
    return now - q.lastPump >= PUMP_GAP_NS;
}

// Counts an empty look; false when the count has run out and the clock must answer.
inline bool CountedLook()
{
    if (pumpClock.looksLeft <= 0)
        return false;
    --pumpClock.looksLeft;
    return true;
}

// Whether an empty look lets Qt process its events: a gap has passed since the last pass.
inline bool PumpDue(const QueueState& q) { return !CountedLook() && ClockSaysPumpDue(q); }

bool Matches(const MSG& m, HWND hwnd, UINT first, UINT last)
{
    if (hwnd && m.hwnd != hwnd)
        return false;
    if (first == 0 && last == 0)
        return true;
    return m.message >= first && m.message <= last;
}

// WM_PAINT for the first invalid window that the filter admits.
bool FindPaint(MSG* msg, HWND hwnd, UINT first, UINT last)
{
    QueueState& q = Queue();
    if (q.paintPending <= 0)
        return false;
    if (!(first == 0 && last == 0) && !(WM_PAINT >= first && WM_PAINT <= last))
        return false;
    // A look for one window's messages asks that window alone (the macro player looks for
    // the main window's between steps, while it waits to be painted).
    const HWND single[1] = {hwnd};
    const std::span<const HWND> candidates = hwnd ? std::span<const HWND>(single) : std::span<const HWND>(WindowOrder());
    for (HWND h : candidates) {
        WindowRec* w = Find(h);
        if (!w || !w->invalid)
            continue;
        // Windows paints a window only when nothing else is queued for it.
        bool busy = false;
        for (const MSG& m : q.posted)
            if (m.hwnd == h) {
                busy = true;
                break;
            }
        if (busy)
            continue;
        *msg = MSG{};
        msg->hwnd = h;
        msg->message = WM_PAINT;
        // A paint is made up on each look, and the player looks ten million times a second:
        // it carries the time the queue last heard from Qt rather than a reading of the clock.
        msg->time = DWORD(q.lastPump / 1000000);
        return true;
    }
    return false;
}

// One look at the queue: posted messages in order, then the quit message, then paints.
bool Take(MSG* msg, HWND hwnd, UINT first, UINT last, bool remove)
{
    QueueState& q = Queue();
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!Matches(*it, hwnd, first, last))
            continue;
        *msg = *it;
        if (remove)
            q.posted.erase(it);
        q.lastTime = msg->time;
        return true;
    }
    if (q.quitPosted && !hwnd) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = WPARAM(q.quitCode);
        msg->time = NowMs();
        if (remove)
            q.quitPosted = false;
        return true;
    }
    return FindPaint(msg, hwnd, first, last);
}

} // namespace

void PumpQt()
{
    NotePump(Queue());
    if (!QCoreApplication::instance())
        return;
    ++Queue().pumping;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --Queue().pumping;
    // Our loops are not Qt's, so the widgets of destroyed windows are let go here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void DropMessagesFor(HWND hwnd)
{
    auto& posted = Queue().posted;
    for (auto it = posted.begin(); it != posted.end();)
        it = it->hwnd == hwnd ? posted.erase(it) : it + 1;
}

void Notify(HWND control, UINT code)
{
    WindowRec* w = Find(control);
    if (!w || !w->parent)
        return;
    LPARAM lp = LPARAM(MAKELONG(WORD(HandleValue(control)), WORD(code)));
    if (redelivering) {
        // Sent at once, as a control tells its parent while it handles the key. The parent's
        // handler runs outside the redelivery: a modal dialog it opens (a button pressed with
        // Space) must take its own keys through the queue and see its owner disabled.
        const int held = redelivering;
        redelivering = 0;
        SendMessage(w->parent, WM_COMMAND, WPARAM(w->id), lp);
        redelivering = held;
    } else {
        PostMessage(w->parent, WM_COMMAND, WPARAM(w->id), lp);
    }
}

namespace {
constexpr int keyRing = 256;
KeyInput keys[keyRing];
DWORD keySerial = 0;
bool keyDown[256];
} // namespace

DWORD RememberKey(const KeyInput& k)
{
    ++keySerial;
    if (keySerial == 0)
        keySerial = 1;
    keys[keySerial % keyRing] = k;
    return keySerial;
}

const KeyInput* RecallKey(DWORD serial)
{
    if (serial == 0 || serial > keySerial || keySerial - serial >= keyRing)
        return nullptr;
    return &keys[serial % keyRing];
}

void SetKeyDown(UINT vk, bool down)
{
    if (vk < 256)
        keyDown[vk] = down;
}

UINT VirtualKeyFromQt(int k)
{
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return UINT('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return UINT('0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return VK_F1 + UINT(k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return 0xBD;
    case Qt::Key_Period: return 0xBE;
    case Qt::Key_Slash: return 0xBF;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Equal: return 0xBB;
    default: return 0xFF & UINT(k);
    }
}

int QtKeyFromVirtual(UINT vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + int(vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + int(vk - '0');
    if (vk >= VK_F1 && vk <= VK_F1 + 11)
        return Qt::Key_F1 + int(vk - VK_F1);
    switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_MULTIPLY: return Qt::Key_Asterisk;
    case VK_ADD: return Qt::Key_Plus;
    default: return 0;
    }
}

} // namespace plat

using namespace plat;

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd == HWND_BROADCAST) {
        for (HWND h : AllWindows())
            if (WindowRec* w = Find(h); w && IsTopLevel(*w))
                PostMessage(h, message, wParam, lParam);
        if (remotePost)
            remotePost(hwnd, message, wParam, lParam);
        return TRUE;
    }
    if (IsRemoteWindow(hwnd))
        return remotePost ? remotePost(hwnd, message, wParam, lParam) : FALSE;
    if (hwnd && !Find(hwnd))
        return FALSE;
    MSG m;
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                       .count());
    Queue().posted.push_back(m);
    return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd == HWND_BROADCAST) {
        for (HWND h : AllWindows())
            if (WindowRec* w = Find(h); w && IsTopLevel(*w))
                SendMessage(h, message, wParam, lParam);
        return remoteSend ? remoteSend(hwnd, message, wParam, lParam) : 0;
    }
    if (IsRemoteWindow(hwnd))
        return remoteSend ? remoteSend(hwnd, message, wParam, lParam) : 0;
    WindowRec* w = Find(hwnd);
    if (!w || !w->proc)
        return 0;
    return w->proc(hwnd, message, wParam, lParam);
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last)
{
    EnsureApplication();
    MSG local;
    if (!msg)
        msg = &local;
    for (;;) {
        if (Take(msg, hwnd, first, last, true))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        // A Qt pass may produce input; only wait when it produced nothing for us.
        PumpQt();
        if (Take(msg, hwnd, first, last, true))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        SignalProgramReady(); // a started program is ready once it first waits for input
        ++Queue().pumping;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        --Queue().pumping;
        NotePump(Queue());
    }
}

namespace {

// The queue once a look has asked for it, so that the empty look below makes no call (not even
// the one that checks whether the queue is set up).
QueueState* lookedQueue = nullptr;

// A look that may find something: a message queued, a paint owed, or a pass of Qt's event
// processing due.
[[gnu::noinline]] BOOL Look(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags)
{
    QueueState& q = Queue();
    lookedQueue = &q;
    MSG local;
    if (!msg)
        msg = &local;
    bool remove = (flags & PM_REMOVE) != 0;
    if (Take(msg, hwnd, first, last, remove))
        return TRUE;
    // Qt's event processing costs microseconds: it runs only when a millisecond has passed
    // since the last pass.
    if (!PumpDue(q))
        return FALSE;
    PumpQt();
    return Take(msg, hwnd, first, last, remove) ? TRUE : FALSE;
}

} // namespace

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags)
{
    // The look a playing macro makes between its steps finds nothing, in a few loads and the
    // count's store.
    const QueueState* q = lookedQueue;
    if (q && q->posted.empty() && !q->quitPosted && q->paintPending <= 0 && CountedLook())
        return FALSE;
    return Look(msg, hwnd, first, last, flags);
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    std::string bytes;
    const KeyInput* k = RecallKey(msg->input);
    if (k)
        bytes = QtToAnsi(k->text);
    if (bytes.empty() && charMessage == WM_SYSCHAR) {
        // Not every desktop gives Alt+letter a text; its character is the plain letter, which
        // the access letters of menus and dialogs are matched against.
        UINT vk = UINT(msg->wParam);
        if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
            bytes = char(vk >= 'A' && vk <= 'Z' ? vk - 'A' + 'a' : vk);
    } else if (!k) {
        // A key message made by a program or a test: the plain character of the key.
        UINT vk = UINT(msg->wParam);
        bool shift = GetKeyState(VK_SHIFT) < 0;
        if (vk >= 'A' && vk <= 'Z')
            bytes = char(shift ? vk : vk - 'A' + 'a');
        else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE)
            bytes = char(vk);
        else if (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_BACK || vk == VK_TAB)
            bytes = char(vk);
        else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
            bytes = char('0' + (vk - VK_NUMPAD0));
    }
    if (bytes.empty())
        return FALSE;
    for (unsigned char c : bytes) {
        MSG m = *msg;
        m.message = charMessage;
        m.wParam = c;
        Queue().posted.push_front(m);
    }
    // The characters come next, ahead of anything queued after the key (as in Windows, where
    // the translated character is the next message taken).
    if (bytes.size() > 1) {
        auto& p = Queue().posted;
        std::reverse(p.begin(), p.begin() + long(bytes.size()));
    }
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg || !msg->hwnd)
        return 0;
    WindowRec* w = Find(msg->hwnd);
    if (!w || !w->proc)
        return 0;
    // The native key travels with the message, so that the default handling can hand it back
    // to the widget it was taken from.
    DWORD saved = dispatchInput;
    dispatchInput = msg->input;
    LRESULT r = w->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    dispatchInput = saved;
    return r;
}

void PostQuitMessage(int exitCode)
{
    Queue().quitPosted = true;
    Queue().quitCode = exitCode;
}

DWORD GetMessageTime() { return Queue().lastTime; }

int GetKeyState(int vk)
{
    if (vk < 0 || vk > 255)
        return 0;
    // While a key message is handled, Shift, Ctrl and Alt are as they were with that key, as
    // Windows' key state follows the messages taken: a quick Shift+F1 has long been released
    // when its F1 is handled.
    const KeyInput* k = RecallKey(dispatchInput);
    Qt::KeyboardModifiers mods = k ? Qt::KeyboardModifiers(k->modifiers)
                                   : QGuiApplication::instance() ? QGuiApplication::queryKeyboardModifiers()
                                                                 : Qt::KeyboardModifiers();
    if (k && (vk == int(VK_SHIFT) || vk == int(VK_CONTROL) || vk == int(VK_MENU))) {
        const Qt::KeyboardModifier bit = vk == int(VK_SHIFT)     ? Qt::ShiftModifier
                                         : vk == int(VK_CONTROL) ? Qt::ControlModifier
                                                                 : Qt::AltModifier;
        return (mods & bit) ? -32768 : 0;
    }
    bool down = keyDown[vk];
    if (vk == int(VK_SHIFT))
        down = down || (mods & Qt::ShiftModifier);
    else if (vk == int(VK_CONTROL))
        down = down || (mods & Qt::ControlModifier);
    else if (vk == int(VK_MENU))
        down = down || (mods & Qt::AltModifier);
    return down ? -32768 : 0;
}
