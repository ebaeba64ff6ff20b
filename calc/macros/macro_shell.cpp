/*
 * Keeps the one table of shell calls and builds a scoped lock and a rename search on it. With a
 * call unset, the lock does nothing and the search returns 0.
 */
#include "calc/macros/macro_shell.h"

#include <string>

MacroShell& Shell()
{
    static MacroShell shell;
    return shell;
}

DataFilesLock::DataFilesLock(const char* fileName)
{
    if (Shell().lockFiles)
        lock_ = Shell().lockFiles(fileName);
}

DataFilesLock::~DataFilesLock()
{
    if (Shell().unlockFiles && lock_ >= 0)
        Shell().unlockFiles(lock_);
}

int SetAsideUnreadableFile(const char* fileName, std::string& keptAs)
{
    constexpr int LAST_NUMBER = 99;
    if (!Shell().renameFile)
        return 0;
    for (int number = 0; number <= LAST_NUMBER; ++number) {
        std::string name = std::string(fileName) + ".BAD";
        if (number > 0)
            name += std::to_string(number);
        // A 0 means the name is taken, so the next number is tried.
        int renamed = Shell().renameFile(fileName, name.c_str());
        if (renamed < 0)
            return 0;
        if (renamed > 0) {
            keptAs = name;
            return 1;
        }
    }
    return 0;
}
