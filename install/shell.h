// What the installer's core (setup information, copying, WIN.INI and Program Manager logic)
// asks of the installer program around it: its string table, the progress dialog, the two copy
// dialogs, the message pump, the platform's error mode and the screen size.
//
// The program installs one shell at start-up, before the first copy; tests install their own
// that answers as a user would. With none installed the core runs blind: texts are empty, the
// progress operations report that no dialog exists, every dialog answers Abort, the pump sees
// no quit message and the screen is 640 x 480.
//
// Every member is called on the installer's one thread, from inside a core operation; none
// may call back into the operation that is running (the dialogs may pump messages).
#pragma once

#include <cstddef>
#include <cstdint>

struct InstallerShell {
    virtual ~InstallerShell() = default;

    // The string table text with this number, or "" when there is none. The text stays valid
    // until the next call.
    virtual const char* LoadText(int number);

    // One more level of the progress dialog (dialog 400): created when it is not open, and the
    // bar set back to range 100, position 0 in any case.
    virtual void OpenProgressDialog();
    // One level less; the dialog goes away when no level is left.
    virtual void CloseProgressDialog();
    // Puts text on status line id (4001 to 4004). False when the dialog does not exist.
    virtual bool SetProgressLine(int id, const char* text);
    // Sends a bar message (PRO_SETRANGE, PRO_SETPOS, PRO_DELTAPOS) with its number to the bar.
    // False when the dialog does not exist.
    virtual bool SendProgressBar(unsigned message, std::uint32_t value);

    // The disk prompt for the disk character; directory (a buffer of directorySize bytes) holds
    // where the file was looked for and receives the directory the user typed. Answers 0 abort,
    // 1 give up on the disk, 2 retry in the directory now in the buffer.
    virtual int PromptForDisk(char disk, char* directory, std::size_t directorySize);
    // The copy error dialog for a result code and the path to show. Answers 0 abort, 1 ignore,
    // 2 retry.
    virtual int ShowCopyError(int code, const char* path);
    // Handles every waiting message without waiting; false when the quit message was among them.
    virtual bool PumpMessages();
    // The platform's error mode for critical disk errors (SetErrorMode).
    virtual void SetErrorMode(unsigned mode);

    // The screen's size in pixels (device capabilities HORZRES and VERTRES).
    virtual void GetScreenSize(int* width, int* height);
};

// Installs the shell (null = none). The core keeps the pointer, not a copy.
void SetInstallerShell(InstallerShell* shell);
InstallerShell& Shell();

// Numbers of the string table texts the core uses.
inline constexpr int IDS_COPYING = 317;          // "Copying %s"
inline constexpr int IDS_COPYING_FILES = 319;    // "Setup is copying files..."
inline constexpr int IDS_DISKS_SECTION = 329;    // "disks"
inline constexpr int IDS_COPY_SECTION = 332;     // "app.copy.appstuff"
inline constexpr int IDS_GROUPS_SECTION = 354;   // "progman.groups"
inline constexpr int IDS_BUILDING_GROUPS = 431;  // "Building Program Manager Groups..."

// The error mode that fails critical disk errors back to the caller (SEM_FAILCRITICALERRORS).
inline constexpr unsigned kFailCriticalErrors = 0x0001;
