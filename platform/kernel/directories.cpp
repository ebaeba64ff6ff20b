// Directories and drives: making a directory, the current directory and drive, and the free
// space on a drive.
#include "platform/kernel/private/file_services.h"

#include <cerrno>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace dos_detail;

int DosMakeDirectory(const char* dosPath)
{
    std::string host;
    int rc = DosToHostPath(dosPath, &host);
    if (rc != DOS_OK)
        return rc;
    // An existing name, directory or file, fails with EEXIST and ends as access denied below.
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

// Changes the working directory of the whole process; the current drive follows, since it is
// derived from that directory.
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

// Counts from A as 1, so C is 3; 0 means the working directory has no DOS path.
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
    // Also catches the 0 that DosGetCurrentDrive returns on failure.
    if (drive < 1 || drive > 26)
        return DOS_ERROR_INVALID_DRIVE;
    const std::string& root = LoadedNamespace().drives.root[drive - 1];
    struct statvfs vfs;
    if (root.empty() || ::statvfs(root.c_str(), &vfs) != 0)
        return DOS_ERROR_INVALID_DRIVE;
    // Widened before multiplying, so the product is formed in 64 bits and then capped.
    if (freeBytes)
        *freeBytes = DosSaturateBytes((unsigned long long)vfs.f_bavail * vfs.f_frsize);
    return DOS_OK;
}

// Caps instead of truncating: 5 GiB would otherwise wrap round to 1 GiB, and is reported as
// 4294967295 bytes.
DWORD DosSaturateBytes(unsigned long long bytes)
{
    return bytes > 0xFFFFFFFFull ? DWORD(0xFFFFFFFFu) : DWORD(bytes);
}
