// DOS file services over the host file system; see dos.h.
#include "platform/kernel/dos.h"

#include "platform/kernel/profile.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <set>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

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

Namespace g_namespace;
std::vector<OpenRecord> g_files;
Search g_searches[kMaxSearches];
unsigned g_searchSerial = 0;
long long g_writeLimit = -1;
unsigned g_replacementSerial = 0; // names the replacements that need a temporary name
NameCache g_names;

// ==== Small helpers =========================================================================

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

bool SameNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    return true;
}

std::string UpperCase(std::string_view s)
{
    std::string upper(s);
    std::transform(upper.begin(), upper.end(), upper.begin(), Upper);
    return upper;
}

std::string JoinHost(const std::string& dir, std::string_view name)
{
    return (dir == "/" ? "/" : dir + "/").append(name);
}

int CopyText(std::string_view s, char* out, int size)
{
    if (!out || size <= 0 || s.size() + 1 > std::size_t(size))
        return DOS_ERROR_PATH_TOO_LONG;
    std::memcpy(out, s.data(), s.size());
    out[s.size()] = '\0';
    return DOS_OK;
}

int DosErrorOfErrno(int e)
{
    switch (e) {
    case ENOENT: return DOS_ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return DOS_ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return DOS_ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return DOS_ERROR_PATH_TOO_LONG;
    case ENOSPC: return DOS_ERROR_DISK_FULL;
    case EEXIST: return DOS_ERROR_FILE_EXISTS;
    case EBADF: return DOS_ERROR_INVALID_HANDLE;
    default: return DOS_ERROR_ACCESS_DENIED;
    }
}

