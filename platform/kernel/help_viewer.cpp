// Help: WinHelp's one viewer per help file, started when none runs, and the requests that
// pass over the file's socket between a program and that viewer.
#include "platform/kernel/exec.h"

#include "platform/kernel/dos.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

bool HelpViewerCommand(const char* helpFile, UINT command, DWORD data, std::vector<std::string>* argv)
{
    if (!helpFile || !*helpFile || (command != HELP_CONTEXT && command != HELP_INDEX))
        return false;
    std::string viewer = FindStandInProgram("winhelp");
    if (viewer.empty())
        return false;
    std::string host;
    if (DosToHostPath(helpFile, &host) != DOS_OK)
        host = helpFile; // the viewer then says that it cannot open it
    if (command == HELP_CONTEXT)
        *argv = {viewer, "-context", std::to_string(data), host};
    else
        *argv = {viewer, "-index", host};
    return true;
}

namespace {

constexpr char kHelpDirectoryName[] = "help";
// A request is a short line; a longer one is no request.
constexpr std::size_t kMaxRequestLength = 64;
// A viewer busy with a modal moment still answers within this; one that does not is taken as gone.
constexpr int kHelpAnswerTimeoutMs = 5000;
// Connections a viewer takes in one service; those that come faster wait in its backlog.
constexpr int kAcceptsPerService = 64;
constexpr int kBacklog = 16;

// The address of a socket in the help directory, reached through the directory's open
// descriptor: it names the directory that was checked, and it fits sun_path however long the
// prefix's path is.
struct HelpAddress {
    int directory = -1;
    sockaddr_un address{};
    HelpAddress() = default;
    HelpAddress(const HelpAddress&) = delete;
    HelpAddress& operator=(const HelpAddress&) = delete;
    ~HelpAddress()
    {
        if (directory >= 0)
            ::close(directory);
    }
    sockaddr* get() { return reinterpret_cast<sockaddr*>(&address); }
};

// A viewer makes the directory; a client only looks in it (with none, no viewer listens).
bool MakeHelpAddress(const std::string& name, bool create, HelpAddress* a)
{
    a->directory = DosOpenPrivateDirectory(kHelpDirectoryName, create);
    if (a->directory < 0)
        return false;
    a->address.sun_family = AF_UNIX;
    const int length = std::snprintf(a->address.sun_path, sizeof a->address.sun_path, "/proc/self/fd/%d/%s",
                                     a->directory, name.c_str());
    return length > 0 && std::size_t(length) < sizeof a->address.sun_path;
}

bool PeerIsThisUser(int fd, pid_t* pid)
{
    struct ucred cred {};
    socklen_t size = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || cred.uid != ::getuid())
        return false;
    if (pid)
        *pid = cred.pid;
    return true;
}

int ConnectToViewer(const std::string& hostFile)
{
    HelpAddress a;
    if (!MakeHelpAddress(HostPathKey(hostFile), false, &a))
        return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, a.get(), sizeof a.address) != 0 || !PeerIsThisUser(fd, nullptr)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

