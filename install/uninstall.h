// Taking an installation away again by its install log: the Program Manager groups (through
// Program Manager, which also removes their desktop entries), the WIN.INI keys, the files, the
// log itself and the directories — each only as the log names it, and a directory only once
// nothing is left in it. The log is hostile input like any file: before anything goes, every
// record must be one this installation can have made (CheckInstallLog), or nothing is removed.
#pragma once

#include "install/groups.h"
#include "install/install_log.h"

#include <string>
#include <vector>

struct SetupInfo;

// The directory (DOS path) whose install log an uninstall reads: the running program's own
// directory when it holds one (the installed copy), else the installation directory that
// WIN.INI names (run from the disk), else that of an installation that did not finish. Empty
// when none can be had.
std::string InstallLogDirectory();

enum class LogState { Sound, Missing, Damaged };
// Reads the log in directory and checks it (CheckInstallLog) against the setup file image
// (null when there is none: the uninstall reads the one beside the program, on the disk or the
// installed copy's own). Nothing is to be removed unless it is Sound; for Damaged,
// *problem says why in a sentence.
LogState ReadInstallLog(const std::string& directory, const SetupInfo* setup, InstallLog* log, std::string* problem);

// True when every record of the log found in directory is one this installation can have
// made: the destination is that directory; every file and directory lies inside it (after the
// DOS path is resolved, compared name by name), a directory may also be one on the way to it,
// and a file is one that a copy job of the setup file puts there (by name or wildcard); every
// WIN.INI key is one the setup file's [win.ini.sections] writes; every group is one of its
// [progman.groups] and can be quoted in a command as the group step quotes it. Records that
// repeat are dropped; paths are replaced by their full form. False, with *problem saying which
// record is wrong, otherwise.
bool CheckInstallLog(const std::string& directory, const SetupInfo* setup, InstallLog* log, std::string* problem);

// A log longer than this shows the progress dialog while it is taken away.
inline constexpr std::size_t kProgressRecords = 100;

struct RemovalResult {
    bool refused = false;              // nothing was removed: the installation directory is not
                                       // a directory that can be walked (a link, for one)
    std::vector<std::string> failures; // what could not be removed, one line each
};

// Removes what the checked log names. Program Manager gets "[exitprogman(1)]" only when this
// removal started it. Files and directories are removed from the installation directory down,
// through no symbolic link (DosTreeRemover); a link met is reported and left.
RemovalResult RemoveInstallation(const InstallLog& log, ProgmanConversation& progman);

// Takes away what the running installation made in this run (its log's records after the
// earlier ones), as the uninstall does its files and directories, and leaves the log naming
// the earlier installation and whatever could not be removed (no log when that is nothing).
// Returns what could not be removed.
std::vector<std::string> RollBackInstallation();
