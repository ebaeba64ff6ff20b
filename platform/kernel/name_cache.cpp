// The names of recently searched directories, kept true through inotify (see NameCache), and
// the lookup of a full DOS path on the host that uses them: each name as spelled when it is
// there, else the entry that matches it without regard to case.
#include "platform/kernel/private/file_services.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace dos_detail {
namespace {

bool SameNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    return true;
}

std::string JoinHost(const std::string& dir, std::string_view name)
{
    return (dir == "/" ? "/" : dir + "/").append(name);
}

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

} // namespace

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

} // namespace dos_detail
