// Remote windows: the handles of other processes' windows, and the transport that carries
// messages to them, which DDE plugs in and the queue calls.
#include "platform/user/qt/window_records.h"

namespace plat {

// ---- The state of this file: the transport -------------------------------------------------------

RemotePostFunction remotePost = nullptr;
RemoteSendFunction remoteSend = nullptr;

} // namespace plat

using namespace plat;

// ---- Remote windows -------------------------------------------------------------------------------

HWND RemoteWindowHandle(DWORD peer, WORD local)
{
    return HandleFromValue((std::uintptr_t(peer) << 16) | local);
}

bool IsRemoteWindow(HWND hwnd) { return HandleValue(hwnd) >= 0x10000; }

void SetRemotePostFunction(RemotePostFunction post) { remotePost = post; }

void SetRemoteSendFunction(RemoteSendFunction send) { remoteSend = send; }
