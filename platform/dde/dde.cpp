// Atoms, packed DDE parameters and the DDE transport over Unix sockets; see dde.h.
#include "platform/dde/dde.h"

#include "platform/kernel/dos.h"
#include "platform/user/qt/window_records.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// ===== Atoms =====

struct AtomEntry {
    std::string name;
    int count = 0;
};

constexpr ATOM kFirstAtom = 0xC000;

struct AtomTable {
    std::vector<AtomEntry> entries; // index + kFirstAtom is the atom
};
AtomTable& Atoms()
{
    static AtomTable table;
    return table;
}

bool SameName(const std::string& a, const char* b)
{
    return lstrcmpi(a.c_str(), b) == 0;
}

// ===== Packed parameters =====

struct PackedPair {
    std::uintptr_t low = 0;
    std::uintptr_t high = 0;
};
struct PackTable {
    std::map<LPARAM, PackedPair> pairs;
    LPARAM next = 1;
};
PackTable& Packs()
{
    static PackTable table;
    return table;
}

// ===== The transport =====

// Frame kinds.
enum : std::uint32_t {
    FRAME_POST = 1,     // a posted DDE message
    FRAME_INITIATE = 2, // a broadcast initiate, answered by FRAME_DONE
    FRAME_DONE = 3,
    FRAME_WINDOW = 4,   // a window command: a = which, b = argument
};
enum : std::uint64_t { WINDOW_TOP = 1, WINDOW_SHOW = 2, WINDOW_ENABLE = 3 };

struct FrameHeader {
    std::uint32_t kind = 0;
    std::uint32_t message = 0;
    std::uint32_t target = 0; // the receiver's local window
    std::uint32_t sender = 0; // the sender's local window
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::uint32_t length1 = 0;
    std::uint32_t length2 = 0;
};
constexpr std::uint32_t kMaxText = 65536;

// What one peer may hold in this process, so that a neighbour that floods cannot exhaust it.
// A peer over a bound is cut off: its conversations end and what it held is freed.
constexpr std::size_t kMaxConnections = 64;        // open connections in all
constexpr std::size_t kMaxConnectionsPerPeer = 4;  // of one process (a client needs one)
constexpr std::size_t kMaxPendingPerPeer = 64;     // its messages whose memory no window has freed yet
constexpr std::size_t kMaxPendingBytes = 1u << 20; // the bytes of their blocks
constexpr std::size_t kMaxOutput = 1u << 20;       // bytes waiting to be sent to it
constexpr std::size_t kReadPerWake = 256u << 10;   // read at a time before others get a turn
constexpr int kAcceptPauseMs = 100;                // no descriptor left for a new connection

struct Frame {
    FrameHeader h;
    std::string text1, text2;
};

// A message from a peer whose parameter this process made: the packed parameter, the block
// and the item atom it refers to, until the receiving window takes them.
struct Pending {
    LPARAM packed = 0;
    HGLOBAL block = nullptr;
    ATOM item = 0;
    std::size_t bytes = 0;
};

struct Connection {
    int fd = -1;
    pid_t pid = 0;
    std::string input;
    std::string output; // what the peer has not taken yet
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QSocketNotifier> writeNotifier;
    std::vector<Pending> pending;
    // Conversations seen through this connection: (local window, remote window), so that a
    // peer that goes away ends them.
    std::vector<std::pair<HWND, HWND>> conversations;
    std::uint64_t doneCount = 0;
};

struct Transport {
    int listenFd = -1;
    std::string socketPath;
    std::unique_ptr<QSocketNotifier> listenNotifier;
    std::vector<std::unique_ptr<Connection>> connections;
    // Command blocks made for a remote client: our block -> the client's handle value.
    std::map<HGLOBAL, std::uint64_t> commandBlocks;
    Connection* initiatingPeer = nullptr; // while a remote initiate is being handled
    bool broadcasting = false;            // while our own initiate is out: acknowledgements may come
    int spareFd = -1;                     // given up to take a connection when descriptors run out
    ~Transport();
};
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
    return DosPrefixDirectory() + "/dde";
}

// The directory must be the user's own and closed to everyone else.
bool PrepareDirectory(const std::string& dir)
{
    ::mkdir(DosPrefixDirectory().c_str(), 0700);
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0)
        return false;
    return true;
}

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

