// The tape in the running calculator: the watcher on the engine, the tape file in the
// installation directory, and the playback commands followed, since a macro played from the
// menu runs without a key of its own.
#include "calc/tape/paste.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "calc/tape/tape_window.h"
#include "calc/window/app.h"
#include "calc/window/window_hooks.h"
#include "platform/windows.h"

#include <cstring>
#include <string>

namespace {

// The macros' own call-outs, which the tape's versions call first.
struct Followed {
    void (*loadMacros)() = nullptr;
    void (*playMacro)() = nullptr;
    void (*resumeMacro)() = nullptr;
    void (*stopPlayback)() = nullptr;
};

Followed& Macros()
{
    static Followed followed;
    return followed;
}

void Call(void (*call)())
{
    if (call)
        call();
}

// The clipboard's text (CF_TEXT), empty when it holds none.
std::string ClipboardText()
{
    std::string text;
    if (!OpenClipboard(App().mainWindow))
        return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
            text = bytes;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

} // namespace

void PasteClipboardNumber() { PasteNumber(ClipboardText()); }

void InstallTapeHooks()
{
    InstallTapeWatcher();
    WindowHooks& window = WindowCalls();
    Followed& followed = Macros();
    followed = Followed{window.loadMacros, window.playMacro, window.resumeMacro, window.stopPlayback};
    window.loadMacros = [] {
        Call(Macros().loadMacros);
        UseTapeFileAt(InstallPath(TAPE_FILE_NAME));
        LoadTapeFile();
    };
    window.playMacro = [] {
        Call(Macros().playMacro);
        TapeNotePlayback();
    };
    window.resumeMacro = [] {
        Call(Macros().resumeMacro);
        TapeNotePlayback();
    };
    window.pasteNumber = PasteClipboardNumber;
    window.openTape = OpenTapeWindow;
    window.stopPlayback = [] {
        Call(Macros().stopPlayback);
        TapeNotePlayback();
    };
}
