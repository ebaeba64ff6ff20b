// Saves that replace a file whole: atomic saves through a temporary file beside the target,
// replacements made as a file of no name, the rule of what a save may replace, and the
// directory locks and the clean-up of interrupted saves that go with them.
#include "platform/kernel/private/file_services.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace dos_detail {
namespace {

void SyncDirectoryOf(const std::string& path)
{
    int dirFd = ::open(HostDirName(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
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

bool LiesInside(const std::string& path, const std::string& dir)
{
    return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && (dir == "/" || path[dir.size()] == '/');
}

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

} // namespace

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

} // namespace dos_detail

using namespace dos_detail;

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
