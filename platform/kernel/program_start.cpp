// Program start: WinExec and the programs and documents it starts detached, with the ready
// channel that tells when a started program first waits for input.
#include "platform/kernel/exec.h"

#include "platform/kernel/dos.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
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
