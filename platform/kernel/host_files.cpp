// The host side that the DOS file services share: the DOS error of a host error, host
// directory names, program names, opening only regular files, and writes within the test
// write limit.
#include "platform/kernel/private/file_services.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace dos_detail {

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

// A name without a directory, which OpenFile looks for along the search path.
bool IsBareName(const char* name) { return !std::strpbrk(name, "\\/:"); }

// Opens a file only when it is a regular file (or makes one, with O_CREAT and mode): without
// blocking (a FIFO with no writer would hold the program for good, a device might answer
// anything) and checked on the descriptor it opened, so nothing can be swapped in between.
// The descriptor comes back in blocking mode, and *seen (when given) holds the file's status.
// -1 with *error set otherwise.
int OpenRegular(const std::string& hostPath, int flags, int* error, mode_t mode, struct stat* seen)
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

} // namespace dos_detail

using namespace dos_detail;

void DosSetWriteLimit(long long bytes)
{
    g_writeLimit = bytes < 0 ? -1 : bytes;
}
