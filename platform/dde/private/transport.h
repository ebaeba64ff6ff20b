// Inside dde only: the frames, the connections and the transport's state that its files share,
// the bounds that hold a flooding neighbour off, and the functions that cross between the files
// (each defined in the file named above it). Qt-free: the notifiers are complete only in
// connections.cpp, which makes and ends the connections.
#pragma once

#include "platform/user/winuser.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

class QSocketNotifier;

namespace dde_detail {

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

// connections.cpp: the transport's state, the connections and what is sent on them.
Transport& Net();
inline constexpr char kDdeDirectoryName[] = "dde"; // under the prefix, this user's alone
std::string DdeDirectory();       // where the listening sockets are, named by process id
Connection* ConnectTo(pid_t pid); // the connection to a listening process; null when it cannot be reached
bool Flush(Connection* c);
bool Send(Connection* c, FrameHeader h, const std::string& text1 = {}, const std::string& text2 = {});
void Prune(Connection* c);
void Drop(Connection* c, bool keepQueued = false);
bool Alive(Connection* c); // whether the connection is still open (handling a frame may end it)

// incoming.cpp: what peers send, taken in and turned into messages.
bool ReadInput(Connection* c);
std::vector<HWND> TopLevelWindows(HWND except); // this process's, but `except`

// outgoing.cpp: lets PostMessage reach remote windows.
void InstallTransport();

} // namespace dde_detail
