// Taking an installation away again by its install log: the Program Manager groups (through
// Program Manager, which also removes their desktop entries), the WIN.INI keys, the files, the
// log itself and the directories — each only as the log names it, and a directory only once
// nothing is left in it.
#pragma once

#include "install/groups.h"
#include "install/install_log.h"

#include <string>
#include <vector>

// The directory (DOS path) whose install log an uninstall reads: the running program's own
// directory when it holds one (the installed copy), else the installation directory that
// WIN.INI names (run from the disk). Empty when neither can be had.
std::string InstallLogDirectory();

enum class LogState { Sound, Missing, Damaged };
// Reads the log in directory. Nothing is to be removed unless it is Sound.
LogState ReadInstallLog(const std::string& directory, std::vector<LogRecord>* records);

// Removes what the records name. Returns what could not be removed, one line each (a
// directory kept because it holds something else among them); empty when all went.
std::vector<std::string> RemoveInstallation(const std::string& directory, const std::vector<LogRecord>& records,
                                            ProgmanConversation& progman);
