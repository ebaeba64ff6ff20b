// Remote windows: the handles of windows in other processes, the broadcast handle, and the
// transport, which DDE plugs in, that carries messages to them. Included by winuser.h.
#pragma once

#include "platform/user/winuser.h"

// ---- Remote windows (the DDE transport plugs in here) ------------------------------------

// A handle for window `local` of peer process `peer` (peer > 0).
HWND RemoteWindowHandle(DWORD peer, WORD local);
bool IsRemoteWindow(HWND hwnd);
// Every top-level window, here and (through the transport) in other processes: the target
// of a broadcast WM_DDE_INITIATE. Never the handle of a window.
inline const HWND HWND_BROADCAST = HandleFromValue(0xFFFF);
// The transport that carries messages to remote windows: PostMessage to a remote window or to
// HWND_BROADCAST calls `post`, SendMessage calls `send` (after the local top-level windows,
// for a broadcast). Null (the default) makes remote posts fail and remote sends answer 0.
using RemotePostFunction = BOOL (*)(HWND target, UINT message, WPARAM wParam, LPARAM lParam);
using RemoteSendFunction = LRESULT (*)(HWND target, UINT message, WPARAM wParam, LPARAM lParam);
void SetRemotePostFunction(RemotePostFunction post);
void SetRemoteSendFunction(RemoteSendFunction send);
