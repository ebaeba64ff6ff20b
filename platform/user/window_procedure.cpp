// The default window procedure: the Windows 3.x answers to what a window's own procedure
// passes on (closing, the system commands, the menu bar's keys, erasing, painting, the text and
// the font), and CallWindowProc.
#include "platform/user/private/windows.h"

#include <QWidget>

#include <algorithm>
#include <cstring>

using namespace plat;

// ---- The default window procedure -----------------------------------------------------------

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRec* w = Find(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
        case SC_KEYMENU: MenuBarKeys(hwnd, static_cast<unsigned char>(lParam)); break;
        default: break;
        }
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (wParam == VK_F10)
            SendMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
        else if (message == WM_SYSKEYDOWN && wParam == VK_F4 && IsTopLevel(*w))
            PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (const KeyInput* k = RecallKey(dispatchInput); wParam == VK_MENU && k && k->altAlone)
            SendMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    case WM_SYSCHAR:
        SendMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wParam & 0xFF));
        return 0;
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        EraseBackground(*w, dc);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if (w->frameWidget)
            w->frameWidget->setWindowTitle(AnsiToQt(w->text));
        else if (w->native)
            ControlTextChanged(*w);
        return TRUE;
    case WM_GETTEXT: {
        char* out = reinterpret_cast<char*>(lParam);
        int max = int(wParam);
        if (!out || max <= 0)
            return 0;
        int n = std::min<int>(max - 1, int(w->text.size()));
        std::memcpy(out, w->text.data(), size_t(n));
        out[n] = '\0';
        return n;
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(w->text.size());
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        if (w->native)
            ControlFontChanged(*w);
        return 0;
    case WM_GETFONT:
        return LRESULT(w->font);
    default:
        return 0;
    }
}
