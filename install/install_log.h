// The install log: what one installation made — the directories and files it created (never
// the ones that were already there), the WIN.INI keys it wrote and the Program Manager groups
// it created — kept as INSTALL.LOG in the installation directory, so that `install
// --uninstall` can take exactly that away again.
//
// Owns: the log of the running installation (its records, how many of them an earlier
// installation left, its file's DOS path) and the note of an unfinished installation. Each
// record is in memory before the thing it names is made, and the file is rewritten (whole,
// atomically) after each record, so a log exists for an installation that broke off half-way.
// While the installation directory does not exist yet the file cannot be written; the records
// wait for the first write that can. A new installation into a directory holding a sound log
// continues it, so a re-install still removes what the first one made.
//
// The file: the line "Veldram install log 2", the installation directory as its first record,
// then one record a line (CR LF), its kind and its fields separated by tabs:
//   destination <DOS path>
//   directory <DOS path>      file <DOS path>      winini <section> <key>      group <name>
// The older form "Veldram install log 1" has no destination record: its installation
// directory is the one it lies in. A log holds at most kMaxInstallLogRecords records, so that
// taking any log away stays quick; an installation never records more.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kInstallLogName = "INSTALL.LOG";

// The DOS path of the install log in directory.
std::string InstallLogPath(const std::string& directory);

enum class LogKind { Directory, File, WinIni, Group };

struct LogRecord {
    LogKind kind;
    std::string first;  // the path, the section or the group name
    std::string second; // the key of a WIN.INI record
    bool operator==(const LogRecord&) const = default;
};

struct InstallLog {
    std::string directory; // the installation directory (empty in a log of the older form)
    std::vector<LogRecord> records;
    bool operator==(const InstallLog&) const = default;
};

inline constexpr std::size_t kMaxInstallLogRecords = 10000;

// Pure: the file's text and back. False for anything but a sound log (a missing or wrong
// first line, a missing or repeated destination, an unknown kind, a wrong number of fields,
// an empty field, a control byte, more than kMaxInstallLogRecords records).
std::string FormatInstallLog(const InstallLog& log);
bool ParseInstallLog(std::string_view text, InstallLog* log);

// Reads a log file whole (a DOS path). False when it cannot be opened or read, or is larger
// than any log: kMaxInstallLogBytes.
inline constexpr std::size_t kMaxInstallLogBytes = 1 << 20;
bool ReadInstallLogFile(const char* dosPath, std::string* text);

// Starts the log of an installation into destDir (a DOS path): an earlier sound log of that
// directory is continued; the directories of destDir that do not exist yet are recorded (the
// copy makes them). Ends the log of an earlier start.
void BeginInstallLog(const char* destDir);
// Ends the log: later records are dropped.
void EndInstallLog();

// The installation directory of an installation that has begun and not ended (the installer
// stopped or broke off before its end): the copy's first step notes it in the Windows
// directory's INSTALL.INI, [VELDRAM] Dir, and a finished installation (or its removal, or its
// rollback) takes the note away again, the file with it when nothing else is in it. Empty
// when there is none.
std::string UnfinishedInstallation();
void ForgetUnfinishedInstallation();

// Called just before the installation makes the file dosPath: when it does not exist yet, it
// is recorded, with its directories that do not exist either. Nothing without a log.
void LogFileToCreate(const char* dosPath);
// Called before the installation writes key of section into WIN.INI.
void LogWinIniKey(const char* section, const char* key);
// Called once the installation has created (or brought forward) a Program Manager group.
void LogProgmanGroup(const char* name);

// The running log: its records (those of an earlier installation it continues first), and how
// many of them this run found there already.
const InstallLog& RunningInstallLog();
std::size_t EarlierRecordCount();
// Rewrites the running log's file with these records in place of the log's own (the
// installation's rollback keeps what it could not take away); with none, the file goes.
// False when the file could not be written or removed.
bool ReplaceInstallLogRecords(std::vector<LogRecord> records);