// Forgets what the peer's messages held that is taken or freed by now.
void Prune(Connection* c)
{
    std::erase_if(c->pending, [](const Pending& p) { return !StillHeld(p); });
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

// Ends the connection and its conversations. A peer cut off for what it holds loses its queued
// messages' memory too; a peer that ended in order (keepQueued) has its last messages, already
// posted, still delivered.
void Drop(Connection* c, bool keepQueued = false)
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
bool Send(Connection* c, FrameHeader h, const std::string& text1 = {}, const std::string& text2 = {})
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

std::string AtomName(ATOM atom)
{
    char name[256];
    return GlobalGetAtomName(atom, name, int(sizeof name)) ? std::string(name) : std::string();
}

std::string BlockText(HGLOBAL block)
{
    const char* p = static_cast<const char*>(GlobalLock(block));
    if (!p)
        return {};
    std::string text(p, strnlen(p, GlobalSize(block)));
    GlobalUnlock(block);
    return text;
}

HGLOBAL BlockOf(const std::string& bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, DWORD(bytes.size() + 1));
    if (char* p = static_cast<char*>(GlobalLock(block))) {
        std::memcpy(p, bytes.data(), bytes.size());
        p[bytes.size()] = '\0';
        GlobalUnlock(block);
    }
    return block;
}

void Remember(Connection* c, HWND local, HWND remote)
{
    for (auto& conversation : c->conversations)
        if (conversation.first == local && conversation.second == remote)
            return;
    c->conversations.emplace_back(local, remote);
}

std::vector<HWND> TopLevelWindows(HWND except)
{
    std::vector<HWND> windows;
    for (HWND w : plat::AllWindows()) {
        plat::WindowRec* r = plat::Find(w);
        if (w != except && r && !r->destroying && plat::IsTopLevel(*r))
            windows.push_back(w);
    }
    return windows;
}

// A posted message from a peer, turned into our own parameters. A peer that holds too much
// already is dropped instead.
void ReceivePost(Connection* c, const Frame& f)
{
    HWND target = HandleFromValue(f.h.target);
    if (!IsWindow(target))
        return;
    const bool initiateAck = f.h.message == WM_DDE_ACK && f.h.a == 0xFFFFFFFFull;
    if (initiateAck && !Net().broadcasting)
        return; // nobody asked
    if (f.h.message != WM_DDE_TERMINATE && !initiateAck) {
        Prune(c);
        std::size_t bytes = f.text1.size();
        for (const Pending& p : c->pending)
            bytes += p.bytes;
        if (c->pending.size() >= kMaxPendingPerPeer || bytes > kMaxPendingBytes) {
            Drop(c);
            return;
        }
    }
    HWND sender = RemoteWindowHandle(DWORD(c->pid), WORD(f.h.sender));
    LPARAM lParam = 0;
    Pending held;
    switch (f.h.message) {
    case WM_DDE_ACK:
        if (initiateAck) // two atoms
            lParam = LPARAM(MAKELONG(GlobalAddAtom(f.text1.c_str()), GlobalAddAtom(f.text2.c_str())));
        else
            lParam = held.packed = PackDDElParam(WM_DDE_ACK, std::uintptr_t(f.h.a & 0xFFFF), std::uintptr_t(f.h.b));
        break;
    case WM_DDE_EXECUTE: {
        HGLOBAL block = BlockOf(f.text1);
        if (!block)
            return;
        Net().commandBlocks[block] = f.h.b;
        held = {PackDDElParam(WM_DDE_EXECUTE, 0, std::uintptr_t(block)), block, 0, f.text1.size()};
        lParam = held.packed;
        break;
    }
    case WM_DDE_DATA: {
        HGLOBAL block = BlockOf(f.text1);
        if (!block)
            return;
        const ATOM item = GlobalAddAtom(f.text2.c_str());
        held = {PackDDElParam(WM_DDE_DATA, std::uintptr_t(block), item), block, item, f.text1.size()};
        lParam = held.packed;
        break;
    }
    case WM_DDE_TERMINATE:
        break;
    default:
        return;
    }
    if (held.packed)
        c->pending.push_back(held);
    Remember(c, target, sender);
    PostMessage(target, f.h.message, WPARAM(sender), lParam);
}

