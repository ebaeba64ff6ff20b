#include "calc/macros/player.h"

#include "calc/engine/engine.h"
#include "calc/engine/hooks.h"
#include "calc/engine/real10.h"
#include "calc/macros/macro_keys.h"
#include "calc/macros/macro_shell.h"

#include <cmath>
#include <string>

namespace {

struct Frame {
    int slot;
    int pos; // the next step's first byte
};

// ---- Playback state ----
struct Player {
    Frame frames[MAX_PLAYBACK_NESTING];
    int depth = 0;       // frames in use; 0 while idle
    bool inLoop = false; // the step loop runs (not paused)
    bool stop = false;   // a nested start asked for the end of the whole run
};

Player player;

constexpr int IDLE_COMMANDS[] = {CMD_PLAY, CMD_RECORD, CMD_ASSIGN, CMD_DELETE, CMD_VIEW};

void SetPlaybackControls(int playing)
{
    MacroShell& shell = Shell();
    if (shell.enableMacroKeys)
        shell.enableMacroKeys(!playing);
    if (shell.setMenuItemText)
        shell.setMenuItemText(CMD_STOP, playing ? "Stop Playing" : "Stop Recording");
    if (shell.enableMenuItem) {
        shell.enableMenuItem(CMD_STOP, playing);
        for (int command : IDLE_COMMANDS)
            shell.enableMenuItem(command, !playing);
    }
}

int Digit(std::uint8_t b)
{
    return int(b) - '0';
}

// The offset the test step at `pos` goes on from, or -1 when playback ends there: operands
// cut off by the end of the steps, or a jump to a step that does not exist.
int TestStep(const Macro& macro, int pos)
{
    if (macro.length - pos - 1 < TEST_STEP_SIZE - 1)
        return -1;
    if (!TestHolds(macro, pos, Engine().displayValue))
        return pos + TEST_STEP_SIZE;
    const std::uint8_t* s = macro.steps.get() + pos;
    int target = Digit(s[4]) * 100 + Digit(s[5]) * 10 + Digit(s[6]);
    return StepOffset(macro, target);
}

// What the end of a macro does to the engine: the value is shown in full and the next digit
// starts a new number.
void FinishMacroValue()
{
    RedisplayValue();
    Engine().resultShown = 1;
}

void ShowMessage(const std::uint8_t* text, int n)
{
    if (Hooks().setMessageText)
        Hooks().setMessageText(std::string(reinterpret_cast<const char*>(text), std::size_t(n)).c_str());
}

// Runs the frames until the outermost macro ends, a step pauses or the run is stopped.
void RunPlayer()
{
    EngineState& e = Engine();
    e.macroRunning = 1;
    e.resultShown = 1;
    e.paintingEnabled = 0;
    e.registerPending = 0;
    e.fixPending = 0;
    const MacroShell& shell = Shell();
    if (shell.focusMainWindow)
        shell.focusMainWindow();
    // The look between steps, taken once for the run: an inline count while the queue is sure
    // to be empty, the call when it has run out.
    int (*const stopRequested)() = shell.stopRequested;
    int noBudget = 0;
    int& lookBudget = shell.lookBudget ? *shell.lookBudget : noBudget;
    player.inLoop = true;
    while (player.depth > 0) {
        Frame& frame = player.frames[player.depth - 1];
        Macro* macro = MacroAt(frame.slot);
        if (!macro || frame.pos >= macro->length) {
            // A macro reached through a key is done: its value is finished as at the end of
            // playback, so a digit after the key starts a new number, and the one that
            // pressed the key goes on. The run itself goes on, unpainted and still running.
            --player.depth;
            if (player.depth > 0) {
                Macros().current = player.frames[player.depth - 1].slot;
                FinishMacroValue();
            }
            continue;
        }
        if (lookBudget > 0)
            --lookBudget;
        else if (stopRequested && stopRequested())
            break;
        const std::uint8_t* s = macro->steps.get();
        int pos = frame.pos;
        int length = macro->length;
        int next = pos + 1;
        switch (s[pos]) {
        case KEY_INPUT:
            frame.pos = macro->cursor = std::int16_t(next);
            e.resultShown = 1;
            e.paintingEnabled = 1;
            player.inLoop = false;
            RedisplayValue();
            return;
        case KEY_MESSAGE: {
            next = NextStepOffset(s, length, pos);
            int textEnd = s[next - 1] == KEY_MESSAGE && next - 1 > pos ? next - 1 : next;
            ShowMessage(s + pos + 1, textEnd - pos - 1);
            break;
        }
        case KEY_LOAD_CONVERSION:
            if (length - pos - 1 >= REAL10_SIZE) {
                e.conversionFactor = DecodeReal10(s + pos + 1);
                next = pos + 1 + REAL10_SIZE;
            } else {
                next = length;
            }
            break;
        case KEY_SELECT_KONSTANT:
            if (length - pos - 1 >= 1) {
                e.selectedKonstant = s[pos + 1];
                next = pos + 2;
            } else {
                next = length;
            }
            break;
        case KEY_TEST:
            next = TestStep(*macro, pos);
            break;
        default:
            // A macro key makes the dispatcher push the bound macro as a new frame on top of
            // this one (the frames do not move); this frame goes on after it.
            DispatchKey(s[pos]);
            break;
        }
        if (next < 0 || player.stop)
            break;
        frame.pos = next;
    }
    player.inLoop = false;
    EndPlayback();
}

} // namespace

bool TestHolds(const Macro& macro, int pos, long double x)
{
    const std::uint8_t* s = macro.steps.get() + pos;
    std::uint8_t condition = s[1];
    int r = Digit(s[2]) * 10 + Digit(s[3]);
    if (condition > COND_NOT_EQUAL || r < 0 || r >= REGISTER_COUNT)
        return false;
    long double y = Engine().registers[r];
    if (std::isnan(x) || std::isnan(y))
        return condition == COND_LESS || condition == COND_LESS_EQUAL || condition == COND_EQUAL;
    switch (condition) {
    case COND_LESS: return x < y;
    case COND_LESS_EQUAL: return x <= y;
    case COND_GREATER: return x > y;
    case COND_GREATER_EQUAL: return x >= y;
    case COND_EQUAL: return x == y;
    default: return x != y;
    }
}

void StartPlayback(const char* name)
{
    int slot = FindMacro(name);
    if (slot < 0)
        return;
    Macros().current = slot;
    SetPlaybackControls(1);
    RewindMacro(*Macros().slots[slot]);
    player.depth = 1;
    player.stop = false;
    player.frames[0] = Frame{slot, 0};
    RunPlayer();
}

void PlayMacroKey(std::uint8_t key)
{
    // A key nobody bound plays nothing, even when a macro was recorded under the empty name.
    const char* name = NameBoundToKey(key);
    if (!name || name[0] == '\0')
        return;
    if (!player.inLoop) {
        StartPlayback(name);
        return;
    }
    int slot = FindMacro(name);
    if (slot < 0)
        return;
    if (player.depth == MAX_PLAYBACK_NESTING) {
        player.stop = true;
        return;
    }
    player.frames[player.depth++] = Frame{slot, 0};
    Macros().current = slot;
    RewindMacro(*Macros().slots[slot]);
}

void ResumePlayback()
{
    if (!Engine().macroRunning || player.inLoop)
        return;
    RunPlayer();
}

void EndPlayback()
{
    EngineState& e = Engine();
    player.depth = 0;
    player.stop = false;
    e.macroRunning = 0;
    e.paintingEnabled = 1;
    SetPlaybackControls(0);
    FinishMacroValue();
}
