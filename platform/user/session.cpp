// Ending the program from outside; see session.h.
#include "platform/user/session.h"

#include "platform/user/qt/window_records.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// ==== State of the session's end ============================================================

struct SessionState {
    HWND window = nullptr;   // the window the close request goes to
    int wake[2] = {-1, -1};  // the signal handler's pipe: it writes, the Qt notifier reads
    bool displayLost = false;
};

SessionState g_session;

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Only async-signal-safe work here: one byte into the pipe; the queue does the rest.
void OnSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(g_session.wake[1], &byte, 1);
    errno = saved;
}

void OnSignalByte()
{
    char bytes[64];
    while (::read(g_session.wake[0], bytes, sizeof bytes) > 0) {
    }
    if (IsWindow(g_session.window))
        PostMessage(g_session.window, WM_CLOSE, 0, 0);
}

// Qt calls exit() from its event processing when the display connection breaks; a normal
// end returns from main() with no Qt processing under way, and its windows already gone.
void OnExit()
{
    if (plat::Queue().pumping <= 0 || !IsWindow(g_session.window))
        return;
    g_session.displayLost = true;
    SendMessage(g_session.window, WM_CLOSE, 0, 0);
}

void InstallHandlers()
{
    if (::pipe2(g_session.wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    plat::EnsureApplication();
    auto* notifier = new QSocketNotifier(g_session.wake[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { OnSignalByte(); });
    for (int sig : kSignals) {
        struct sigaction old = {};
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        struct sigaction sa = {};
        sa.sa_handler = OnSignal;
        sigemptyset(&sa.sa_mask);
        // The handler is one-shot: the next signal of the kind takes its default action.
        sa.sa_flags = SA_RESTART | SA_RESETHAND;
        ::sigaction(sig, &sa, nullptr);
    }
    std::atexit(OnExit);
}

} // namespace

void CloseOnTermination(HWND window)
{
    if (g_session.wake[0] < 0)
        InstallHandlers();
    g_session.window = window;
}

bool DisplayLost() { return g_session.displayLost; }
