// WinHelp for a window: the help viewer opens beside the window that asks for it.
#include "platform/kernel/exec.h"
#include "platform/user/winuser.h"

BOOL WinHelp(HWND owner, const char* helpFile, UINT command, DWORD data)
{
    RECT frame;
    return WinHelpFile(helpFile, command, data, owner && GetWindowRect(owner, &frame) ? &frame : nullptr);
}
