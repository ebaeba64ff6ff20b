// Program start and help; see exec.h.
#include "platform/kernel/exec.h"

#include "platform/kernel/dos.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr UINT kStarted = 33; // any value above 31 means success

// ---- State: ready channels of programs that were still silent when WinExec stopped waiting.
// Their ends stay open here until the program writes or ends, so that a late ready byte lands
// in the socket's buffer instead of raising SIGPIPE in a program that writes it with write().
std::vector<int> g_silentChannels;
int g_readyTimeoutMs = WINEXEC_READY_TIMEOUT_MS;

void DropAnsweredChannels()
{
    std::vector<int> still;
    for (int fd : g_silentChannels) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) == 0)
            still.push_back(fd);
        else
            ::close(fd);
    }
    g_silentChannels.swap(still);
}

bool IsProgram(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

UINT ErrorOfErrno(int e)
{
    switch (e) {
    case ENOENT: return WINEXEC_FILE_NOT_FOUND;
    case ENOTDIR: return WINEXEC_PATH_NOT_FOUND;
    case EACCES:
    case EPERM: return WINEXEC_ACCESS_DENIED;
    case ENOEXEC: return WINEXEC_BAD_FORMAT;
    default: return WINEXEC_OUT_OF_MEMORY;
    }
}

std::string UpperAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return s;
}

bool EndsWithExe(const std::string& s)
{
    return s.size() >= 4 && UpperAscii(s.substr(s.size() - 4)) == ".EXE";
}

// The host program a DOS program path names: as given, or with ".EXE" dropped or added.
UINT FindInstalledProgram(const std::string& dosPath, std::string* host)
{
    std::vector<std::string> candidates{dosPath};
    std::size_t nameStart = dosPath.find_last_of("\\/:");
    std::string name = dosPath.substr(nameStart == std::string::npos ? 0 : nameStart + 1);
    if (EndsWithExe(dosPath))
        candidates.push_back(dosPath.substr(0, dosPath.size() - 4));
    else if (name.find('.') == std::string::npos)
        candidates.push_back(dosPath + ".EXE");
    UINT error = WINEXEC_FILE_NOT_FOUND;
    for (const std::string& candidate : candidates) {
        std::string path;
        int rc = DosToHostPath(candidate.c_str(), &path);
        if (rc != DOS_OK) {
            error = rc == DOS_ERROR_INVALID_DRIVE ? WINEXEC_PATH_NOT_FOUND : WINEXEC_FILE_NOT_FOUND;
            continue;
        }
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            *host = path;
            return 0;
        }
        struct stat dir;
        std::string parent = path.substr(0, path.rfind('/'));
        if (::stat(parent.empty() ? "/" : parent.c_str(), &dir) != 0)
            error = WINEXEC_PATH_NOT_FOUND;
    }
    return error;
}

// A program path with blanks that nobody quoted ("C:\MY APPS\VELDRAM.EXE", as Program
// Manager keeps its items): as Windows does, longer and longer parts of the line, each up to
// a blank, are tried as the program's path, the shortest first, after the first word has
// named none; the rest of the line holds the arguments. 0, or WINEXEC_FILE_NOT_FOUND.
UINT FindUnquotedProgram(std::string_view cmdLine, std::string* host, std::vector<std::string>* args)
{
    const std::size_t start = cmdLine.find_first_not_of(" \t");
    if (start == std::string_view::npos || cmdLine[start] == '"')
        return WINEXEC_FILE_NOT_FOUND;
    const std::string_view line = cmdLine.substr(start);
    // Each candidate ends where a blank follows a word; the first word was tried already.
    std::size_t end = line.find_first_of(" \t");
    while (end != std::string_view::npos) {
        const std::size_t next = line.find_first_not_of(" \t", end);
        if (next == std::string_view::npos)
            break;
        end = line.find_first_of(" \t", next);
        const std::string_view candidate = line.substr(0, end);
        if (candidate.find('"') != std::string_view::npos)
            break;
        if (FindInstalledProgram(std::string(candidate), host) == 0) {
            *args = SplitCommandLine(end == std::string_view::npos ? std::string_view() : line.substr(end));
            return 0;
        }
    }
    return WINEXEC_FILE_NOT_FOUND;
}

} // namespace

