// What this process sends to others: PostMessage to a remote window, the broadcast initiate
// that reaches every listening process and waits for each, and the window commands a DDE
// client gives a remote server's window.
#include "platform/dde/dde.h"
#include "platform/dde/private/transport.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <poll.h>
#include <unistd.h>

using namespace dde_detail;

namespace {

std::string AtomName(ATOM atom)
{
    // An atom with no name, zero included, gives an empty string rather than an error.
    char name[256];
    return GlobalGetAtomName(atom, name, int(sizeof name)) ? std::string(name) : std::string();
}

// The text ends at the first NUL or at the block's size, whichever comes first, so a block without
// a terminator is not read past its end. A block that cannot be locked gives an empty text.
std::string BlockText(HGLOBAL block)
{
    const char* p = static_cast<const char*>(GlobalLock(block));
    if (!p)
        return {};
    std::string text(p, strnlen(p, GlobalSize(block)));
    GlobalUnlock(block);
    return text;
}

Connection* ConnectionForWindow(HWND remote)
{
    if (!IsRemoteWindow(remote))
        return nullptr;
    // A remote handle keeps its owner's process id above the low 16 bits and the window's own
    // number in them: 0x12340005 is window 5 of process 0x1234.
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
    // Only the low 16 bits travel; the process half was used up in choosing the connection.
    h.target = std::uint32_t(HandleValue(target) & 0xFFFF);
    h.sender = std::uint32_t(HandleValue(HandleFromValue(wParam)) & 0xFFFF);
    std::string text1, text2;
    switch (message) {
    case WM_DDE_ACK:
        if (t.initiatingPeer == c) {
            // The answer to an initiate: the atoms go over as names and become the receiver's.
            const ATOM application = LOWORD(DWORD(lParam));
            const ATOM topic = HIWORD(DWORD(lParam));
            // An ordinary acknowledgement masks its status to 16 bits, so this value cannot be
            // mistaken for one.
            h.a = 0xFFFFFFFFull;
            // The atoms are given up only once the frame is accepted; after a failure they are
            // still the caller's.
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
            // The block named here may be this process's own copy of a remote client's command.
            // The client knows only its own handle value, so that goes back in its place: with B
            // mapped to 0x50, an acknowledgement of B leaves with b = 0x50. The copy and its entry
            // end here.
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
        // The block itself is not freed, unlike that of WM_DDE_DATA; its handle value goes along
        // so that the acknowledgement can name it.
        h.b = handle;
        FreeDDElParam(message, lParam);
        break;
    }
    case WM_DDE_DATA: {
        std::uintptr_t data = 0, item = 0;
        if (!UnpackDDElParam(message, lParam, &data, &item))
            return FALSE;
        // Both texts are copied out before the block and the atom they come from are released.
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
        // The whole name must be a positive number: "1234" counts, while "1234.tmp" and ".." do
        // not. This process is left out because the broadcast reaches its own windows directly.
        if (end != entry->d_name && *end == '\0' && pid > 0 && pid != ::getpid())
            peers.push_back(pid_t(pid));
    }
    ::closedir(dir);
    return peers;
}

// True once the peer's count of finished initiates reaches the target with the connection still
// open. The two seconds cover the whole wait, so a peer that keeps sending other frames cannot
// prolong it.
bool WaitDone(Connection* c, std::uint64_t target)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Alive comes first because reading input may end the connection, after which c must not be
    // dereferenced.
    while (Alive(c) && c->doneCount < target) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        // POLLOUT is asked for only with output waiting; otherwise a writable socket would wake
        // the poll at once and the loop would spin.
        pollfd p{c->fd, short(POLLIN | (c->output.empty() ? 0 : POLLOUT)), 0};
        // A timeout or an interrupted poll goes back to the checks above, where the deadline
        // decides.
        if (::poll(&p, 1, int(left)) <= 0)
            continue;
        if ((p.revents & POLLOUT) && !Flush(c)) {
            Drop(c);
            return false;
        }
        // Hang-ups and errors, which poll reports unasked, go to ReadInput as well.
        if ((p.revents & ~POLLOUT) && !ReadInput(c))
            return false;
    }
    return Alive(c);
}

// TRUE means only that the frame was accepted for sending; no answer from the window is awaited.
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

namespace dde_detail {

void InstallTransport()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        SetRemotePostFunction(PostRemote);
    }
}

} // namespace dde_detail

void DdeBroadcastInitiate(HWND sender, LPARAM lParam)
{
    InstallTransport();
    // The acknowledgements posted so far, handed to the sender.
    auto takeAcknowledgements = [sender] {
        MSG ack;
        // The filter takes only the sender's acknowledgements and leaves its other messages
        // queued. Dispatching them here lets the sender learn of its partners before the broadcast
        // returns.
        while (PeekMessage(&ack, sender, WM_DDE_ACK, WM_DDE_ACK, PM_REMOVE))
            DispatchMessage(&ack);
    };
    for (HWND w : TopLevelWindows(sender))
        SendMessage(w, WM_DDE_INITIATE, WPARAM(sender), lParam);
    takeAcknowledgements();

    const std::string application = AtomName(LOWORD(DWORD(lParam)));
    const std::string topic = AtomName(HIWORD(DWORD(lParam)));
    Transport& t = Net();
    // Dispatched messages may start another broadcast inside this one. Restoring the earlier
    // value, rather than false, keeps the flag set for the outer one.
    const bool outer = t.broadcasting;
    t.broadcasting = true;
    for (pid_t pid : ListeningPeers()) {
        Connection* c = ConnectTo(pid);
        if (!c)
            continue;
        FrameHeader h;
        h.kind = FRAME_INITIATE;
        h.sender = std::uint32_t(HandleValue(sender) & 0xFFFF);
        // Taken before sending: a count of 3 waits for 4. Read after the answer had arrived, it
        // would wait for one too many.
        const std::uint64_t target = c->doneCount + 1;
        if (!Send(c, h, application, topic))
            continue;
        // The result is not needed: after a timeout or a lost peer, acknowledgements already
        // posted are still taken and the next peer is tried.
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
    // Any nonzero BOOL is sent as 1.
    return IsRemoteWindow(window) ? WindowCommand(window, WINDOW_ENABLE, enable ? 1 : 0)
                                  : EnableWindow(window, enable);
}
