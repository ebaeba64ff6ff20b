// The connections to other processes: this process's listening socket, the table of its
// connections and their bounds against a flooding neighbour, taking or turning away a
// newcomer (and backing off when descriptors run out), and sending and flushing frames.
#include "platform/dde/dde.h"
#include "platform/dde/private/transport.h"

#include "platform/gdi/qt/drawing.h"
#include "platform/kernel/dos.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace dde_detail;

namespace {

bool PeerIsOurs(int fd, pid_t* pid)
{
    struct ucred cred {};
    socklen_t size = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || cred.uid != ::getuid())
        return false;
    *pid = cred.pid;
    return true;
}

void OnReadable(Connection* c);
void OnWritable(Connection* c);

Connection* Adopt(int fd, pid_t pid)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->pid = pid;
    plat::EnsureApplication();
    c->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    c->writeNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    c->writeNotifier->setEnabled(false);
    Connection* raw = c.get();
    QObject::connect(c->notifier.get(), &QSocketNotifier::activated, [raw] { OnReadable(raw); });
    QObject::connect(c->writeNotifier.get(), &QSocketNotifier::activated, [raw] { OnWritable(raw); });
    Net().connections.push_back(std::move(c));
    return raw;
}

// Whether a peer's message still holds memory of ours: its parameter until the receiving
// window takes the message (unpacks and frees it; the block and atom are then the window's),
// and a command block until the server acknowledges it.
bool StillHeld(const Pending& p)
{
    return UnpackDDElParam(0, p.packed, nullptr, nullptr) || Net().commandBlocks.count(p.block) > 0;
}

// Frees what the peer's messages still hold: a message still queued then finds no parameter
// and is passed over.
void FreePending(Connection* c)
{
    Transport& t = Net();
    for (const Pending& p : c->pending) {
        const bool untaken = FreeDDElParam(0, p.packed);
        const bool command = t.commandBlocks.erase(p.block) > 0;
        if (p.block && (untaken || command))
            GlobalFree(p.block);
        if (untaken && p.item)
            GlobalDeleteAtom(p.item);
    }
    c->pending.clear();
}

Connection* FindConnection(pid_t pid)
{
    Transport& t = Net();
    if (t.initiatingPeer && t.initiatingPeer->pid == pid)
        return t.initiatingPeer;
    for (auto& c : t.connections)
        if (c->pid == pid)
            return c.get();
    return nullptr;
}

void OnReadable(Connection* c)
{
    if (Alive(c))
        ReadInput(c);
}

void OnWritable(Connection* c)
{
    if (Alive(c) && !Flush(c))
        Drop(c);
}

// Out of descriptors, a waiting connection cannot be taken and stays ready: the listener
// would be woken again at once, for ever. The spare descriptor makes room to take it and
// close it, and the listener rests a moment.
void BackOff(Transport& t)
{
    if (t.spareFd >= 0) {
        ::close(t.spareFd);
        const int fd = ::accept4(t.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        t.spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
    t.listenNotifier->setEnabled(false);
    QTimer::singleShot(kAcceptPauseMs, [] {
        if (Net().listenNotifier)
            Net().listenNotifier->setEnabled(true);
    });
}

void OnConnection()
{
    Transport& t = Net();
    int fd = ::accept4(t.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
            BackOff(t);
        return;
    }
    pid_t pid = 0;
    if (!PeerIsOurs(fd, &pid)) {
        ::close(fd);
        return;
    }
    std::size_t fromPeer = 0;
    for (const auto& c : t.connections)
        fromPeer += c->pid == pid;
    // Over the bounds the newcomer is turned away at once, so that it learns it at once.
    if (t.connections.size() >= kMaxConnections || fromPeer >= kMaxConnectionsPerPeer) {
        ::close(fd);
        return;
    }
    Adopt(fd, pid);
}

} // namespace

namespace dde_detail {

Transport& Net()
{
    static Transport t;
    return t;
}

// What is still waiting to be sent (the last acknowledgement of a Program Manager that ends
// after it, say) gets a moment to go before the process ends.
Transport::~Transport()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (auto& c : connections) {
        while (!c->output.empty() && std::chrono::steady_clock::now() < deadline) {
            const ssize_t n = ::send(c->fd, c->output.data(), c->output.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                c->output.erase(0, std::size_t(n));
            } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                pollfd p{c->fd, POLLOUT, 0};
                ::poll(&p, 1, 50);
            } else {
                break;
            }
        }
    }
    if (!socketPath.empty())
        ::unlink(socketPath.c_str());
}

