// DOS file services over the host file system: the prefix and its drive map, DOS paths,
// OpenFile and the _l* handle calls, text-mode reading, file search, file dates and times,
// directories and free disk space.
//
// Qt-free. This module owns the process-wide file state: the prefix and its drive map
// (loaded on first use), the table of open HFILEs, the table of running file searches, the
// test write limit and the kept names of recently searched directories (with the one inotify
// descriptor that keeps them true). Everything runs on the calling thread, but for the
// kernel's work of DosCopyAhead, which touches none of that state; none of it is re-entrant
// from a signal handler.
//
// The namespace. The prefix directory is $VELDRAM_PREFIX, or $XDG_DATA_HOME/veldram
// (~/.local/share/veldram when XDG_DATA_HOME is unset). On first use it is created with
// drives.ini ("[Drives]" with "C:=<prefix>/drive_c" and "Z:=/") and the directory
// C:\WINDOWS. A DOS path ("C:\VELDRAM\VELDRAM.MAC", "\DATA", "README.TXT", forward slashes
// accepted too) is made absolute against the current directory, "." and ".." are folded, and
// it is then resolved under its drive's host directory one component at a time: an existing
// host entry whose name equals the component is used, else one that matches it without
// regard to case; a component that does not exist yet keeps the case it was given (so a file
// created as "VELDRAM.MAC" is named VELDRAM.MAC on the host). The host's current directory
// shows as a DOS path through the drive whose host directory is the longest prefix of it.
//
// Limits. Full DOS paths hold at most DOS_MAX_PATH - 1 = 127 characters (the OFSTRUCT
// buffer). Every call that returns a text takes the caller's buffer size; a result that does
// not fit is the error DOS_ERROR_PATH_TOO_LONG, never a shortened text.
#pragma once

#include "platform/kernel/wintypes.h"

#include <cstddef>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// ---- DOS error numbers (the values DOS and Windows report) -----------------------------

inline constexpr int DOS_OK = 0;
inline constexpr int DOS_ERROR_FILE_NOT_FOUND = 2;
inline constexpr int DOS_ERROR_PATH_NOT_FOUND = 3;
inline constexpr int DOS_ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr int DOS_ERROR_ACCESS_DENIED = 5;
inline constexpr int DOS_ERROR_INVALID_HANDLE = 6;
inline constexpr int DOS_ERROR_INVALID_DATA = 13;
inline constexpr int DOS_ERROR_INVALID_DRIVE = 15;
inline constexpr int DOS_ERROR_NO_MORE_FILES = 18;
inline constexpr int DOS_ERROR_WRITE_FAULT = 29;
inline constexpr int DOS_ERROR_READ_FAULT = 30;
inline constexpr int DOS_ERROR_NOT_SUPPORTED = 50;
inline constexpr int DOS_ERROR_FILE_EXISTS = 80;
inline constexpr int DOS_ERROR_DISK_FULL = 112;
inline constexpr int DOS_ERROR_PATH_TOO_LONG = 206; // ERROR_FILENAME_EXCED_RANGE

// A full DOS path, terminator included, fits this many bytes.
inline constexpr int DOS_MAX_PATH = 128;

// ---- The prefix and the namespace --------------------------------------------------------

// The host path of the prefix directory, created (with drives.ini, drive_c and C:\WINDOWS)
// when missing. Empty when it cannot be created.
std::string DosPrefixDirectory();
// Opens <prefix>/<name> (a plain name), a directory that only this user may enter: created
// with mode 0700 when `create` is set and it is missing, or closed to others when it is this
// user's. The descriptor (close-on-exec), or -1 when it is missing, a link, not a directory,
// another user's, or cannot be made. The sockets by which the user's processes find each other
// live in such directories, where no other user can take their names.
int DosOpenPrivateDirectory(const char* name, bool create);
// The prefix directory this run uses, without creating or reading anything (for --help).
std::string DosPrefixSetting();

// Loads the prefix as DosPrefixDirectory does, but on a helper thread, so that the caller can
// go on with work of its own meanwhile; for a new prefix that is mostly waiting for its files
// to reach the disk. The prefix setting is read before this returns. No other DOS call may be
// made until DosAwaitNamespace has returned; without a thread to spare, the next DOS call loads
// the prefix as usual.
void DosLoadNamespaceAhead();
void DosAwaitNamespace();

