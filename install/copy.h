// The copy engine: copy jobs from the setup file's copy section, passes by disk, the shared
// transfer buffer, single-file copies with their dates, and the installer's notification
// callback.
//
// Owns: the transfer buffer and its use count (it lives for one job). DestDir and SourceDir
// are read from setupstate.h; the disk prompt may change SourceDir.
#pragma once

#include "platform/kernel/wintypes.h"

#include <cstddef>

// Result codes (DOS error numbers). A found source that cannot be opened gives the platform's
// error (5 when it names none); a destination file that cannot be made, or whose path does not
// fit, gives 5; a source whose data cannot be read gives 30.
inline constexpr int COPY_OK = 0;              // also an entry skipped on purpose
inline constexpr int COPY_STOPPED_AFTER = 1;   // the quit message came after a file
inline constexpr int COPY_NO_MATCH = 2;        // no file matches the source path
inline constexpr int COPY_ACCESS_DENIED = 5;   // the destination file cannot be made or put in place
inline constexpr int COPY_NO_BUFFER = 8;       // no transfer buffer could be had
inline constexpr int COPY_STOPPED_BEFORE = 18; // the quit message came before a file
inline constexpr int COPY_WRITE_FAULT = 29;    // fewer bytes were written than read
inline constexpr int COPY_READ_FAULT = 30;     // the source could not be read

// Notification kinds.
inline constexpr int NOTIFY_ERROR = 1;       // code, path to show -> 0 abort, 1 ignore, 2 retry
inline constexpr int NOTIFY_PROGRESS = 2;    // 0 before / 100 after an entry, the entry
                                             //   -> false stops
inline constexpr int NOTIFY_INSERT_DISK = 3; // disk character, directory buffer (kPathSize bytes)
                                             //   -> 0 abort, 1 give up on the disk, 2 retry there
inline constexpr int NOTIFY_QUERY = 4;       // entry index in its job, the entry -> false skips it
inline constexpr int NOTIFY_BEGIN = 5;       // answer ignored
inline constexpr int NOTIFY_END = 6;         // the job's result code; answer ignored

// The engine's questions to whoever drives it. text is the entry, the path to show, or (for
// NOTIFY_INSERT_DISK) a buffer the callback may rewrite; null for NOTIFY_BEGIN and NOTIFY_END.
struct CopyNotify {
    virtual ~CopyNotify() = default;
    virtual int Notify(int kind, int number, char* text) = 0;
};

// The installer's own callback: the dialogs, the pump and the error mode come from the
// installed shell; entries whose file name begins with "*" are skipped; an entry's
// description (field 2) goes to status line 2 as "Copying %s"; a copy error the person
// ignores is noted in the run's outcome (install/outcome.h).
struct InstallerNotify final : CopyNotify {
    int Notify(int kind, int number, char* text) override;
};

// Copies every job of the named section through InstallerNotify, with the bar's range set to
// the sum of the declared sizes. False when the section is missing or a job fails.
bool CopyFileList(const char* sectionName);

// One copy job: the entries of source ("#section" or one entry) into the destination text,
// disk by disk. Returns the job's result code.
int CopyEntries(CopyNotify& notify, const char* destination, const char* source);

// Copies the files matching sourcePath (wildcards allowed; a "SYS" name stored with "$" as its
// last character is taken under its "SYS" name) into destinationDir, with their dates and
// times, in name order; the kernel copies the next matches while one is put in place.
// Returns a result code.
int CopyOneFile(const char* sourcePath, const char* destinationDir);

// What the kernel is asked to copy at a time; the progress bar moves on after each piece.
inline constexpr UINT kKernelPiece = 8u << 20;

// Free bytes on drive (0 = current, 1 = A, ...); 0 when the drive is not there.
DWORD DiskFreeBytes(int drive);

// The shared transfer buffer. The first user allocates it, asking for the request size and
// halving it down to 1 byte; null (and *size 0) when not even that can be had. Every acquire
// that succeeded is matched by one release; the block is freed when the last user releases it.
char* AcquireTransferBuffer(std::size_t* size);
void ReleaseTransferBuffer();

// The first size asked for.
inline constexpr std::size_t kTransferRequest = 61440;
// The allocator of the block: returns zero-filled memory that std::free releases, or null.
// Null restores std::calloc. For tests of a tight memory.
void SetTransferBufferAllocator(void* (*allocate)(std::size_t bytes));
