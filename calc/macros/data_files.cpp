/*
 * Maps the results of the DOS file services onto 1 for done, 0 for not done and, in the rename, -1
 * for failed. No state is kept between calls, and a file opened here is closed before the function
 * returns.
 */
#include "calc/macros/data_files.h"

#include "platform/kernel/dos.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int WriteDataFile(const char* dosPath, const std::string& bytes)
{
    return DosWriteFileAtomic(dosPath, bytes.data(), bytes.size()) ? 1 : 0;
}

int ReadDataFile(const char* dosPath, std::string& bytes, std::size_t maxBytes)
{
    std::string read;
    // A local buffer takes the data, so bytes keeps its old content when the read fails.
    const int rc = DosReadFile(dosPath, &read, maxBytes);
    if (rc != DOS_OK && rc != DOS_ERROR_INVALID_DATA) // a longer file's first bytes serve
        return 0;
    bytes = std::move(read);
    return 1;
}

int AppendDataFile(const char* dosPath, const std::string& bytes)
{
    HFILE file = _lopen(dosPath, OF_WRITE);
    if (file == HFILE_ERROR)
        return 0;
    // Origin 2 is the end of the file; nothing is written unless the seek there succeeds.
    const bool whole = _llseek(file, 0, 2) >= 0 && _lwrite(file, bytes.data(), UINT(bytes.size())) == bytes.size();
    return _lclose(file) != HFILE_ERROR && whole ? 1 : 0;
}

int RenameDataFile(const char* dosPath, const char* newDosPath)
{
    std::string from;
    std::string to;
    if (DosToHostPath(dosPath, &from) != DOS_OK || DosToHostPath(newDosPath, &to) != DOS_OK)
        return -1;
    std::error_code error;
    // The link itself is examined, so even a dangling symbolic link counts as taken.
    const std::filesystem::file_type taken = std::filesystem::symlink_status(to, error).type();
    if (taken == std::filesystem::file_type::none) // the directory cannot be looked at
        return -1;
    if (taken != std::filesystem::file_type::not_found)
        return 0;
    // The data files' lock is held, so no other calculator takes the name meanwhile.
    return std::rename(from.c_str(), to.c_str()) == 0 ? 1 : -1;
}
