// The install log; see install_log.h.
#include "install/install_log.h"

#include "install/winini.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/profile.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps the installation's records in memory and mirrors them to a text file. BeginInstallLog
// comes first: it opens the log, takes over the records of an earlier one and writes the
// unfinished note. The logging functions then pass their records to Add, which drops duplicates
// and has Flush rewrite the file. Formatting and parsing are a pair without shared state, so a
// change to one needs the same change in the other. Everything else works on the one running log,
// until EndInstallLog clears it; the note is removed separately.
constexpr std::string_view kHeader = "Veldram install log 2";
constexpr std::string_view kOlderHeader = "Veldram install log 1";
constexpr const char* kUnfinishedFile = "INSTALL.INI";

// ===== The running installation's log =====
struct RunningLog {
    bool open = false;
    std::string file; // DOS path of INSTALL.LOG
    InstallLog log;
    std::size_t earlier = 0; // records of an earlier installation, continued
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

// Uses lstat, so a symbolic link counts as existing even when its target is gone, and is not
// recorded as something the installation made.
bool Exists(const std::string& dosPath)
{
    std::string host;
    struct stat st;
    return DosToHostPath(dosPath.c_str(), &host) == DOS_OK && ::lstat(host.c_str(), &st) == 0;
}

bool Flush()
{
    const std::string text = FormatInstallLog(running.log);
    return DosWriteFileAtomic(running.file.c_str(), text.data(), text.size());
}

bool Printable(std::string_view field);

// A record whose fields the file could not carry is dropped: the log stays readable.
void Add(LogRecord record)
{
    if (!running.open || !Printable(record.first) || (record.kind == LogKind::WinIni && !Printable(record.second))
        || running.log.records.size() >= kMaxInstallLogRecords)
        return;
    // A path or key met twice, or already held from an earlier installation, stays one record and
    // causes no rewrite.
    for (const LogRecord& held : running.log.records)
        if (held == record)
            return;
    running.log.records.push_back(std::move(record));
    Flush();
}

// Records the directories on the way to a full DOS path ("C:\A\B\FILE": C:\A and C:\A\B,
// and the path itself when it is a directory too) that do not exist.
void AddMissingDirectories(const std::string& fullPath, bool includingLast)
{
    std::vector<std::string> directories;
    // The search starts behind "C:\", so the root is not recorded; parents come before the
    // directories inside them.
    for (std::size_t slash = fullPath.find('\\', 3); slash != std::string::npos; slash = fullPath.find('\\', slash + 1))
        directories.push_back(fullPath.substr(0, slash));
    if (includingLast && fullPath.size() > 3)
        directories.push_back(fullPath);
    for (const std::string& directory : directories)
        if (!Exists(directory))
            Add({LogKind::Directory, directory, {}});
}

// An empty result stands for a path that could not be resolved; callers test for it.
std::string FullPath(const char* dosPath)
{
    char full[DOS_MAX_PATH];
    return DosFullPath(dosPath, full, int(sizeof full)) == DOS_OK ? std::string(full) : std::string();
}

bool Printable(std::string_view field)
{
    // Tab, CR and LF are all below 32, so no accepted field can split a record or a line. Bytes
    // from 128 up pass.
    for (unsigned char c : field)
        if (c < 32 || c == 127)
            return false;
    return !field.empty();
}

} // namespace

std::string InstallLogPath(const std::string& directory)
{
    // The root "C:\" already ends in a backslash and gives "C:\INSTALL.LOG"; "C:\A" gets one
    // added.
    return directory + (!directory.empty() && directory.back() == '\\' ? "" : "\\") + kInstallLogName;
}

std::string FormatInstallLog(const InstallLog& log)
{
    std::string text(kHeader);
    text += "\r\ndestination\t" + log.directory + "\r\n";
    for (const LogRecord& record : log.records) {
        text += KindWord(record.kind);
        text += '\t' + record.first;
        if (record.kind == LogKind::WinIni)
            text += '\t' + record.second;
        text += "\r\n";
    }
    return text;
}

