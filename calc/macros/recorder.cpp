#include "calc/macros/recorder.h"

#include "calc/engine/engine.h"
#include "calc/engine/hooks.h"
#include "calc/macros/macro_file.h"
#include "calc/macros/macro_shell.h"
#include "calc/macros/macro_store.h"

#include <string>

namespace {

// The commands that start something new: grayed while a recording or a playback runs.
constexpr int IDLE_COMMANDS[] = {CMD_DELETE, CMD_VIEW, CMD_ASSIGN, CMD_PLAY, CMD_RECORD};

void ShowOutOfMemory()
{
    if (Shell().showOutOfMemory)
        Shell().showOutOfMemory();
}

// The macro keys and Macro menu of a recording (1) or of the idle calculator (0).
void SetRecordingControls(int recording)
{
    MacroShell& shell = Shell();
    if (shell.enableMacroKeys)
        shell.enableMacroKeys(!recording);
    if (shell.enableMenuItem) {
        for (int command : IDLE_COMMANDS)
            shell.enableMenuItem(command, !recording);
        shell.enableMenuItem(CMD_STOP, recording);
    }
}

void RefreshKeypadForMode()
{
    if (Shell().refreshKeypad)
        Shell().refreshKeypad(Engine().displayMode);
}

void Beep()
{
    if (Hooks().beep)
        Hooks().beep();
}

// A failed append: the recording ends where it stands. The steps so far stay, nothing is
// saved and the display is left alone. The keypad is refreshed as at a normal stop, so that
// INP and TST do not stay enabled outside a recording.
void EndRecordingShort()
{
    EngineState& e = Engine();
    e.recording = 0;
    e.registerPending = 0;
    e.fixPending = 0;
    SetRecordingControls(0);
    RefreshKeypadForMode();
}

// The common part of RecordKey and RecordNumber once the append has been tried.
int AfterAppend(int appended)
{
    if (!appended) {
        EndRecordingShort();
        ShowOutOfMemory();
        return 0;
    }
    if (!Engine().messageInput)
        Beep();
    return 1;
}

} // namespace

void StartRecording(const char* name)
{
    int slot = FindMacro(name);
    bool begun = false;
    if (slot >= 0) {
        begun = BeginMacroSteps(*Macros().slots[slot]);
        if (!begun)
            ShowOutOfMemory();
    } else {
        slot = LowestEmptySlot();
        if (slot >= 0) {
            std::unique_ptr<Macro> macro = CreateMacro();
            if (macro) {
                SetMacroName(*macro, name);
                begun = BeginMacroSteps(*macro);
            }
            if (begun)
                Macros().slots[slot] = std::move(macro);
            else
                ShowOutOfMemory();
        }
    }
    if (begun) {
        Macros().current = slot;
        Engine().recording = 1;
        SetRecordingControls(1);
    }
    RefreshKeypadForMode();
}

void StopRecording()
{
    EngineState& e = Engine();
    if (!e.recording || e.messageInput)
        return;
    e.recording = 0;
    SetRecordingControls(0);
    if (Hooks().setMessageText)
        Hooks().setMessageText("");
    // Clear All as the key does it; a store or fix prefix left open by the last keys of the
    // recording would swallow the key, so it is closed first.
    e.registerPending = 0;
    e.fixPending = 0;
    DispatchKey(KEY_CLEAR_ALL);
    SaveMacroFile();
    RefreshKeypadForMode();
}

int RecordKey(std::uint8_t key)
{
    if (!Engine().recording)
        return 1;
    Macro* macro = CurrentMacro();
    return AfterAppend(macro && AppendStepByte(*macro, key));
}

int RecordNumber(long double x)
{
    if (!Engine().recording)
        return 1;
    Macro* macro = CurrentMacro();
    return AfterAppend(macro && AppendStepReal(*macro, x));
}

void BeginMessageEntry()
{
    Engine().messageInput = 1;
    if (Hooks().setMessageText)
        Hooks().setMessageText("");
    if (Shell().enableMessageLine)
        Shell().enableMessageLine(1);
}

void FinishMessageEntry(const char* text)
{
    EngineState& e = Engine();
    if (Shell().enableMessageLine)
        Shell().enableMessageLine(0);
    std::string message;
    for (const char* c = text; *c; ++c) {
        if (std::uint8_t(*c) != KEY_MESSAGE)
            message += *c;
    }
    for (char c : message) {
        if (!RecordKey(std::uint8_t(c))) {
            e.messageInput = 0;
            return;
        }
    }
    e.messageInput = 0;
    RecordKey(KEY_MESSAGE);
    if (Hooks().setMessageText)
        Hooks().setMessageText(message.c_str());
}
