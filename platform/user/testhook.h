// Hooks for in-process tests of window code (QT_QPA_PLATFORM=offscreen). Qt-free.
//
// Tests call these from the test body or from inside a hook; they never change what a program
// sees except where a hook answers for the user. Not for use by the programs themselves.
#pragma once

#include "platform/user/winuser.h"

#include <functional>
#include <string>

// Runs `action` once, inside the next modal dialog built from `templateName` (a name or
// MAKEINTRESOURCE number), right after its WM_INITDIALOG and before its loop takes a message.
// The action may send and post messages, click, type and call EndDialog; what it posts is
// handled by the dialog's own loop once the action returns. Several hooks may wait at once,
// one per template; a hook for a template that is never shown simply stays. Message boxes
// shown for real (no answer set below) run as the template "MessageBox".
void TestOnDialog(LPCSTR templateName, std::function<void(HWND dialog)> action);

// While set, every MessageBox is answered by `answer` instead of being shown: it receives the
// box's owner, text, caption (as shown: "Error" for none) and style and returns the button id.
using MessageBoxAnswer = std::function<int(HWND owner, const std::string& text, const std::string& caption, UINT style)>;
void TestAnswerMessageBoxes(MessageBoxAnswer answer);

// While set, every open or save file dialog (GetOpenFileName, GetSaveFileName) is answered by
// `answer` instead of being shown: it receives whether the dialog saves and its title, and
// returns the chosen DOS path, or "" for Cancel.
using FileDialogAnswer = std::function<std::string(bool save, const std::string& title)>;
void TestAnswerFileDialogs(FileDialogAnswer answer);

// Forgets every waiting dialog hook and the message-box and file-dialog answers.
void TestResetHooks();

// As the user would: a click on a button (or on a list box item, index >= 0; a double click
// when doubleClick), typing text (bytes in 1252) into the focused control or a given window,
// a single key (VK_ code, with modifiers as VK_SHIFT / VK_CONTROL / VK_MENU held when set).
// Input goes through Qt and our queue as real input does; run the queue to see its effects.
void TestClick(HWND control);
void TestClickListItem(HWND list, int index, bool doubleClick);
void TestType(HWND target, const char* text);
void TestKey(HWND target, UINT virtualKey, bool shift = false, bool control = false, bool alt = false);
// Chooses a menu item as a mouse click on it would (posts its WM_COMMAND).
BOOL TestChooseMenuItem(HWND owner, UINT id);

// Dispatches everything queued, including the paints it causes, as the loops do: a message
// for a dialog or its controls goes through IsDialogMessage, others through TranslateMessage
// and DispatchMessage. Lets Qt process its pending events first; returns how many messages
// were handled. Inside a dialog hook this plays the dialog's own loop.
int TestRunQueue();

// A pixel of the window's backing image (client coordinates; on a scaled screen the first
// device pixel of the client pixel), or CLR_INVALID outside it.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
COLORREF TestGetPixel(HWND hwnd, int x, int y);
// The backing image in the screen's device pixels: device pixels per client pixel, and a pixel.
double TestImageScale(HWND hwnd);
COLORREF TestGetDevicePixel(HWND hwnd, int x, int y);

// How many times MessageBeep has sounded since the start (or the last reset).
int TestBeepCount();
void TestResetBeepCount();

// The cursor last set with SetCursor (IDC_ARROW's handle at the start).
HCURSOR TestCurrentCursor();
