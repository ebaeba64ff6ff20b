// Recording: the keys the user presses become the steps of the current macro.
//
// RecordKey and RecordNumber are the only way steps enter a macro; the dispatcher (through
// its recordKey hook), the message entry, the Build Conditional dialog and the Konstants and
// Conversions dialogs call them. The recording state itself is the engine's `recording` and
// `messageInput` flags and the store's current macro; this module keeps nothing else.
#pragma once

#include <cstdint>

// Begins recording the macro of this name (after the Macro Recorder dialog's OK): an existing
// macro is begun anew in its slot, a new name takes the lowest empty slot. Out of memory shows
// "Insufficient memory"; a full table with a new name records nothing and says nothing.
void StartRecording(const char* name);

// Command 408 while no macro plays: ends the recording, empties the message line, performs
// Clear All, saves the macro file and refreshes the keypad.
void StopRecording();

// Appends one step byte while recording (and beeps unless a message text is being typed);
// returns 1 without storing anything when no recording runs. A failed append ends the
// recording at once (the short end), shows "Insufficient memory" and returns 0.
int RecordKey(std::uint8_t key);

// The same for a 10-byte real (the factor of a conversion step); one beep.
int RecordNumber(long double x);

// KEY_MESSAGE while recording: the message line is emptied, enabled and focused, and the
// typed text goes there until the user presses Enter.
void BeginMessageEntry();

// Enter in the message line: records the text's bytes (silently) and the terminator
// KEY_MESSAGE (one beep), disables the message line and shows the text there. A byte 5 in the
// text would end the step early, so such bytes are left out.
void FinishMessageEntry(const char* text);