std::string HostDirName(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool IsDirectory(const std::string& hostPath)
{
    struct stat st;
    return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& hostPath)
{
    struct stat st;
    return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool MakeHostDirectories(const std::string& path)
{
    if (path.empty() || IsDirectory(path))
        return true;
    std::string parent = HostDirName(path);
    if (parent != path && !MakeHostDirectories(parent))
        return false;
    return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

// Writes as much of data as the disk and the test limit allow; returns the bytes stored,
// or -1 when nothing could be written because of an error other than a full disk.
long long WriteLimited(int fd, const char* data, std::size_t count)
{
    std::size_t allowed = count;
    if (g_writeLimit >= 0 && (unsigned long long)g_writeLimit < count)
        allowed = std::size_t(g_writeLimit);
    std::size_t done = 0;
    while (done < allowed) {
        ssize_t n = ::write(fd, data + done, allowed - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (done == 0 && errno != ENOSPC && errno != EDQUOT)
                return -1;
            break;
        }
        if (n == 0)
            break;
        done += std::size_t(n);
    }
    if (g_writeLimit >= 0)
        g_writeLimit -= (long long)done;
    return (long long)done;
}

void SyncDirectoryOf(const std::string& path)
{
    int dirFd = ::open(HostDirName(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

// Programs are .EXE and .COM files in DOS: such a file made through the layer (the installer
// copying the calculator) gets the execute bits, so WinExec and Program Manager can start it.
bool IsProgramName(const std::string& host)
{
    std::size_t dot = host.rfind('.');
    if (dot == std::string::npos || host.find('/', dot) != std::string::npos)
        return false;
    std::string ext = host.substr(dot + 1);
    for (char& c : ext)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return ext == "EXE" || ext == "COM";
}

// The temporary file of an atomic save of NAME is ".NAME." and six characters that mkostemp
// picks from letters and digits.
constexpr char kTempSuffix[] = "XXXXXX";
constexpr std::size_t kTempSuffixSize = sizeof kTempSuffix - 1;

std::string TempPrefixOf(const std::string& target)
{
    return "." + target.substr(target.rfind('/') + 1) + ".";
}

bool IsTempNameOf(std::string_view entry, const std::string& prefix)
{
    if (entry.size() != prefix.size() + kTempSuffixSize || entry.substr(0, prefix.size()) != prefix)
        return false;
    return std::all_of(entry.begin() + std::ptrdiff_t(prefix.size()), entry.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// A temporary file beside target, with the target's permissions (for a new file 0644, or
// 0755 for a program).
int MakeTempBeside(const std::string& target, std::string* tempPath)
{
    std::string pattern = HostDirName(target) + "/" + TempPrefixOf(target) + kTempSuffix;
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    int fd = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : IsProgramName(target) ? 0755 : 0644;
    ::fchmod(fd, mode);
    tempPath->assign(buf.data());
    return fd;
}

bool CommitTemp(int fd, const std::string& tempPath, const std::string& finalPath)
{
    bool ok = ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(tempPath.c_str(), finalPath.c_str()) == 0) {
        SyncDirectoryOf(finalPath);
        return true;
    }
    ::unlink(tempPath.c_str());
    return false;
}

// A name without a directory, which OpenFile looks for along the search path.
bool IsBareName(const char* name) { return !std::strpbrk(name, "\\/:"); }

// Opens a file only when it is a regular file (or makes one, with O_CREAT and mode): without
// blocking (a FIFO with no writer would hold the program for good, a device might answer
// anything) and checked on the descriptor it opened, so nothing can be swapped in between.
// The descriptor comes back in blocking mode, and *seen (when given) holds the file's status.
// -1 with *error set otherwise.
int OpenRegular(const std::string& hostPath, int flags, int* error, mode_t mode = 0, struct stat* seen = nullptr)
{
    int fd = ::open(hostPath.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) {
        *error = DosErrorOfErrno(errno);
        return -1;
    }
    struct stat own;
    struct stat& st = seen ? *seen : own;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = DOS_ERROR_ACCESS_DENIED;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool LiesInside(const std::string& path, const std::string& dir)
{
    return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && (dir == "/" || path[dir.size()] == '/');
}

// ==== The namespace =========================================================================

std::string DefaultPrefix()
{
    const char* prefix = std::getenv("VELDRAM_PREFIX");
    if (prefix && *prefix)
        return prefix;
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data == '/')
        return std::string(data) + "/veldram";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/share/veldram";
}

std::string (*g_defaultPrinterSource)() = nullptr;

// Loads the namespace of the prefix directory prefix: the drive map, and for a new prefix its
// drives.ini and printer entry.
Namespace& LoadNamespace(std::string prefix)
{
    Namespace& ns = g_namespace;
    ns.loaded = true;
    ns.prefix = std::move(prefix);
    while (ns.prefix.size() > 1 && ns.prefix.back() == '/')
        ns.prefix.pop_back();
    MakeHostDirectories(ns.prefix);
    if (char* real = ::realpath(ns.prefix.c_str(), nullptr)) {
        ns.realPrefix = real;
        std::free(real);
    }
    std::string drivesIni = ns.prefix + "/drives.ini";
    std::string text;
    const int read = HostReadFile(drivesIni, &text, PROFILE_MAX_SIZE);
    const bool fresh = read == DOS_ERROR_FILE_NOT_FOUND;
    if (read != DOS_OK) {
        // A drives.ini that is no readable regular file maps the default drives; only a
        // missing one is written.
        text = "[Drives]\r\nC:=" + ns.prefix + "/drive_c\r\nZ:=/\r\n";
        if (fresh)
            HostWriteFileAtomic(drivesIni, text);
    }
    ns.drives = ParseDriveMap(text);
    for (std::string& root : ns.drives.root) {
        if (!root.empty() && root.front() != '/')
            root = ns.prefix + "/" + root; // a relative drive lies inside the prefix
        while (root.size() > 1 && root.back() == '/')
            root.pop_back();
    }
    if (!ns.drives.root[2].empty()) {
        MakeHostDirectories(ns.drives.root[2]);
        std::string windows;
        if (DosToHostPath("C:\\WINDOWS", &windows) == DOS_OK)
            MakeHostDirectories(windows);
    }
    // The profile calls below load the namespace again; it is complete by now and marked loaded.
    if (fresh && g_defaultPrinterSource) {
        char device[2];
        if (GetProfileString("windows", "device", "", device, sizeof device) == 0)
            WriteProfileString("windows", "device", g_defaultPrinterSource().c_str());
    }
    return ns;
}

Namespace& LoadedNamespace()
{
    Namespace& ns = g_namespace;
    return ns.loaded ? ns : LoadNamespace(DefaultPrefix());
}

// DosLoadNamespaceAhead's helper, until DosAwaitNamespace. Defined after the state it loads, so
// that a program ending meanwhile waits for it before that state goes.
std::jthread g_namespaceAhead;

int CurrentDosDirectory(std::string* out)
{
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd))
        return DOS_ERROR_PATH_NOT_FOUND;
    char dos[DOS_MAX_PATH];
    int rc = DosPathOfHost(LoadedNamespace().drives, cwd, dos, sizeof dos);
    if (rc == DOS_OK)
        out->assign(dos);
    return rc;
}

// ---- Kept directory names (see NameCache) ----

void ForgetAllNames()
{
    if (g_names.events >= 0)
        ::close(g_names.events); // drops every watch with it
    g_names = NameCache();
}

void ForgetNames(std::size_t index, bool removeWatch)
{
    if (removeWatch)
        ::inotify_rm_watch(g_names.events, g_names.dirs[index].watch);
    g_names.dirs.erase(g_names.dirs.begin() + std::ptrdiff_t(index));
}

// Brings the kept names up to date with every change queued since the last call.
void TakeNameEvents()
{
    if (g_names.events >= 0 && g_names.owner != ::getpid())
        ForgetAllNames();
    alignas(inotify_event) char buffer[16384];
    while (g_names.events >= 0) {
        ssize_t n = ::read(g_names.events, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return;
        if (n <= 0) { // the changes cannot be known: read the directories again
            ForgetAllNames();
            return;
        }
        bool drained = std::size_t(n) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof buffer;
        for (ssize_t at = 0; at < n && g_names.events >= 0;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                ForgetAllNames();
                break;
            }
            auto dir = std::find_if(g_names.dirs.begin(), g_names.dirs.end(),
                                    [event](const DirectoryNames& d) { return d.watch == event->wd; });
            if (dir == g_names.dirs.end())
                continue;
            std::size_t index = std::size_t(dir - g_names.dirs.begin());
            if (event->mask & IN_IGNORED) { // the directory is gone, or its file system
                ForgetNames(index, false);
            } else if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
                dir->names.emplace(UpperCase(event->name), event->name);
                if (dir->names.size() > kMaxKeptNames)
                    ForgetNames(index, true);
            } else if (event->mask & (IN_DELETE | IN_MOVED_FROM)) {
                dir->names.erase({UpperCase(event->name), event->name});
            }
        }
        if (drained)
            return;
    }
}

// Reads the names of the open directory into *out and, on a local file system, watches it so
// that they can be kept. Names that are not to be kept are read only as far as they match
// `component`.
void ReadNames(DIR* dir, std::string_view component, DirectoryNames* out)
{
    struct stat st;
    struct statfs fs;
    int fd = ::dirfd(dir);
    if (::fstat(fd, &st) == 0 && ::fstatfs(fd, &fs) == 0) {
        out->dev = st.st_dev;
        out->ino = st.st_ino;
        static const long kLocal[] = {EXT4_SUPER_MAGIC, TMPFS_MAGIC, XFS_SUPER_MAGIC, BTRFS_SUPER_MAGIC,
                                      F2FS_SUPER_MAGIC, OVERLAYFS_SUPER_MAGIC};
        bool local = std::count(std::begin(kLocal), std::end(kLocal), long(fs.f_type)) > 0;
        if (local && g_names.events < 0) {
            g_names.events = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            g_names.owner = ::getpid();
        }
        // Watched through the descriptor, so the watch is on the very directory read below
        // even if its path names another one by now. The watch comes before the reading: a
        // change in between is then both read and queued, which does no harm.
        if (local && g_names.events >= 0) {
            std::string self = "/proc/self/fd/" + std::to_string(fd);
            out->watch = ::inotify_add_watch(g_names.events, self.c_str(),
                                             IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR);
        }
    }
    while (dirent* entry = ::readdir(dir)) {
        if (out->watch >= 0 && out->names.size() == kMaxKeptNames) { // too large to keep
            ::inotify_rm_watch(g_names.events, out->watch);
            out->watch = -1;
            std::erase_if(out->names, [component](const auto& name) { return !SameNoCase(name.second, component); });
        }
        if (out->watch >= 0 || SameNoCase(entry->d_name, component))
            out->names.emplace(UpperCase(entry->d_name), entry->d_name);
    }
}

// The names in the directory hostDir, whose stat is dirStat: kept ones, or those read now into
// *scratch (which may hold only the ones that match `component`). Null when it cannot be read.
const DirectoryNames* NamesOf(const std::string& hostDir, const struct stat& dirStat, std::string_view component,
                              DirectoryNames* scratch)
{
    TakeNameEvents();
    for (DirectoryNames& kept : g_names.dirs) {
        if (kept.dev == dirStat.st_dev && kept.ino == dirStat.st_ino) {
            kept.lastUse = ++g_names.clock;
            kept.path = hostDir;
            return &kept;
        }
    }
    DIR* dir = ::opendir(hostDir.c_str());
    if (!dir)
        return nullptr;
    ReadNames(dir, component, scratch);
    ::closedir(dir);
    if (scratch->watch < 0)
        return scratch;
    // A watch already held means the directory read is kept already (its path named another
    // one a moment ago): the names just read replace the kept ones.
    for (std::size_t i = 0; i < g_names.dirs.size(); ++i)
        if (g_names.dirs[i].watch == scratch->watch)
            ForgetNames(i--, false);
    if (g_names.dirs.size() >= kMaxKeptDirectories) {
        auto oldest = std::min_element(g_names.dirs.begin(), g_names.dirs.end(),
                                       [](const DirectoryNames& a, const DirectoryNames& b) { return a.lastUse < b.lastUse; });
        ForgetNames(std::size_t(oldest - g_names.dirs.begin()), true);
    }
    scratch->lastUse = ++g_names.clock;
    scratch->path = hostDir;
    g_names.dirs.push_back(std::move(*scratch));
    return &g_names.dirs.back();
}

bool IsKeptPath(const std::string& hostDir)
{
    return std::any_of(g_names.dirs.begin(), g_names.dirs.end(),
                       [&hostDir](const DirectoryNames& d) { return d.path == hostDir; });
}

// The entry of hostDir (whose stat is dirStat) that `component` means, from its names: the
// exact name when it is there, else the first in byte order ("A" before "a") whose name
// matches without regard to case, else the component as given.
std::string SearchNoCase(const std::string& hostDir, const struct stat& dirStat, std::string_view component)
{
    std::string exact = JoinHost(hostDir, component);
    DirectoryNames scratch;
    const DirectoryNames* dir = S_ISDIR(dirStat.st_mode) ? NamesOf(hostDir, dirStat, component, &scratch) : nullptr;
    if (!dir)
        return exact;
    std::string key = UpperCase(component);
    auto match = dir->names.lower_bound({key, std::string()});
    if (match == dir->names.end() || match->first != key || dir->names.count({key, std::string(component)}))
        return exact;
    return JoinHost(hostDir, match->second);
}

// The entry of hostDir that DOS name `component` means (see SearchNoCase); the exact name
// is tried first, which settles most lookups without the names.
std::string ResolveComponent(const std::string& hostDir, std::string_view component)
{
    std::string exact = JoinHost(hostDir, component);
    struct stat st;
    if (::lstat(exact.c_str(), &st) == 0 || ::stat(hostDir.c_str(), &st) != 0)
        return exact;
    return SearchNoCase(hostDir, st, component);
}

// The host path of a full DOS path with every name taken as spelled, and those names.
int ExactHostPath(std::string_view full, std::string* exact, std::vector<std::string_view>* names)
{
    int drive = Upper(full[0]) - 'A';
    *exact = LoadedNamespace().drives.root[drive];
    if (exact->empty())
        return DOS_ERROR_INVALID_DRIVE;
    for (std::size_t pos = 3; pos < full.size();) { // after "C:\"
        std::size_t end = std::min(full.find('\\', pos), full.size());
        names->push_back(full.substr(pos, end - pos));
        if (exact->back() != '/')
            *exact += '/';
        *exact += names->back();
        pos = end + 1;
    }
    // A name found without regard to case has the length of the one asked for.
    return exact->size() >= PATH_MAX ? DOS_ERROR_PATH_TOO_LONG : DOS_OK;
}

// The host path of a full DOS path.
int HostOfFullDosPath(std::string_view full, std::string* host)
{
    std::string exact;
    std::vector<std::string_view> names;
    if (int rc = ExactHostPath(full, &exact, &names); rc != DOS_OK)
        return rc;
    // Most paths exist as spelled, or all but their last name do (a file about to be made):
    // one or two calls tell, and only that last name is then searched for. When the names of
    // its directory are kept, they tell at once whether the exact name is there.
    struct stat st;
    std::string parent = HostDirName(exact);
    if (names.empty() || (!IsKeptPath(parent) && ::lstat(exact.c_str(), &st) == 0)) {
        *host = exact;
    } else if (::stat(parent.c_str(), &st) == 0) {
        *host = SearchNoCase(parent, st, names.back());
    } else {
        *host = LoadedNamespace().drives.root[Upper(full[0]) - 'A'];
        for (std::string_view name : names)
            *host = ResolveComponent(*host, name);
    }
    return DOS_OK;
}

} // namespace

std::string HostProgramDirectory()
{
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    buf[n] = '\0';
    return HostDirName(buf);
}

namespace {

// The places a bare file name is looked for, as (DOS directory) texts; PATH's host
// directories are mapped to DOS so the caller can report a full DOS path.
std::vector<std::string> SearchDirectories()
{
    std::vector<std::string> dirs;
    std::string dos;
    if (CurrentDosDirectory(&dos) == DOS_OK)
        dirs.push_back(dos);
    dirs.emplace_back("C:\\WINDOWS");
    char mapped[DOS_MAX_PATH];
    std::string program = HostProgramDirectory();
    if (!program.empty() && DosPathOfHost(LoadedNamespace().drives, program, mapped, sizeof mapped) == DOS_OK)
        dirs.emplace_back(mapped);
    if (const char* path = std::getenv("PATH")) {
        std::string_view rest = path;
        while (!rest.empty()) {
            std::size_t colon = rest.find(':');
            std::string_view entry = rest.substr(0, colon);
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
            if (entry.empty() || entry.front() != '/')
                continue;
            if (DosPathOfHost(LoadedNamespace().drives, entry, mapped, sizeof mapped) == DOS_OK)
                dirs.emplace_back(mapped);
        }
    }
    return dirs;
}

// ==== Open files ============================================================================

OpenRecord* Record(HFILE file)
{
    long index = long(file) - kFirstHandle;
    if (index < 0 || std::size_t(index) >= g_files.size() || !g_files[std::size_t(index)].used)
        return nullptr;
    return &g_files[std::size_t(index)];
}

HFILE NewHandle(OpenRecord record)
{
    record.used = true;
    for (std::size_t i = 0; i < g_files.size(); ++i) {
        if (!g_files[i].used) {
            g_files[i] = std::move(record);
            return HFILE(i) + kFirstHandle;
        }
    }
    if (g_files.size() >= kMaxOpenFiles)
        return HFILE_ERROR;
    g_files.push_back(std::move(record));
    return HFILE(g_files.size() - 1) + kFirstHandle;
}

HFILE Fail(OFSTRUCT* of, int error)
{
    of->nErrCode = WORD(error);
    return HFILE_ERROR;
}

// Text mode: decode more of the file into pending; false when nothing more can come.
bool FillPending(OpenRecord& r)
{
    if (r.ended || r.unread == 0) {
        r.ended = true;
        return false;
    }
    char buf[4096];
    ssize_t n;
    do {
        n = ::read(r.fd, buf, std::min(sizeof buf, r.unread));
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        r.ended = true;
        return false;
    }
    r.unread -= std::size_t(n);
    std::string_view chunk(buf, std::size_t(n));
    std::size_t stop = chunk.find('\x1a');
    if (stop != std::string_view::npos) {
        chunk = chunk.substr(0, stop);
        r.ended = true;
    }
    for (char c : chunk)
        if (c != '\r')
            r.pending.push_back(c);
    return true;
}

unsigned ReleaseSearch(find_t* info, unsigned code)
{
    unsigned slot;
    std::memcpy(&slot, info->reserved, sizeof slot);
    if (slot >= 1 && slot <= kMaxSearches) {
        Search& s = g_searches[slot - 1];
        unsigned serial;
        std::memcpy(&serial, info->reserved + 4, sizeof serial);
        if (s.used && s.serial == serial)
            s = Search();
    }
    std::memset(info->reserved, 0, sizeof info->reserved);
    return code;
}

} // namespace

// ==== Pure helpers ==========================================================================

DosDriveMap ParseDriveMap(std::string_view iniText)
{
    DosDriveMap map;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        std::string value;
        std::string withColon = {letter, ':'};
        if (IniLookup(iniText, "Drives", withColon, &value) || IniLookup(iniText, "Drives", std::string(1, letter), &value))
            map.root[letter - 'A'] = value;
    }
    return map;
}

int DosCombinePath(std::string_view currentDir, std::string_view dosPath, char* out, int size)
{
    if (dosPath.empty())
        return DOS_ERROR_PATH_NOT_FOUND;
    std::string path(dosPath);
    std::replace(path.begin(), path.end(), '/', '\\');
    char curDrive = currentDir.size() >= 2 && currentDir[1] == ':' ? Upper(currentDir[0]) : 'C';
    char drive = curDrive;
    std::string_view rest = path;
    std::string_view base;
    if (path.size() >= 2 && path[1] == ':') {
        drive = Upper(path[0]);
        if (drive < 'A' || drive > 'Z')
            return DOS_ERROR_INVALID_DRIVE;
        rest.remove_prefix(2);
    }
    if (!rest.empty() && rest.front() == '\\')
        base = "";
    else if (drive == curDrive && currentDir.size() >= 3)
        base = currentDir.substr(3);
    std::vector<std::string_view> parts;
    auto addParts = [&parts](std::string_view s) {
        std::size_t pos = 0;
        while (pos <= s.size()) {
            std::size_t end = s.find('\\', pos);
            if (end == std::string_view::npos)
                end = s.size();
            std::string_view part = s.substr(pos, end - pos);
            if (part == "..") {
                if (!parts.empty())
                    parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.emplace_back(part);
            }
            pos = end + 1;
        }
    };
    addParts(base);
    addParts(rest);
    std::string full = {drive, ':', '\\'};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i)
            full += '\\';
        full += parts[i];
    }
    return CopyText(full, out, size);
}