std::string DdeDirectory()
{
    return DosPrefixDirectory() + "/" + kDdeDirectoryName;
}

// Forgets what the peer's messages held that is taken or freed by now.
void Prune(Connection* c)
{
    std::erase_if(c->pending, [](const Pending& p) { return !StillHeld(p); });
}

// Ends the connection and its conversations. A peer cut off for what it holds loses its queued
// messages' memory too; a peer that ended in order (keepQueued) has its last messages, already
// posted, still delivered.
void Drop(Connection* c, bool keepQueued)
{
    Transport& t = Net();
    for (auto& [local, remote] : c->conversations)
        if (IsWindow(local))
            PostMessage(local, WM_DDE_TERMINATE, WPARAM(remote), 0);
    for (auto it = t.connections.begin(); it != t.connections.end(); ++it) {
        if (it->get() == c) {
            c->notifier->setEnabled(false);
            c->writeNotifier->setEnabled(false);
            ::close(c->fd);
            if (keepQueued)
                c->pending.clear(); // the windows they were posted to take and free them
            else
                FreePending(c);
            if (t.initiatingPeer == c)
                t.initiatingPeer = nullptr;
            // The notifiers may be the caller; let Qt delete them later.
            it->get()->notifier.release()->deleteLater();
            it->get()->writeNotifier.release()->deleteLater();
            t.connections.erase(it);
            return;
        }
    }
}

Connection* ConnectTo(pid_t pid)
{
    if (Connection* c = FindConnection(pid))
        return c;
    const std::string path = DdeDirectory() + "/" + std::to_string(pid);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return nullptr;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        // A socket left by a process that is gone.
        if (error == ECONNREFUSED && ::kill(pid, 0) != 0 && errno == ESRCH)
            ::unlink(path.c_str());
        return nullptr;
    }
    pid_t peer = 0;
    if (!PeerIsOurs(fd, &peer) || peer != pid) {
        ::close(fd);
        return nullptr;
    }
    return Adopt(fd, pid);
}

// Sends what the socket takes now, without waiting. False when the peer is gone.
bool Flush(Connection* c)
{
    while (!c->output.empty()) {
        const ssize_t n = ::send(c->fd, c->output.data(), c->output.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            c->output.erase(0, std::size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        return false;
    }
    c->writeNotifier->setEnabled(!c->output.empty());
    return true;
}

// Queues a frame and sends what the socket takes. A peer that does not read what it is sent
// must not stall this process: the rest waits for the socket to take it, up to kMaxOutput,
// and a peer that lets more pile up is cut off.
bool Send(Connection* c, FrameHeader h, const std::string& text1, const std::string& text2)
{
    h.length1 = std::uint32_t(text1.size());
    h.length2 = std::uint32_t(text2.size());
    c->output.append(reinterpret_cast<const char*>(&h), sizeof h);
    c->output += text1;
    c->output += text2;
    if (Flush(c) && c->output.size() <= kMaxOutput)
        return true;
    Drop(c);
    return false;
}

bool Alive(Connection* c)
{
    for (auto& own : Net().connections)
        if (own.get() == c)
            return true;
    return false;
}

} // namespace dde_detail

bool DdeListen()
{
    Transport& t = Net();
    InstallTransport();
    if (t.listenFd >= 0)
        return true;
    // The directory must be the user's own and closed to everyone else.
    const int dirFd = DosOpenPrivateDirectory(kDdeDirectoryName, true);
    if (dirFd < 0)
        return false;
    ::close(dirFd);
    const std::string dir = DdeDirectory();
    const std::string path = dir + "/" + std::to_string(::getpid());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    ::unlink(path.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return false;
    }
    ::chmod(path.c_str(), 0600);
    t.listenFd = fd;
    t.socketPath = path;
    t.spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    plat::EnsureApplication();
    t.listenNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(t.listenNotifier.get(), &QSocketNotifier::activated, [] { OnConnection(); });
    return true;
}
