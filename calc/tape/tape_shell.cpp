// The tape in the running calculator: the watcher on the engine, the tape file in the
// installation directory, and the playback commands followed, since a macro played from the
// menu runs without a key of its own.
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "calc/window/app.h"
#include "calc/window/window_hooks.h"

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

} // namespace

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
    window.stopPlayback = [] {
        Call(Macros().stopPlayback);
        TapeNotePlayback();
    };
}
