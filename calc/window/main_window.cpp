#include "calc/window/main_window.h"

#include "calc/engine/engine.h"
#include "calc/tape/tape_commands.h"
#include "calc/window/app.h"
#include "calc/window/dialogs/dialogs.h"
#include "calc/window/display_speech.h"
#include "calc/window/key_table.h"
#include "calc/window/keypad.h"
#include "calc/window/window_hooks.h"
#include "calc/window/window_text.h"
#include "platform/user/accessible.h"

#include <cstring>

namespace {

// OnCommand passes each id it does not list to OnKeypadClick, so these must stay clear of the
// keypad's 200 to 255. The mode and help commands are turned into keys and topics by subtraction,
// so each of those groups must stay consecutive.
constexpr int CMD_COPY = 400;
constexpr int CMD_MODE_BINARY = 401;
constexpr int CMD_MODE_SCIENTIFIC = 406;
constexpr int CMD_RECORD = 407;
constexpr int CMD_STOP = 408;
constexpr int CMD_PLAY = 409;
constexpr int CMD_ABOUT = 412;
constexpr int CMD_KONSTANTS = 413;
constexpr int CMD_CONVERSIONS = 414;
constexpr int CMD_DELETE = 415;
constexpr int CMD_VIEW = 416;
constexpr int CMD_HELP_KEYBOARD = 417;
constexpr int CMD_HELP_FUNCTIONS = 419;
constexpr int CMD_ASSIGN = 421;
constexpr int ABOUT_REGISTER = 212;
constexpr int MESSAGE_TEXT_SIZE = 100;

// The one pen the panel needs that is not a stock object.
HPEN darkGreyPen = nullptr;

void Call(void (*hook)())
{
    if (hook)
        hook();
}

// The call-outs that may dispatch keys run with the display context held.
void CallDispatching(void (*hook)())
{
    if (hook) {
        HeldDisplayContext context;
        hook();
    }
}

void OnCreate(HWND window)
{
    // Set here already, since CreateWindow has not yet returned to InitCalculator and a
    // HeldDisplayContext can obtain nothing without it.
    App().mainWindow = window;
    Call(WindowCalls().clearMacroSlots);

    PanelObjects& panel = Panel();
    panel.blackBrush = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    panel.lightGreyBrush = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    panel.whitePen = static_cast<HPEN>(GetStockObject(WHITE_PEN));
    panel.blackPen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    // Unlike the stock objects above, this pen belongs to the program and must be deleted, which
    // OnDestroy does.
    darkGreyPen = CreatePen(PS_SOLID, 1, RGB(90, 90, 90));
    panel.darkGreyPen = darkGreyPen;

    // The captions hold code page 437 bytes such as \xFB, so the font has to use the OEM character
    // set.
    App().keypadFont = CreateFont(7, 7, 0, 0, 300, 0, 0, 0, OEM_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, FIXED_PITCH, "System");

    HDC dc = GetDC(window);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    Engine().charHeight = static_cast<std::int16_t>(tm.tmHeight);
    Engine().charWidth = static_cast<std::int16_t>(tm.tmMaxCharWidth);
    ReleaseDC(window, dc);

    App().menu = GetMenu(window);
}

void OnDestroy()
{
    // Saving comes before freeMacros, while the macros still exist to be written.
    Call(WindowCalls().saveMacros);
    Call(WindowCalls().saveConfiguration);
    Call(WindowCalls().freeMacros);
    // The panel lets go of its handles before the pen is deleted, so it never refers to a deleted
    // object.
    Panel() = PanelObjects{};
    DeleteObject(darkGreyPen);
    darkGreyPen = nullptr;
    DeleteObject(App().keypadFont);
    App().keypadFont = nullptr;
    PostQuitMessage(0);
}

void OnPaint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HDC& display = DisplayContext();
    // A paint can arrive while a HeldDisplayContext is alive, for instance when a hook forces an
    // update. The outer context is put back afterwards so that the holder can go on drawing with
    // it.
    HDC outer = display;
    display = dc;
    // BeginPaint and EndPaint run even for an icon, because they validate the window; without them
    // WM_PAINT would keep coming.
    if (!IsIconic(window))
        RepaintPanel();
    EndPaint(window, &ps);
    display = outer;
}

void CopyToClipboard(HWND window)
{
    const EngineState& e = Engine();
    PutClipboardText(window, FormatCopyText(e.displayValue, e.displayMode, e.fixDecimals));
}

