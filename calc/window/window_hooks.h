// What the main window asks of the subsystems built on it (macros, konstants, conversions).
//
// The window owns start-up, the message loop, the menu and the keypad; the macro and extras
// libraries install these call-outs before start-up (see the install functions at the end),
// so that the window library links none of them. Each one left empty does nothing, so the
// calculator runs with the engine alone. All of them are called on the message-loop thread
// from MainWndProc or the start-up sequence; they may open modal dialogs and dispatch keys,
// but must not destroy the main window.
//
// The two modeless dialogs are not call-outs: the Konstants and Conversions dialogs store
// their window handles in App().konstantsDialog and App().conversionsDialog (calc/window/app.h)
// while they are open, and the message loop offers every message to them.
#pragma once

// Commands of the Macro menu beside the recorder's and the player's: the macros as text.
inline constexpr int CMD_EXPORT_MACROS = 422;
inline constexpr int CMD_IMPORT_MACROS = 423;
inline constexpr int CMD_PASTE_MACROS = 424;

struct WindowHooks {
    // ---- Start-up and shutdown ----
    // Window creation, first step: mark all 100 macro slots empty.
    void (*clearMacroSlots)() = nullptr;
    // Start-up, after the keypad and the message line exist and before the window is shown:
    // read VELDRAM.CFG (macro key bindings and captions, registers, konstant, conversion).
    void (*readConfiguration)() = nullptr;
    // Start-up, after the window is shown: load VELDRAM.MAC.
    void (*loadMacros)() = nullptr;
    // Window destruction, in this order: save VELDRAM.MAC, save VELDRAM.CFG, free every macro.
    // The main window and the keypad still exist while these run.
    void (*saveMacros)() = nullptr;
    void (*saveConfiguration)() = nullptr;
    void (*freeMacros)() = nullptr;

    // ---- Macro menu (ids in parentheses) ----
    void (*startRecording)() = nullptr; // (407) the Macro Recorder dialog, then recording
    void (*stopRecording)() = nullptr;  // (408) while no macro plays
    void (*playMacro)() = nullptr;      // (409) the Play Macro dialog and playback
    void (*assignMacro)() = nullptr;    // (421) the Assign Macro dialog
    void (*viewMacro)() = nullptr;      // (416) the View Macro dialog
    void (*deleteMacro)() = nullptr;    // (415) the Delete Macro dialog
    void (*exportMacros)() = nullptr;   // (CMD_EXPORT_MACROS) the macros as text to a file
    void (*importMacros)() = nullptr;   // (CMD_IMPORT_MACROS) the macros of a text file
    void (*pasteMacros)() = nullptr;    // (CMD_PASTE_MACROS) the macros of the clipboard's text

    // ---- Playback, from the keyboard and the menu ----
    // (408) while a macro plays, and Escape typed while a macro plays.
    void (*stopPlayback)() = nullptr;
    // Return, "=" typed or the "=" button while a macro plays: called right after KEY_ENTER
    // was dispatched, so a macro paused at an input step goes on.
    void (*resumeMacro)() = nullptr;

    // ---- Message entry while recording ----
    // The message line's text once the user pressed Return: line breaks already removed, at
    // most 99 characters. Records the message step and clears messageInput.
    void (*finishMessageEntry)(char* text) = nullptr;

    // ---- Extras menu ----
    void (*openKonstants)() = nullptr;   // (413) the modeless Konstants dialog
    void (*openConversions)() = nullptr; // (414) the modeless Conversions dialog

    // ---- Tape and paste (calc/tape/tape_commands.h) ----
    // (422) Edit ▸ Paste, with the display context held: the clipboard's number typed in.
    void (*pasteNumber)() = nullptr;
    // (423) View ▸ Tape: opens the tape window, or activates it when it is open.
    void (*openTape)() = nullptr;

    // ---- Keypad ----
    // The caption of macro key index 0 (A) to 6 (G), at most 3 characters, when the keypad
    // is created. Empty: "A" to "G". Later changes go through SetMacroKeyCaption (keypad.h).
    const char* (*macroKeyCaption)(int index) = nullptr;
};

// The one set of window call-outs of the process.
WindowHooks& WindowCalls();

// Each library that fills call-outs (these and the engine's) offers one function that installs
// all of them; the calculator's program entry calls it before start-up, when the library is
// part of the build. A static library's self-registering objects would not be linked in.
void InstallMacroHooks();  // calc/macros (veldram_macros)
void InstallExtrasHooks(); // calc/extras (veldram_extras)
// calc/tape (veldram_tape), after the macros' call-outs: it follows the macros' loading and
// playback call-outs (it calls them and then looks at the tape).
void InstallTapeHooks();
