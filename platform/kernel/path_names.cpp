// The pure rules of DOS names and paths, with no file system access: capitals, results in a
// caller's buffer, the drive map's text, joined paths, host paths as DOS paths, and 8.3 names
// with their wildcards.
#include "platform/kernel/private/file_services.h"

#include "platform/kernel/profile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace dos_detail {

// Works out DOS names and paths as text. ParseDriveMap takes the drive roots from an INI text, and
// DosPathOfHost uses them to turn a host path into a DOS path; DosCombinePath makes a full DOS
// path from a current directory and a given path. Both path makers end in CopyText, which reports
// a buffer that is too small. DosWildcardMatch first puts the name through IsDosName, then
// compares padded forms. Capitals are made for ASCII letters only.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

std::string UpperCase(std::string_view s)
{
    std::string upper(s);
    std::transform(upper.begin(), upper.end(), upper.begin(), Upper);
    return upper;
}

// The copy is whole or not made: on an error the buffer stays as it was. The added byte is the
// NUL, so "C:\A" needs a size of 5.
int CopyText(std::string_view s, char* out, int size)
{
    if (!out || size <= 0 || s.size() + 1 > std::size_t(size))
        return DOS_ERROR_PATH_TOO_LONG;
    std::memcpy(out, s.data(), s.size());
    out[s.size()] = '\0';
    return DOS_OK;
}

} // namespace dos_detail

using namespace dos_detail;

DosDriveMap ParseDriveMap(std::string_view iniText)
{
    DosDriveMap map;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        std::string value;
        std::string withColon = {letter, ':'};
        // The bare letter is tried only when the key with the colon is absent. An empty value
        // counts as found, so "C:=" hides a "C=" line and leaves a root that DosPathOfHost skips.
        if (IniLookup(iniText, "Drives", withColon, &value) || IniLookup(iniText, "Drives", std::string(1, letter), &value))
            map.root[letter - 'A'] = value;
    }
    return map;
}

int DosCombinePath(std::string_view currentDir, std::string_view dosPath, char* out, int size)
{
    if (dosPath.empty())
        return DOS_ERROR_PATH_NOT_FOUND;
    std::string path(dosPath);
    std::replace(path.begin(), path.end(), '/', '\\');
    char curDrive = currentDir.size() >= 2 && currentDir[1] == ':' ? Upper(currentDir[0]) : 'C';
    char drive = curDrive;
    std::string_view rest = path;
    std::string_view base;
    if (path.size() >= 2 && path[1] == ':') {
        drive = Upper(path[0]);
        if (drive < 'A' || drive > 'Z')
            return DOS_ERROR_INVALID_DRIVE;
        rest.remove_prefix(2);
    }
    // The current directory counts only for a relative path on its own drive; with "C:\WINDOWS"
    // current, "D:A.TXT" becomes "D:\A.TXT".
    if (!rest.empty() && rest.front() == '\\')
        base = "";
    else if (drive == curDrive && currentDir.size() >= 3)
        base = currentDir.substr(3);
    std::vector<std::string_view> parts;
    // Base and path feed one list, so ".." can remove a name of the current directory:
    // "C:\WINDOWS\SYSTEM" with "..\A.INI" gives "C:\WINDOWS\A.INI". At the root ".." is ignored.
    // The parts are views, so path must stay unchanged until full is built.
    auto addParts = [&parts](std::string_view s) {
        std::size_t pos = 0;
        while (pos <= s.size()) {
            std::size_t end = s.find('\\', pos);
            if (end == std::string_view::npos)
                end = s.size();
            std::string_view part = s.substr(pos, end - pos);
            if (part == "..") {
                if (!parts.empty())
                    parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.emplace_back(part);
            }
            pos = end + 1;
        }
    };
    addParts(base);
    addParts(rest);
    std::string full = {drive, ':', '\\'};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i)
            full += '\\';
        full += parts[i];
    }
    return CopyText(full, out, size);
}

