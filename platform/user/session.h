// How a program ends when it is asked to from outside: the termination signals and the loss
// of the display.
//
// A program hands its main window to CloseOnTermination; from then on SIGTERM, SIGHUP and
// SIGINT post WM_CLOSE to that window, so the program ends through its own close path (what
// it saves on the desktop's close it saves then too). A second signal of the same kind ends
// the process at once, so a program that cannot close can still be stopped. When Qt ends the
// process because the connection to the display broke (it calls exit() from inside its event
// processing), WM_CLOSE is sent to the window before the process goes; dialogs and message
// boxes then no longer open (they return at once as failed), as nobody could see them.
// Programs that do not call it keep the signals' default actions.
#pragma once

#include "platform/user/winuser.h"

// Called on the message-loop thread once the main window exists; a later call names another
// window. A signal that was ignored when the program started (started in the background with
// nohup) stays ignored.
void CloseOnTermination(HWND window);

// True while the process is ending because its display is gone: no window can be shown.
bool DisplayLost();
