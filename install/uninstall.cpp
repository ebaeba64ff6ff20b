// Uninstalling by the install log; see uninstall.h.
#include "install/uninstall.h"

#include "install/winini.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/profile.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

bool LogExists(const std::string& directory)
{
    std::string host;
    return DosToHostPath(InstallLogPath(directory).c_str(), &host) == DOS_OK && ::access(host.c_str(), F_OK) == 0;
}

// Removes a file or an empty directory; an entry that is already gone counts as removed.
// Returns 0 or the errno of the failure.
int RemoveEntry(const std::string& dosPath, bool directory)
{
    std::string host;
    if (DosToHostPath(dosPath.c_str(), &host) != DOS_OK)
        return ENAMETOOLONG;
    const int result = directory ? ::rmdir(host.c_str()) : ::unlink(host.c_str());
    return result == 0 || errno == ENOENT ? 0 : errno;
}

bool SectionIsEmpty(const char* section)
{
    char keys[4];
    return GetProfileString(section, nullptr, "", keys, int(sizeof keys)) == 0;
}

} // namespace

std::string InstallLogDirectory()
{
    char own[DOS_MAX_PATH];
    const std::string host = HostProgramDirectory();
    if (!host.empty() && HostToDosPath(host, own, int(sizeof own)) == DOS_OK && LogExists(own))
        return own;
    char installed[DOS_MAX_PATH];
    GetProfileString(kInstalledSection, "Dir", "", installed, int(sizeof installed));
    return installed;
}

LogState ReadInstallLog(const std::string& directory, std::vector<LogRecord>* records)
{
    records->clear();
    if (directory.empty() || !LogExists(directory))
        return LogState::Missing;
    std::string text;
    if (!ReadInstallLogFile(InstallLogPath(directory).c_str(), &text) || !ParseInstallLog(text, records)) {
        records->clear();
        return LogState::Damaged;
    }
    return LogState::Sound;
}

std::vector<std::string> RemoveInstallation(const std::string& directory, const std::vector<LogRecord>& records,
                                            ProgmanConversation& progman)
{
    std::vector<std::string> failures;
    for (const LogRecord& record : records) {
        if (record.kind != LogKind::Group)
            continue;
        // A group name never holds a double quote (Program Manager refuses one), so the
        // quoted form carries any other character.
        const std::string command = "[deletegroup(\"" + record.first + "\")]";
        if ((!progman.HasServer() && !progman.Connect()) || progman.Execute(command.c_str()) != 0x8000)
            failures.push_back("Program Manager group " + record.first);
    }
    if (progman.HasServer()) {
        progman.EnableServer();
        progman.Execute("[exitprogman(1)]");
        progman.ForgetServer();
    }

    for (const LogRecord& record : records) {
        if (record.kind != LogKind::WinIni)
            continue;
        if (!WriteProfileString(record.first.c_str(), record.second.c_str(), nullptr))
            failures.push_back("WIN.INI [" + record.first + "] " + record.second);
        else if (SectionIsEmpty(record.first.c_str()))
            WriteProfileString(record.first.c_str(), nullptr, nullptr);
    }

    for (const LogRecord& record : records)
        if (record.kind == LogKind::File)
            if (const int error = RemoveEntry(record.first, false))
                failures.push_back(record.first + " (" + std::strerror(error) + ")");
    if (const int error = RemoveEntry(InstallLogPath(directory), false))
        failures.push_back(InstallLogPath(directory) + " (" + std::strerror(error) + ")");

    // Deepest first: the log names a directory before the ones inside it.
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
        if (record->kind != LogKind::Directory)
            continue;
        const int error = RemoveEntry(record->first, true);
        if (error == ENOTEMPTY || error == EEXIST)
            failures.push_back(record->first + " (it holds files that Setup did not create)");
        else if (error)
            failures.push_back(record->first + " (" + std::strerror(error) + ")");
    }
    return failures;
}
