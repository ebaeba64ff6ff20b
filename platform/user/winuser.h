// The windowing half of the platform: window handles and classes, the message queue, controls,
// dialogs, menus, message boxes, the clipboard, global memory, cursors and the beep. This header
// declares the handles, the messages and the queue, and window classes and windows; it includes
// the headers of the other parts (at its end), so that including it gives the whole interface.
//
// Qt-free. Everything here runs on the one thread that created the first window; no call may
// be made from another thread. Window procedures may re-enter the platform freely (send
// messages, create and destroy windows, run nested modal loops) unless a comment says not.
// Texts are bytes in the Windows ANSI code page (1252); the platform converts at the Qt edge.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/kernel/wintypes.h"

#include <cstddef>

// ---- Handles ------------------------------------------------------------------------------
//
// A window handle is an opaque number, not a pointer to anything: the platform maps it to
// its window record. Windows of this process have handles below 0x10000, so a handle fits the
// low word of a WM_COMMAND lParam as in Windows 3.x; handles at or above 0x10000 name windows
// of other processes (reached through the DDE transport, see remote_windows.h).
struct HWND__;
using HWND = HWND__*;
struct HMENU__;
using HMENU = HMENU__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
struct HICON__;
using HICON = HICON__*;
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
struct HGLOBAL__;
using HGLOBAL = HGLOBAL__*;
using HANDLE = HGLOBAL;
using ATOM = WORD;
using UINT_PTR = std::uintptr_t; // a command id, or a popup menu's handle
using LPSTR = char*;
using LPCSTR = const char*;

// A resource named by number travels in a name pointer, as in Windows.
inline LPCSTR MAKEINTRESOURCE(int id) { return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(WORD(id))); }
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

// The numeric value of a local window handle (its low word in WM_COMMAND), and back.
inline std::uintptr_t HandleValue(HWND h) { return reinterpret_cast<std::uintptr_t>(h); }
inline HWND HandleFromValue(std::uintptr_t v) { return reinterpret_cast<HWND>(v); }

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);

// Windows 3.x made callable instances of procedures; here the procedure itself serves.
template <class F> F MakeProcInstance(F proc, HINSTANCE) { return proc; }
template <class F> void FreeProcInstance(F) {}

// ---- Messages -----------------------------------------------------------------------------

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_CTLCOLOR = 0x0019;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_KEYFIRST = WM_KEYDOWN;
inline constexpr UINT WM_KEYLAST = 0x0108;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_MOUSEFIRST = WM_MOUSEMOVE;
inline constexpr UINT WM_MOUSELAST = 0x0209;
// Dynamic data exchange (carried between processes by a later part of the platform).
inline constexpr UINT WM_DDE_FIRST = 0x03E0;
inline constexpr UINT WM_DDE_INITIATE = 0x03E0;
inline constexpr UINT WM_DDE_TERMINATE = 0x03E1;
inline constexpr UINT WM_DDE_ADVISE = 0x03E2;
inline constexpr UINT WM_DDE_UNADVISE = 0x03E3;
inline constexpr UINT WM_DDE_ACK = 0x03E4;
inline constexpr UINT WM_DDE_DATA = 0x03E5;
inline constexpr UINT WM_DDE_REQUEST = 0x03E6;
inline constexpr UINT WM_DDE_POKE = 0x03E7;
inline constexpr UINT WM_DDE_EXECUTE = 0x03E8;
inline constexpr UINT WM_DDE_LAST = 0x03E8;
inline constexpr UINT WM_USER = 0x0400;

// WM_SYSCOMMAND codes.
inline constexpr UINT SC_SIZE = 0xF000;
inline constexpr UINT SC_MOVE = 0xF010;
inline constexpr UINT SC_MINIMIZE = 0xF020;
inline constexpr UINT SC_MAXIMIZE = 0xF030;
inline constexpr UINT SC_CLOSE = 0xF060;
inline constexpr UINT SC_KEYMENU = 0xF100; // the menu bar from the keyboard; lParam: the letter or 0
inline constexpr UINT SC_RESTORE = 0xF120;
inline constexpr UINT SC_TASKLIST = 0xF130;

