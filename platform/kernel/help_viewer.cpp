// Help: WinHelp's one viewer per help file, started when none runs, and the requests that
// pass over the file's socket between a program and that viewer.
#include "platform/kernel/exec.h"

#include "platform/kernel/dos.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <poll.h>
#include <sys/socket.h>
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

// A viewer's socket is an abstract one (no file, so no path limit and nothing left behind),
// named by the user and a hash of the help file's host path; both ends check that the other
// is the same user.
socklen_t HelpAddress(const std::string& hostFile, sockaddr_un* address)
{
    std::uint64_t hash = 1469598103934665603ull; // FNV-1a
    for (unsigned char c : hostFile) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    *address = {};
    address->sun_family = AF_UNIX;
    const int length = std::snprintf(address->sun_path + 1, sizeof address->sun_path - 1, "veldram-winhelp-%u-%016llx",
                                     unsigned(::getuid()), static_cast<unsigned long long>(hash));
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(length));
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
    sockaddr_un address;
    const socklen_t length = HelpAddress(hostFile, &address);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || !PeerIsThisUser(fd, nullptr)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A viewer busy with a modal moment still answers within this; one that does not is taken as gone.
constexpr int kHelpAnswerTimeoutMs = 5000;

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

int ListenForHelpRequests(const std::string& hostFile)
{
    sockaddr_un address;
    const socklen_t length = HelpAddress(hostFile, &address);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // The name is taken while another viewer of the file listens on it.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool TakeHelpRequest(int listenFd, std::string* request, int* senderPid, int* connection)
{
    int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return false;
    pid_t pid = 0;
    if (!PeerIsThisUser(fd, &pid)) {
        ::close(fd);
        return false;
    }
    // A request is a short line; a sender that does not finish it in time is dropped.
    request->clear();
    char byte = 0;
    while (request->size() < 64) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kHelpAnswerTimeoutMs) != 1 || ::recv(fd, &byte, 1, 0) != 1)
            break;
        if (byte == '\n') {
            *senderPid = int(pid);
            *connection = fd;
            return true;
        }
        *request += byte;
    }
    ::close(fd);
    return false;
}

void AnswerHelpRequest(int connection)
{
    const char byte = 'H';
    ::send(connection, &byte, 1, MSG_NOSIGNAL);
    ::close(connection);
}

void StopHelpRequests(int listenFd)
{
    if (listenFd >= 0)
        ::close(listenFd);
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