// On false, *log may hold the records read so far, so it is to be used only after true.
bool ParseInstallLog(std::string_view text, InstallLog* log)
{
    *log = {};
    int line = 0;
    bool older = false;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        if (end == std::string_view::npos)
            return false; // every line ends, the last one too: a cut file is not sound
        const std::string_view content = text.substr(0, end);
        text.remove_prefix(end + 2);
        if (line++ == 0) {
            older = content == kOlderHeader;
            if (content != kHeader && !older)
                return false;
            continue;
        }
        std::vector<std::string_view> fields;
        for (std::string_view rest = content;;) {
            const std::size_t tab = rest.find('\t');
            fields.push_back(rest.substr(0, tab));
            if (tab == std::string_view::npos)
                break;
            rest.remove_prefix(tab + 1);
        }
        // The kind in field 0 is left out here, as it is compared with the known words below.
        for (std::size_t i = 1; i < fields.size(); ++i)
            if (!Printable(fields[i]))
                return false;
        // The destination opens the log, once.
        const bool destination = fields[0] == "destination";
        // The counter has already moved on, so 2 means the second line. In the newer form that
        // line must be the destination and no other may be; in the older form none may be.
        if (destination != (line == 2 && !older))
            return false;
        if (destination) {
            if (fields.size() != 2)
                return false;
            log->directory = fields[1];
            continue;
        }
        if (log->records.size() == kMaxInstallLogRecords)
            return false;
        // The record starts as a directory, which is why that word needs no branch of its own
        // below, only the refusal of unknown words.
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
        log->records.push_back(std::move(record));
    }
    // A header alone is sound in the older form (1 > 0) but not in the newer (1 > 1), where the
    // destination would be missing. Empty text fails in both.
    return line > (older ? 0 : 1);
}

void BeginInstallLog(const char* destDir)
{
    // When the path cannot be resolved, the log stays closed and later records are dropped.
    running = {};
    const std::string directory = FullPath(destDir);
    if (directory.empty())
        return;
    running.file = InstallLogPath(directory);
    running.open = true;
    std::string text;
    InstallLog earlier;
    // Only a log of this very directory is this installation's to continue.
    if (ReadInstallLogFile(running.file.c_str(), &text) && ParseInstallLog(text, &earlier)) {
        char full[DOS_MAX_PATH];
        // An empty directory means the older form, which belongs where it lies. Otherwise each
        // path must lie within the other, which holds only for the same directory.
        const bool same = earlier.directory.empty()
                          || (DosFullPath(earlier.directory.c_str(), full, int(sizeof full)) == DOS_OK
                              && DosPathWithin(directory, full) && DosPathWithin(full, directory));
        if (same)
            running.log.records = std::move(earlier.records);
    }
    running.log.directory = directory;
    // Counted before this run adds anything, so the earlier records are exactly the first ones in
    // the list.
    running.earlier = running.log.records.size();
    WritePrivateProfileString(kInstalledSection, "Dir", directory.c_str(), kUnfinishedFile);
    // Needs the log open and the earlier records loaded, since Add drops records of a closed log
    // and compares with those held.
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
    // A file already there is not the installation's to remove, so the call must come before the
    // file is made.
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
        // The error value is tested first, so it is not added up as a length. On failure the text
        // may hold the part read so far.
        ok = n != HFILE_ERROR_COUNT && text->size() + n <= kMaxInstallLogBytes;
        if (ok)
            text->append(buffer, n);
    }
    _lclose(file);
    return ok;
}

const InstallLog& RunningInstallLog()
{
    return running.log;
}

std::size_t EarlierRecordCount()
{
    return running.earlier;
}

bool ReplaceInstallLogRecords(std::vector<LogRecord> records)
{
    if (!running.open)
        return false;
    running.log.records = std::move(records);
    // The list may have become shorter: with 5 earlier records and 3 kept, the count drops to 3.
    running.earlier = std::min(running.earlier, running.log.records.size());
    if (!running.log.records.empty())
        return Flush();
    std::string host;
    // A log file that is already absent counts as removed.
    return DosToHostPath(running.file.c_str(), &host) == DOS_OK && (::unlink(host.c_str()) == 0 || errno == ENOENT);
}

std::string UnfinishedInstallation()
{
    char directory[DOS_MAX_PATH];
    GetPrivateProfileString(kInstalledSection, "Dir", "", directory, int(sizeof directory), kUnfinishedFile);
    return directory;
}

void ForgetUnfinishedInstallation()
{
    // Without a note the file is left untouched, even if it is empty.
    if (UnfinishedInstallation().empty())
        return;
    // A null key removes the whole section, not just Dir.
    WritePrivateProfileString(kInstalledSection, nullptr, nullptr, kUnfinishedFile);
    // The note's file is the installer's alone: once it holds nothing, it goes.
    std::string text;
    const std::string host = ProfileHostPath(kUnfinishedFile);
    // Other sections keep the file alive; only blanks and line ends count as nothing.
    const bool empty = ReadProfileText(kUnfinishedFile, &text) && text.find_first_not_of(" \t\r\n") == std::string::npos;
    if (empty && !host.empty())
        ::unlink(host.c_str());
}