void ReceiveInitiate(Connection* c, const Frame& f)
{
    Transport& t = Net();
    const ATOM application = f.text1.empty() ? 0 : GlobalAddAtom(f.text1.c_str());
    const ATOM topic = f.text2.empty() ? 0 : GlobalAddAtom(f.text2.c_str());
    HWND sender = RemoteWindowHandle(DWORD(c->pid), WORD(f.h.sender));
    Connection* outer = t.initiatingPeer;
    t.initiatingPeer = c;
    for (HWND w : TopLevelWindows(nullptr))
        SendMessage(w, WM_DDE_INITIATE, WPARAM(sender), LPARAM(MAKELONG(application, topic)));
    t.initiatingPeer = outer;
    if (application)
        GlobalDeleteAtom(application);
    if (topic)
        GlobalDeleteAtom(topic);
    FrameHeader done;
    done.kind = FRAME_DONE;
    Send(c, done);
}

void ReceiveWindowCommand(const Frame& f)
{
    HWND target = HandleFromValue(f.h.target);
    if (!IsWindow(target) || GetParent(target))
        return;
    switch (f.h.a) {
    case WINDOW_TOP:
        BringWindowToTop(target);
        break;
    case WINDOW_SHOW:
        ShowWindow(target, int(f.h.b));
        break;
    case WINDOW_ENABLE:
        EnableWindow(target, BOOL(f.h.b));
        break;
    default:
        break;
    }
}

bool Alive(Connection* c);

// Takes the complete frames out of the connection's input. False when the peer sent
// something that is not a frame (the connection is then dropped by the caller); true also
// when handling a frame dropped it (check Alive).
bool TakeFrames(Connection* c)
{
    for (;;) {
        if (c->input.size() < sizeof(FrameHeader))
            return true;
        FrameHeader h;
        std::memcpy(&h, c->input.data(), sizeof h);
        if (h.kind < FRAME_POST || h.kind > FRAME_WINDOW || h.length1 > kMaxText || h.length2 > kMaxText)
            return false;
        const std::size_t total = sizeof h + h.length1 + h.length2;
        if (c->input.size() < total)
            return true;
        Frame f;
        f.h = h;
        f.text1.assign(c->input, sizeof h, h.length1);
        f.text2.assign(c->input, sizeof h + h.length1, h.length2);
        c->input.erase(0, total);
        switch (h.kind) {
        case FRAME_POST:
            ReceivePost(c, f);
            break;
        case FRAME_INITIATE:
            ReceiveInitiate(c, f);
            break;
        case FRAME_DONE:
            ++c->doneCount;
            break;
        case FRAME_WINDOW:
            ReceiveWindowCommand(f);
            break;
        default:
            break;
        }
        // An answer that could not be sent may have cut the peer off.
        if (!Alive(c))
            return true;
    }
}