// Virtual key codes (wParam of WM_KEYDOWN); letters and digits are their upper-case ASCII codes.
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
inline constexpr UINT VK_MENU = 0x12;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_INSERT = 0x2D;
inline constexpr UINT VK_DELETE = 0x2E;
inline constexpr UINT VK_NUMPAD0 = 0x60;
inline constexpr UINT VK_MULTIPLY = 0x6A;
inline constexpr UINT VK_ADD = 0x6B;
inline constexpr UINT VK_SUBTRACT = 0x6D;
inline constexpr UINT VK_DECIMAL = 0x6E;
inline constexpr UINT VK_DIVIDE = 0x6F;
inline constexpr UINT VK_F1 = 0x70;
inline constexpr UINT VK_F2 = 0x71;
inline constexpr UINT VK_F3 = 0x72;
inline constexpr UINT VK_F4 = 0x73;
inline constexpr UINT VK_F10 = 0x79;

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
    // The platform's own: which native key press produced a key message (0: none), so that
    // TranslateMessage yields the character the keyboard layout gave. Programs leave it alone.
    DWORD input = 0;
};

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;

// Posting appends to this process's queue and never calls a window procedure. Posting to a
// window of another process goes through the remote transport. FALSE for a dead window.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window procedure at once and returns its result (0 for a dead window). Re-entrant.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Waits for the next message for hwnd (null: any window of the process, and the quit
// message) whose number lies in [first, last] (both 0: any); others stay queued in order.
// While nothing matches it lets Qt process native events, so the desktop stays live, and
// produces WM_PAINT for invalid windows once nothing else is queued for them. Returns 0 for
// WM_QUIT (which ignores the range filter), 1 otherwise. The first time it has to wait, it
// reports readiness to a starting parent (VELDRAM_READY_FD, see exec.h).
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
// As GetMessage but returns FALSE at once when nothing matches; PM_REMOVE takes the message.
// Cheap on an empty queue: Qt's native events are pumped only about once a millisecond.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags);
// How many more looks at the queue are sure to find nothing: the queue is empty, and Qt's
// native events are not due yet. An empty PeekMessage counts it down; anything that may give a
// look something to find (a post, input, a quit, an invalidation, a pass of Qt's event
// processing) sets it to 0. A loop that looks between steps of a tenth of a microsecond (the
// macro player) counts it down itself and calls PeekMessage only when it has run out: a test
// inline in place of a call. Its counting keeps the looks that find something within a
// millisecond of Qt's input.
inline int& PeekBudget()
{
    static int budget = 0;
    return budget;
}
// A WM_KEYDOWN (WM_SYSKEYDOWN) that yields a character posts WM_CHAR (WM_SYSCHAR) for it.
BOOL TranslateMessage(const MSG* msg);
// Hands the message to its window's procedure (WM_TIMER-free, no hooks) and returns its result.
LRESULT DispatchMessage(const MSG* msg);
// Makes GetMessage return 0 with this exit code once the queue holds nothing else.
void PostQuitMessage(int exitCode);
// Messages and key state of the last message taken.
DWORD GetMessageTime();
// Bit 0x8000 while the key is down (VK_SHIFT, VK_CONTROL, VK_MENU and keys seen by the queue).
int GetKeyState(int virtualKey);

// ---- Window classes and windows ----------------------------------------------------------

inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;

// Background brushes may also be a system colour index plus one, as in Windows.
struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    LPCSTR lpszMenuName = nullptr; // a menu resource name (resources.h)
    LPCSTR lpszClassName = nullptr;
};

// Class names compare without regard to case. Registering a name twice fails (returns 0).
// The built-in classes "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "bordlg", "BorBtn",
// "BorShade" and "BorRadio" exist from the start.
ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc);

inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0, cx = 0, y = 0, x = 0;
    LONG style = 0;
    LPCSTR lpszName = nullptr;
    LPCSTR lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

// Creates the window and its native widget, sends WM_NCCREATE and WM_CREATE (lParam points
// to the CREATESTRUCT; -1 from WM_CREATE fails the creation) and shows it when WS_VISIBLE is
// given. Sizes are of the whole window; a top-level window's client area is what remains
// inside the caption, menu bar and border (GetSystemMetrics). For a child, `menu` carries the
// control id (use ControlId()). Top-level windows without a menu argument get their class's
// menu. Returns null on failure.
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, void* param);
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
inline HMENU ControlId(int id) { return reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)); }
// Sends WM_DESTROY to the window and then to its children (and destroys the windows it owns),
// drops their queued messages and frees the handles. Safe on a window already being destroyed.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

