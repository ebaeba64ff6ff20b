// winhelp: shows one of our help files (FORMAT.md) at a topic.
//
//   winhelp -context N FILE    opens the topic with context number N
//   winhelp -index FILE        opens the contents topic
//   winhelp FILE               the same as -index
//   -opener PID                the process that asked for the file (WinHelp passes its own)
//   -beside L,T,R,B            the asking window's screen rectangle: the viewer opens beside it
//
// The window lists the file's topics on the left and shows the chosen topic on the right;
// links lead to other topics, Back and Forward retrace the way, Contents returns to the
// contents topic. A missing or malformed file, or an unknown context, is said in the window.
// Written on Qt widgets directly (it is one of the platform's own programs); it tells the
// program that started it that it is ready once its window is shown. The window's caption is
// the file's title and the topic's, "Veldram Help - Keyboard"; "Windows Help" when the file
// cannot be shown.
//
// One viewer per file, as Windows Help keeps: the viewer takes the later requests for its file
// (exec.h), comes to the front at their topic, and closes when every process that asked for it
// has said HELP_QUIT. A viewer started while another already shows the file hands its request
// over and ends.
#include "platform/main/command_line.h"
#include "platform/kernel/exec.h"
#include "platform/user/qt/window_records.h"
#include "platform/windows.h"
#include "platform/programs/winhelp/viewer.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: winhelp [-context N | -index] [-opener PID] [-beside L,T,R,B] FILE\n");
    return 2;
}

bool ReadNumber(const char* text, long* value)
{
    char* end = nullptr;
    *value = std::strtol(text, &end, 10);
    return *end == '\0' && *value >= 0;
}

// Places the window to the right of the asking window, or to its left where the screen has no
// room on the right; the asking window stays in view either way.
void PlaceBeside(QWidget& window, const QRect& caller)
{
    const QScreen* screen = QGuiApplication::screenAt(caller.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15);
    const int gap = 8, width = window.frameGeometry().width();
    int x = caller.right() + 1 + gap;
    if (x + width > room.right() + 1 && caller.left() - gap - width >= room.left())
        x = caller.left() - gap - width;
    const int y = std::max(room.top(), std::min(caller.top(), room.bottom() + 1 - window.frameGeometry().height()));
    window.move(x, y);
}

// Takes the help requests as they come, in the window's thread and never waiting for one: a
// notifier on the listening socket and on each connection whose line is still coming, and a
// timer for the first of their deadlines.
class RequestWatch {
public:
    using CarryOut = std::function<void(const HelpRequest&)>;
    RequestWatch(HelpListener* listener, CarryOut carryOut) : listener_(listener), carryOut_(std::move(carryOut))
    {
        deadline_.setSingleShot(true);
        QObject::connect(&deadline_, &QTimer::timeout, [this] { Service(); });
        Watch();
    }

private:
    void Service()
    {
        for (const HelpRequest& request : ServiceHelpRequests(listener_))
            carryOut_(request);
        Watch();
    }

    // Notifiers for exactly the descriptors that are waited on now.
    void Watch()
    {
        const std::vector<int> fds = HelpRequestDescriptors(*listener_);
        for (auto it = notifiers_.begin(); it != notifiers_.end();) {
            if (std::find(fds.begin(), fds.end(), it->first) != fds.end()) {
                ++it;
                continue;
            }
            // Its descriptor is closed already. The notifier may be the one that called: Qt
            // deletes it once it has returned.
            it->second->setEnabled(false);
            it->second.release()->deleteLater();
            it = notifiers_.erase(it);
        }
        for (int fd : fds) {
            auto& notifier = notifiers_[fd];
            if (!notifier) {
                notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
                QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { Service(); });
            }
        }
        if (const int wait = HelpRequestWaitMs(*listener_); wait >= 0)
            deadline_.start(wait);
        else
            deadline_.stop();
    }

    HelpListener* listener_;
    CarryOut carryOut_;
    std::map<int, std::unique_ptr<QSocketNotifier>> notifiers_;
    QTimer deadline_;
};

} // namespace

int main(int argc, char** argv)
{
    static const ProgramAbout about{"winhelp", "[-context N | -index] FILE", "Windows Help for Veldram: shows a help file.",
                                    "  FILE  a help file (a host path), such as VELDRAM.HLP in the installation\n"};
    if (int status = CheckCommandLine(argc, argv, about); status >= 0)
        return status;
    QApplication app(argc, argv);
    EndDisplayCheck();
    bool index = true;
    long context = 0, opener = 0;
    const char* file = nullptr;
    QRect caller;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-context") == 0 && i + 1 < argc) {
            if (!ReadNumber(argv[++i], &context))
                return Usage();
            index = false;
        } else if (std::strcmp(argv[i], "-index") == 0) {
            index = true;
        } else if (std::strcmp(argv[i], "-opener") == 0 && i + 1 < argc) {
            if (!ReadNumber(argv[++i], &opener))
                return Usage();
        } else if (std::strcmp(argv[i], "-beside") == 0 && i + 1 < argc) {
            int l, t, r, b;
            char end;
            if (std::sscanf(argv[++i], "%d,%d,%d,%d%c", &l, &t, &r, &b, &end) != 4 || r <= l || b <= t)
                return Usage();
            caller = QRect(QPoint(l, t), QPoint(r - 1, b - 1));
        } else if (!file && argv[i][0] != '-') {
            file = argv[i];
        } else {
            return Usage();
        }
    }
    if (!file)
        return Usage();

    const std::string hostFile = file;
    HelpListener listener;
    if (!ListenForHelpRequests(hostFile, &listener)
        && SendHelpRequest(hostFile, index ? "index" : "context " + std::to_string(context))) {
        SignalProgramReady();
        return 0;
    }

    // The viewer's windows show the help sign, as Windows Help's did.
    app.setWindowIcon(QIcon(QPixmap::fromImage(plat::IconImage(LoadIcon(nullptr, IDI_QUESTION)))));
    HelpViewer window(QString::fromLocal8Bit(file), index, context);
    window.ensurePolished();
    if (caller.isValid())
        PlaceBeside(window, caller);
    window.show();
    // The window takes the keyboard as it opens, also where no window manager gives it.
    window.activateWindow();

    std::set<long> askers;
    if (opener > 0)
        askers.insert(opener);
    const auto carryOut = [&](const HelpRequest& request) {
        long topic = 0;
        if (request.text == "quit") {
            askers.erase(request.senderPid);
            if (askers.empty())
                app.quit();
        } else if (request.text == "index"
                   || (request.text.rfind("context ", 0) == 0 && ReadNumber(request.text.c_str() + 8, &topic))) {
            askers.insert(request.senderPid);
            if (request.text == "index")
                window.ShowContents();
            else
                window.ShowContext(topic);
            window.showNormal();
            window.raise();
            window.activateWindow();
        }
        AnswerHelpRequest(request.connection);
    };
    RequestWatch watch(&listener, carryOut);
    QTimer::singleShot(0, [] { SignalProgramReady(); });
    const int result = app.exec();
    StopHelpRequests(&listener);
    return result;
}
