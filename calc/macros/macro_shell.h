// What the macro subsystem asks of the window around it: the keypad's macro keys, the Macro
// menu, the message line, the out-of-memory message, the player's look at the message queue
// and the data files of the installation directory.
//
// The recorder, the player and the file code call only these (and the engine), so they run
// and are tested with no window system. InstallMacroHooks (macro_window.cpp, full build) fills
// them with the platform's calls; tests fill them with fakes. A call left empty does nothing
// (stopRequested then never stops, loadFile finds no file). All are called on the message-loop
// thread; none of them may dispatch a message to a window procedure of the program.
#pragma once

#include <string>

// Commands of the Macro menu that recording and playback enable, gray and rename.
inline constexpr int CMD_RECORD = 407;
inline constexpr int CMD_STOP = 408;
inline constexpr int CMD_PLAY = 409;
inline constexpr int CMD_DELETE = 415;
inline constexpr int CMD_VIEW = 416;
inline constexpr int CMD_ASSIGN = 421;

struct MacroShell {
    // EnableKeypadKey for each macro key 139 to 145 with the flag.
    void (*enableMacroKeys)(int enable) = nullptr;
    // RefreshKeypad with the flag (the recorder passes the current display mode).
    void (*refreshKeypad)(int enable) = nullptr;
    // The caption of macro key index 0 (A) to 6 (G) into its keypad entry and onto its button.
    void (*setMacroKeyCaption)(int index, const char* caption) = nullptr;
    // EnableMenuItem by command: enabled, or grayed when enable is 0.
    void (*enableMenuItem)(int command, int enable) = nullptr;
    // ModifyMenu by command: the item's new text, the command id kept.
    void (*setMenuItemText)(int command, const char* text) = nullptr;
    // Enables the message line and gives it the focus (1), or disables it (0).
    void (*enableMessageLine)(int enable) = nullptr;
    // The message box "Insufficient memory", caption "WARNING", stop icon.
    void (*showOutOfMemory)() = nullptr;
    // Gives the main window the keyboard focus when a run starts or resumes: a click on a
    // keypad button leaves the focus there, and the keys typed during the run must reach the
    // main window, whose messages the player looks at.
    void (*focusMainWindow)() = nullptr;
    // The player's look between two steps: takes at most one waiting message for the main
    // window from the queue, translates it and discards it. Returns non-zero when it was the
    // character Escape or the command CMD_STOP. Must be cheap: it runs once per step, unless
    // the budget below spares it.
    int (*stopRequested)() = nullptr;
    // The steps stopRequested would surely answer 0 to (the queue's PeekBudget): the player
    // counts it down and asks only when it has run out. Whoever fills the queue sets it back
    // to 0. Null: the player asks at every step.
    int* lookBudget = nullptr;
    // Replaces the installation directory's file `fileName` ("\VELDRAM.MAC") with `bytes`
    // as a whole: the old file stays as it was when the new one cannot be written entirely.
    // Returns 1 when the new content is in place.
    int (*saveFile)(const char* fileName, const std::string& bytes) = nullptr;
    // Reads the whole file; returns 0 when it does not exist or cannot be read.
    int (*loadFile)(const char* fileName, std::string& bytes) = nullptr;
    // Locks the installation directory's data files against other calculators (waiting for
    // one that holds them) and returns the lock for unlockFiles; -1 when it cannot be had.
    int (*lockFiles)(const char* fileName) = nullptr;
    void (*unlockFiles)(int lock) = nullptr;
    // Removes what saves of the file interrupted in an earlier run left behind.
    void (*removeInterruptedSaves)(const char* fileName) = nullptr;
    // Tells the person that the macro file `fileName` could not be written.
    void (*showSaveFailed)(const char* fileName) = nullptr;
    // Renames the installation directory's file `fileName` to `newName` (both "\NAME.EXT"
    // forms) unless something already has that name. Returns 1 when renamed, 0 when the name
    // is taken, -1 when the file cannot be renamed.
    int (*renameFile)(const char* fileName, const char* newName) = nullptr;
    // Tells the person that the file `fileName`, which could not be read, was kept as
    // `keptAs` before a new one was written. Called with the data files' lock released.
    void (*showFileSetAside)(const char* fileName, const char* keptAs) = nullptr;
};

// The one set of window calls of the macro subsystem.
MacroShell& Shell();

// Holds the data files' lock while it lives, so that reading, merging and replacing a file
// is one step for the other calculators on the same installation.
class DataFilesLock {
public:
    explicit DataFilesLock(const char* fileName);
    ~DataFilesLock();
    DataFilesLock(const DataFilesLock&) = delete;
    DataFilesLock& operator=(const DataFilesLock&) = delete;

private:
    int lock_ = -1;
};

// Before a save replaces a data file that holds bytes its reader refuses (another header, a
// record cut short), the file is kept under the first free one of the names `fileName`
// followed by ".BAD", ".BAD1", ... ".BAD99", in the same directory. Call it with the lock
// held. Returns 1 with the name taken in `keptAs`; 0 when the file could not be moved (the
// save must then leave it alone).
int SetAsideUnreadableFile(const char* fileName, std::string& keptAs);