// A key of the keyboard's table, typed or pressed. It does what its keypad button would, and
// nothing while that button is disabled (by the mode, a recording or a playback); the View
// modes, Copy and Paste have no button and always work. Typed keys are not filtered by errorFlag:
// the dispatcher decides, as AC (Escape) must reach it.
void PressKey(HWND window, const KeyBinding& binding)
{
    // While a message text is typed the keys are the message line's, as clicks are.
    if (Engine().messageInput) {
        SetFocus(App().messageLine);
        return;
    }
    if (binding.command == KeyCommand::Copy) {
        CopyToClipboard(window);
        return;
    }
    if (binding.command == KeyCommand::Paste) {
        // As the menu's Paste, which holds the display and keeps a message entry's guard.
        SendMessage(window, WM_COMMAND, CMD_PASTE, 0);
        return;
    }
    if (const KeypadEntry* entry = FindKeypadKey(binding.keyCode)) {
        if (!IsKeypadEntryActive(*entry) || (entry->button && !IsWindowEnabled(entry->button)))
            return;
    }
    DispatchWithContext(binding.keyCode);
}

void OnChar(HWND window, unsigned char c)
{
    if (IsIconic(window))
        return;
    if (Engine().macroRunning && c == 27) {
        CallDispatching(WindowCalls().stopPlayback);
        return;
    }
    if (Engine().macroRunning && (c == 13 || c == '=')) {
        HeldDisplayContext context;
        DispatchKey(KEY_ENTER);
        Call(WindowCalls().resumeMacro);
        return;
    }
    if (const KeyBinding* binding = FindKeyByChar(c))
        PressKey(window, *binding);
}

// The keys that type no character (Delete, the function keys); false when the key is none
// of the table's, for the default handling.
bool OnKeyDown(HWND window, UINT virtualKey)
{
    std::uint8_t modifiers = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        modifiers |= KEYMOD_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        modifiers |= KEYMOD_CTRL;
    const KeyBinding* binding = FindKeyByVirtualKey(virtualKey, modifiers);
    if (!binding)
        return false;
    if (!IsIconic(window))
        PressKey(window, *binding);
    return true;
}

// EN_UPDATE of the message line: a Return ends the message entry; a change that would make
// the text wider than the display is taken back.
void OnMessageLineUpdate(HWND window)
{
    HWND line = App().messageLine;
    if (!line)
        return;
    // Read into a buffer of its own: finishing the entry shows the text in the message line
    // again, which notifies and reads the line while the finished text is still in use.
    char text[MESSAGE_TEXT_SIZE] = {};
    Edit_GetText(line, text, MESSAGE_TEXT_SIZE);
    if (std::strchr(text, '\n')) {
        SetFocus(window);
        StripLineBreaks(text);
        if (WindowCalls().finishMessageEntry)
            WindowCalls().finishMessageEntry(text);
        return;
    }
    HDC dc = GetDC(line);
    const int width = LOWORD(GetTextExtent(dc, text, int(std::strlen(text))));
    ReleaseDC(line, dc);
    const RECT& r = Engine().displayRect;
    // The edges count as inclusive: with left 14 and right 300, a text 287 pixels wide stays and
    // one of 288 is undone.
    if (width > r.right - r.left + 1)
        Edit_Undo(line);
    // Emptying the buffer after each update limits the next undo to the newest change, and keeps
    // an undone change from being brought back.
    Edit_EmptyUndoBuffer(line);
}

void OnKeypadClick(HWND window, int id)
{
    const KeypadEntry* entry = FindKeypadEntry(id);
    if (!entry)
        return;
    // Tested before the error flag, so Enter still continues a running macro when an error is
    // showing. Otherwise an error blocks every key but KEY_CLEAR_ALL.
    if (entry->keyCode == KEY_ENTER && Engine().macroRunning) {
        HeldDisplayContext context;
        DispatchKey(KEY_ENTER);
        Call(WindowCalls().resumeMacro);
    } else if (Engine().errorFlag && entry->keyCode != KEY_CLEAR_ALL) {
        return;
    } else {
        DispatchWithContext(entry->keyCode);
    }
    // A click leaves the focus on the button, where typed characters would not reach OnChar.
    // During message entry the focus is left alone, so that typing can go to the message line.
    if (!Engine().messageInput)
        SetFocus(window);
}

void OpenHelpTopic(HWND window, DWORD context)
{
    // InstallPath returns a shared buffer that its next call overwrites, so the path is used at
    // once and not kept.
    ShowHelp(window, InstallPath("\\VELDRAM.HLP"), HELP_CONTEXT, context);
}

