#include "calc/macros/data_files.h"

#include "platform/kernel/dos.h"

int WriteDataFile(const char* dosPath, const std::string& bytes)
{
    return DosWriteFileAtomic(dosPath, bytes.data(), bytes.size()) ? 1 : 0;
}

int ReadDataFile(const char* dosPath, std::string& bytes, std::size_t maxBytes)
{
    std::string read;
    const int rc = DosReadFile(dosPath, &read, maxBytes);
    if (rc != DOS_OK && rc != DOS_ERROR_INVALID_DATA) // a longer file's first bytes serve
        return 0;
    bytes = std::move(read);
    return 1;
}
