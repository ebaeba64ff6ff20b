// The copy's two dialogs, the disk prompt (16) and the copy error (19), and the copy's message
// pump. The copy engine reaches them through the installer's shell.
#pragma once

#include "platform/windows.h"

#include <cstddef>

// Asks for the disk whose character is `disk`; directory (size bytes) holds where the file was
// looked for and receives the directory typed. 0 abort, 1 give up on the disk (Cancel),
// 2 retry in the directory now in the buffer (OK; SourceDir follows it).
int PromptForDisk(char disk, char* directory, std::size_t size);

// The message of the copy error dialog for a result code and a path.
void FormatCopyError(int code, const char* path, char* out, std::size_t size);
// Shows the copy error dialog: 0 Abort, 1 Ignore, 2 Retry.
int ShowCopyError(int code, const char* path);

// Handles every waiting message without waiting. A key-down of F3 is not dispatched: it
// becomes the exit request to the main window. False when the quit message was among them.
bool PumpMessages();

BOOL DiskPromptDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CopyErrorDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
