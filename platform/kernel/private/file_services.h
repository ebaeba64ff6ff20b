// Inside the kernel's DOS file services only: what their files share among themselves. The
// state of the services (defined in dos_state.cpp) and the helpers that cross between their
// files, grouped under the name of the file that defines them. Never included outside the kernel.
#pragma once

#include "platform/kernel/dos.h"

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

namespace dos_detail {

// ==== State of the DOS file services ========================================================

struct Namespace {
    bool loaded = false;
    std::string prefix; // host path, no trailing slash
    std::string realPrefix; // the same with every symbolic link resolved: saves through links stay in here
    DosDriveMap drives;
};

struct OpenRecord {
    bool used = false;
    int fd = -1;
    // Text mode: decoded bytes not yet handed out, and whether Ctrl+Z or the end was met.
    bool text = false;
    std::string pending;
    bool ended = false;
    std::size_t unread = 0; // bytes the text reader may still take from the file
    // Atomic saves: where the data goes now and where it goes at _lclose.
    bool atomic = false;
    bool spoiled = false;
    std::string tempPath;
    std::string finalPath;
    // Replacements (DosCreateReplacement): the data goes to a file of no name (tempPath
    // empty) or, where the file system cannot make one, of a temporary name.
    bool replacement = false;
};

struct Search {
    bool used = false;
    unsigned serial = 0;
    std::vector<find_t> results;
    std::size_t next = 0;
};

// The names of recently searched directories. A component that does not exist yet (every new
// file) would otherwise cost a read of its whole directory, so filling a directory would take
// time quadratic in its size. The kept names stay true through inotify: the kernel queues an
// event for every create, delete and rename in a watched directory, whichever process makes
// it, before that call returns, and the queue is drained before each lookup, so a host change
// is never missed. The directory's modification time could not serve: it cannot tell two
// changes within one clock tick apart, nor, after a create of our own, whether another
// process changed the directory in the same moment. Only local file systems are kept; on
// network and FUSE ones other machines' changes raise no event, and those directories are
// read at every lookup as before.
struct DirectoryNames {
    dev_t dev = 0;
    ino_t ino = 0;
    int watch = -1; // inotify watch descriptor; -1 while the names are not kept
    std::string path; // the host path they were last looked up by
    unsigned long long lastUse = 0;
    std::set<std::pair<std::string, std::string>> names; // (upper-case form, host name)
};

struct NameCache {
    int events = -1; // the inotify queue, opened on first need
    pid_t owner = 0; // the process it was opened by: a forked child must not take its events
    unsigned long long clock = 0;
    std::vector<DirectoryNames> dirs;
};

constexpr std::size_t kMaxKeptDirectories = 16;
constexpr std::size_t kMaxKeptNames = 8192; // per directory; a larger one is read every time

constexpr HFILE kFirstHandle = 5; // 0-4 are DOS's standard devices
constexpr std::size_t kMaxOpenFiles = 255;
constexpr std::size_t kMaxSearches = 32;

// Defined in dos_state.cpp, in this order.
extern Namespace g_namespace;
extern std::vector<OpenRecord> g_files;
extern Search g_searches[kMaxSearches];
extern unsigned g_searchSerial;
extern long long g_writeLimit;
extern unsigned g_replacementSerial;
extern NameCache g_names;
extern std::jthread g_namespaceAhead;

// ---- The namespace (dos_namespace.cpp) ----

Namespace& LoadedNamespace();
int CurrentDosDirectory(std::string* out);

// ---- Names and texts (path_names.cpp) ----

char Upper(char c);
std::string UpperCase(std::string_view s);
int CopyText(std::string_view s, char* out, int size);

// ---- Full DOS paths on the host (name_cache.cpp) ----

int ExactHostPath(std::string_view full, std::string* exact, std::vector<std::string_view>* names);
int HostOfFullDosPath(std::string_view full, std::string* host);

// ---- Host files (host_files.cpp) ----

int DosErrorOfErrno(int e);
std::string HostDirName(const std::string& path);
bool IsDirectory(const std::string& hostPath);
long long WriteLimited(int fd, const char* data, std::size_t count);
bool IsProgramName(const std::string& host);
bool IsBareName(const char* name);
int OpenRegular(const std::string& hostPath, int flags, int* error, mode_t mode = 0, struct stat* seen = nullptr);

// ---- Open files (file_handles.cpp) ----

OpenRecord* Record(HFILE file);
HFILE NewHandle(OpenRecord record);

// ---- Text mode (text_mode.cpp) ----

bool FillPending(OpenRecord& r);

// ---- Atomic saves and replacements (atomic_saves.cpp) ----

int MakeTempBeside(const std::string& target, std::string* tempPath);
bool CommitTemp(int fd, const std::string& tempPath, const std::string& finalPath);
bool CommitReplacement(OpenRecord& r);
int OpenUnnamed(const std::string& directory, bool program);
HFILE ReplacementHandle(int fd, const std::string& finalPath, const std::string& tempPath);

} // namespace dos_detail