// Forgets the loaded drive map and prefix so that the next call reads VELDRAM_PREFIX and
// drives.ini again. For tests that switch prefixes; closes nothing.
void DosResetNamespace();

// Where a new prefix's WIN.INI gets its [windows] device= entry (the default printer) from.
// The program entry installs the printer drivers' choice before the program starts; without
// a source (tests, tools) a new prefix gets no printer entry. An existing entry is never
// replaced, and only a prefix laid out now (no drives.ini yet) is given one.
void DosSetDefaultPrinterSource(std::string (*source)());

// Copies the Windows directory, "C:\WINDOWS", into buffer (size bytes). Returns its length,
// or 0 when it does not fit (as GetWindowsDirectory does).
UINT GetWindowsDirectory(char* buffer, UINT size);

// Makes dosPath absolute against the current directory and folds "." and ".." and doubled
// separators; the drive letter comes out in capitals and separators as backslashes; the case
// of the other characters is kept. Returns DOS_OK, DOS_ERROR_INVALID_DRIVE,
// DOS_ERROR_PATH_NOT_FOUND (empty path) or DOS_ERROR_PATH_TOO_LONG.
int DosFullPath(const char* dosPath, char* out, int size);

// Resolves a DOS path to the host path it names (see the namespace above). The file itself
// need not exist; its directory need not either (then the missing components keep their
// case). Returns DOS_OK, DOS_ERROR_INVALID_DRIVE or DOS_ERROR_PATH_TOO_LONG.
int DosToHostPath(const char* dosPath, std::string* hostPath);

// The DOS path of an absolute host path, through the drive with the longest matching host
// directory. Returns DOS_OK, DOS_ERROR_PATH_NOT_FOUND (no drive holds it) or
// DOS_ERROR_PATH_TOO_LONG.
int HostToDosPath(const std::string& hostPath, char* out, int size);

// The host directory of the running program's executable (from /proc/self/exe); empty when
// it cannot be read.
std::string HostProgramDirectory();

// ---- Pure helpers of the namespace (no file system access; fuzzable) ----------------------

// A drive map: the host directory of each drive letter A..Z, empty when the drive is absent.
struct DosDriveMap {
    std::string root[26];
};

// Reads the [Drives] section of a drives.ini text: keys "C:" or "C", values host paths.
DosDriveMap ParseDriveMap(std::string_view iniText);

// Joins dosPath to currentDir ("C:\WORK", a full DOS path) as DosFullPath does.
int DosCombinePath(std::string_view currentDir, std::string_view dosPath, char* out, int size);

// The DOS path of hostPath under map (longest matching root; "/" matches everything).
int DosPathOfHost(const DosDriveMap& map, std::string_view hostPath, char* out, int size);

// DOS wildcard match of an 8.3 name: pattern and name are each split at their first dot into a
// base of 8 and an extension of 3 characters padded with blanks; "*" fills the rest of its
// part with "?", "?" matches any character including the padding, letters compare without
// regard to case. So "*.*" matches every name, "*" only names without an extension and
// "A?.TXT" both "A.TXT" and "AB.TXT".
bool DosWildcardMatch(std::string_view pattern, std::string_view name);

// True when name is a valid 8.3 name (1 to 8 characters, optionally a dot and 1 to 3 more,
// no blanks, none of  " * + , / : ; < = > ? [ \ ] | ).
bool IsDosName(std::string_view name);
// True when c may stand in a DOS file or directory name: not a control character, not one of
// " * + , . / : ; < = > ? [ \ ] |  (the dot only parts a name from its extension). A blank
// passes here; IsDosName refuses it.
bool IsDosNameCharacter(char c);

// DOS packed date (bits 15-9 year - 1980, 8-5 month, 4-0 day) and time (15-11 hours,
// 10-5 minutes, 4-0 seconds / 2) of a host time, in local time. Times before 1980 give
// 1980-01-01 00:00:00, times after 2107 give 2107-12-31 23:59:58.
void DosDateTimeFromTime(std::time_t t, WORD* date, WORD* time);
// The host time of a DOS date and time, read as local time; -1 when they name no valid date.
std::time_t TimeFromDosDateTime(WORD date, WORD time);

