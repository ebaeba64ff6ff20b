// The install log; see install_log.h.
#include "install/install_log.h"

#include "platform/kernel/dos.h"

#include <sys/stat.h>

namespace {

constexpr std::string_view kHeader = "Veldram install log 1";

// ===== The running installation's log =====
struct RunningLog {
    bool open = false;
    std::string file; // DOS path of INSTALL.LOG
    std::vector<LogRecord> records;
};
RunningLog running;

const char* KindWord(LogKind kind)
{
    switch (kind) {
    case LogKind::Directory: return "directory";
    case LogKind::File: return "file";
    case LogKind::WinIni: return "winini";
    default: return "group";
    }
}

bool Exists(const std::string& dosPath)
{
    std::string host;
    struct stat st;
    return DosToHostPath(dosPath.c_str(), &host) == DOS_OK && ::lstat(host.c_str(), &st) == 0;
}

void Flush()
{
    const std::string text = FormatInstallLog(running.records);
    DosWriteFileAtomic(running.file.c_str(), text.data(), text.size());
}

bool Printable(std::string_view field);

// A record whose fields the file could not carry is dropped: the log stays readable.
void Add(LogRecord record)
{
    if (!running.open || !Printable(record.first) || (record.kind == LogKind::WinIni && !Printable(record.second)))
        return;
    for (const LogRecord& held : running.records)
        if (held == record)
            return;
    running.records.push_back(std::move(record));
    Flush();
}

// Records the directories on the way to a full DOS path ("C:\A\B\FILE": C:\A and C:\A\B,
// and the path itself when it is a directory too) that do not exist.
void AddMissingDirectories(const std::string& fullPath, bool includingLast)
{
    std::vector<std::string> directories;
    for (std::size_t slash = fullPath.find('\\', 3); slash != std::string::npos; slash = fullPath.find('\\', slash + 1))
        directories.push_back(fullPath.substr(0, slash));
    if (includingLast && fullPath.size() > 3)
        directories.push_back(fullPath);
    for (const std::string& directory : directories)
        if (!Exists(directory))
            Add({LogKind::Directory, directory, {}});
}

std::string FullPath(const char* dosPath)
{
    char full[DOS_MAX_PATH];
    return DosFullPath(dosPath, full, int(sizeof full)) == DOS_OK ? std::string(full) : std::string();
}

bool Printable(std::string_view field)
{
    for (unsigned char c : field)
        if (c < 32 || c == 127)
            return false;
    return !field.empty();
}

} // namespace

std::string InstallLogPath(const std::string& directory)
{
    return directory + (!directory.empty() && directory.back() == '\\' ? "" : "\\") + kInstallLogName;
}

std::string FormatInstallLog(const std::vector<LogRecord>& records)
{
    std::string text(kHeader);
    text += "\r\n";
    for (const LogRecord& record : records) {
        text += KindWord(record.kind);
        text += '\t' + record.first;
        if (record.kind == LogKind::WinIni)
            text += '\t' + record.second;
        text += "\r\n";
    }
    return text;
}

bool ParseInstallLog(std::string_view text, std::vector<LogRecord>* records)
{
    records->clear();
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        if (end == std::string_view::npos)
            return false; // every line ends, the last one too: a cut file is not sound
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 2);
        if (first) {
            if (line != kHeader)
                return false;
            first = false;
            continue;
        }
        std::vector<std::string_view> fields;
        for (std::string_view rest = line;;) {
            const std::size_t tab = rest.find('\t');
            fields.push_back(rest.substr(0, tab));
            if (tab == std::string_view::npos)
                break;
            rest.remove_prefix(tab + 1);
        }
        for (std::size_t i = 1; i < fields.size(); ++i)
            if (!Printable(fields[i]))
                return false;
        LogRecord record{LogKind::Directory, std::string(fields.size() > 1 ? fields[1] : ""), {}};
        if (fields[0] == "winini" && fields.size() == 3) {
            record.kind = LogKind::WinIni;
            record.second = fields[2];
        } else if (fields.size() != 2) {
            return false;
        } else if (fields[0] == "file") {
            record.kind = LogKind::File;
        } else if (fields[0] == "group") {
            record.kind = LogKind::Group;
        } else if (fields[0] != "directory") {
            return false;
        }
        records->push_back(std::move(record));
    }
    return !first;
}

void BeginInstallLog(const char* destDir)
{
    running = {};
    const std::string directory = FullPath(destDir);
    if (directory.empty())
        return;
    running.file = InstallLogPath(directory);
    running.open = true;
    std::string text;
    std::vector<LogRecord> earlier;
    if (ReadInstallLogFile(running.file.c_str(), &text) && ParseInstallLog(text, &earlier))
        running.records = std::move(earlier);
    AddMissingDirectories(directory, true);
}

void EndInstallLog()
{
    running = {};
}

void LogFileToCreate(const char* dosPath)
{
    if (!running.open)
        return;
    const std::string full = FullPath(dosPath);
    if (full.empty() || Exists(full))
        return;
    AddMissingDirectories(full, false);
    Add({LogKind::File, full, {}});
}

void LogWinIniKey(const char* section, const char* key)
{
    if (section && key)
        Add({LogKind::WinIni, section, key});
}

void LogProgmanGroup(const char* name)
{
    if (name)
        Add({LogKind::Group, name, {}});
}

bool ReadInstallLogFile(const char* dosPath, std::string* text)
{
    text->clear();
    const HFILE file = _lopen(dosPath, 0);
    if (file == HFILE_ERROR)
        return false;
    char buffer[4096];
    UINT n;
    bool ok = true;
    // A log is a few kilobytes; one far larger is no log of ours.
    while (ok && (n = _lread(file, buffer, sizeof buffer)) != 0) {
        ok = n != HFILE_ERROR_COUNT && text->size() + n <= kMaxInstallLogBytes;
        if (ok)
            text->append(buffer, n);
    }
    _lclose(file);
    return ok;
}

const std::vector<LogRecord>& InstallLogRecords()
{
    return running.records;
}
