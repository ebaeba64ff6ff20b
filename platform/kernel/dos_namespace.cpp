// The namespace: the prefix directory and its drive map, loaded on first use or ahead on a
// helper thread, and DOS paths made full and mapped to host paths and back.
#include "platform/kernel/private/file_services.h"

#include "platform/kernel/profile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace dos_detail {
namespace {

bool MakeHostDirectories(const std::string& path)
{
    if (path.empty() || IsDirectory(path))
        return true;
    std::string parent = HostDirName(path);
    if (parent != path && !MakeHostDirectories(parent))
        return false;
    return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

std::string DefaultPrefix()
{
    const char* prefix = std::getenv("VELDRAM_PREFIX");
    if (prefix && *prefix)
        return prefix;
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data == '/')
        return std::string(data) + "/veldram";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/share/veldram";
}

std::string (*g_defaultPrinterSource)() = nullptr;

// Loads the namespace of the prefix directory prefix: the drive map, and for a new prefix its
// drives.ini and printer entry.
Namespace& LoadNamespace(std::string prefix)
{
    Namespace& ns = g_namespace;
    ns.loaded = true;
    ns.prefix = std::move(prefix);
    while (ns.prefix.size() > 1 && ns.prefix.back() == '/')
        ns.prefix.pop_back();
    MakeHostDirectories(ns.prefix);
    if (char* real = ::realpath(ns.prefix.c_str(), nullptr)) {
        ns.realPrefix = real;
        std::free(real);
    }
    std::string drivesIni = ns.prefix + "/drives.ini";
    std::string text;
    const int read = HostReadFile(drivesIni, &text, PROFILE_MAX_SIZE);
    const bool fresh = read == DOS_ERROR_FILE_NOT_FOUND;
    if (read != DOS_OK) {
        // A drives.ini that is no readable regular file maps the default drives; only a
        // missing one is written.
        text = "[Drives]\r\nC:=" + ns.prefix + "/drive_c\r\nZ:=/\r\n";
        if (fresh)
            HostWriteFileAtomic(drivesIni, text);
    }
    ns.drives = ParseDriveMap(text);
    for (std::string& root : ns.drives.root) {
        if (!root.empty() && root.front() != '/')
            root = ns.prefix + "/" + root; // a relative drive lies inside the prefix
        while (root.size() > 1 && root.back() == '/')
            root.pop_back();
    }
    if (!ns.drives.root[2].empty()) {
        MakeHostDirectories(ns.drives.root[2]);
        std::string windows;
        if (DosToHostPath("C:\\WINDOWS", &windows) == DOS_OK)
            MakeHostDirectories(windows);
    }
    // The profile calls below load the namespace again; it is complete by now and marked loaded.
    if (fresh && g_defaultPrinterSource) {
        char device[2];
        if (GetProfileString("windows", "device", "", device, sizeof device) == 0)
            WriteProfileString("windows", "device", g_defaultPrinterSource().c_str());
    }
    return ns;
}

} // namespace

Namespace& LoadedNamespace()
{
    Namespace& ns = g_namespace;
    return ns.loaded ? ns : LoadNamespace(DefaultPrefix());
}

int CurrentDosDirectory(std::string* out)
{
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd))
        return DOS_ERROR_PATH_NOT_FOUND;
    char dos[DOS_MAX_PATH];
    int rc = DosPathOfHost(LoadedNamespace().drives, cwd, dos, sizeof dos);
    if (rc == DOS_OK)
        out->assign(dos);
    return rc;
}

} // namespace dos_detail

using namespace dos_detail;

std::string DosPrefixSetting() { return DefaultPrefix(); }

std::string DosPrefixDirectory()
{
    return LoadedNamespace().prefix;
}

int DosOpenPrivateDirectory(const char* name, bool create)
{
    const std::string prefix = DosPrefixDirectory();
    if (prefix.empty() || !name || !*name || std::strchr(name, '/'))
        return -1;
    const std::string dir = prefix + "/" + name;
    if (create && ::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return -1;
    // Checked on the directory opened, not on its name, so that nothing can be put in its
    // place between the check and the use.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()
        || ((st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void DosLoadNamespaceAhead()
{
    if (g_namespace.loaded || g_namespaceAhead.joinable())
        return;
    // The setting is read here: what runs meanwhile (Qt starting) may change the environment.
    // Without a thread to spare, the first DOS call loads the prefix as it always does.
    try {
        g_namespaceAhead = std::jthread([prefix = DefaultPrefix()] { LoadNamespace(prefix); });
    } catch (const std::system_error&) {
    }
}

void DosAwaitNamespace()
{
    if (g_namespaceAhead.joinable())
        g_namespaceAhead.join();
}

void DosResetNamespace()
{
    g_namespace = Namespace();
}

void DosSetDefaultPrinterSource(std::string (*source)()) { g_defaultPrinterSource = source; }

UINT GetWindowsDirectory(char* buffer, UINT size)
{
    static const char kWindows[] = "C:\\WINDOWS";
    if (!buffer || size < sizeof kWindows)
        return 0;
    std::memcpy(buffer, kWindows, sizeof kWindows);
    return UINT(sizeof kWindows - 1);
}

int DosFullPath(const char* dosPath, char* out, int size)
{
    if (!dosPath)
        return DOS_ERROR_PATH_NOT_FOUND;
    std::string current;
    bool needsCurrent = !(std::strlen(dosPath) >= 3 && dosPath[1] == ':' && (dosPath[2] == '\\' || dosPath[2] == '/'));
    if (needsCurrent && CurrentDosDirectory(&current) != DOS_OK)
        current = "C:\\";
    return DosCombinePath(current, dosPath, out, size);
}

int DosToHostPath(const char* dosPath, std::string* hostPath)
{
    char full[DOS_MAX_PATH];
    int rc = DosFullPath(dosPath, full, sizeof full);
    if (rc != DOS_OK)
        return rc;
    return HostOfFullDosPath(full, hostPath);
}

int HostToDosPath(const std::string& hostPath, char* out, int size)
{
    return DosPathOfHost(LoadedNamespace().drives, hostPath, out, size);
}
