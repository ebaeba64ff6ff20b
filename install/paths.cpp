// Path rules of the copy engine.
#include "install/paths.h"

#include "install/setupinfo.h"
#include "install/setupstate.h"
#include "install/shell.h"

#include <cctype>
#include <cstring>
#include <map>
#include <string>

// ===== The disk prompt's answers =====
// By disk character with bit 0x20 set, as the setup file's disk keys are matched.
static std::map<unsigned char, std::string> answeredDiskDirs;

namespace {

// Makes letters match in either case: 'A' (0x41) and 'a' (0x61) both give 0x61, while '1' (0x31)
// already has the bit.
unsigned char DiskKey(char disk)
{
    return static_cast<unsigned char>(disk) | 0x20;
}

bool IsSlash(char c)
{
    return c == '/' || c == '\\';
}

// Drops leading "./" and ".\" pairs.
const char* SkipDotSlashes(const char* p)
{
    while (p[0] == '.' && IsSlash(p[1]))
        p += 2;
    return p;
}

// Copies all or nothing: a text that does not fit leaves out empty, not cut short.
bool CopyIfFits(const char* text, char* out, std::size_t outSize)
{
    const std::size_t length = std::strlen(text);
    if (length >= outSize) {
        if (outSize > 0)
            out[0] = '\0';
        return false;
    }
    std::memmove(out, text, length + 1);
    return true;
}

// An empty needle matches at once, so a disk whose path is empty or ".\" resolves to SourceDir
// itself.
bool ContainsIgnoringCase(const char* haystack, const char* needle)
{
    const std::size_t n = std::strlen(needle);
    for (const char* h = haystack;; ++h) {
        std::size_t i = 0;
        while (i < n && h[i] != '\0'
               && std::toupper(static_cast<unsigned char>(h[i]))
                   == std::toupper(static_cast<unsigned char>(needle[i])))
            ++i;
        if (i == n)
            return true;
        if (*h == '\0')
            return false;
    }
}

// NotListed lets ResolveSetupPath treat the text as an ordinary path, while TooLong makes it fail.
enum class Disk { Listed, NotListed, TooLong };

// A listed disk takes the answered directory first, then its own path from the setup file; an
// empty path or one starting with a dot is taken relative to SourceDir.
Disk LookUpDisk(char disk, char* out, std::size_t outSize)
{
    if (outSize > 0)
        out[0] = '\0';
    // Disk '0' is the destination directory and needs no entry in the setup file.
    if (disk == '0')
        return CopyIfFits(DestDir, out, outSize) ? Disk::Listed : Disk::TooLong;

    const char key[2] = {disk, '\0'};
    char value[128];
    if (!GetSectionKey(nullptr, Shell().LoadText(IDS_DISKS_SECTION), key, value, sizeof value))
        return Disk::NotListed;
    const auto answered = answeredDiskDirs.find(DiskKey(disk));
    if (answered != answeredDiskDirs.end())
        return CopyIfFits(answered->second.c_str(), out, outSize) ? Disk::Listed : Disk::TooLong;
    char path[128];
    GetField(value, 1, path, sizeof path);
    if (path[0] != '\0' && path[0] != '.')
        return CopyIfFits(path, out, outSize) ? Disk::Listed : Disk::TooLong;

    if (!CopyIfFits(SourceDir, out, outSize))
        return Disk::TooLong;
    // Avoids adding the directory twice: with SourceDir "C:\SETUP\DISK1" and path ".\disk1" the
    // result stays "C:\SETUP\DISK1".
    if (ContainsIgnoringCase(SourceDir, SkipDotSlashes(path)))
        return Disk::Listed;
    if (!AppendPathPart(out, outSize, path)) {
        out[0] = '\0';
        return Disk::TooLong;
    }
    return Disk::Listed;
}

} // namespace

// Drops a drive prefix from part. When the result does not fit, base is left unchanged, so callers
// that want it empty clear it themselves.
bool AppendPathPart(char* base, std::size_t baseSize, const char* part)
{
    if (part[0] != '\0' && part[1] == ':')
        part += 2;
    part = SkipDotSlashes(part);
    if (part[0] == '\0' || std::strcmp(part, ".") == 0)
        return true;
    const std::size_t length = std::strlen(base);
    const bool separated = length > 0 && (IsSlash(base[length - 1]) || base[length - 1] == ':');
    const std::size_t partLength = std::strlen(part);
    const std::size_t total = length + (separated ? 0 : 1) + partLength;
    // total leaves out the terminator: "C:\A" plus "B" gives 6 and needs 7 bytes.
    if (total >= baseSize)
        return false;
    char* end = base + length;
    if (!separated)
        *end++ = '\\';
    std::memcpy(end, part, partLength + 1);
    return true;
}

const char* FileNamePart(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (IsSlash(*p) || *p == ':')
            name = p + 1;
    return name;
}

char* StripFileName(char* path)
{
    char* cut = const_cast<char*>(FileNamePart(path));
    *cut = '\0';
    // "C:\A\F" becomes "C:\A", but "C:\F" keeps its backslash as "C:\", since "C:" alone would not
    // name the root.
    if (cut > path + 1 && IsSlash(cut[-1]) && cut[-2] != ':')
        cut[-1] = '\0';
    return path;
}

bool IsHostPath(const char* path)
{
    return path[0] == '/';
}

bool ResolveDiskDir(char disk, char* out, std::size_t outSize)
{
    return LookUpDisk(disk, out, outSize) == Disk::Listed;
}

void SetAnsweredDiskDir(char disk, const char* directory)
{
    if (disk != '0')
        answeredDiskDirs[DiskKey(disk)] = directory;
}

void ForgetAnsweredDiskDirs()
{
    answeredDiskDirs.clear();
}

// With disk 1 at "D:\SETUP", "1:APP.EXE" gives "D:\SETUP\APP.EXE"; a text whose first letter is no
// listed disk is copied as it stands.
bool ResolveSetupPath(const char* text, char* out, std::size_t outSize)
{
    if (text[0] != '\0' && text[1] == ':') {
        switch (LookUpDisk(text[0], out, outSize)) {
        case Disk::Listed:
            if (text[2] == '\0' || AppendPathPart(out, outSize, text + 2))
                return true;
            // The disk's directory is still in out here and must not pass for a result.
            out[0] = '\0';
            return false;
        case Disk::TooLong:
            return false;
        case Disk::NotListed:
            break;
        }
    }
    return CopyIfFits(text, out, outSize);
}