// Reads what is there, up to kReadPerWake, so that one busy peer cannot keep the others
// waiting (the rest comes at the next wake). False when the connection ended (it is then
// dropped). A peer that sends its last frames and ends at once (Program Manager
// acknowledging exitprogman) has them delivered before its end.
bool ReadInput(Connection* c)
{
    char buffer[4096];
    bool ended = false;
    for (std::size_t taken = 0; taken < kReadPerWake;) {
        const ssize_t n = ::recv(c->fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            c->input.append(buffer, std::size_t(n));
            taken += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        ended = !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
        break;
    }
    const bool framed = TakeFrames(c);
    if (!framed || ended) {
        if (Alive(c))
            Drop(c, framed);
        return false;
    }
    return Alive(c);
}

bool Alive(Connection* c)
{
    for (auto& own : Net().connections)
        if (own.get() == c)
            return true;
    return false;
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

Connection* ConnectionForWindow(HWND remote)
{
    if (!IsRemoteWindow(remote))
        return nullptr;
    return ConnectTo(pid_t(HandleValue(remote) >> 16));
}

// Carries PostMessage to a remote window.
BOOL PostRemote(HWND target, UINT message, WPARAM wParam, LPARAM lParam)
{
    Connection* c = ConnectionForWindow(target);
    if (!c)
        return FALSE;
    Transport& t = Net();
    FrameHeader h;
    h.kind = FRAME_POST;
    h.message = message;
    h.target = std::uint32_t(HandleValue(target) & 0xFFFF);
    h.sender = std::uint32_t(HandleValue(HandleFromValue(wParam)) & 0xFFFF);
    std::string text1, text2;
    switch (message) {
    case WM_DDE_ACK:
        if (t.initiatingPeer == c) {
            // The answer to an initiate: the atoms go over as names and become the receiver's.
            const ATOM application = LOWORD(DWORD(lParam));
            const ATOM topic = HIWORD(DWORD(lParam));
            h.a = 0xFFFFFFFFull;
            if (!Send(c, h, AtomName(application), AtomName(topic)))
                return FALSE;
            GlobalDeleteAtom(application);
            GlobalDeleteAtom(topic);
            return TRUE;
        } else {
            std::uintptr_t status = 0, handle = 0;
            if (!UnpackDDElParam(message, lParam, &status, &handle))
                return FALSE;
            h.a = status & 0xFFFF;
            h.b = handle;
            auto block = t.commandBlocks.find(reinterpret_cast<HGLOBAL>(handle));
            if (block != t.commandBlocks.end()) {
                h.b = block->second;
                GlobalFree(block->first);
                t.commandBlocks.erase(block);
            }
            FreeDDElParam(message, lParam);
        }
        break;
    case WM_DDE_EXECUTE: {
        std::uintptr_t low = 0, handle = 0;
        if (!UnpackDDElParam(message, lParam, &low, &handle))
            return FALSE;
        text1 = BlockText(reinterpret_cast<HGLOBAL>(handle));
        h.b = handle;
        FreeDDElParam(message, lParam);
        break;
    }
    case WM_DDE_DATA: {
        std::uintptr_t data = 0, item = 0;
        if (!UnpackDDElParam(message, lParam, &data, &item))
            return FALSE;
        text1 = BlockText(reinterpret_cast<HGLOBAL>(data));
        text2 = AtomName(ATOM(item));
        GlobalFree(reinterpret_cast<HGLOBAL>(data));
        GlobalDeleteAtom(ATOM(item));
        FreeDDElParam(message, lParam);
        break;
    }
    case WM_DDE_TERMINATE:
        break;
    default:
        return FALSE;
    }
    return Send(c, h, text1, text2) ? TRUE : FALSE;
}

void InstallTransport()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        SetRemotePostFunction(PostRemote);
    }
}

// Every listening peer's process id, from the socket names.
std::vector<pid_t> ListeningPeers()
{
    std::vector<pid_t> peers;
    DIR* dir = ::opendir(DdeDirectory().c_str());
    if (!dir)
        return peers;
    while (dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && pid > 0 && pid != ::getpid())
            peers.push_back(pid_t(pid));
    }
    ::closedir(dir);
    return peers;
}

bool WaitDone(Connection* c, std::uint64_t target)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (Alive(c) && c->doneCount < target) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{c->fd, short(POLLIN | (c->output.empty() ? 0 : POLLOUT)), 0};
        if (::poll(&p, 1, int(left)) <= 0)
            continue;
        if ((p.revents & POLLOUT) && !Flush(c)) {
            Drop(c);
            return false;
        }
        if ((p.revents & ~POLLOUT) && !ReadInput(c))
            return false;
    }
    return Alive(c);
}

BOOL WindowCommand(HWND window, std::uint64_t which, std::uint64_t argument)
{
    Connection* c = ConnectionForWindow(window);
    if (!c)
        return FALSE;
    FrameHeader h;
    h.kind = FRAME_WINDOW;
    h.target = std::uint32_t(HandleValue(window) & 0xFFFF);
    h.a = which;
    h.b = argument;
    return Send(c, h) ? TRUE : FALSE;
}

} // namespace

// ---- Atoms ----------------------------------------------------------------------------------

ATOM GlobalAddAtom(LPCSTR name)
{
    if (!name || !*name || std::strlen(name) > 255)
        return 0;
    AtomTable& table = Atoms();
    std::size_t freeSlot = table.entries.size();
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
        AtomEntry& e = table.entries[i];
        if (e.count > 0 && SameName(e.name, name)) {
            ++e.count;
            return ATOM(kFirstAtom + i);
        }
        if (e.count == 0 && freeSlot == table.entries.size())
            freeSlot = i;
    }
    if (freeSlot == table.entries.size()) {
        if (table.entries.size() >= 0x4000)
            return 0;
        table.entries.emplace_back();
    }
    table.entries[freeSlot] = {name, 1};
    return ATOM(kFirstAtom + freeSlot);
}

