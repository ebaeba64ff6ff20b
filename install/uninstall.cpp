// Uninstalling by the install log; see uninstall.h.
#include "install/uninstall.h"

#include "install/paths.h"
#include "install/progress.h"
#include "install/setupinfo.h"
#include "install/shell.h"
#include "install/winini.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/profile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <strings.h>
#include <tuple>
#include <unistd.h>

namespace {

// Takes an installation away by the records in its install log. InstallLogDirectory finds the
// directory holding a log, ReadInstallLog parses it and has CheckInstallLog compare its records
// with the setup file's tables, and RemoveInstallation then takes away groups, WIN.INI entries,
// files, the log and directories, in that order. RemoveInstallation does not repeat the check, so
// it must be given a log that was read as Sound. RollBackInstallation works from the running
// install log instead and undoes the files and directories that this run added. Both removals
// share RemoveFilesAndDirectories, which deletes through a DosTreeRemover.
constexpr std::size_t kFieldSize = 128;

// Tests for existence alone (F_OK); a log that exists but cannot be read still counts, and
// ReadInstallLog then reports it as Damaged rather than Missing.
bool LogExists(const std::string& directory)
{
    std::string host;
    return DosToHostPath(InstallLogPath(directory).c_str(), &host) == DOS_OK && ::access(host.c_str(), F_OK) == 0;
}

// An empty result means the path could not be resolved. Callers test for that before they trust a
// comparison.
std::string FullPath(const std::string& dosPath)
{
    char full[DOS_MAX_PATH];
    return DosFullPath(dosPath.c_str(), full, int(sizeof full)) == DOS_OK ? std::string(full) : std::string();
}

// Two paths are the same when each lies within the other, which relies on DosPathWithin counting a
// path as within itself. The first argument is the outer directory.
bool SamePath(const std::string& a, const std::string& b)
{
    return DosPathWithin(a, b) && DosPathWithin(b, a);
}

// Changes the ASCII letters a to z and leaves other bytes alone, whatever the locale. The sets
// below hold names in this form, so every lookup in them must pass through here too.
std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return text;
}

// The WIN.INI keys the setup file's [win.ini.sections] writes, as (SECTION, KEY) in capitals.
std::set<std::pair<std::string, std::string>> SetupWinIniKeys(const SetupInfo* setup)
{
    std::set<std::pair<std::string, std::string>> keys;
    for (const char* line = FindSection(setup, kWinIniSections); line; line = NextLine(line)) {
        char source[kFieldSize];
        char target[kFieldSize];
        // The results of these two calls can be ignored: for a field past the end of the line,
        // GetField still writes an empty string. That holds for fields 1 and up, not for field 0.
        GetField(line, 1, source, sizeof source);
        GetField(line, 2, target, sizeof target);
        // A MAIN.SECTION line is not looked up as a section of the setup file; it stands for the
        // single key DIR in the target section.
        if (strcasecmp(source, "MAIN.SECTION") == 0) {
            keys.emplace(Upper(target), "DIR");
            continue;
        }
        for (const char* entry = FindSection(setup, source); entry; entry = NextLine(entry)) {
            char key[kFieldSize];
            // The result matters here: field 0 leaves key untouched when the line's first
            // separator is a comma, so without the test an uninitialised buffer would be read.
            if (GetField(entry, 0, key, sizeof key) && key[0] != '\0')
                keys.emplace(Upper(target), Upper(key));
        }
    }
    return keys;
}

std::set<std::string> SetupGroups(const SetupInfo* setup)
{
    std::set<std::string> groups;
    char name[kFieldSize];
    // The text from LoadText is valid until the next LoadText call, so it is used up at once by
    // FindSection; the loop itself walks pointers into the setup image.
    for (const char* line = FindSection(setup, Shell().LoadText(IDS_GROUPS_SECTION)); line; line = NextLine(line))
        if (GetField(line, 1, name, sizeof name))
            groups.insert(Upper(name));
    return groups;
}

