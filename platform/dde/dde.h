// Dynamic data exchange between processes: the global atom table, packed DDE message
// parameters, and the transport that carries WM_DDE_* messages between the DDE-capable
// windows of the user's processes.
//
// Qt-free header. Owns: the atom table (atoms.cpp), the packed-parameter table
// (packed_params.cpp), this process's listening socket and its connections to peers
// (connections.cpp; what they carry in incoming.cpp and outgoing.cpp).
//
// Transport: every process that calls DdeListen is reachable through a Unix socket named by
// its process id in <prefix>/dde/ (a directory only its user may enter, mode 0700; peers of
// another user are refused by their socket credentials). PostMessage to a remote window
// (winuser.h) sends the message there; the receiving process posts it to its window as an
// ordinary message whose wParam is the sender as a remote window. What a parameter refers to
// travels by value: atoms by their names, a command or data block by its bytes. So that
// both ends may unpack a block handle, the execute, data and command acknowledgement
// parameters are packed with PackDDElParam; WM_DDE_INITIATE and its acknowledgement carry
// two atoms as MAKELONG(application, topic).
#pragma once

#include "platform/user/winuser.h"

#include <cstdint>

// Atoms: names of at most 255 characters, compared without regard to case, counted.
// GlobalDeleteAtom takes one count away and returns 0; for an atom that does not exist it returns the atom.
ATOM GlobalAddAtom(LPCSTR name);
ATOM GlobalDeleteAtom(ATOM atom);
ATOM GlobalFindAtom(LPCSTR name);
UINT GlobalGetAtomName(ATOM atom, char* buffer, int size);

// Two values in one message parameter (for WM_DDE_ACK to a command, WM_DDE_EXECUTE with
// low 0 and the command block as high, WM_DDE_DATA with the data block and the item atom).
// The receiver unpacks and then frees the parameter.
LPARAM PackDDElParam(UINT message, std::uintptr_t low, std::uintptr_t high);
BOOL UnpackDDElParam(UINT message, LPARAM lParam, std::uintptr_t* low, std::uintptr_t* high);
BOOL FreeDDElParam(UINT message, LPARAM lParam);

// Makes this process's top-level windows reachable by other processes. True when listening.
bool DdeListen();

// Sends WM_DDE_INITIATE (wParam sender, lParam MAKELONG(application, topic)) to every top-level
// window of this process but the sender and of every listening process, and returns once all
// have handled it (a process that does not answer within two seconds is passed over). The
// acknowledgements that arrive meanwhile are dispatched to the sender before it returns.
void DdeBroadcastInitiate(HWND sender, LPARAM lParam);

// The window commands a DDE client gives its server's window, for local and remote windows.
BOOL DdeBringWindowToTop(HWND window);
BOOL DdeShowWindow(HWND window, int command);
BOOL DdeEnableWindow(HWND window, BOOL enable);