// True when fullPath (a full DOS path, as DosFullPath gives it) is fullBase or lies inside it,
// compared name by name without regard to case: "C:\APP\X" lies inside "C:\APP" and "C:\",
// never inside "C:\AP" or "D:\APP".
bool DosPathWithin(std::string_view fullBase, std::string_view fullPath);

// A host path's key: 16 lower-case hex digits of its 64-bit FNV-1a hash, the same in every run
// and build (unlike std::hash), for names made from a path (sockets, desktop entries).
std::string HostPathKey(std::string_view hostPath);

// ---- Files by handle ---------------------------------------------------------------------

using HFILE = int;
inline constexpr HFILE HFILE_ERROR = -1;
// _lread and _lwrite report an error as this byte count.
inline constexpr UINT HFILE_ERROR_COUNT = UINT(-1);

// OpenFile styles (the Windows values) and one of our own.
inline constexpr UINT OF_READ = 0x0000;
inline constexpr UINT OF_WRITE = 0x0001;
inline constexpr UINT OF_READWRITE = 0x0002;
inline constexpr UINT OF_SHARE_COMPAT = 0x0000;
inline constexpr UINT OF_SHARE_EXCLUSIVE = 0x0010;
inline constexpr UINT OF_SHARE_DENY_WRITE = 0x0020;
inline constexpr UINT OF_SHARE_DENY_READ = 0x0030;
inline constexpr UINT OF_SHARE_DENY_NONE = 0x0040;
inline constexpr UINT OF_PARSE = 0x0100;
inline constexpr UINT OF_DELETE = 0x0200;
inline constexpr UINT OF_CREATE = 0x1000;
inline constexpr UINT OF_EXIST = 0x4000;
// Ours: with OF_CREATE | OF_WRITE the data goes to a temporary file beside the target, and
// _lclose puts it in the target's place in one rename. A write that fails or stores fewer
// bytes than asked spoils the handle: later writes store nothing, and _lclose throws the
// temporary file away, so the old file stays as it was. Savers keep their "stop at the first
// short write" rule and never leave a half-written file behind.
inline constexpr UINT OF_ATOMIC = 0x00010000;

struct OFSTRUCT {
    BYTE cBytes = sizeof(OFSTRUCT);
    BYTE fFixedDisk = 1;
    WORD nErrCode = 0;            // DOS error number of a failed call
    BYTE reserved[4] = {};
    char szPathName[DOS_MAX_PATH] = {}; // the full DOS path of the file opened or found
};

// Opens, creates, tests or deletes a file. A bare file name (no drive, no separator) given
// without OF_CREATE is searched for in the current directory, the Windows directory, the
// program's own directory (that of /proc/self/exe, as a DOS path) and the directories of
// PATH (host directories, separated by ':'), in that order. OF_CREATE makes the file or
// empties it. OF_EXIST closes the file again and OF_DELETE removes it; both return a
// positive value. OF_PARSE only fills in the full path. Only regular files are opened, and
// never with a wait (a FIFO, device, socket or directory fails with DOS_ERROR_ACCESS_DENIED);
// OF_CREATE replaces only what HostSaveTarget allows. Returns the handle (> 0), or
// HFILE_ERROR with of->nErrCode set. of may be null.
HFILE OpenFile(const char* fileName, OFSTRUCT* of, UINT style);

// _lopen with OF_READ / OF_WRITE / OF_READWRITE; _lcreat makes or empties the file (attribute
// 0 normal, 1 read-only).
HFILE _lopen(const char* fileName, int readWrite);
HFILE _lcreat(const char* fileName, int attribute);