// Where the setup file's copy jobs put files: each job's destination directory (full) with
// the name or wildcard of each of its entries. Entries the installer skips ("*" names) are
// left out.
std::vector<std::pair<std::string, std::string>> SetupCopiedFiles(const SetupInfo* setup, const std::string& installDir)
{
    std::vector<std::pair<std::string, std::string>> copied;
    for (const char* job = FindSection(setup, Shell().LoadText(IDS_COPY_SECTION)); job; job = NextLine(job)) {
        char source[kFieldSize];
        char destination[kFieldSize];
        GetField(job, 1, source, sizeof source);
        GetField(job, 2, destination, sizeof destination);
        // "0:" is the installation directory, with any text after it a directory in it.
        std::string directory = destination;
        // With installDir "C:\CALC", "0:" gives "C:\CALC" and "0:SYSTEM" gives "C:\CALC\SYSTEM".
        // Any other destination is taken as it stands.
        if (destination[0] == '0' && destination[1] == ':')
            directory = installDir + (destination[2] ? "\\" + std::string(destination + 2) : "");
        // IsCopiedFile compares these directories with the directory of a full path, so they are
        // made full here. One that cannot be resolved becomes empty, and its entries are dropped
        // below.
        directory = FullPath(directory);
        std::vector<std::string> entries;
        // A source that begins with "#" names a section whose lines each give a file in field 1;
        // any other source is itself the one entry.
        if (source[0] == '#') {
            char entry[kFieldSize];
            for (const char* line = FindSection(setup, source + 1); line; line = NextLine(line))
                if (GetField(line, 1, entry, sizeof entry))
                    entries.emplace_back(entry);
        } else {
            entries.emplace_back(source);
        }
        for (const std::string& entry : entries) {
            const char* name = FileNamePart(entry.c_str());
            if (!directory.empty() && name[0] != '\0' && name[0] != '*')
                copied.emplace_back(directory, name);
        }
    }
    return copied;
}

// True when the full path is a file that one of the copy jobs can have made.
bool IsCopiedFile(const std::vector<std::pair<std::string, std::string>>& copied, const std::string& full)
{
    // "C:\CALC\A.EXE" is cut at 7 into "C:\CALC" and "A.EXE"; "C:\A.EXE" is cut at 2 and gives
    // "C:\" and "A.EXE".
    const std::size_t cut = full.rfind('\\');
    const std::string directory = full.substr(0, cut == 2 ? 3 : cut); // "C:\" keeps its backslash
    const std::string name = full.substr(cut + 1);
    for (const auto& [where, pattern] : copied)
        if (SamePath(where, directory) && (DosWildcardMatch(pattern, name) || Upper(pattern) == Upper(name)))
            return true;
    return false;
}

// File and directory records are described by their path alone. The text serves both the problem
// messages and the progress line.
std::string Describe(const LogRecord& record)
{
    switch (record.kind) {
    case LogKind::WinIni: return "the WIN.INI entry [" + record.first + "] " + record.second;
    case LogKind::Group: return "the Program Manager group " + record.first;
    default: return record.first;
    }
}

// One line for what a removal left, or empty when it went (or was gone already).
std::string RemovalFailure(const std::string& path, DosRemoval result, const std::string& at, int error)
{
    // An empty answer is what tells RemoveFilesAndDirectories that the record is done with, so a
    // file that was already gone is no failure. For a link the line names the place the remover
    // reported, not the record's path. The error number is used only for the results without a
    // case of their own.
    switch (result) {
    case DosRemoval::Removed:
    case DosRemoval::Absent: return {};
    case DosRemoval::Link: return at + " (a symbolic link: left as it is)";
    case DosRemoval::NotEmpty: return path + " (it holds files that Setup did not create)";
    case DosRemoval::OtherKind: return path + " (it is not what Setup created: left as it is)";
    case DosRemoval::Outside: return path + " (not inside the installation directory)";
    default: return path + " (" + std::strerror(error) + ")";
    }
}

// With a null key GetProfileString lists the section's key names. Four bytes are enough because
// the list itself is not used, only whether anything came back.
bool SectionIsEmpty(const char* section)
{
    char keys[4];
    return GetProfileString(section, nullptr, "", keys, int(sizeof keys)) == 0;
}

// Shows the removal's progress for a long log: a step per record.
struct RemovalProgress {
    // A log of kProgressRecords records or fewer gets no dialog. The choice is made once here, so
    // that the destructor closes a level exactly when one was opened.
    explicit RemovalProgress(std::size_t records) : shown(records > kProgressRecords)
    {
        if (!shown)
            return;
        Shell().OpenProgressDialog();
        SetProgressText(IDC_PROGRESS_LINE1, "%s", "Removing the installation...");
        SetProgressRange(std::uint32_t(records));
    }
    // Closing in the destructor keeps the shell's count of dialog levels balanced on every way out
    // of the removal.
    ~RemovalProgress()
    {
        if (shown)
            Shell().CloseProgressDialog();
    }
    // Called once for each thing tried, whether or not it went, so that the bar reaches the range
    // set at the start.
    void Step(const std::string& what)
    {
        if (!shown)
            return;
        SetProgressText(IDC_PROGRESS_LINE2, "%s", what.c_str());
        AdvanceProgress(1);
        // The dialog shows and answers as the copy's does; the removal itself goes on.
        Shell().PumpMessages();
    }
    bool shown;
};

