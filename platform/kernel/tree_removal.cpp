// Removing files and empty directories inside one directory, never through a symbolic link:
// DosTreeRemover (see dos.h).
#include "platform/kernel/private/file_services.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dos_detail;

namespace {

// A path descriptor: a directory that may not be read can still be walked and removed from.
constexpr int kDirectoryFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::string Full(const char* dosPath)
{
    char full[DOS_MAX_PATH];
    return dosPath && DosFullPath(dosPath, full, int(sizeof full)) == DOS_OK ? std::string(full) : std::string();
}

// What stands at name in the directory dir, not following a link: the stat's mode, 0 when
// nothing is there, -1 (with errno) when it cannot be told.
long long KindAt(int dir, const std::string& name)
{
    struct stat st;
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return st.st_mode;
    return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
}

// Opens the directory name of dir, never through a link: Removed (with *fd set) or what
// stands there instead.
DosRemoval OpenDirectoryAt(int dir, const std::string& name, int* fd, int* error)
{
    *fd = ::openat(dir, name.c_str(), kDirectoryFlags);
    if (*fd >= 0)
        return DosRemoval::Removed;
    const int opened = errno;
    const long long kind = KindAt(dir, name);
    if (kind == 0)
        return DosRemoval::Absent;
    if (kind > 0 && S_ISLNK(kind))
        return DosRemoval::Link;
    if (kind > 0 && !S_ISDIR(kind))
        return DosRemoval::OtherKind;
    *error = opened;
    return DosRemoval::Failed;
}

std::vector<std::string> HostNames(std::string_view relative)
{
    std::vector<std::string> names;
    for (std::size_t pos = 0; pos <= relative.size();) {
        const std::size_t end = std::min(relative.find('/', pos), relative.size());
        if (end > pos)
            names.emplace_back(relative.substr(pos, end - pos));
        pos = end + 1;
    }
    return names;
}

} // namespace

DosTreeRemover::DosTreeRemover(const char* baseDir) : base_(Full(baseDir))
{
    if (base_.empty() || HostOfFullDosPath(base_, &hostBase_) != DOS_OK) {
        stateError_ = ENAMETOOLONG;
        return;
    }
    // A drive's root is the drive map's own choice, link or not; any other base is opened
    // from its parent, so that a link in its place is seen and not followed.
    if (base_.size() <= 3) {
        fd_ = ::open(hostBase_.c_str(), kDirectoryFlags & ~O_NOFOLLOW);
        stateError_ = errno;
        state_ = fd_ >= 0 ? DosRemoval::Removed : errno == ENOENT ? DosRemoval::Absent : DosRemoval::Failed;
        return;
    }
    const std::size_t slash = hostBase_.rfind('/');
    name_ = hostBase_.substr(slash + 1);
    parent_ = ::open(slash == 0 ? "/" : hostBase_.substr(0, slash).c_str(), kDirectoryFlags & ~O_NOFOLLOW);
    if (parent_ < 0) {
        stateError_ = errno;
        state_ = errno == ENOENT ? DosRemoval::Absent : DosRemoval::Failed;
        return;
    }
    state_ = OpenDirectoryAt(parent_, name_, &fd_, &stateError_);
}

DosTreeRemover::~DosTreeRemover()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (parent_ >= 0)
        ::close(parent_);
}

DosRemoval DosTreeRemover::State(int* error) const
{
    if (error)
        *error = stateError_;
    return state_;
}

DosRemoval DosTreeRemover::Remove(const char* dosPath, bool directory, std::string* at, int* error)
{
    int ignored = 0;
    if (!error)
        error = &ignored;
    if (state_ != DosRemoval::Removed) {
        *error = stateError_;
        if (at)
            *at = base_;
        return state_;
    }
    const std::string full = Full(dosPath);
    if (full.empty() || !DosPathWithin(base_, full))
        return DosRemoval::Outside;
    std::string host;
    if (HostOfFullDosPath(full, &host) != DOS_OK) {
        *error = ENAMETOOLONG;
        return DosRemoval::Failed;
    }
    if (host == hostBase_) {
        // The base itself, as the last of its directories to go.
        if (!directory || parent_ < 0)
            return DosRemoval::OtherKind;
        if (::unlinkat(parent_, name_.c_str(), AT_REMOVEDIR) == 0)
            return DosRemoval::Removed;
        *error = errno;
        return errno == ENOTEMPTY || errno == EEXIST ? DosRemoval::NotEmpty
               : errno == ENOENT                     ? DosRemoval::Absent
                                                     : DosRemoval::Failed;
    }
    const std::string start = hostBase_.back() == '/' ? hostBase_ : hostBase_ + "/";
    if (host.compare(0, start.size(), start) != 0)
        return DosRemoval::Outside;
    const std::vector<std::string> names = HostNames(std::string_view(host).substr(start.size()));
    if (names.empty())
        return DosRemoval::Outside;

    // Down to the directory that holds it, one name at a time.
    int dir = fd_;
    DosRemoval walked = DosRemoval::Removed;
    std::string dos = base_;
    for (std::size_t i = 0; i + 1 < names.size() && walked == DosRemoval::Removed; ++i) {
        dos += (dos.back() == '\\' ? "" : "\\") + names[i];
        int next = -1;
        walked = OpenDirectoryAt(dir, names[i], &next, error);
        if (dir != fd_)
            ::close(dir);
        dir = next;
    }
    if (walked != DosRemoval::Removed) {
        if (walked == DosRemoval::Link && at)
            *at = dos;
        // A file where a directory is expected holds nothing of the path.
        return walked == DosRemoval::OtherKind ? DosRemoval::Absent : walked;
    }

    const std::string& last = names.back();
    DosRemoval result = DosRemoval::Removed;
    const long long kind = KindAt(dir, last);
    if (kind == 0) {
        result = DosRemoval::Absent;
    } else if (kind < 0) {
        *error = errno;
        result = DosRemoval::Failed;
    } else if (S_ISLNK(kind)) {
        if (at)
            *at = full;
        result = DosRemoval::Link;
    } else if (directory ? !S_ISDIR(kind) : !S_ISREG(kind)) {
        result = DosRemoval::OtherKind;
    } else if (::unlinkat(dir, last.c_str(), directory ? AT_REMOVEDIR : 0) != 0) {
        *error = errno;
        result = errno == ENOENT                                ? DosRemoval::Absent
                 : directory && (errno == ENOTEMPTY || errno == EEXIST) ? DosRemoval::NotEmpty
                                                                        : DosRemoval::Failed;
    }
    if (dir != fd_)
        ::close(dir);
    return result;
}