std::vector<std::string> SplitCommandLine(std::string_view cmdLine)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : cmdLine) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

std::string FindStandInProgram(std::string_view name)
{
    std::vector<std::string> dirs;
    std::string exeDir = HostProgramDirectory();
    if (!exeDir.empty())
        dirs.push_back(exeDir);
    if (const char* programs = std::getenv("VELDRAM_PROGRAMS")) {
        std::string_view rest = programs;
        while (!rest.empty()) {
            std::size_t colon = rest.find(':');
            if (colon != 0)
                dirs.emplace_back(rest.substr(0, colon));
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    if (!exeDir.empty()) {
        dirs.push_back(exeDir + "/../libexec/veldram");
        dirs.push_back(exeDir + "/../libexec");
    }
#ifdef VELDRAM_BUILD_PROGRAMS
    for (std::string_view rest = VELDRAM_BUILD_PROGRAMS; !rest.empty();) {
        std::size_t colon = rest.find(':');
        dirs.emplace_back(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
#endif
    for (const std::string& dir : dirs) {
        std::string path = dir + "/" + std::string(name);
        if (IsProgram(path))
            return path;
    }
    return {};
}

namespace {

// Starts the program detached; with awaitReady, waits for its ready byte as WinExec does.
UINT Launch(const std::string& hostProgram, const std::vector<std::string>& args, UINT nCmdShow, bool awaitReady)
{
    struct stat st;
    if (::stat(hostProgram.c_str(), &st) != 0)
        return ErrorOfErrno(errno);
    if (!S_ISREG(st.st_mode) || ::access(hostProgram.c_str(), X_OK) != 0)
        return WINEXEC_ACCESS_DENIED;

    // The ready channel is a stream socket pair: its end is seen when the program ends, and
    // SignalProgramReady answers with MSG_NOSIGNAL.
    int ready[2], failure[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ready) != 0)
        return WINEXEC_OUT_OF_MEMORY;
    if (::pipe2(failure, O_CLOEXEC) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return WINEXEC_OUT_OF_MEMORY;
    }

    // Everything the child needs is built before fork: after it only async-signal-safe calls.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "VELDRAM_READY_FD=", 17) != 0 && std::strncmp(*e, "VELDRAM_CMDSHOW=", 16) != 0)
            env.emplace_back(*e);
    }
    env.push_back("VELDRAM_READY_FD=" + std::to_string(ready[1]));
    env.push_back("VELDRAM_CMDSHOW=" + std::to_string(nCmdShow));
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argvText{hostProgram};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argvText)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // Fork twice so that the program is adopted by init: it leaves no zombie behind us.
    pid_t middle = ::fork();
    if (middle < 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        ::close(failure[0]);
        ::close(failure[1]);
        return WINEXEC_OUT_OF_MEMORY;
    }
    if (middle == 0) {
        pid_t program = ::fork();
        if (program != 0) {
            if (program < 0) {
                int e = errno;
                (void)!::write(failure[1], &e, sizeof e);
            }
            ::_exit(0);
        }
        // A new task of its own, with no console: it must not hold our standard streams
        // (whoever waits for their end, a test runner or a pipe, would wait for it).
        ::setsid();
        int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            if (null > 2)
                ::close(null);
        }
        ::fcntl(ready[1], F_SETFD, 0);
        ::execve(argv[0], argv.data(), envp.data());
        int e = errno;
        (void)!::write(failure[1], &e, sizeof e);
        ::_exit(127);
    }
    ::close(ready[1]);
    ::close(failure[1]);
    while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    int execError = 0;
    ssize_t n;
    do {
        n = ::read(failure[0], &execError, sizeof execError);
    } while (n < 0 && errno == EINTR);
    ::close(failure[0]);
    if (n == ssize_t(sizeof execError)) {
        ::close(ready[0]);
        return ErrorOfErrno(execError);
    }

    DropAnsweredChannels();
    if (!awaitReady) {
        ::close(ready[0]);
        return kStarted;
    }
    pollfd p{ready[0], POLLIN, 0};
    int polled;
    do {
        polled = ::poll(&p, 1, g_readyTimeoutMs);
    } while (polled < 0 && errno == EINTR);
    UINT result = kStarted; // silent until the time was up: running, so started
    if (polled > 0) {
        char byte;
        ssize_t got;
        do {
            got = ::recv(ready[0], &byte, 1, 0);
        } while (got < 0 && errno == EINTR);
        if (got != 1)
            result = WINEXEC_BAD_FORMAT; // it ended before it was ready
        ::close(ready[0]);
    } else {
        g_silentChannels.push_back(ready[0]);
    }
    return result;
}

} // namespace

