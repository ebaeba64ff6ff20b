/*
 * Creates the one shell, with its calls empty, at first use, and ties the files' lock to a scope.
 */
#include "calc/macros/macro_shell.h"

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
    // A lock that was not obtained stays -1 and is not released.
    if (Shell().unlockFiles && lock_ >= 0)
        Shell().unlockFiles(lock_);
}
