// The tape: a paper strip of every calculation the calculator finishes.
//
// Owns the entries of this session (with those read back at start) and the watcher that makes
// them. The watcher sees every key on both sides of DispatchKey (the engine's keyArriving and
// keyHandled call-outs, which InstallTapeWatcher sets) and keeps the expression as typed, in
// the display's form; an = that evaluates, and a function applied to a shown value, make one
// entry with the result as the display shows it, "ERROR" for a math failure. A mode change,
// Clear All and the start and end of a macro's playback make marked lines; entries made while
// a macro plays carry a mark of their own. No window system: the window and the tape file
// learn of each new entry through TapeListening(). Everything runs on the message-loop thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

// The newest entries that are kept; older ones drop.
inline constexpr std::size_t TAPE_MAX_ENTRIES = 10000;

struct TapeEntry {
    enum Kind : std::uint8_t { Calculation, Mark };
    Kind kind = Calculation;
    bool inMacro = false;   // made while a macro played
    std::string expression; // UTF-8: the operands and operators, or the mark's text
    std::string result;     // UTF-8: the display's text of the result, or "ERROR"; empty for a mark

    bool operator==(const TapeEntry&) const = default;
};

// The entries, oldest first: the oldest drop at the front as new ones come.
using TapeList = std::deque<TapeEntry>;

// The entry as one line of text, without a line break: "12 + 7 × 3 = 33.0000",
// "» 2 × 2 = 4.0000" made by a macro, "— Hex mode —" for a mark.
std::string TapeLine(const TapeEntry& entry);
// The other way; false when the line is no tape entry (no " = " in a calculation, an empty
// side, a control character, not UTF-8).
bool ParseTapeLine(std::string_view line, TapeEntry& entry);

// The entries, oldest first.
const TapeList& TapeEntries();
// Replaces them all (the tape read back at start), keeping the newest TAPE_MAX_ENTRIES.
void SetTapeEntries(TapeList entries);
// Forgets every entry and the expression being watched.
void ClearTape();

// Who hears of new entries: the tape file appends them, the tape window shows them. Called
// right after the entry was added; it must not dispatch keys.
struct TapeListeners {
    void (*fileAppend)(const TapeEntry& entry) = nullptr;
    void (*viewAppend)(const TapeEntry& entry) = nullptr;
    // The calculator is idle again: the outermost key is done and no macro plays (or a
    // playback just ended). The tape file writes what it holds.
    void (*idle)() = nullptr;
};
TapeListeners& TapeListening();

// The watcher: sets the engine's keyArriving and keyHandled call-outs to it.
void InstallTapeWatcher();
// The two call-outs themselves.
void TapeKeyArriving(std::uint8_t key);
void TapeKeyHandled(std::uint8_t key);
// Notices that a macro started or ended playing (engine's macroRunning) and marks it. The
// watcher calls it on every key; the window calls it after the playback commands, which run a
// macro without a key.
void TapeNotePlayback();
// Forgets the watcher's expression and macro state (a fresh engine in the tests).
void ResetTapeWatcher();

// A display or program text (Windows ANSI bytes; the engine's degree mark 0xF8 is the degree
// sign) as UTF-8.
std::string DisplayTextToUtf8(std::string_view bytes);