int DosPathOfHost(const DosDriveMap& map, std::string_view hostPath, char* out, int size)
{
    if (hostPath.empty() || hostPath.front() != '/')
        return DOS_ERROR_PATH_NOT_FOUND;
    std::string host(hostPath);
    while (host.size() > 1 && host.back() == '/')
        host.pop_back();
    int best = -1;
    std::size_t bestLength = 0;
    for (int d = 0; d < 26; ++d) {
        std::string root = map.root[d];
        while (root.size() > 1 && root.back() == '/')
            root.pop_back();
        if (root.empty())
            continue;
        bool inside = root == "/" || host == root ||
                      (host.size() > root.size() && host.compare(0, root.size(), root) == 0 && host[root.size()] == '/');
        if (inside && (best < 0 || root.size() > bestLength)) {
            best = d;
            bestLength = root.size();
        }
    }
    if (best < 0)
        return DOS_ERROR_PATH_NOT_FOUND;
    std::string rest = bestLength == 1 ? host.substr(1) : host.substr(std::min(host.size(), bestLength + 1));
    if (rest.find('\\') != std::string::npos)
        return DOS_ERROR_PATH_NOT_FOUND; // a host name DOS cannot spell
    std::replace(rest.begin(), rest.end(), '/', '\\');
    std::string dos = std::string{char('A' + best), ':', '\\'} + rest;
    return CopyText(dos, out, size);
}

