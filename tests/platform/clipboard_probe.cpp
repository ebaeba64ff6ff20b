// A small program on the platform for the end-to-end clipboard test: it copies its command
// line to the desktop clipboard the way the calculator's Copy does, then keeps its window and
// loop running (serving the clipboard) until it is closed or half a minute has passed.
#include "platform/windows.h"
#include "platform/main/winmain.h"

#include <cstring>
#include <unistd.h>

namespace {

LRESULT ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

const ProgramAbout& AboutProgram()
{
    static const ProgramAbout about{"platform_clipboard_probe", "TEXT", "Copies TEXT to the clipboard.", ""};
    return about;
}

int WinMain(HINSTANCE instance, HINSTANCE, const char* commandLine, int show)
{
    alarm(30); // never outlive a test that forgot it
    WNDCLASS wc;
    wc.lpfnWndProc = ProbeProc;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "ClipboardProbe";
    if (!RegisterClass(&wc))
        return 1;
    HWND w = CreateWindow("ClipboardProbe", "probe", WS_OVERLAPPED | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT, 200,
                          100, nullptr, nullptr, instance, nullptr);
    if (!w)
        return 1;
    ShowWindow(w, show);
    UpdateWindow(w);
    size_t n = std::strlen(commandLine);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD(n + 1));
    std::memcpy(GlobalLock(block), commandLine, n + 1);
    GlobalUnlock(block);
    OpenClipboard(w);
    EmptyClipboard();
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return int(m.wParam);
}
