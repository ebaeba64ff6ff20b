// What the engine asks of the rest of the calculator.
//
// The engine links nothing but the standard library; the subsystems above it install these
// call-outs at start-up (the window, the macros, the konstants). Each one left empty does
// nothing, and recordKey then reports success, so the engine runs alone in tests and tools.
// All of them are called on the message-loop thread from inside DispatchKey; they may call
// back into the engine (playback re-enters DispatchKey), but must not free the engine state.
#pragma once

#include <cstdint>

struct EngineHooks {
    // The recorder: offered every key the dispatcher takes, before it acts on it. Appends the
    // key to the macro being recorded; returns 0 when that failed (the recorder reports it).
    int (*recordKey)(std::uint8_t key) = nullptr;
    // KEY_MESSAGE while recording: open the message line for the text of a message step.
    void (*beginMessageEntry)() = nullptr;
    // The message line's text (KEY_MESSAGE outside recording empties it).
    void (*setMessageText)(const char* text) = nullptr;
    // A display mode change: bring one keypad cell in step with the mode (flag as passed).
    void (*updateKeypadCell)(int column, int row, int enable) = nullptr;
    // A display mode change: check the View menu item of the mode, uncheck the others.
    void (*checkModeMenu)(std::uint8_t mode) = nullptr;
    // KEY_TEST: the Build Conditional dialog, after the key was recorded.
    void (*buildConditional)() = nullptr;
    // KEY_MACRO_A to KEY_MACRO_G: play the macro bound to that key.
    void (*playMacroKey)(std::uint8_t key) = nullptr;
    // KEY_KONSTANT: show the value of the konstant whose letter is selectedKonstant.
    void (*showCurrentKonstant)() = nullptr;
    // KEY_BEEP and the recorder's beeps: the system beep (MessageBeep with 0).
    void (*beep)() = nullptr;
    // Every key DispatchKey takes, parentheses already mapped: keyArriving before the engine
    // acts on it, keyHandled after (a macro key's playback runs between the two, so the calls
    // nest). The tape watches the state on both sides; neither may dispatch a key.
    void (*keyArriving)(std::uint8_t key) = nullptr;
    void (*keyHandled)(std::uint8_t key) = nullptr;
};

// The one set of call-outs of the process.
EngineHooks& Hooks();
