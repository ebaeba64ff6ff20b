// What peers send, taken in: reading a connection's input a share at a time, cutting it into
// frames and turning each into this process's own messages (posted DDE messages with
// parameters of ours, initiates, window commands and the end of an initiate).
#include "platform/dde/dde.h"
#include "platform/dde/private/transport.h"

#include "platform/user/qt/window_records.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <sys/socket.h>

using namespace dde_detail;

namespace {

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

} // namespace

namespace dde_detail {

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

} // namespace dde_detail
