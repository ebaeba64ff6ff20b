// File search: _dos_findfirst takes a directory's matching 8.3 names at once, sorted, into one
// of the search slots, and _dos_findnext hands them out until the slot is released.
#include "platform/kernel/private/file_services.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>

using namespace dos_detail;

namespace {

unsigned ReleaseSearch(find_t* info, unsigned code)
{
    unsigned slot;
    std::memcpy(&slot, info->reserved, sizeof slot);
    if (slot >= 1 && slot <= kMaxSearches) {
        Search& s = g_searches[slot - 1];
        unsigned serial;
        std::memcpy(&serial, info->reserved + 4, sizeof serial);
        if (s.used && s.serial == serial)
            s = Search();
    }
    std::memset(info->reserved, 0, sizeof info->reserved);
    return code;
}

} // namespace

unsigned _dos_findfirst(const char* dosPath, unsigned attributes, find_t* info)
{
    if (!info)
        return DOS_ERROR_INVALID_DATA;
    std::memset(info->reserved, 0, sizeof info->reserved);
    char full[DOS_MAX_PATH];
    int rc = DosFullPath(dosPath, full, sizeof full);
    if (rc != DOS_OK)
        return unsigned(rc);
    std::string_view fullView = full;
    std::size_t slash = fullView.rfind('\\');
    std::string dir(fullView.substr(0, slash == 2 ? 3 : slash));
    std::string pattern(fullView.substr(slash + 1));
    if (pattern.empty())
        return DOS_ERROR_FILE_NOT_FOUND;
    std::string hostDir;
    rc = HostOfFullDosPath(dir, &hostDir);
    if (rc != DOS_OK)
        return unsigned(rc);
    DIR* d = ::opendir(hostDir.c_str());
    if (!d)
        return DOS_ERROR_PATH_NOT_FOUND;
    Search search;
    while (dirent* entry = ::readdir(d)) {
        std::string name = entry->d_name;
        if (name.empty() || name.front() == '.' || !IsDosName(name))
            continue;
        std::string upper = UpperCase(name);
        if (!DosWildcardMatch(pattern, upper))
            continue;
        struct stat st;
        if (::fstatat(::dirfd(d), name.c_str(), &st, 0) != 0)
            continue;
        find_t found;
        if (S_ISDIR(st.st_mode)) {
            if (!(attributes & _A_SUBDIR))
                continue;
            found.attrib = BYTE(_A_SUBDIR);
        } else if (!S_ISREG(st.st_mode)) {
            continue;
        }
        if (!(st.st_mode & S_IWUSR))
            found.attrib |= BYTE(_A_RDONLY);
        found.size = S_ISREG(st.st_mode) ? DosSaturateBytes((unsigned long long)st.st_size) : 0;
        DosDateTimeFromTime(st.st_mtime, &found.wr_date, &found.wr_time);
        std::memcpy(found.name, upper.c_str(), upper.size() + 1);
        search.results.push_back(found);
    }
    ::closedir(d);
    if (search.results.empty())
        return DOS_ERROR_FILE_NOT_FOUND;
    std::sort(search.results.begin(), search.results.end(),
              [](const find_t& a, const find_t& b) { return std::strcmp(a.name, b.name) < 0; });
    // Take a free slot, or recycle one in turn when callers abandoned their searches.
    unsigned slot = 0;
    while (slot < kMaxSearches && g_searches[slot].used)
        ++slot;
    if (slot == kMaxSearches)
        slot = g_searchSerial % kMaxSearches;
    search.used = true;
    search.serial = ++g_searchSerial;
    g_searches[slot] = std::move(search);
    unsigned id = slot + 1;
    std::memcpy(info->reserved, &id, sizeof id);
    std::memcpy(info->reserved + 4, &g_searches[slot].serial, sizeof(unsigned));
    return _dos_findnext(info);
}

unsigned _dos_findnext(find_t* info)
{
    if (!info)
        return DOS_ERROR_INVALID_DATA;
    unsigned slot, serial;
    std::memcpy(&slot, info->reserved, sizeof slot);
    std::memcpy(&serial, info->reserved + 4, sizeof serial);
    if (slot < 1 || slot > kMaxSearches || !g_searches[slot - 1].used || g_searches[slot - 1].serial != serial)
        return DOS_ERROR_NO_MORE_FILES;
    Search& s = g_searches[slot - 1];
    if (s.next >= s.results.size())
        return ReleaseSearch(info, DOS_ERROR_NO_MORE_FILES);
    char reserved[sizeof info->reserved];
    std::memcpy(reserved, info->reserved, sizeof reserved);
    *info = s.results[s.next++];
    std::memcpy(info->reserved, reserved, sizeof reserved);
    return 0;
}