int DosPathOfHost(const DosDriveMap& map, std::string_view hostPath, char* out, int size)
{
    if (hostPath.empty() || hostPath.front() != '/')
        return DOS_ERROR_PATH_NOT_FOUND;
    std::string host(hostPath);
    while (host.size() > 1 && host.back() == '/')
        host.pop_back();
    int best = -1;
    std::size_t bestLength = 0;
    for (int d = 0; d < 26; ++d) {
        std::string root = map.root[d];
        while (root.size() > 1 && root.back() == '/')
            root.pop_back();
        if (root.empty())
            continue;
        // Without the test for a slash, the root "/data" would claim "/database/x". Of nested
        // roots the longest wins: with C on "/d" and D on "/d/e", "/d/e/f" becomes "D:\f". Equal
        // roots go to the earlier letter.
        bool inside = root == "/" || host == root ||
                      (host.size() > root.size() && host.compare(0, root.size(), root) == 0 && host[root.size()] == '/');
        if (inside && (best < 0 || root.size() > bestLength)) {
            best = d;
            bestLength = root.size();
        }
    }
    if (best < 0)
        return DOS_ERROR_PATH_NOT_FOUND;
    // Skips the root and the slash after it; the root "/" is that slash itself. When host equals
    // the root, min keeps the start in range and the rest is empty.
    std::string rest = bestLength == 1 ? host.substr(1) : host.substr(std::min(host.size(), bestLength + 1));
    if (rest.find('\\') != std::string::npos)
        return DOS_ERROR_PATH_NOT_FOUND; // a host name DOS cannot spell
    std::replace(rest.begin(), rest.end(), '/', '\\');
    std::string dos = std::string{char('A' + best), ':', '\\'} + rest;
    return CopyText(dos, out, size);
}

namespace {
// The 11-character blank-padded form of an 8.3 name or pattern ("*" filled with "?").
std::string PaddedName(std::string_view s)
{
    std::size_t dot = s.find('.');
    std::string_view base = s.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
    std::string padded;
    auto part = [&padded](std::string_view p, std::size_t width) {
        std::size_t start = padded.size();
        for (char c : p) {
            if (padded.size() - start == width)
                break;
            if (c == '*') {
                padded.append(width - (padded.size() - start), '?');
                break;
            }
            padded.push_back(Upper(c));
        }
        padded.append(width - (padded.size() - start), ' ');
    };
    part(base, 8);
    part(ext, 3);
    return padded;
}
} // namespace

bool DosWildcardMatch(std::string_view pattern, std::string_view name)
{
    if (!IsDosName(name))
        return false;
    // A "?" matches padding too, so "A?.TXT" accepts "A.TXT". A lone "*" has a blank extension and
    // rejects "A.TXT", while "*.*" accepts it.
    std::string p = PaddedName(pattern);
    std::string n = PaddedName(name);
    for (std::size_t i = 0; i < 11; ++i)
        if (p[i] != '?' && p[i] != n[i])
            return false;
    return true;
}

bool IsDosName(std::string_view name)
{
    std::size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3)
        return false;
    if (dot != std::string_view::npos && ext.empty())
        return false;
    for (char c : name.substr(0, dot)) {
        if (c == ' ' || !IsDosNameCharacter(c))
            return false;
    }
    for (char c : ext) {
        if (c == ' ' || !IsDosNameCharacter(c))
            return false;
    }
    return true;
}

bool IsDosNameCharacter(char c)
{
    // The cast lets bytes from 128 up pass where char is signed. A blank passes as well, which is
    // why IsDosName tests for it separately.
    return static_cast<unsigned char>(c) >= 32 && !std::strchr("\"*+,./:;<=>?[\\]|", c);
}

bool DosPathWithin(std::string_view fullBase, std::string_view fullPath)
{
    // Whole names are compared, so "C:\WINDOWS" is not inside "C:\WIN". A path lies within itself,
    // and an empty base holds nothing. "." and ".." are not resolved here.
    auto names = [](std::string_view path) {
        std::vector<std::string> out;
        for (std::size_t pos = 0; pos <= path.size();) {
            const std::size_t end = std::min(path.find('\\', pos), path.size());
            if (end > pos)
                out.push_back(UpperCase(path.substr(pos, end - pos)));
            pos = end + 1;
        }
        return out;
    };
    const std::vector<std::string> base = names(fullBase);
    const std::vector<std::string> path = names(fullPath);
    return !base.empty() && path.size() >= base.size() && std::equal(base.begin(), base.end(), path.begin());
}

std::string HostPathKey(std::string_view hostPath)
{
    // This is the 64-bit FNV-1a hash. The bytes count as they stand, so letter case and a trailing
    // slash matter.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : hostPath) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char key[17];
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(hash));
    return key;
}