// Removes the file and directory records (files first, then the log when asked, then the
// directories deepest first) and returns the records that are left, with their lines.
std::vector<LogRecord> RemoveFilesAndDirectories(const std::string& base, DosTreeRemover& remover,
                                                 const std::vector<LogRecord>& records,
                                                 const std::string* logFile, RemovalProgress& progress,
                                                 std::vector<std::string>* failures)
{
    std::vector<LogRecord> left;
    auto remove = [&](const LogRecord& record, bool directory) {
        std::string at;
        int error = 0;
        // A directory made on the way to the installation directory goes from its own parent.
        std::unique_ptr<DosTreeRemover> above;
        // With base "C:\APPS\CALC", a record for "C:\APPS" is not within base, so the remover
        // opened for base cannot serve it and one is made for that directory alone.
        if (directory && !DosPathWithin(base, FullPath(record.first)))
            above = std::make_unique<DosTreeRemover>(record.first.c_str());
        const DosRemoval result = (above ? *above : remover).Remove(record.first.c_str(), directory, &at, &error);
        const std::string line = RemovalFailure(record.first, result, at, error);
        // A failed removal goes into both lists: failures gets the line for the person, left gets
        // the record, so that a caller can write it back to the log.
        if (!line.empty()) {
            failures->push_back(line);
            left.push_back(record);
        }
        progress.Step(record.first);
    };
    // Files go before directories because a directory that still holds something is reported as
    // NotEmpty and stays.
    for (const LogRecord& record : records)
        if (record.kind == LogKind::File)
            remove(record, false);
    // The log lies in the installation directory, so it has to go before that directory can. A
    // null logFile leaves it alone, as the rollback needs.
    if (logFile)
        remove({LogKind::File, *logFile, {}}, false);
    // Deepest first, whatever order the log has them in; of one depth, the last made first.
    std::vector<LogRecord> directories;
    // Walking backwards puts the last made first, and the stable sort keeps that order among
    // equals. C:\CALC, C:\CALC\A, C:\CALC\B becomes B, A, CALC.
    for (auto record = records.rbegin(); record != records.rend(); ++record)
        if (record->kind == LogKind::Directory)
            directories.push_back(*record);
    // Depth is the number of backslashes: 2 for "C:\CALC\SYSTEM", 1 for "C:\CALC".
    std::stable_sort(directories.begin(), directories.end(), [](const LogRecord& a, const LogRecord& b) {
        return std::count(a.first.begin(), a.first.end(), '\\') > std::count(b.first.begin(), b.first.end(), '\\');
    });
    for (const LogRecord& record : directories)
        remove(record, true);
    return left;
}

} // namespace

// Tries the program's own directory, then the one WIN.INI names, then an unfinished installation,
// and takes the first that holds a log. When none does, the WIN.INI directory is returned all the
// same, possibly empty; ReadInstallLog answers Missing for it.
std::string InstallLogDirectory()
{
    char own[DOS_MAX_PATH];
    const std::string host = HostProgramDirectory();
    if (!host.empty() && HostToDosPath(host, own, int(sizeof own)) == DOS_OK && LogExists(own))
        return own;
    char installed[DOS_MAX_PATH];
    GetProfileString(kInstalledSection, "Dir", "", installed, int(sizeof installed));
    if (installed[0] != '\0' && LogExists(installed))
        return installed;
    const std::string unfinished = UnfinishedInstallation();
    return !unfinished.empty() && LogExists(unfinished) ? unfinished : std::string(installed);
}