// Reads up to count bytes; returns the number read (0 at the end) or HFILE_ERROR_COUNT.
UINT _lread(HFILE file, void* buffer, UINT count);
// Writes count bytes; returns the number stored, which is less than count when the disk (or
// the test write limit) is full, or HFILE_ERROR_COUNT.
UINT _lwrite(HFILE file, const void* buffer, UINT count);
// Moves the file position (origin 0 start, 1 current, 2 end); returns the new position or
// HFILE_ERROR.
LONG _llseek(HFILE file, LONG offset, int origin);
// Closes the handle; an OF_ATOMIC handle is committed here (see OF_ATOMIC). Returns 0, or
// HFILE_ERROR when the handle was not open or the data could not be committed.
HFILE _lclose(HFILE file);
// Closes an OF_ATOMIC handle without committing it: the target file is left untouched.
// On any other handle the same as _lclose.
HFILE DosAbandonFile(HFILE file);

// Makes a new, empty file in dosPath's directory (of no name, or a hidden temporary name
// where the file system cannot make one) that takes dosPath's place when the handle is closed
// with _lclose. Whatever stands at dosPath until then, an old file or a symbolic link, stays
// untouched; the new file replaces it in one rename, a link included (it is never written
// through). A replacement of an existing file reaches the disk before the rename, so the old
// content survives a crash too. A failed or short write spoils the handle as with OF_ATOMIC,
// and DosAbandonFile throws the new file away. Returns the handle, or HFILE_ERROR with *error
// (may be null) set to the DOS error of making the file; a directory standing at dosPath
// makes _lclose fail instead (HFILE_ERROR).
HFILE DosCreateReplacement(const char* dosPath, int* error);

// Copies up to count bytes from source's position to destination's inside the kernel
// (copy_file_range), within the test write limit, and moves both positions on. Returns the
// bytes copied (0 at the source's end), or HFILE_ERROR_COUNT with *error set:
// DOS_ERROR_WRITE_FAULT when the destination's disk is full, DOS_ERROR_NOT_SUPPORTED when the
// kernel cannot copy between these two files (copy through a buffer with _lread and _lwrite
// then; they also tell a read error apart).
UINT DosCopyFileData(HFILE source, HFILE destination, UINT count, int* error);

// One whole-file copy for DosCopyAhead: the source (a DOS path with a directory; empty when
// it is not to be made ahead), the replacement's DOS path and the date and time it gets.
struct DosCopyItem {
    std::string source;
    std::string destination;
    unsigned date = 0;
    unsigned time = 0;
};

// Whole-file copies made ahead, in order, by a helper thread while the caller puts the
// earlier ones in place, so that the kernel's work on the next files overlaps its own: for
// each item the source is opened (a regular file only), its data copied by the kernel into a
// new file of no name in the destination's directory, pieces of at most `piece` bytes, and
// the date set. Take(i) hands item i over as DosCreateReplacement, DosCopyFileData and
// _dos_setftime would have left it: a handle whose _lclose puts the copy in place, and the
// sizes of the pieces copied. HFILE_ERROR means that the item was not made ahead (not there,
// no regular file, empty or larger than one piece, a full disk, another directory, the test
// write limit set, fewer than two items, ...) and the caller copies it itself; nothing is
// made ahead from then on, so the caller's own copy never runs beside the helper's. Items
// are taken in order, each once; copies never taken leave nothing behind.
class DosCopyAhead {
public:
    DosCopyAhead(const std::vector<DosCopyItem>& items, UINT piece);
    ~DosCopyAhead();
    DosCopyAhead(const DosCopyAhead&) = delete;
    DosCopyAhead& operator=(const DosCopyAhead&) = delete;

    HFILE Take(std::size_t index, std::vector<UINT>* pieces);

private:
    struct Helper;
    std::unique_ptr<Helper> helper_;
};

// Writes data as the whole new content of dosPath, atomically (temporary file, fsync,
// rename). Returns TRUE when the new content is in place; on FALSE the old file is intact.
BOOL DosWriteFileAtomic(const char* dosPath, const void* data, std::size_t size);

// The host-side form of DosWriteFileAtomic, also used for the profiles: temporary file in the
// same directory, fsync, rename over the file HostSaveTarget names, fsync of the directory.
bool HostWriteFileAtomic(const std::string& hostPath, std::string_view data);

