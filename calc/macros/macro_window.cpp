// The macro subsystem's place in the calculator: InstallMacroHooks fills the engine's and the
// main window's call-outs with the recorder, the player, the files and the dialogs, and the
// macro shell with the platform's calls on the main window, its menu, keypad and message line.
#include "calc/engine/hooks.h"
#include "calc/macros/install_files.h"
#include "calc/macros/macro_dialogs.h"
#include "calc/macros/macro_file.h"
#include "calc/macros/macro_keys.h"
#include "calc/macros/macro_shell.h"
#include "calc/macros/macro_text_commands.h"
#include "calc/macros/player.h"
#include "calc/macros/recorder.h"
#include "calc/window/app.h"
#include "calc/window/dialogs/dialogs.h"
#include "calc/window/keypad.h"
#include "calc/window/window_hooks.h"

#include <cstdio>

#include "calc/macros/print_listing.h"

namespace {

void EnableMacroKeys(int enable)
{
    for (int key = KEY_MACRO_A; key <= KEY_MACRO_G; ++key)
        EnableKeypadKey(std::uint8_t(key), enable);
}

void EnableMacroMenuItem(int command, int enable)
{
    EnableMenuItem(App().menu, UINT(command), MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

void SetMacroMenuItemText(int command, const char* text)
{
    ModifyMenu(App().menu, UINT(command), MF_BYCOMMAND | MF_STRING, UINT(command), text);
}

void EnableMessageLine(int enable)
{
    EnableWindow(App().messageLine, enable);
    if (enable)
        SetFocus(App().messageLine);
}

void ShowOutOfMemory()
{
    ShowMessageBox(App().mainWindow, "Insufficient memory", "WARNING", MB_OK | MB_ICONSTOP);
}

void FocusMainWindow()
{
    SetFocus(App().mainWindow);
}

// One look at the main window's messages between two steps. Messages for other windows stay
// queued; the one taken is discarded, so no window procedure runs during a playback (a close
// request excepted: it stops the run and is kept).
int StopRequested()
{
    MSG msg;
    if (!PeekMessage(&msg, App().mainWindow, 0, 0, PM_REMOVE))
        return 0;
    // A request to close (a termination signal) ends the run and stays queued for the window.
    if (msg.message == WM_CLOSE) {
        PostMessage(msg.hwnd, WM_CLOSE, msg.wParam, msg.lParam);
        return 1;
    }
    TranslateMessage(&msg);
    if (msg.message == WM_CHAR)
        return msg.wParam == 27;
    return msg.message == WM_COMMAND && GET_WM_COMMAND_ID(msg.wParam, msg.lParam) == CMD_STOP;
}

void ShowMacroSaveFailed(const char* fileName)
{
    char text[200];
    std::snprintf(text, sizeof text,
                  "The macros could not be saved to %s.  Macros recorded or deleted since the last "
                  "successful save are not kept.",
                  InstallPath(fileName));
    ShowMessageBox(App().mainWindow, text, "WARNING", MB_OK | MB_ICONEXCLAMATION);
}

void ShowFileSetAside(const char* fileName, const char* keptAs)
{
    char path[PATH_BUFFER_SIZE];
    std::snprintf(path, sizeof path, "%s", InstallPath(fileName));
    char text[2 * PATH_BUFFER_SIZE + 100];
    // The last name is the file's own, without its backslash.
    std::snprintf(text, sizeof text, "%s could not be read. It has been kept, unchanged, as %s; a new %s takes its place.",
                  path, InstallPath(keptAs), fileName + 1);
    ShowMessageBox(App().mainWindow, text, "WARNING", MB_OK | MB_ICONEXCLAMATION);
}

void SetKeyCaption(int index, const char* caption)
{
    SetMacroKeyCaption(index, caption);
}

} // namespace

void InstallMacroHooks()
{
    EngineHooks& engine = Hooks();
    engine.recordKey = RecordKey;
    engine.beginMessageEntry = BeginMessageEntry;
    engine.buildConditional = BuildConditional;
    engine.playMacroKey = PlayMacroKey;

    WindowHooks& window = WindowCalls();
    window.clearMacroSlots = ClearMacros;
    window.readConfiguration = ReadConfiguration;
    window.loadMacros = LoadMacroFile;
    window.saveMacros = [] { SaveMacroFile(); };
    window.saveConfiguration = WriteConfiguration;
    window.freeMacros = ClearMacros;
    window.startRecording = RecordCommand;
    window.stopRecording = StopRecording;
    window.playMacro = PlayCommand;
    window.assignMacro = AssignCommand;
    window.viewMacro = ViewCommand;
    window.deleteMacro = DeleteCommand;
    window.exportMacros = ExportMacrosCommand;
    window.importMacros = ImportMacrosCommand;
    window.pasteMacros = PasteMacrosCommand;
    window.stopPlayback = EndPlayback;
    window.resumeMacro = ResumePlayback;
    window.finishMessageEntry = [](char* text) { FinishMessageEntry(text); };
    window.macroKeyCaption = [](int index) -> const char* { return MacroKeys()[index].caption; };

    MacroShell& shell = Shell();
    shell.enableMacroKeys = EnableMacroKeys;
    shell.refreshKeypad = RefreshKeypad;
    shell.setMacroKeyCaption = SetKeyCaption;
    shell.enableMenuItem = EnableMacroMenuItem;
    shell.setMenuItemText = SetMacroMenuItemText;
    shell.enableMessageLine = EnableMessageLine;
    shell.showOutOfMemory = ShowOutOfMemory;
    shell.focusMainWindow = FocusMainWindow;
    shell.stopRequested = StopRequested;
    shell.lookBudget = &PeekBudget();
    UseInstallDirFiles(InstallPath);
    shell.showSaveFailed = ShowMacroSaveFailed;
    shell.showFileSetAside = ShowFileSetAside;

    PrintMacroListing() = PrintMacro;
}
