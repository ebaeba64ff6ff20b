#include "calc/macros/data_files.h"

#include "platform/dos.h"

int WriteDataFile(const char* dosPath, const std::string& bytes)
{
    return DosWriteFileAtomic(dosPath, bytes.data(), bytes.size()) ? 1 : 0;
}

int ReadDataFile(const char* dosPath, std::string& bytes, std::size_t maxBytes)
{
    OFSTRUCT of;
    HFILE file = OpenFile(dosPath, &of, OF_READ);
    if (file == HFILE_ERROR)
        return 0;
    bytes.clear();
    char chunk[4096];
    int ok = 1;
    while (bytes.size() < maxBytes) {
        std::size_t want = maxBytes - bytes.size() < sizeof chunk ? maxBytes - bytes.size() : sizeof chunk;
        UINT got = _lread(file, chunk, UINT(want));
        if (got == HFILE_ERROR_COUNT) {
            ok = 0;
            break;
        }
        if (got == 0)
            break;
        bytes.append(chunk, got);
    }
    _lclose(file);
    return ok;
}