namespace {
// The 11-character blank-padded form of an 8.3 name or pattern ("*" filled with "?").
std::string PaddedName(std::string_view s)
{
    std::size_t dot = s.find('.');
    std::string_view base = s.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
    std::string padded;
    auto part = [&padded](std::string_view p, std::size_t width) {
        std::size_t start = padded.size();
        for (char c : p) {
            if (padded.size() - start == width)
                break;
            if (c == '*') {
                padded.append(width - (padded.size() - start), '?');
                break;
            }
            padded.push_back(Upper(c));
        }
        padded.append(width - (padded.size() - start), ' ');
    };
    part(base, 8);
    part(ext, 3);
    return padded;
}
} // namespace

bool DosWildcardMatch(std::string_view pattern, std::string_view name)
{
    if (!IsDosName(name))
        return false;
    std::string p = PaddedName(pattern);
    std::string n = PaddedName(name);
    for (std::size_t i = 0; i < 11; ++i)
        if (p[i] != '?' && p[i] != n[i])
            return false;
    return true;
}

bool IsDosName(std::string_view name)
{
    std::size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3)
        return false;
    if (dot != std::string_view::npos && ext.empty())
        return false;
    for (char c : name.substr(0, dot)) {
        if (c == ' ' || !IsDosNameCharacter(c))
            return false;
    }
    for (char c : ext) {
        if (c == ' ' || !IsDosNameCharacter(c))
            return false;
    }
    return true;
}

bool IsDosNameCharacter(char c)
{
    return static_cast<unsigned char>(c) >= 32 && !std::strchr("\"*+,./:;<=>?[\\]|", c);
}

