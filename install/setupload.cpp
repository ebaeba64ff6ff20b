// Finding and reading the setup file; the image is built by setupinfo.cpp.
#include "install/setupinfo.h"

#include "install/paths.h"
#include "install/setupstate.h"
#include "platform/kernel/dos.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The file is read in pieces of this size through the DOS layer.
constexpr UINT kReadPiece = 1024;

bool ReadHostFile(const char* path, std::string* bytes)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    bytes->clear();
    char piece[kReadPiece];
    std::size_t count;
    while ((count = std::fread(piece, 1, sizeof piece, file)) > 0)
        bytes->append(piece, count);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

// Opens exactly the DOS path given and reads it whole. A bare name means the current
// directory: the platform would otherwise search its usual places for it.
bool ReadDosFile(const char* path, std::string* bytes)
{
    const std::string name = std::strpbrk(path, ":\\/") ? path : std::string(".\\") + path;
    const HFILE file = _lopen(name.c_str(), OF_READ);
    if (file == HFILE_ERROR)
        return false;
    bytes->clear();
    char piece[kReadPiece];
    bool ok = true;
    for (;;) {
        const UINT count = _lread(file, piece, sizeof piece);
        if (count == HFILE_ERROR_COUNT) {
            ok = false;
            break;
        }
        if (count == 0)
            break;
        bytes->append(piece, count);
    }
    _lclose(file);
    return ok;
}

// The name inside a directory, joined by the copy engine's rule.
bool ReadFromDirectory(const char* directory, const char* name, std::string* bytes)
{
    char path[DOS_MAX_PATH];
    std::snprintf(path, sizeof path, "%s", directory);
    return AppendPathPart(path, sizeof path, name) && ReadDosFile(path, bytes);
}

// The name in each directory of PATH (host directories, seen through the drive map).
bool ReadAlongPath(const char* name, std::string* bytes)
{
    const char* list = std::getenv("PATH");
    if (!list)
        return false;
    const std::string dirs = list;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        char dosDir[DOS_MAX_PATH];
        if (!dir.empty() && dir[0] == '/' && HostToDosPath(dir, dosDir, sizeof dosDir) == DOS_OK
            && ReadFromDirectory(dosDir, name, bytes))
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

SetupInfo* LoadSetupInfo(const char* path)
{
    if (!path || path[0] == '\0')
        return nullptr;
    std::string bytes;
    bool found;
    if (IsHostPath(path)) {
        found = ReadHostFile(path, &bytes);
    } else {
        char systemDir[DOS_MAX_PATH];
        std::snprintf(systemDir, sizeof systemDir, "%s", DestDir);
        found = ReadDosFile(path, &bytes)
            || (AppendPathPart(systemDir, sizeof systemDir, "system")
                && ReadFromDirectory(systemDir, path, &bytes))
            || ReadFromDirectory(DestDir, path, &bytes) || ReadAlongPath(path, &bytes);
    }
    if (!found)
        return nullptr;
    return SetupInfoFromBytes(bytes.data(), bytes.size());
}
