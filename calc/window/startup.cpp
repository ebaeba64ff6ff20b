#include "calc/window/startup.h"

#include "calc/engine/engine.h"
#include "calc/engine/hooks.h"
#include "calc/window/app.h"
#include "calc/window/checksum.h"
#include "calc/window/dialogs/dialogs.h"
#include "calc/window/keypad.h"
#include "calc/window/main_window.h"
#include "calc/window/shipped_checksums.h"
#include "calc/window/window_hooks.h"
#include "platform/kernel/dos.h"
#include "platform/user/accessible.h"
#include "platform/user/session.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void CheckModeMenu(std::uint8_t mode)
{
    for (int i = 0; i < 6; ++i)
        CheckMenuItem(App().menu, UINT(401 + i), MF_BYCOMMAND | ((mode == (1 << i)) ? MF_CHECKED : MF_UNCHECKED));
}

void SetMessageText(const char* text)
{
    Edit_SetText(App().messageLine, text);
}

void Beep()
{
    MessageBeep(0);
}

void InstallEngineHooks()
{
    EngineHooks& hooks = Hooks();
    hooks.updateKeypadCell = UpdateKeypadCell;
    hooks.checkModeMenu = CheckModeMenu;
    hooks.setMessageText = SetMessageText;
    hooks.beep = Beep;
}

// Step 1 of start-up.
bool ReadInstallDirOrTell()
{
    if (ReadInstallDir(App().installDir))
        return true;
    ShowMessageBox(nullptr, INSTALL_DIR_TOO_LONG, "Veldram 1.3", MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool CheckFile(const char* fileName, std::int32_t expected, const char* failureText)
{
    if (FileChecksum(InstallPath(fileName)) == expected)
        return true;
    ShowMessageBox(nullptr, failureText, "INTEGRITY ERROR", MB_OK | MB_ICONEXCLAMATION);
    return false;
}

} // namespace

AppState& App()
{
    static AppState state;
    return state;
}

WindowHooks& WindowCalls()
{
    static WindowHooks hooks;
    return hooks;
}

const char* InstallPath(const char* fileName)
{
    std::snprintf(App().pathBuffer, sizeof App().pathBuffer, "%s%s", App().installDir, fileName);
    return App().pathBuffer;
}

std::int32_t FileChecksum(const char* path)
{
    // The shipped files are a few kilobytes; anything that is no regular file or is larger
    // than this cannot be one of them and sums to 0, as a file that cannot be opened.
    constexpr std::size_t kMaxChecksummedFile = 1u << 20;
    std::string bytes;
    if (DosReadFile(path, &bytes, kMaxChecksummedFile) != DOS_OK)
        return 0;
    return ChecksumBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

ATOM RegisterCalcClass(HINSTANCE instance)
{
    GlobalCompact(DWORD(-1));
    WNDCLASS wc = {};
    wc.style = 0;
    wc.lpfnWndProc = MainWndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, "VeldramIcon");
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszMenuName = "VeldramMenu";
    wc.lpszClassName = "CalcClass";
    return RegisterClass(&wc);
}

int InitCalculator(HINSTANCE instance, int showCommand)
{
    if (!ReadInstallDirOrTell())
        return 0;
    if (!CheckFile("\\README.TXT", kReadmeChecksum, "Incorrect checksum in README.TXT.  Replace with original file."))
        return 0;
    if (!CheckFile("\\REGISTER.HLP", kRegisterChecksum,
                   "Incorrect checksum in REGISTER.HLP.  Replace with original file."))
        return 0;
    App().instance = instance;
    InstallEngineHooks();

    HWND window = CreateWindow("CalcClass", "Veldram 1.3", WS_SYSMENU | WS_MINIMIZEBOX, CW_USEDEFAULT,
                               CW_USEDEFAULT, 332, 283, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 0;
    App().mainWindow = window;
    // A termination signal or a lost display closes the calculator as the desktop's close
    // does, so the macros and the configuration are saved then too.
    CloseOnTermination(window);

    // The keypad hangs below a layout rectangle one display height under the top; the
    // display area proper is computed afterwards and kept for the rest of the run.
    EngineState& engine = Engine();
    const int q = (engine.charHeight * 5) / 4;
    RECT client;
    GetClientRect(window, &client);
    RECT layout = client;
    layout.left += 10;
    layout.right -= 10;
    layout.top += q + 10;
    layout.bottom = layout.top + q + 2;
    engine.displayRect = layout;
    CreateKeypad(instance, window, layout.bottom, App().keypadFont);
    RefreshKeypad(1);

    RECT display = client;
    display.left += 14;
    display.right -= 15;
    display.top += 36;
    display.bottom = display.top + q + 2;
    engine.displayRect = display;

    App().messageLine = CreateWindow("Edit", "", WS_CHILD | WS_VISIBLE | WS_DISABLED | ES_MULTILINE | ES_AUTOVSCROLL,
                                     display.left, 11, display.right - display.left, engine.charHeight, window,
                                     ControlId(MESSAGE_LINE_ID), instance, nullptr);
    SetWindowAccessibleName(App().messageLine, "message line", nullptr);
    CreateWindowReadout(window, &display, "display");
    UpdateDisplayReadout();

    if (WindowCalls().readConfiguration)
        WindowCalls().readConfiguration();
    ShowWindow(window, showCommand);
    // A window shown for the first time has all of its client area to paint; say so, so the
    // panel is drawn now whether or not the platform marked it.
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    // Typed characters belong to the main window from the start, not to a button.
    SetFocus(window);
    if (WindowCalls().loadMacros)
        WindowCalls().loadMacros();
    return 1;
}

int RunMessageLoop()
{
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        if (App().conversionsDialog && IsDialogMessage(App().conversionsDialog, &msg))
            continue;
        if (App().konstantsDialog && IsDialogMessage(App().konstantsDialog, &msg))
            continue;
        if (App().tapeWindow && IsDialogMessage(App().tapeWindow, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return int(msg.wParam);
}