// The file that a save to hostPath replaces: hostPath itself when it is a regular file or
// does not exist yet; when it is a symbolic link, the regular file it leads to, and only when
// that lies inside the prefix. Anything else (a device, a FIFO, a socket, a directory, a link
// leading elsewhere or nowhere) is DOS_ERROR_ACCESS_DENIED: the save fails as a write
// failure and nothing is touched. Every create and save of the layer and of the profiles
// goes through this rule.
int HostSaveTarget(const std::string& hostPath, std::string* target);

// Reads a whole regular file of at most limit bytes (opened without blocking; a FIFO, device,
// socket or directory is refused, never waited on or read). Returns DOS_OK;
// DOS_ERROR_FILE_NOT_FOUND or DOS_ERROR_PATH_NOT_FOUND when it does not exist;
// DOS_ERROR_ACCESS_DENIED when it is no regular file or cannot be opened; DOS_ERROR_READ_FAULT;
// DOS_ERROR_INVALID_DATA when it is larger than limit (*bytes then holds its first limit
// bytes, for readers that use only the start of a file).
int HostReadFile(const std::string& hostPath, std::string* bytes, std::size_t limit);
// The same for a DOS path, found as OpenFile finds it.
int DosReadFile(const char* dosPath, std::string* bytes, std::size_t limit);

// Read-modify-write of a file between processes: an exclusive lock on the directory that
// holds dosPath (the directory, because an atomic save replaces the file itself). Waits until
// the lock is free. Returns a lock number for DosUnlockDirectory, or -1 when the directory
// cannot be opened. A process must not take the same directory's lock twice.
int DosLockDirectoryOf(const char* dosPath);
void DosUnlockDirectory(int lock);

// Removes the temporary files that interrupted atomic saves of dosPath left beside it (the
// process was killed between making the temporary file and the rename). Take the directory's
// lock first, so a save running in another process keeps its own. Returns how many went.
int DosRemoveInterruptedSaves(const char* dosPath);

// For tests: after this call at most `bytes` more bytes are stored by all writes together
// (later writes come up short, as on a full disk). A negative value lifts the limit.
void DosSetWriteLimit(long long bytes);

// ---- Removing inside one directory --------------------------------------------------------

// What DosTreeRemover::Remove did.
enum class DosRemoval {
    Removed,   // it went
    Absent,    // it was not there, or a directory on its way was not
    Link,      // a symbolic link stands where a directory is expected (or is the file asked
               // for): it was left as it is
    NotEmpty,  // the directory holds something
    OtherKind, // a directory where a file was asked for, or the other way round, or neither
    Outside,   // the path does not lie inside the base directory
    Failed,    // the host refused (the error is in *error)
};

// Removes files and empty directories inside one base directory (a DOS path) without ever
// following a symbolic link below it: the base is opened once, its own last name included,
// with O_NOFOLLOW, and every path is then walked from it one name at a time with openat and
// O_NOFOLLOW, removed with unlinkat. Names are found as the namespace finds them (the name as
// spelled, else one that matches without regard to case). A link where a directory is
// expected is never entered, so nothing outside the base is reached through a link.
class DosTreeRemover {
public:
    explicit DosTreeRemover(const char* baseDir);
    ~DosTreeRemover();
    DosTreeRemover(const DosTreeRemover&) = delete;
    DosTreeRemover& operator=(const DosTreeRemover&) = delete;

    // How the base opened: Removed when it is a directory that can be walked; Link when it
    // is a symbolic link; Absent when it is not there; OtherKind when it is no directory;
    // Failed (with *error) otherwise. Every Remove then answers the same.
    DosRemoval State(int* error = nullptr) const;

    // Removes dosPath, a file (directory false) or an empty directory, which must lie inside
    // the base (the base itself for a directory). *at (may be null) receives the DOS path of
    // the link met, for Link; *error (may be null) the errno, for Failed.
    DosRemoval Remove(const char* dosPath, bool directory, std::string* at = nullptr, int* error = nullptr);

private:
    std::string base_;     // full DOS path
    std::string hostBase_; // its host path
    int parent_ = -1;      // the base's parent directory (-1 for a drive's root)
    std::string name_;     // the base's name in it
    int fd_ = -1;
    int stateError_ = 0;
    DosRemoval state_ = DosRemoval::Failed;
};