// Refuses the whole log at the first record that does not fit. On success the log's directory and
// paths are full and its duplicates are gone. On failure log->directory may already have been
// changed, so the caller must discard the log, as ReadInstallLog does.
bool CheckInstallLog(const std::string& directory, const SetupInfo* setup, InstallLog* log, std::string* problem)
{
    const std::string installDir = FullPath(directory);
    if (log->directory.empty())
        log->directory = installDir; // the older form: the directory it lies in
    const std::string recorded = FullPath(log->directory);
    // A log copied into another directory is refused here, before any of its records is
    // considered.
    if (installDir.empty() || recorded.empty() || !SamePath(installDir, recorded)) {
        *problem = "it was written for the installation directory " + log->directory + ", not for " + directory + ".";
        return false;
    }
    log->directory = installDir;

    const auto copied = SetupCopiedFiles(setup, installDir);
    const auto winIniKeys = SetupWinIniKeys(setup);
    const auto groups = SetupGroups(setup);
    // Keys are in capitals and hold the full path, so two spellings of one file count as one
    // record; the first is kept and the order is unchanged.
    std::set<std::tuple<LogKind, std::string, std::string>> seen;
    std::vector<LogRecord> checked;
    // A copy, because the path is rewritten and the record moved into checked, while log->records
    // stays whole until every record has passed.
    for (LogRecord record : log->records) {
        switch (record.kind) {
        case LogKind::File:
        case LogKind::Directory: {
            // Inside the installation directory; or, for a directory, one that the
            // installation made on the way to it (never a drive's root).
            const std::string full = FullPath(record.first);
            // The installation directory itself is accepted as a directory record but not as a
            // file record.
            const bool inside = DosPathWithin(installDir, full)
                                && (record.kind == LogKind::Directory || !SamePath(full, installDir));
            // For "C:\APPS\CALC" this admits "C:\APPS"; "C:\" is three characters long and is
            // refused.
            const bool onTheWay = record.kind == LogKind::Directory && full.size() > 3 && DosPathWithin(full, installDir);
            if (full.empty() || (!inside && !onTheWay)) {
                *problem = "it names " + record.first + ", which is not inside the installation directory "
                           + installDir + ".";
                return false;
            }
            // A file is one the setup file's copy jobs put there: a file of the person's in
            // the installation directory (the calculator's macros, say) is never among them.
            if (record.kind == LogKind::File && !IsCopiedFile(copied, full)) {
                *problem = setup ? "it names " + full + ", which Setup does not install."
                                 : "the setup information file, which names the files Setup installs, is not beside "
                                   "Setup.";
                return false;
            }
            record.first = full;
            break;
        }
        case LogKind::WinIni:
            if (!setup) {
                *problem = "the setup information file, which names the WIN.INI entries Setup writes, is not "
                           "beside Setup.";
                return false;
            }
            if (!winIniKeys.count({Upper(record.first), Upper(record.second)})) {
                *problem = "it names " + Describe(record) + ", which Setup does not write.";
                return false;
            }
            break;
        case LogKind::Group: {
            std::string command;
            if (!setup) {
                *problem = "the setup information file, which names the Program Manager groups Setup creates, "
                           "is not beside Setup.";
                return false;
            }
            // The command is built here only to see that it can be. A name that cannot be put into
            // it is refused now, before anything has been removed.
            if (!groups.count(Upper(record.first)) || !FormatGroupCommand("[deletegroup(%s)]", record.first.c_str(), &command)) {
                *problem = "it names " + Describe(record) + ", which Setup does not create.";
                return false;
            }
            break;
        }
        }
        if (seen.emplace(record.kind, Upper(record.first), Upper(record.second)).second)
            checked.push_back(std::move(record));
    }
    log->records = std::move(checked);
    return true;
}

// Missing leaves problem empty; Damaged comes with the reason and an emptied log, so that no
// half-checked record reaches a removal.
LogState ReadInstallLog(const std::string& directory, const SetupInfo* setup, InstallLog* log, std::string* problem)
{
    *log = {};
    problem->clear();
    if (directory.empty() || !LogExists(directory))
        return LogState::Missing;
    std::string text;
    if (!ReadInstallLogFile(InstallLogPath(directory).c_str(), &text) || !ParseInstallLog(text, log)) {
        *log = {};
        *problem = "it cannot be read (or names more than " + std::to_string(kMaxInstallLogRecords) + " things).";
        return LogState::Damaged;
    }
    if (!CheckInstallLog(directory, setup, log, problem)) {
        *log = {};
        return LogState::Damaged;
    }
    return LogState::Sound;
}