inline constexpr int GWL_WNDPROC = -4;
inline constexpr int GWL_HINSTANCE = -6;
inline constexpr int GWL_HWNDPARENT = -8;
inline constexpr int GWL_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_USERDATA = -21;
inline constexpr int GWW_ID = GWL_ID;
// Dialog windows (extra bytes of the dialog class).
inline constexpr int DWL_MSGRESULT = 0;
inline constexpr int DWL_DLGPROC = 4;
inline constexpr int DWL_USER = 8;
// Non-negative indices address the window's extra bytes (cbWndExtra), 4 (2 for words) at a
// time; an index outside them returns 0 and changes nothing. Negative indices as above.
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
WORD GetWindowWord(HWND hwnd, int index);
WORD SetWindowWord(HWND hwnd, int index, WORD value);
// The window procedure as a function pointer (GWL_WNDPROC cannot carry one in 32 bits here).
WNDPROC GetWindowProc(HWND hwnd);
WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc);
int GetClassName(HWND hwnd, char* buffer, int max);

inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;
// Children are in creation order (the order of a dialog template).
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetParent(HWND hwnd); // the parent of a child, the owner of a top-level window
HWND GetDesktopWindow();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND FindWindow(LPCSTR className, LPCSTR windowName);
BOOL IsChild(HWND parent, HWND hwnd);

inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline const HWND HWND_TOP = nullptr;
// Positions are screen coordinates for top-level windows, parent client coordinates for
// children; sizes are whole-window sizes.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND hwnd, RECT* rect); // screen coordinates
BOOL GetClientRect(HWND hwnd, RECT* rect); // (0, 0, width, height) of the client area
void ClientToScreen(HWND hwnd, POINT* pt);
void ScreenToClient(HWND hwnd, POINT* pt);

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
// Returns whether the window was visible before.
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
// Disabling a window takes the keyboard and mouse from it and its children; WM_ENABLE is sent.
// Returns whether it was disabled before.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
// Sends WM_KILLFOCUS to the old and WM_SETFOCUS to the new focus; returns the old focus.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
BOOL BringWindowToTop(HWND hwnd);
// Texts are copied; GetWindowText returns the length copied (at most max - 1), always
// terminated. A multi-line edit's line breaks read as CR LF.
BOOL SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, char* buffer, int max);
int GetWindowTextLength(HWND hwnd);

// Painting. InvalidateRect marks (part of) the client area; WM_PAINT follows from the queue
// once nothing else is queued for the window. UpdateWindow sends WM_PAINT at once when the
// window is invalid. Drawing (GetDC or BeginPaint) goes into the window's backing image, which
// the screen shows; it persists outside WM_PAINT.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase); // rect null: the whole client area
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL UpdateWindow(HWND hwnd);

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
};
// Sends WM_ERASEBKGND first when the invalidation asked for erasing; the context is clipped to
// the invalid part. Each BeginPaint needs its EndPaint.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// A context over the whole client area, with the system font and default state. Drawing into
// a native control's context is measured but not shown. GetDC(null) is the screen's context
// (for GetDeviceCaps and measuring). Each GetDC needs its ReleaseDC.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXCURSOR = 13;
inline constexpr int SM_CYCURSOR = 14;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CXFULLSCREEN = 16;
inline constexpr int SM_CYFULLSCREEN = 17;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
// Screen size from the real screen; the frame parts are those of Windows 3.1 on VGA
// (caption 20, menu bar 18, border 1, dialog frame 4, sizing frame 4).
int GetSystemMetrics(int index);

// ---- The other parts ---------------------------------------------------------------------
//
// Each in its own header, which uses the declarations above; all of them come with this one.

#include "platform/user/controls.h"
#include "platform/user/dialogs.h"
#include "platform/user/menus.h"
#include "platform/user/cursors_icons.h"
#include "platform/user/clipboard.h"
#include "platform/user/common_dialogs.h"
#include "platform/user/global_memory.h"
#include "platform/user/text.h"
#include "platform/user/remote_windows.h"