// ---- Text mode ---------------------------------------------------------------------------

// Opens a file for reading in text mode: carriage returns are dropped and a Ctrl+Z byte (26)
// ends the file, and so does the limit: bytes beyond the first `limit` are never read (the
// size a reader of the format can use). Searches for bare names as OpenFile does. Returns
// HFILE_ERROR when it cannot be opened; close it with _lclose.
HFILE DosOpenText(const char* fileName, std::size_t limit);
// Reads the next piece of a line as fgets does: at most size - 1 bytes, up to and including
// the line feed, NUL-terminated into buffer. A line longer than that comes in several pieces.
// Returns buffer, or nullptr at the end of the file (or for a size below 2).
char* DosReadLine(HFILE file, char* buffer, int size);

// The pure part: the text-mode form of raw bytes (CR dropped, cut at the first Ctrl+Z).
std::string DosTextModeDecode(std::string_view raw);

// ---- File search -------------------------------------------------------------------------

inline constexpr unsigned _A_NORMAL = 0x00;
inline constexpr unsigned _A_RDONLY = 0x01;
inline constexpr unsigned _A_HIDDEN = 0x02;
inline constexpr unsigned _A_SYSTEM = 0x04;
inline constexpr unsigned _A_VOLID = 0x08;
inline constexpr unsigned _A_SUBDIR = 0x10;
inline constexpr unsigned _A_ARCH = 0x20;

struct find_t {
    char reserved[21] = {}; // identifies the search for _dos_findnext
    BYTE attrib = 0;
    WORD wr_time = 0;
    WORD wr_date = 0;
    DWORD size = 0;
    char name[13] = {}; // 8.3 name in capitals, NUL-terminated
};

// Starts a search for the files matching the wildcard in the name part of dosPath. Normal,
// read-only and archive files are always found; hidden files (host names starting with a
// dot are never found), system files (none on the host) and directories only when their
// bits are in attributes. Host names that are not valid 8.3 names are not seen. Returns 0
// with the first match in *info, DOS_ERROR_FILE_NOT_FOUND / DOS_ERROR_NO_MORE_FILES when
// nothing matches, DOS_ERROR_PATH_NOT_FOUND or DOS_ERROR_PATH_TOO_LONG.
unsigned _dos_findfirst(const char* dosPath, unsigned attributes, find_t* info);
// The next match of the search that *info came from; DOS_ERROR_NO_MORE_FILES at the end
// (the search is then released).
unsigned _dos_findnext(find_t* info);

// ---- Dates, directories, space -----------------------------------------------------------

// Last-write date and time of an open file, as DOS packed words in local time. 0 or a DOS
// error number.
unsigned _dos_getftime(HFILE file, unsigned* date, unsigned* time);
unsigned _dos_setftime(HFILE file, unsigned date, unsigned time);

// Makes one directory level. 0, or DOS_ERROR_ACCESS_DENIED (it exists or cannot be made),
// DOS_ERROR_PATH_NOT_FOUND, DOS_ERROR_INVALID_DRIVE, DOS_ERROR_PATH_TOO_LONG.
int DosMakeDirectory(const char* dosPath);

// The current directory as a full DOS path ("C:\VELDRAM"); DOS_ERROR_PATH_TOO_LONG when it
// does not fit size, DOS_ERROR_PATH_NOT_FOUND when no drive holds the host's directory.
int DosGetCurrentDirectory(char* out, int size);
// Changes the process's current directory to dosPath. 0 or a DOS error number.
int DosSetCurrentDirectory(const char* dosPath);
// The current drive: 1 = A, 2 = B, 3 = C, ...; 0 when none holds the current directory.
int DosGetCurrentDrive();

// Free bytes available to the user on drive (0 = current drive, 1 = A, ...). More than
// 0xFFFFFFFF bytes free reads as 0xFFFFFFFF: a large disk never looks full through a 32-bit
// wrap. Returns 0 or DOS_ERROR_INVALID_DRIVE.
int DosGetDiskFree(int drive, DWORD* freeBytes);
// The pure saturation rule.
DWORD DosSaturateBytes(unsigned long long bytes);