RemovalResult RemoveInstallation(const InstallLog& log, ProgmanConversation& progman)
{
    RemovalResult result;
    DosTreeRemover remover(log.directory.c_str());
    int error = 0;
    // Asked before the first change: when the result is refused, nothing has been removed. Removed
    // is the answer that lets the work go on here.
    switch (remover.State(&error)) {
    case DosRemoval::Removed: break;
    case DosRemoval::Link:
        result.refused = true;
        result.failures.push_back(log.directory + " is a symbolic link, not the directory Setup installed into.");
        return result;
    default:
        result.refused = true;
        result.failures.push_back(log.directory + " cannot be opened (" + std::strerror(error) + ").");
        return result;
    }
    // The extra step is for the log file, which has no record of its own.
    RemovalProgress progress(log.records.size() + 1);

    for (const LogRecord& record : log.records) {
        if (record.kind != LogKind::Group)
            continue;
        std::string command;
        // Connects when the first group needs it, so a log without groups does not call on Program
        // Manager. Any answer other than 0x8000 counts as a failure, and the loop goes on with the
        // next group.
        if (!FormatGroupCommand("[deletegroup(%s)]", record.first.c_str(), &command)
            || (!progman.HasServer() && !progman.Connect()) || progman.Execute(command.c_str()) != 0x8000)
            result.failures.push_back("Program Manager group " + record.first);
        progress.Step(record.first);
    }
    if (progman.HasServer()) {
        progman.EnableServer();
        // Program Manager that was running already (the removal may have been started from
        // it) stays; only one this removal started is asked to end.
        if (progman.StartedServer())
            progman.Execute("[exitprogman(1)]");
        progman.ForgetServer();
    }

    for (const LogRecord& record : log.records) {
        if (record.kind != LogKind::WinIni)
            continue;
        // A null value deletes the key. Once the section has no keys left, a null key deletes the
        // section as well; a section with other entries in it stays.
        if (!WriteProfileString(record.first.c_str(), record.second.c_str(), nullptr))
            result.failures.push_back("WIN.INI [" + record.first + "] " + record.second);
        else if (SectionIsEmpty(record.first.c_str()))
            WriteProfileString(record.first.c_str(), nullptr, nullptr);
        progress.Step(Describe(record));
    }

    const std::string logFile = InstallLogPath(log.directory);
    // The records left over are not kept, since the log that would name them is being removed too;
    // failures already has a line for each.
    RemoveFilesAndDirectories(log.directory, remover, log.records, &logFile, progress, &result.failures);
    if (SamePath(UnfinishedInstallation(), log.directory))
        ForgetUnfinishedInstallation();
    return result;
}

std::vector<std::string> RollBackInstallation()
{
    std::vector<std::string> failures;
    const InstallLog& log = RunningInstallLog();
    if (log.directory.empty())
        return failures;
    // The log lists the earlier installation's records first. With 10 records and an earlier count
    // of 7, the first 7 are kept untouched and the last 3 are undone.
    const std::vector<LogRecord> earlier(log.records.begin(), log.records.begin() + std::ptrdiff_t(EarlierRecordCount()));
    const std::vector<LogRecord> made(log.records.begin() + std::ptrdiff_t(EarlierRecordCount()), log.records.end());
    DosTreeRemover remover(log.directory.c_str());
    RemovalProgress progress(made.size());
    std::vector<LogRecord> kept = earlier;
    std::vector<LogRecord> files;
    std::vector<LogRecord> directories;
    for (const LogRecord& record : made)
        (record.kind == LogKind::Directory ? directories : files).push_back(record);
    // Files and directories go in two calls because what becomes of the log is decided between
    // them, and that depends on which files were left.
    const std::vector<LogRecord> filesLeft = RemoveFilesAndDirectories(log.directory, remover, files, nullptr, progress, &failures);
    kept.insert(kept.end(), filesLeft.begin(), filesLeft.end());
    // With nothing left to name, the log goes before its directories do.
    if (kept.empty() && !ReplaceInstallLogRecords({}))
        failures.push_back(InstallLogPath(log.directory));
    // Collected apart, because these lines are reported only when the log is gone; otherwise the
    // directories go back into the log instead.
    std::vector<std::string> directoryFailures;
    const std::vector<LogRecord> directoriesLeft =
        RemoveFilesAndDirectories(log.directory, remover, directories, nullptr, progress, &directoryFailures);
    // Directories that could not be removed do not count here: kept holds the earlier records and
    // the files left, and when it is empty the log has already been given up.
    if (kept.empty()) {
        failures.insert(failures.end(), directoryFailures.begin(), directoryFailures.end());
        ForgetUnfinishedInstallation();
    } else {
        // The log stays and names them: a directory that holds it, or what is left, is no
        // failure of its own.
        kept.insert(kept.end(), directoriesLeft.begin(), directoriesLeft.end());
        // The log is written back with the earlier records first, then the files left, then the
        // directories left, so that a later removal can still find them.
        if (!ReplaceInstallLogRecords(kept))
            failures.push_back(InstallLogPath(log.directory));
        // The earlier installation that WIN.INI names is the one left: nothing unfinished.
        char installed[DOS_MAX_PATH];
        GetProfileString(kInstalledSection, "Dir", "", installed, int(sizeof installed));
        if (installed[0] != '\0' && SamePath(FullPath(installed), log.directory))
            ForgetUnfinishedInstallation();
    }
    return failures;
}