void DosDateTimeFromTime(std::time_t t, WORD* date, WORD* time)
{
    std::tm tm{};
    if (!::localtime_r(&t, &tm) || tm.tm_year < 80) {
        *date = WORD((1 << 5) | 1);
        *time = 0;
        return;
    }
    if (tm.tm_year > 207) {
        *date = WORD((127 << 9) | (12 << 5) | 31);
        *time = WORD((23 << 11) | (59 << 5) | 29);
        return;
    }
    *date = WORD(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    *time = WORD((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

std::time_t TimeFromDosDateTime(WORD date, WORD time)
{
    int day = date & 31, month = (date >> 5) & 15, year = 1980 + (date >> 9);
    int seconds = (time & 31) * 2, minutes = (time >> 5) & 63, hours = time >> 11;
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] || hours > 23 || minutes > 59 || seconds > 59)
        return -1;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && day == 29 && !leap)
        return -1;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hours;
    tm.tm_min = minutes;
    tm.tm_sec = seconds;
    // Not mktime: it reads the zone file again at every call, and a copy sets the date of
    // every file it makes. localtime_r reads it once. The offset a day before and a day after
    // agree except near a change of the zone's offset; there the one after is taken when it
    // maps back to this local time and the one before does not, else the one before (the
    // earlier of a doubled hour; a skipped hour moves forward), which is what mktime gives.
    const std::time_t asUtc = ::timegm(&tm);
    auto offsetAt = [](std::time_t t) {
        std::tm local{};
        return ::localtime_r(&t, &local) ? local.tm_gmtoff : 0;
    };
    const long before = offsetAt(asUtc - 86400), after = offsetAt(asUtc + 86400);
    if (before != after && offsetAt(asUtc - before) != before && offsetAt(asUtc - after) == after)
        return asUtc - after;
    return asUtc - before;
}

DWORD DosSaturateBytes(unsigned long long bytes)
{
    return bytes > 0xFFFFFFFFull ? DWORD(0xFFFFFFFFu) : DWORD(bytes);
}

std::string DosTextModeDecode(std::string_view raw)
{
    std::string out;
    raw = raw.substr(0, raw.find('\x1a'));
    out.reserve(raw.size());
    for (char c : raw)
        if (c != '\r')
            out.push_back(c);
    return out;
}

// ==== The namespace =========================================================================

std::string DosPrefixSetting() { return DefaultPrefix(); }

std::string DosPrefixDirectory()
{
    return LoadedNamespace().prefix;
}

void DosLoadNamespaceAhead()
{
    if (g_namespace.loaded || g_namespaceAhead.joinable())
        return;
    // The setting is read here: what runs meanwhile (Qt starting) may change the environment.
    // Without a thread to spare, the first DOS call loads the prefix as it always does.
    try {
        g_namespaceAhead = std::jthread([prefix = DefaultPrefix()] { LoadNamespace(prefix); });
    } catch (const std::system_error&) {
    }
}

void DosAwaitNamespace()
{
    if (g_namespaceAhead.joinable())
        g_namespaceAhead.join();
}

void DosResetNamespace()
{
    g_namespace = Namespace();
}

void DosSetDefaultPrinterSource(std::string (*source)()) { g_defaultPrinterSource = source; }

UINT GetWindowsDirectory(char* buffer, UINT size)
{
    static const char kWindows[] = "C:\\WINDOWS";
    if (!buffer || size < sizeof kWindows)
        return 0;
    std::memcpy(buffer, kWindows, sizeof kWindows);
    return UINT(sizeof kWindows - 1);
}

int DosFullPath(const char* dosPath, char* out, int size)
{
    if (!dosPath)
        return DOS_ERROR_PATH_NOT_FOUND;
    std::string current;
    bool needsCurrent = !(std::strlen(dosPath) >= 3 && dosPath[1] == ':' && (dosPath[2] == '\\' || dosPath[2] == '/'));
    if (needsCurrent && CurrentDosDirectory(&current) != DOS_OK)
        current = "C:\\";
    return DosCombinePath(current, dosPath, out, size);
}

int DosToHostPath(const char* dosPath, std::string* hostPath)
{
    char full[DOS_MAX_PATH];
    int rc = DosFullPath(dosPath, full, sizeof full);
    if (rc != DOS_OK)
        return rc;
    return HostOfFullDosPath(full, hostPath);
}

int HostToDosPath(const std::string& hostPath, char* out, int size)
{
    return DosPathOfHost(LoadedNamespace().drives, hostPath, out, size);
}

// ==== OpenFile and the handle calls =========================================================

HFILE OpenFile(const char* fileName, OFSTRUCT* of, UINT style)
{
    OFSTRUCT local;
    if (!of)
        of = &local;
    of->nErrCode = 0;
    of->szPathName[0] = '\0';
    if (!fileName || !*fileName)
        return Fail(of, DOS_ERROR_FILE_NOT_FOUND);

    char full[DOS_MAX_PATH];
    std::string host;
    bool bare = IsBareName(fileName);
    bool found = false;
    UINT access = style & 3;
    int flags = O_CLOEXEC | (access == OF_WRITE ? O_WRONLY : access == OF_READWRITE ? O_RDWR : O_RDONLY);
    int opened = -1; // a plain open that succeeded with the names as spelled
    int openError = DOS_OK;
    if (bare && !(style & OF_CREATE) && !(style & OF_PARSE)) {
        for (const std::string& dir : SearchDirectories()) {
            std::string candidate = dir + (dir.back() == '\\' ? "" : "\\") + fileName;
            std::string candidateHost;
            if (DosCombinePath(dir, candidate, full, sizeof full) == DOS_OK &&
                HostOfFullDosPath(full, &candidateHost) == DOS_OK && IsRegularFile(candidateHost)) {
                host = candidateHost;
                found = true;
                break;
            }
        }
        if (!found)
            return Fail(of, DOS_ERROR_FILE_NOT_FOUND);
    } else {
        int rc = DosFullPath(fileName, full, sizeof full);
        // A file that opens as spelled is the one that resolving its names would find, so a
        // plain open tries that first.
        std::vector<std::string_view> names;
        if (rc == DOS_OK && !(style & (OF_PARSE | OF_DELETE | OF_EXIST | OF_CREATE)) &&
            ExactHostPath(full, &host, &names) == DOS_OK)
            opened = OpenRegular(host, flags, &openError);
        if (rc == DOS_OK && !(style & OF_PARSE) && opened < 0)
            rc = HostOfFullDosPath(full, &host);
        if (rc != DOS_OK)
            return Fail(of, rc);
    }
    std::memcpy(of->szPathName, full, std::strlen(full) + 1);
    if (style & OF_PARSE)
        return 0;

    if (style & OF_DELETE) {
        if (::unlink(host.c_str()) != 0)
            return Fail(of, DosErrorOfErrno(errno));
        return 1;
    }
    if (style & OF_EXIST) {
        if (!(style & OF_CREATE)) {
            if (!IsRegularFile(host))
                return Fail(of, DOS_ERROR_FILE_NOT_FOUND);
            return 1;
        }
    }

    OpenRecord record;
    if (style & OF_CREATE) {
        // Only a regular file is replaced, and through a symbolic link only one in the prefix.
        std::string target;
        if (int rc = HostSaveTarget(host, &target); rc != DOS_OK)
            return Fail(of, rc);
        flags |= O_CREAT | O_TRUNC;
        if (access == OF_READ)
            flags = (flags & ~O_RDONLY) | O_RDWR;
        if (style & OF_ATOMIC) {
            record.atomic = true;
            record.finalPath = target;
            record.fd = MakeTempBeside(record.finalPath, &record.tempPath);
            if (record.fd < 0)
                openError = DosErrorOfErrno(errno);
        } else {
            record.fd = OpenRegular(target, flags, &openError, IsProgramName(host) ? 0777 : 0666);
        }
    } else {
        record.fd = opened >= 0 ? opened : OpenRegular(host, flags, &openError);
    }
    if (record.fd < 0) {
        int error = openError;
        if (error == DOS_ERROR_FILE_NOT_FOUND && !IsDirectory(HostDirName(host)))
            error = DOS_ERROR_PATH_NOT_FOUND;
        return Fail(of, error);
    }
    if (style & OF_EXIST) { // OF_CREATE | OF_EXIST: made, and closed again
        if (record.atomic)
            CommitTemp(record.fd, record.tempPath, record.finalPath);
        else
            ::close(record.fd);
        return 1;
    }
    int fd = record.fd;
    std::string temp = record.tempPath;
    HFILE handle = NewHandle(std::move(record));
    if (handle == HFILE_ERROR) {
        ::close(fd);
        if (!temp.empty())
            ::unlink(temp.c_str());
        return Fail(of, DOS_ERROR_TOO_MANY_OPEN_FILES);
    }
    return handle;
}

HFILE _lopen(const char* fileName, int readWrite)
{
    OFSTRUCT of;
    return OpenFile(fileName, &of, UINT(readWrite & 3));
}

HFILE _lcreat(const char* fileName, int attribute)
{
    OFSTRUCT of;
    HFILE file = OpenFile(fileName, &of, OF_CREATE | OF_READWRITE);
    if (file != HFILE_ERROR && (attribute & 1)) {
        std::string host;
        if (DosToHostPath(of.szPathName, &host) == DOS_OK)
            ::chmod(host.c_str(), 0444);
    }
    return file;
}

UINT _lread(HFILE file, void* buffer, UINT count)
{
    OpenRecord* r = Record(file);
    if (!r || (!buffer && count))
        return HFILE_ERROR_COUNT;
    char* out = static_cast<char*>(buffer);
    if (r->text) {
        while (r->pending.size() < count && FillPending(*r)) {
        }
        std::size_t n = std::min<std::size_t>(count, r->pending.size());
        std::memcpy(out, r->pending.data(), n);
        r->pending.erase(0, n);
        return UINT(n);
    }
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(r->fd, out + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return done ? UINT(done) : HFILE_ERROR_COUNT;
        if (n == 0)
            break;
        done += std::size_t(n);
    }
    return UINT(done);
}

UINT _lwrite(HFILE file, const void* buffer, UINT count)
{
    OpenRecord* r = Record(file);
    if (!r || r->text || (!buffer && count))
        return HFILE_ERROR_COUNT;
    if (r->spoiled)
        return 0;
    if (count == 0) { // a write of nothing cuts the file at the current position, as DOS does
        off_t here = ::lseek(r->fd, 0, SEEK_CUR);
        return here >= 0 && ::ftruncate(r->fd, here) == 0 ? 0 : HFILE_ERROR_COUNT;
    }
    long long n = WriteLimited(r->fd, static_cast<const char*>(buffer), count);
    if (n < (long long)count)
        r->spoiled = r->atomic;
    return n < 0 ? HFILE_ERROR_COUNT : UINT(n);
}

LONG _llseek(HFILE file, LONG offset, int origin)
{
    OpenRecord* r = Record(file);
    if (!r || r->text || origin < 0 || origin > 2)
        return HFILE_ERROR;
    off_t pos = ::lseek(r->fd, offset, origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END);
    if (pos < 0 || pos > 0x7FFFFFFF)
        return HFILE_ERROR;
    return LONG(pos);
}

namespace {
// Gives the file open on fd the name path. The kernel links the descriptor itself where it
// lets the file's opener do so (Linux 6.10 on) or the process may read any file; elsewhere
// the file is reached through its name under /proc, a longer walk. errno tells why not.
bool LinkIn(int fd, const std::string& path)
{
    if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0)
        return true;
    if (errno != EPERM && errno != ENOENT)
        return false;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Puts a replacement's data in its target's place. A file of no name is linked in under the
// target's name when nothing stands there (one directory entry made, as a plain create
// makes). Otherwise the old file's permissions pass to the new one, the data reaches the
// disk, and the new file, under a temporary name beside the target, takes its place in one
// rename, whatever stood there; a directory there refuses it.
bool CommitReplacement(OpenRecord& r)
{
    if (r.tempPath.empty() && LinkIn(r.fd, r.finalPath)) {
        ::close(r.fd);
        return true;
    }
    struct stat old;
    const bool exists = ::lstat(r.finalPath.c_str(), &old) == 0;
    bool ok = !(exists && S_ISDIR(old.st_mode));
    if (ok && exists && S_ISREG(old.st_mode))
        ::fchmod(r.fd, old.st_mode & 07777);
    ok = ok && (!exists || ::fsync(r.fd) == 0);
    const std::string stem = HostDirName(r.finalPath) + "/." + r.finalPath.substr(r.finalPath.rfind('/') + 1) + "."
                             + std::to_string(::getpid()) + ".";
    while (ok && r.tempPath.empty()) {
        const std::string name = stem + std::to_string(++g_replacementSerial);
        if (LinkIn(r.fd, name))
            r.tempPath = name;
        else
            ok = errno == EEXIST;
    }
    ok = ::close(r.fd) == 0 && ok;
    if (!ok || ::rename(r.tempPath.c_str(), r.finalPath.c_str()) != 0) {
        if (!r.tempPath.empty())
            ::unlink(r.tempPath.c_str());
        return false;
    }
    if (exists)
        SyncDirectoryOf(r.finalPath);
    return true;
}

HFILE CloseRecord(HFILE file, bool commit)
{
    OpenRecord* r = Record(file);
    if (!r)
        return HFILE_ERROR;
    bool ok = true;
    if (r->atomic) {
        if (commit && !r->spoiled && r->replacement) {
            ok = CommitReplacement(*r);
        } else if (commit && !r->spoiled) {
            ok = CommitTemp(r->fd, r->tempPath, r->finalPath);
        } else {
            ::close(r->fd);
            if (!r->tempPath.empty())
                ::unlink(r->tempPath.c_str());
            ok = !commit;
        }
    } else {
        ok = ::close(r->fd) == 0;
    }
    *r = OpenRecord();
    return ok ? 0 : HFILE_ERROR;
}
} // namespace

HFILE _lclose(HFILE file)
{
    return CloseRecord(file, true);
}

HFILE DosAbandonFile(HFILE file)
{
    return CloseRecord(file, false);
}

int HostSaveTarget(const std::string& hostPath, std::string* target)
{
    struct stat st;
    if (::lstat(hostPath.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return DosErrorOfErrno(errno);
        *target = hostPath; // a new file
        return DOS_OK;
    }
    if (S_ISLNK(st.st_mode)) {
        char* real = ::realpath(hostPath.c_str(), nullptr);
        if (!real)
            return DOS_ERROR_ACCESS_DENIED; // it leads nowhere, or round in a loop
        std::string resolved = real;
        std::free(real);
        const std::string& prefix = LoadedNamespace().realPrefix;
        if (::stat(resolved.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || prefix.empty() || !LiesInside(resolved, prefix))
            return DOS_ERROR_ACCESS_DENIED;
        *target = resolved;
        return DOS_OK;
    }
    if (!S_ISREG(st.st_mode))
        return DOS_ERROR_ACCESS_DENIED;
    *target = hostPath;
    return DOS_OK;
}

namespace {
// A new file of no name in directory, for a file that is (or is not) a program: its permissions
// are those a plain create gives; a file it replaces passes its own on at the commit. -1 with
// errno set where the file system cannot make one.
int OpenUnnamed(const std::string& directory, bool program)
{
    return ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, program ? 0777 : 0666);
}

// The handle of a replacement whose data is on fd (a file of no name, or tempPath) and whose
// _lclose puts it at finalPath. Where no handle is free the file goes again.
HFILE ReplacementHandle(int fd, const std::string& finalPath, const std::string& tempPath)
{
    OpenRecord record;
    record.atomic = true;
    record.replacement = true;
    record.finalPath = finalPath;
    record.tempPath = tempPath;
    record.fd = fd;
    HFILE handle = NewHandle(std::move(record));
    if (handle == HFILE_ERROR) {
        ::close(fd);
        if (!tempPath.empty())
            ::unlink(tempPath.c_str());
    }
    return handle;
}
} // namespace

HFILE DosCreateReplacement(const char* dosPath, int* error)
{
    int unused = 0;
    int& rc = error ? *error : unused;
    std::string host;
    rc = dosPath ? DosToHostPath(dosPath, &host) : DOS_ERROR_FILE_NOT_FOUND;
    if (rc != DOS_OK)
        return HFILE_ERROR;
    // A file of no name leaves nothing behind when the copy is killed.
    std::string temp;
    int fd = OpenUnnamed(HostDirName(host), IsProgramName(host));
    if (fd < 0 && errno != ENOENT && errno != ENOTDIR && errno != EACCES)
        fd = MakeTempBeside(host, &temp);
    if (fd < 0) {
        rc = DosErrorOfErrno(errno);
        return HFILE_ERROR;
    }
    HFILE handle = ReplacementHandle(fd, host, temp);
    if (handle == HFILE_ERROR)
        rc = DOS_ERROR_TOO_MANY_OPEN_FILES;
    return handle;
}

UINT DosCopyFileData(HFILE source, HFILE destination, UINT count, int* error)
{
    int unused = 0;
    int& rc = error ? *error : unused;
    OpenRecord* from = Record(source);
    OpenRecord* to = Record(destination);
    if (!from || !to) {
        rc = DOS_ERROR_INVALID_HANDLE;
        return HFILE_ERROR_COUNT;
    }
    if (from->text || to->text) {
        rc = DOS_ERROR_NOT_SUPPORTED;
        return HFILE_ERROR_COUNT;
    }
    auto diskFull = [&rc, to] {
        to->spoiled = to->atomic;
        rc = DOS_ERROR_WRITE_FAULT;
        return HFILE_ERROR_COUNT;
    };
    if (to->spoiled)
        return diskFull();
    std::size_t allowed = count;
    if (g_writeLimit >= 0 && (unsigned long long)g_writeLimit < allowed)
        allowed = std::size_t(g_writeLimit);
    if (allowed == 0 && count > 0) {
        // The limit is spent: the disk is full only if the source has more to give.
        char probe;
        const off_t here = ::lseek(from->fd, 0, SEEK_CUR);
        const ssize_t n = here < 0 ? -1 : ::pread(from->fd, &probe, 1, here);
        if (n == 0)
            return 0;
        if (n < 0) {
            rc = DOS_ERROR_NOT_SUPPORTED;
            return HFILE_ERROR_COUNT;
        }
        return diskFull();
    }
    ssize_t n;
    do {
        n = ::copy_file_range(from->fd, nullptr, to->fd, nullptr, allowed, 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)
            return diskFull();
        rc = DOS_ERROR_NOT_SUPPORTED;
        return HFILE_ERROR_COUNT;
    }
    if (g_writeLimit >= 0)
        g_writeLimit -= (long long)n;
    return UINT(n);
}

// ---- Copies made ahead -----------------------------------------------------------------------

struct DosCopyAhead::Helper {
    enum State { PENDING, MADE, DECLINED };
    // What the helper makes of one item. The main thread fills in the paths before the helper
    // starts; the helper alone touches the rest until it publishes the state.
    struct Slot {
        std::string sourceHost;    // empty: not made ahead
        std::string directoryHost; // where the file of no name is made
        std::string destination;   // DOS path, resolved again when taken
        bool program = false;
        std::time_t when = -1; // -1: no date (as _dos_setftime refuses it)
        int fd = -1;
        std::vector<UINT> pieces;
        std::atomic<int> state{PENDING};
    };
    // How many copies may wait to be taken: each holds a descriptor.
    static constexpr std::size_t AHEAD = 32;
    // How many copies the caller lets the helper make while it waits.
    static constexpr std::size_t BATCH = 8;

    Helper(std::size_t count, UINT pieceSize) : slots(new Slot[count]), size(count), piece(pieceSize) {}

    void Run()
    {
        std::size_t i = 0;
        for (; i < size; ++i) {
            for (std::size_t t = taken.load(); i >= t + AHEAD; t = taken.load())
                taken.wait(t);
            if (stopping.load())
                break;
            const bool made = Make(slots[i]);
            Publish(slots[i], made ? MADE : DECLINED);
            if (!made) {
                ++i;
                break;
            }
        }
        for (; i < size; ++i)
            Publish(slots[i], DECLINED);
    }

    static void Publish(Slot& slot, State state)
    {
        slot.state.store(state, std::memory_order_release);
        slot.state.notify_one();
    }

    // Copies one source into a new file of no name, as the caller's own copy would.
    bool Make(Slot& s) const
    {
        if (s.sourceHost.empty() || s.directoryHost.empty())
            return false;
        int error = 0;
        struct stat st;
        const int source = OpenRegular(s.sourceHost, O_RDONLY, &error, 0, &st);
        if (source < 0)
            return false;
        int fd = -1;
        bool made = st.st_size > 0 && (unsigned long long)st.st_size <= piece;
        if (made) {
            fd = OpenUnnamed(s.directoryHost, s.program);
            made = fd >= 0;
        }
        while (made) {
            const ssize_t n = ::copy_file_range(source, nullptr, fd, nullptr, piece, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                made = n == 0 && !s.pieces.empty();
                break;
            }
            s.pieces.push_back(UINT(n));
        }
        ::close(source);
        if (!made) {
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        if (s.when != -1) {
            const struct timespec times[2] = {{0, UTIME_NOW}, {s.when, 0}};
            ::futimens(fd, times);
        }
        s.fd = fd;
        return true;
    }

    // Ends the helper and throws away every copy not taken.
    void Stop()
    {
        if (!thread.joinable())
            return;
        stopping.store(true);
        taken.fetch_add(size + AHEAD);
        taken.notify_all();
        thread.join();
        for (std::size_t i = 0; i < size; ++i)
            if (slots[i].fd >= 0)
                ::close(std::exchange(slots[i].fd, -1));
    }

    std::unique_ptr<Slot[]> slots;
    std::size_t size;
    UINT piece;
    std::atomic<std::size_t> taken{0}; // items the caller has asked for
    std::atomic<bool> stopping{false};
    std::thread thread;
};

DosCopyAhead::DosCopyAhead(const std::vector<DosCopyItem>& items, UINT piece)
{
    // One item leaves nothing to overlap; the test write limit counts writes in their order.
    if (items.size() < 2 || piece == 0 || g_writeLimit >= 0)
        return;
    auto helper = std::make_unique<Helper>(items.size(), piece);
    std::string lastDirectory;
    std::string lastDirectoryHost;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DosCopyItem& item = items[i];
        Helper::Slot& slot = helper->slots[i];
        const std::size_t cut = item.destination.rfind('\\');
        // A bare source name is searched for along the path by OpenFile: that one is the
        // caller's to open.
        if (IsBareName(item.source.c_str()) || cut == std::string::npos ||
            DosToHostPath(item.source.c_str(), &slot.sourceHost) != DOS_OK) {
            slot.sourceHost.clear();
            continue;
        }
        const std::string directory = item.destination.substr(0, cut == 2 ? 3 : cut);
        if (directory != lastDirectory) {
            lastDirectory = directory;
            if (DosToHostPath(directory.c_str(), &lastDirectoryHost) != DOS_OK)
                lastDirectoryHost.clear();
        }
        slot.directoryHost = lastDirectoryHost;
        slot.destination = item.destination;
        slot.program = IsProgramName(item.destination);
        slot.when = TimeFromDosDateTime(WORD(item.date), WORD(item.time));
    }
    try {
        helper->thread = std::thread([h = helper.get()] { h->Run(); });
    } catch (const std::system_error&) {
        return;
    }
    helper_ = std::move(helper);
}

DosCopyAhead::~DosCopyAhead()
{
    if (helper_)
        helper_->Stop();
}

HFILE DosCopyAhead::Take(std::size_t index, std::vector<UINT>* pieces)
{
    pieces->clear();
    if (!helper_ || !helper_->thread.joinable() || index >= helper_->size)
        return HFILE_ERROR;
    Helper::Slot& slot = helper_->slots[index];
    // Caught up with the helper: wait until it is a few copies further (they are published in
    // order), so that it is not made to wake this thread for every file.
    if (slot.state.load(std::memory_order_acquire) == Helper::PENDING) {
        Helper::Slot& later = helper_->slots[std::min(index + Helper::BATCH, helper_->size - 1)];
        while (later.state.load(std::memory_order_acquire) == Helper::PENDING)
            later.state.wait(Helper::PENDING, std::memory_order_acquire);
    }
    const int state = slot.state.load(std::memory_order_acquire);
    helper_->taken.store(index + 1);
    helper_->taken.notify_one();
    // From an item not made ahead on, the caller copies alone.
    std::string host;
    if (state != Helper::MADE || DosToHostPath(slot.destination.c_str(), &host) != DOS_OK ||
        HostDirName(host) != slot.directoryHost || IsProgramName(host) != slot.program) {
        helper_->Stop();
        return HFILE_ERROR;
    }
    const HFILE handle = ReplacementHandle(std::exchange(slot.fd, -1), host, std::string());
    if (handle == HFILE_ERROR) {
        helper_->Stop();
        return HFILE_ERROR;
    }
    *pieces = std::move(slot.pieces);
    return handle;
}

bool HostWriteFileAtomic(const std::string& hostPath, std::string_view data)
{
    std::string target;
    if (HostSaveTarget(hostPath, &target) != DOS_OK)
        return false;
    std::string temp;
    int fd = MakeTempBeside(target, &temp);
    if (fd < 0)
        return false;
    if (WriteLimited(fd, data.data(), data.size()) != (long long)data.size()) {
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    return CommitTemp(fd, temp, target);
}

BOOL DosWriteFileAtomic(const char* dosPath, const void* data, std::size_t size)
{
    std::string host;
    if (!dosPath || DosToHostPath(dosPath, &host) != DOS_OK || (!data && size))
        return FALSE;
    return HostWriteFileAtomic(host, std::string_view(static_cast<const char*>(data), size)) ? TRUE : FALSE;
}

int DosLockDirectoryOf(const char* dosPath)
{
    std::string host;
    if (!dosPath || DosToHostPath(dosPath, &host) != DOS_OK)
        return -1;
    int dirFd = ::open(HostDirName(host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return -1;
    while (::flock(dirFd, LOCK_EX) < 0) {
        if (errno != EINTR) {
            ::close(dirFd);
            return -1;
        }
    }
    return dirFd;
}

void DosUnlockDirectory(int lock)
{
    if (lock >= 0)
        ::close(lock); // closing the descriptor drops its lock
}

int DosRemoveInterruptedSaves(const char* dosPath)
{
    std::string host;
    if (!dosPath || DosToHostPath(dosPath, &host) != DOS_OK)
        return 0;
    const std::string prefix = TempPrefixOf(host);
    DIR* dir = ::opendir(HostDirName(host).c_str());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st;
        if (IsTempNameOf(entry->d_name, prefix) && ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == ::getuid() && ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

void DosSetWriteLimit(long long bytes)
{
    g_writeLimit = bytes < 0 ? -1 : bytes;
}

namespace {
// Reads at most limit + 1 bytes, so a file over the limit is told from one that fits.
int ReadLimited(int fd, std::string* bytes, std::size_t limit)
{
    bytes->clear();
    char buf[16384];
    while (bytes->size() <= limit) {
        ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit + 1 - bytes->size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return DOS_ERROR_READ_FAULT;
        if (n == 0)
            return DOS_OK;
        bytes->append(buf, std::size_t(n));
    }
    bytes->resize(limit);
    return DOS_ERROR_INVALID_DATA;
}
} // namespace

int HostReadFile(const std::string& hostPath, std::string* bytes, std::size_t limit)
{
    int error = DOS_OK;
    int fd = OpenRegular(hostPath, O_RDONLY, &error);
    if (fd < 0) {
        bytes->clear();
        return error;
    }
    int rc = ReadLimited(fd, bytes, limit);
    ::close(fd);
    return rc;
}

int DosReadFile(const char* dosPath, std::string* bytes, std::size_t limit)
{
    OFSTRUCT of;
    HFILE file = OpenFile(dosPath, &of, OF_READ);
    OpenRecord* r = Record(file);
    if (!r) {
        bytes->clear();
        return of.nErrCode ? of.nErrCode : DOS_ERROR_FILE_NOT_FOUND;
    }
    int rc = ReadLimited(r->fd, bytes, limit);
    _lclose(file);
    return rc;
}

// ==== Text mode =============================================================================

HFILE DosOpenText(const char* fileName, std::size_t limit)
{
    OFSTRUCT of;
    HFILE file = OpenFile(fileName, &of, OF_READ);
    if (OpenRecord* r = Record(file)) {
        r->text = true;
        r->unread = limit;
    }
    return file;
}

char* DosReadLine(HFILE file, char* buffer, int size)
{
    OpenRecord* r = Record(file);
    if (!r || !r->text || !buffer || size < 2)
        return nullptr;
    std::size_t limit = std::size_t(size - 1);
    for (;;) {
        std::size_t nl = r->pending.find('\n');
        if ((nl != std::string::npos && nl < limit) || r->pending.size() >= limit)
            break;
        if (!FillPending(*r))
            break;
    }
    if (r->pending.empty())
        return nullptr;
    std::size_t nl = r->pending.find('\n');
    std::size_t n = std::min(limit, nl == std::string::npos ? r->pending.size() : nl + 1);
    std::memcpy(buffer, r->pending.data(), n);
    buffer[n] = '\0';
    r->pending.erase(0, n);
    return buffer;
}

// ==== File search ===========================================================================

unsigned _dos_findfirst(const char* dosPath, unsigned attributes, find_t* info)
{
    if (!info)
        return DOS_ERROR_INVALID_DATA;
    std::memset(info->reserved, 0, sizeof info->reserved);
    char full[DOS_MAX_PATH];
    int rc = DosFullPath(dosPath, full, sizeof full);
    if (rc != DOS_OK)
        return unsigned(rc);
    std::string_view fullView = full;
    std::size_t slash = fullView.rfind('\\');
    std::string dir(fullView.substr(0, slash == 2 ? 3 : slash));
    std::string pattern(fullView.substr(slash + 1));
    if (pattern.empty())
        return DOS_ERROR_FILE_NOT_FOUND;
    std::string hostDir;
    rc = HostOfFullDosPath(dir, &hostDir);
    if (rc != DOS_OK)
        return unsigned(rc);
    DIR* d = ::opendir(hostDir.c_str());
    if (!d)
        return DOS_ERROR_PATH_NOT_FOUND;
    Search search;
    while (dirent* entry = ::readdir(d)) {
        std::string name = entry->d_name;
        if (name.empty() || name.front() == '.' || !IsDosName(name))
            continue;
        std::string upper = UpperCase(name);
        if (!DosWildcardMatch(pattern, upper))
            continue;
        struct stat st;
        if (::fstatat(::dirfd(d), name.c_str(), &st, 0) != 0)
            continue;
        find_t found;
        if (S_ISDIR(st.st_mode)) {
            if (!(attributes & _A_SUBDIR))
                continue;
            found.attrib = BYTE(_A_SUBDIR);
        } else if (!S_ISREG(st.st_mode)) {
            continue;
        }
        if (!(st.st_mode & S_IWUSR))
            found.attrib |= BYTE(_A_RDONLY);
        found.size = S_ISREG(st.st_mode) ? DosSaturateBytes((unsigned long long)st.st_size) : 0;
        DosDateTimeFromTime(st.st_mtime, &found.wr_date, &found.wr_time);
        std::memcpy(found.name, upper.c_str(), upper.size() + 1);
        search.results.push_back(found);
    }
    ::closedir(d);
    if (search.results.empty())
        return DOS_ERROR_FILE_NOT_FOUND;
    std::sort(search.results.begin(), search.results.end(),
              [](const find_t& a, const find_t& b) { return std::strcmp(a.name, b.name) < 0; });
    // Take a free slot, or recycle one in turn when callers abandoned their searches.
    unsigned slot = 0;
    while (slot < kMaxSearches && g_searches[slot].used)
        ++slot;
    if (slot == kMaxSearches)
        slot = g_searchSerial % kMaxSearches;
    search.used = true;
    search.serial = ++g_searchSerial;
    g_searches[slot] = std::move(search);
    unsigned id = slot + 1;
    std::memcpy(info->reserved, &id, sizeof id);
    std::memcpy(info->reserved + 4, &g_searches[slot].serial, sizeof(unsigned));
    return _dos_findnext(info);
}

unsigned _dos_findnext(find_t* info)
{
    if (!info)
        return DOS_ERROR_INVALID_DATA;
    unsigned slot, serial;
    std::memcpy(&slot, info->reserved, sizeof slot);
    std::memcpy(&serial, info->reserved + 4, sizeof serial);
    if (slot < 1 || slot > kMaxSearches || !g_searches[slot - 1].used || g_searches[slot - 1].serial != serial)
        return DOS_ERROR_NO_MORE_FILES;
    Search& s = g_searches[slot - 1];
    if (s.next >= s.results.size())
        return ReleaseSearch(info, DOS_ERROR_NO_MORE_FILES);
    char reserved[sizeof info->reserved];
    std::memcpy(reserved, info->reserved, sizeof reserved);
    *info = s.results[s.next++];
    std::memcpy(info->reserved, reserved, sizeof reserved);
    return 0;
}

// ==== Dates, directories, space =============================================================

unsigned _dos_getftime(HFILE file, unsigned* date, unsigned* time)
{
    OpenRecord* r = Record(file);
    struct stat st;
    if (!r)
        return DOS_ERROR_INVALID_HANDLE;
    if (::fstat(r->fd, &st) != 0)
        return unsigned(DosErrorOfErrno(errno));
    WORD d, t;
    DosDateTimeFromTime(st.st_mtime, &d, &t);
    if (date)
        *date = d;
    if (time)
        *time = t;
    return 0;
}

unsigned _dos_setftime(HFILE file, unsigned date, unsigned time)
{
    OpenRecord* r = Record(file);
    if (!r)
        return DOS_ERROR_INVALID_HANDLE;
    std::time_t when = TimeFromDosDateTime(WORD(date), WORD(time));
    if (when == -1)
        return DOS_ERROR_INVALID_DATA;
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_NOW;
    times[1].tv_sec = when;
    times[1].tv_nsec = 0;
    if (::futimens(r->fd, times) != 0)
        return unsigned(DosErrorOfErrno(errno));
    return 0;
}

int DosMakeDirectory(const char* dosPath)
{
    std::string host;
    int rc = DosToHostPath(dosPath, &host);
    if (rc != DOS_OK)
        return rc;
    if (::mkdir(host.c_str(), 0777) == 0)
        return DOS_OK;
    if (errno == ENOENT || errno == ENOTDIR)
        return DOS_ERROR_PATH_NOT_FOUND;
    if (errno == ENAMETOOLONG)
        return DOS_ERROR_PATH_TOO_LONG;
    return DOS_ERROR_ACCESS_DENIED;
}

int DosGetCurrentDirectory(char* out, int size)
{
    std::string dos;
    int rc = CurrentDosDirectory(&dos);
    if (rc != DOS_OK)
        return rc;
    return CopyText(dos, out, size);
}

int DosSetCurrentDirectory(const char* dosPath)
{
    std::string host;
    int rc = DosToHostPath(dosPath, &host);
    if (rc != DOS_OK)
        return rc;
    if (::chdir(host.c_str()) != 0)
        return errno == ENAMETOOLONG ? DOS_ERROR_PATH_TOO_LONG : DOS_ERROR_PATH_NOT_FOUND;
    return DOS_OK;
}

int DosGetCurrentDrive()
{
    std::string dos;
    if (CurrentDosDirectory(&dos) != DOS_OK)
        return 0;
    return dos[0] - 'A' + 1;
}

int DosGetDiskFree(int drive, DWORD* freeBytes)
{
    if (drive == 0)
        drive = DosGetCurrentDrive();
    if (drive < 1 || drive > 26)
        return DOS_ERROR_INVALID_DRIVE;
    const std::string& root = LoadedNamespace().drives.root[drive - 1];
    struct statvfs vfs;
    if (root.empty() || ::statvfs(root.c_str(), &vfs) != 0)
        return DOS_ERROR_INVALID_DRIVE;
    if (freeBytes)
        *freeBytes = DosSaturateBytes((unsigned long long)vfs.f_bavail * vfs.f_frsize);
    return DOS_OK;
}