UINT StartHostProgram(const std::string& hostProgram, const std::vector<std::string>& args, UINT nCmdShow)
{
    return Launch(hostProgram, args, nCmdShow, true);
}

std::string FindProgramOnPath(std::string_view name)
{
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        if (!dir.empty() && dir.front() == '/') {
            std::string candidate = std::string(dir) + "/" + std::string(name);
            if (IsProgram(candidate))
                return candidate;
        }
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return {};
}

std::string ProgramIconFile(const char* program)
{
    if (!program || !*program)
        return {};
    std::string path = program;
    const std::size_t name = path.find_last_of("\\/:");
    const std::size_t dot = path.rfind('.');
    if (dot != std::string::npos && (name == std::string::npos || dot > name))
        path.erase(dot);
    path += ".ICO";
    std::string host;
    struct stat st;
    if (DosToHostPath(path.c_str(), &host) != DOS_OK || ::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return host;
}

bool DocumentOpenCommand(const char* document, std::vector<std::string>* argv)
{
    std::string host;
    if (!document || !*document || DosToHostPath(document, &host) != DOS_OK)
        return false;
    std::string opener = FindProgramOnPath("xdg-open");
    *argv = {opener.empty() ? std::string("xdg-open") : opener, host};
    return true;
}

UINT OpenDocument(const char* document)
{
    std::vector<std::string> argv;
    if (!DocumentOpenCommand(document, &argv))
        return WINEXEC_PATH_NOT_FOUND;
    if (argv[0].front() != '/')
        return WINEXEC_FILE_NOT_FOUND;
    const std::string opener = argv[0];
    argv.erase(argv.begin());
    return Launch(opener, argv, 1, false);
}

void WinExecSetReadyTimeout(int milliseconds)
{
    g_readyTimeoutMs = milliseconds < 0 ? WINEXEC_READY_TIMEOUT_MS : milliseconds;
}

UINT ResolveCommandLine(const char* cmdLine, std::vector<std::string>* argv)
{
    if (!cmdLine)
        return WINEXEC_FILE_NOT_FOUND;
    std::vector<std::string> words = SplitCommandLine(cmdLine);
    if (words.empty())
        return WINEXEC_FILE_NOT_FOUND;
    std::string upper = UpperAscii(words.front());
    std::string host;
    if (upper == "PROGMAN" || upper == "PROGMAN.EXE" || upper == "WINHELP" || upper == "WINHELP.EXE") {
        host = FindStandInProgram(upper[0] == 'P' ? "progman" : "winhelp");
        if (host.empty())
            return WINEXEC_FILE_NOT_FOUND;
    } else if (UINT error = FindInstalledProgram(words.front(), &host)) {
        std::vector<std::string> args;
        if (FindUnquotedProgram(cmdLine, &host, &args) != 0)
            return error;
        args.insert(args.begin(), host);
        words = std::move(args);
    }
    words.front() = host;
    *argv = std::move(words);
    return 0;
}

UINT WinExec(const char* cmdLine, UINT nCmdShow)
{
    std::vector<std::string> argv;
    if (UINT error = ResolveCommandLine(cmdLine, &argv))
        return error;
    const std::string host = argv.front();
    argv.erase(argv.begin());
    return StartHostProgram(host, argv, nCmdShow);
}

void SignalProgramReady()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const char* text = std::getenv("VELDRAM_READY_FD");
    if (!text || !*text)
        return;
    char* end = nullptr;
    long fd = std::strtol(text, &end, 10);
    ::unsetenv("VELDRAM_READY_FD"); // our own children get their own channel
    if (*end || fd < 3 || fd > 65535)
        return;
    struct stat st;
    if (::fstat(int(fd), &st) != 0 || !S_ISSOCK(st.st_mode))
        return;
    char byte = 'R';
    while (::send(int(fd), &byte, 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
    ::close(int(fd));
}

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
