// Playback: the steps of a macro run as if the user pressed the keys again.
//
// Owns the playback frames: the macro being played and, when one of its steps is a macro key,
// the macros reached through such keys, at most MAX_PLAYBACK_NESTING deep, each with its own
// read position (a macro may reach itself). The player runs inside the command that started
// it, looks at the message queue once per step (Escape and the Stop command end the run;
// every other message is discarded) and returns when the macro ends or pauses at an input
// step. The engine's macroRunning flag is set from the start to the end, pauses included.
#pragma once

#include "calc/macros/macro_store.h"

#include <cstdint>

// A macro reached through macro key steps more levels deep than this ends the playback.
inline constexpr int MAX_PLAYBACK_NESTING = 16;

// Starts playing the macro of this name; nothing happens when no macro has it.
void StartPlayback(const char* name);

// KEY_MACRO_A to KEY_MACRO_G from the dispatcher: plays the macro bound to the key; a key
// with an empty binding plays nothing. Met as a step of a playing macro, the bound macro runs
// from its first step in the same playback; when it ends, its value is finished as at the end
// of playback and the calling macro goes on after it.
void PlayMacroKey(std::uint8_t key);

// Enter after a pause (the caller has dispatched KEY_ENTER): the player goes on.
void ResumePlayback();

// Ends playback: the flags, the macro keys and the Macro menu go back to idle, item 408 reads
// "Stop Recording" again, and the value is shown.
void EndPlayback();

// Whether the test step whose KEY_TEST byte is at `pos` holds for the value x; a condition
// code above 5 or a register outside 0 to 99 never holds. A NaN on either side compares
// unordered as the coprocessor does: less, less-or-equal and equal hold, the others do not.
// The operands must be inside the steps.
bool TestHolds(const Macro& macro, int pos, long double x);