long long SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Reads what the connection has sent, without waiting: true once its line is whole (the text
// holds it, without the line break), false while more may come; *dropped when it never will.
bool ReadWaiting(HelpListener::Waiting* w, bool* dropped)
{
    char buffer[kMaxRequestLength + 1];
    for (;;) {
        const ssize_t n = ::recv(w->fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            w->text.append(buffer, std::size_t(n));
            if (const std::size_t end = w->text.find('\n'); end != std::string::npos && end <= kMaxRequestLength) {
                w->text.resize(end);
                return true;
            }
            if (w->text.size() > kMaxRequestLength) {
                *dropped = true;
                return false;
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing yet, or the sender has gone (or closed before its line was whole).
        *dropped = !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
        return false;
    }
}

} // namespace

bool SendHelpRequest(const std::string& hostFile, const std::string& request)
{
    int fd = ConnectToViewer(hostFile);
    if (fd < 0)
        return false;
    const std::string line = request + "\n";
    bool answered = ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == ssize_t(line.size());
    if (answered) {
        pollfd p{fd, POLLIN, 0};
        char byte = 0;
        answered = ::poll(&p, 1, kHelpAnswerTimeoutMs) == 1 && ::recv(fd, &byte, 1, 0) == 1;
    }
    ::close(fd);
    return answered;
}

bool ListenForHelpRequests(const std::string& hostFile, HelpListener* listener)
{
    *listener = HelpListener();
    const std::string name = HostPathKey(hostFile);
    HelpAddress a;
    if (!MakeHelpAddress(name, true, &a))
        return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    bool bound = ::bind(fd, a.get(), sizeof a.address) == 0;
    if (!bound && errno == EADDRINUSE) {
        // The name is taken while another viewer of the file listens on it; a socket left by a
        // viewer that ended without removing it answers nobody, and is replaced.
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        struct stat st;
        if (probe >= 0 && ::connect(probe, a.get(), sizeof a.address) != 0 && errno == ECONNREFUSED
            && ::fstatat(a.directory, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISSOCK(st.st_mode)
            && ::unlinkat(a.directory, name.c_str(), 0) == 0)
            bound = ::bind(fd, a.get(), sizeof a.address) == 0;
        if (probe >= 0)
            ::close(probe);
    }
    if (!bound || ::listen(fd, kBacklog) != 0) {
        ::close(fd);
        return false;
    }
    listener->listenFd = fd;
    listener->socketName = name;
    return true;
}

std::vector<HelpRequest> ServiceHelpRequests(HelpListener* listener)
{
    std::vector<HelpRequest> whole;
    if (listener->listenFd < 0)
        return whole;
    const long long now = SteadyMs();
    // The newcomers, a bounded number a call, so that a flood of them cannot hold the caller.
    for (int taken = 0; taken < kAcceptsPerService; ++taken) {
        const int fd = ::accept4(listener->listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            break;
        }
        pid_t pid = 0;
        if (!PeerIsThisUser(fd, &pid) || listener->waiting.size() >= kMaxWaitingHelpRequests) {
            ::close(fd);
            continue;
        }
        listener->waiting.push_back({fd, int(pid), {}, now + kHelpRequestDeadlineMs});
    }
    for (auto it = listener->waiting.begin(); it != listener->waiting.end();) {
        bool dropped = false;
        if (ReadWaiting(&*it, &dropped)) {
            whole.push_back({std::move(it->text), it->pid, it->fd});
        } else if (dropped || now >= it->deadlineMs) {
            ::close(it->fd);
        } else {
            ++it;
            continue;
        }
        it = listener->waiting.erase(it);
    }
    return whole;
}

std::vector<int> HelpRequestDescriptors(const HelpListener& listener)
{
    std::vector<int> fds;
    if (listener.listenFd < 0)
        return fds;
    fds.push_back(listener.listenFd);
    for (const HelpListener::Waiting& w : listener.waiting)
        fds.push_back(w.fd);
    return fds;
}

int HelpRequestWaitMs(const HelpListener& listener)
{
    if (listener.waiting.empty())
        return -1;
    long long first = listener.waiting.front().deadlineMs;
    for (const HelpListener::Waiting& w : listener.waiting)
        first = std::min(first, w.deadlineMs);
    return int(std::clamp(first - SteadyMs(), 0LL, (long long)kHelpRequestDeadlineMs));
}

void AnswerHelpRequest(int connection)
{
    const char byte = 'H';
    ::send(connection, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(connection);
}

void StopHelpRequests(HelpListener* listener)
{
    for (const HelpListener::Waiting& w : listener->waiting)
        ::close(w.fd);
    if (listener->listenFd >= 0) {
        ::close(listener->listenFd);
        const int directory = DosOpenPrivateDirectory(kHelpDirectoryName, false);
        if (directory >= 0) {
            ::unlinkat(directory, listener->socketName.c_str(), 0);
            ::close(directory);
        }
    }
    *listener = HelpListener();
}

BOOL WinHelpFile(const char* helpFile, UINT command, DWORD data, const RECT* beside)
{
    if (command == HELP_QUIT && (!helpFile || !*helpFile))
        return TRUE;
    if (!helpFile || !*helpFile || (command != HELP_CONTEXT && command != HELP_INDEX && command != HELP_QUIT))
        return FALSE;
    std::string host;
    if (DosToHostPath(helpFile, &host) != DOS_OK)
        host = helpFile; // the viewer then says that it cannot open it
    const std::string request = command == HELP_CONTEXT ? "context " + std::to_string(data)
                              : command == HELP_INDEX   ? std::string("index")
                                                        : std::string("quit");
    if (SendHelpRequest(host, request))
        return TRUE;
    if (command == HELP_QUIT)
        return TRUE; // no viewer of the file runs: nothing to close
    std::vector<std::string> argv;
    if (!HelpViewerCommand(helpFile, command, data, &argv))
        return FALSE;
    // The viewer learns who asked for it, so that this process's HELP_QUIT can close it, and
    // where the calling window stands, so that it opens beside it.
    std::vector<std::string> caller = {"-opener", std::to_string(::getpid())};
    if (beside) {
        caller.push_back("-beside");
        caller.push_back(std::to_string(beside->left) + "," + std::to_string(beside->top) + "," +
                         std::to_string(beside->right) + "," + std::to_string(beside->bottom));
    }
    argv.insert(argv.end() - 1, caller.begin(), caller.end());
    const std::string viewer = argv.front();
    argv.erase(argv.begin());
    return StartHostProgram(viewer, argv, 1) > 31 ? TRUE : FALSE;
}