LRESULT OnCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const int id = GET_WM_COMMAND_ID(wParam, lParam);
    if (Engine().messageInput && id != MESSAGE_LINE_ID) {
        SetFocus(App().messageLine);
        return DefaultWindowProc(window, message, wParam, lParam);
    }
    const WindowHooks& calls = WindowCalls();
    switch (id) {
    case CMD_COPY: CopyToClipboard(window); break;
    case CMD_PASTE: CallDispatching(calls.pasteNumber); break;
    case CMD_TAPE: Call(calls.openTape); break;
    case CMD_MODE_BINARY:
    case CMD_MODE_BINARY + 1:
    case CMD_MODE_BINARY + 2:
    case CMD_MODE_BINARY + 3:
    case CMD_MODE_BINARY + 4:
    case CMD_MODE_SCIENTIFIC: DispatchWithContext(std::uint8_t(KEY_MODE_BINARY + (id - CMD_MODE_BINARY))); break;
    case CMD_KONSTANTS: CallDispatching(calls.openKonstants); break;
    case CMD_CONVERSIONS: CallDispatching(calls.openConversions); break;
    case CMD_RECORD: CallDispatching(calls.startRecording); break;
    case CMD_STOP: CallDispatching(Engine().macroRunning ? calls.stopPlayback : calls.stopRecording); break;
    case CMD_ASSIGN: CallDispatching(calls.assignMacro); break;
    case CMD_PLAY: CallDispatching(calls.playMacro); break;
    case CMD_VIEW: CallDispatching(calls.viewMacro); break;
    case CMD_DELETE: CallDispatching(calls.deleteMacro); break;
    case CMD_EXPORT_MACROS: CallDispatching(calls.exportMacros); break;
    case CMD_IMPORT_MACROS: CallDispatching(calls.importMacros); break;
    case CMD_PASTE_MACROS: CallDispatching(calls.pasteMacros); break;
    case CMD_HELP_KEYBOARD:
    case CMD_HELP_KEYBOARD + 1:
    case CMD_HELP_FUNCTIONS: OpenHelpTopic(window, DWORD(100 + (id - CMD_HELP_KEYBOARD))); break;
    case CMD_ABOUT: ModalDialog(App().instance, "AboutBox", window, About); break;
    case MESSAGE_LINE_ID:
        if (GET_WM_COMMAND_CMD(wParam, lParam) == EN_UPDATE)
            OnMessageLineUpdate(window);
        break;
    default: OnKeypadClick(window, id); break;
    }
    return 0;
}

} // namespace

void PutClipboardText(HWND owner, const std::string& text)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!block)
        return;
    if (char* p = static_cast<char*>(GlobalLock(block))) {
        std::memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(block);
    }
    if (!OpenClipboard(owner)) {
        GlobalFree(block);
        return;
    }
    EmptyClipboard();
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

HeldDisplayContext::HeldDisplayContext()
{
    HDC& display = DisplayContext();
    // Only the outermost holder obtains a context; a nested one keeps obtained_ null, and its
    // destructor then leaves the shared context alone. App().mainWindow must not change during the
    // holder's lifetime, because the release names the window again.
    if (!display && App().mainWindow) {
        obtained_ = GetDC(App().mainWindow);
        display = obtained_;
    }
}

HeldDisplayContext::~HeldDisplayContext()
{
    if (obtained_) {
        ReleaseDC(App().mainWindow, obtained_);
        DisplayContext() = nullptr;
        UpdateDisplayReadout();
    }
}

void UpdateDisplayReadout()
{
    const EngineState& e = Engine();
    // A playing macro that keeps the panel quiet keeps its readout quiet too.
    if (!e.paintingEnabled || !App().mainWindow)
        return;
    SetWindowReadoutText(App().mainWindow, DisplaySpeech(e).c_str(), DisplayShowsResult(e));
}

void DispatchWithContext(std::uint8_t key)
{
    HeldDisplayContext context;
    DispatchKey(key);
}

LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: OnCreate(window); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_PAINT: OnPaint(window); return 0;
    case WM_SYSCOLORCHANGE: InvalidateRect(window, nullptr, TRUE); return 0;
    case WM_CHAR: OnChar(window, static_cast<unsigned char>(wParam)); return 0;
    case WM_KEYDOWN:
        if (OnKeyDown(window, UINT(wParam)))
            return 0;
        return DefaultWindowProc(window, message, wParam, lParam);
    case WM_COMMAND: return OnCommand(window, message, wParam, lParam);
    default: return DefaultWindowProc(window, message, wParam, lParam);
    }
}

BOOL About(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, 0)) {
        case IDOK:
        case IDCANCEL: EndDialog(dialog, 1); return TRUE;
        case ABOUT_REGISTER:
            // The help request names the main window as its owner, not this dialog, whose window
            // is gone after EndDialog.
            ShowHelp(App().mainWindow, InstallPath("\\REGISTER.HLP"), HELP_INDEX, 0);
            return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}