ATOM GlobalDeleteAtom(ATOM atom)
{
    AtomTable& table = Atoms();
    if (atom < kFirstAtom || std::size_t(atom - kFirstAtom) >= table.entries.size())
        return atom;
    AtomEntry& e = table.entries[atom - kFirstAtom];
    if (e.count == 0)
        return atom;
    if (--e.count == 0)
        e.name.clear();
    return 0;
}

ATOM GlobalFindAtom(LPCSTR name)
{
    if (!name)
        return 0;
    AtomTable& table = Atoms();
    for (std::size_t i = 0; i < table.entries.size(); ++i)
        if (table.entries[i].count > 0 && SameName(table.entries[i].name, name))
            return ATOM(kFirstAtom + i);
    return 0;
}

UINT GlobalGetAtomName(ATOM atom, char* buffer, int size)
{
    AtomTable& table = Atoms();
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    if (atom < kFirstAtom || std::size_t(atom - kFirstAtom) >= table.entries.size())
        return 0;
    const AtomEntry& e = table.entries[atom - kFirstAtom];
    if (e.count == 0)
        return 0;
    const std::size_t n = std::min(e.name.size(), std::size_t(size - 1));
    std::memcpy(buffer, e.name.data(), n);
    buffer[n] = '\0';
    return UINT(n);
}

// ---- Packed parameters --------------------------------------------------------------------

LPARAM PackDDElParam(UINT, std::uintptr_t low, std::uintptr_t high)
{
    PackTable& table = Packs();
    const LPARAM key = table.next++;
    table.pairs[key] = {low, high};
    return key;
}

BOOL UnpackDDElParam(UINT, LPARAM lParam, std::uintptr_t* low, std::uintptr_t* high)
{
    PackTable& table = Packs();
    auto it = table.pairs.find(lParam);
    if (it == table.pairs.end())
        return FALSE;
    if (low)
        *low = it->second.low;
    if (high)
        *high = it->second.high;
    return TRUE;
}

BOOL FreeDDElParam(UINT, LPARAM lParam)
{
    return Packs().pairs.erase(lParam) ? TRUE : FALSE;
}

// ---- The transport ------------------------------------------------------------------------

bool DdeListen()
{
    Transport& t = Net();
    InstallTransport();
    if (t.listenFd >= 0)
        return true;
    const std::string dir = DdeDirectory();
    if (!PrepareDirectory(dir))
        return false;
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

void DdeBroadcastInitiate(HWND sender, LPARAM lParam)
{
    InstallTransport();
    // The acknowledgements posted so far, handed to the sender.
    auto takeAcknowledgements = [sender] {
        MSG ack;
        while (PeekMessage(&ack, sender, WM_DDE_ACK, WM_DDE_ACK, PM_REMOVE))
            DispatchMessage(&ack);
    };
    for (HWND w : TopLevelWindows(sender))
        SendMessage(w, WM_DDE_INITIATE, WPARAM(sender), lParam);
    takeAcknowledgements();

    const std::string application = AtomName(LOWORD(DWORD(lParam)));
    const std::string topic = AtomName(HIWORD(DWORD(lParam)));
    Transport& t = Net();
    const bool outer = t.broadcasting;
    t.broadcasting = true;
    for (pid_t pid : ListeningPeers()) {
        Connection* c = ConnectTo(pid);
        if (!c)
            continue;
        FrameHeader h;
        h.kind = FRAME_INITIATE;
        h.sender = std::uint32_t(HandleValue(sender) & 0xFFFF);
        const std::uint64_t target = c->doneCount + 1;
        if (!Send(c, h, application, topic))
            continue;
        WaitDone(c, target);
        // The acknowledgements came before the peer's end of the initiate.
        takeAcknowledgements();
    }
    t.broadcasting = outer;
}

BOOL DdeBringWindowToTop(HWND window)
{
    return IsRemoteWindow(window) ? WindowCommand(window, WINDOW_TOP, 0) : BringWindowToTop(window);
}

BOOL DdeShowWindow(HWND window, int command)
{
    return IsRemoteWindow(window) ? WindowCommand(window, WINDOW_SHOW, std::uint64_t(command))
                                  : ShowWindow(window, command);
}

BOOL DdeEnableWindow(HWND window, BOOL enable)
{
    return IsRemoteWindow(window) ? WindowCommand(window, WINDOW_ENABLE, enable ? 1 : 0)
                                  : EnableWindow(window, enable);
}
