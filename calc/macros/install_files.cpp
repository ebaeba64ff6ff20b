/*
 * Adapts the macro shell's file calls, which take bare file names, to functions that take DOS
 * paths. UseInstallDirFiles stores the path composer and fills the shell; it must run before the
 * file calls are used, because they call the composer without a null check.
 */
#include "calc/macros/install_files.h"

#include "calc/macros/data_files.h"
#include "calc/macros/macro_shell.h"
#include "calc/macros/macro_store.h"
#include "platform/kernel/dos.h"

#include <string>

// The header writes 100 and 48 as plain numbers; this stops the build when the slot count or name
// size no longer agrees.
static_assert(MAX_DATA_FILE == 15 + MACRO_SLOTS * (MACRO_NAME_SIZE + 2 + 65535));

namespace {

const char* (*g_path)(const char*) = nullptr;

int Save(const char* fileName, const std::string& bytes)
{
    return WriteDataFile(g_path(fileName), bytes);
}

int Load(const char* fileName, std::string& bytes)
{
    return ReadDataFile(g_path(fileName), bytes, MAX_DATA_FILE);
}

int Lock(const char* fileName)
{
    return DosLockDirectoryOf(g_path(fileName));
}

int Rename(const char* fileName, const char* newName)
{
    // The path is one buffer that the second call would overwrite.
    const std::string from = g_path(fileName);
    return RenameDataFile(from.c_str(), g_path(newName));
}

void RemoveInterrupted(const char* fileName)
{
    DosRemoveInterruptedSaves(g_path(fileName));
}

} // namespace

void UseInstallDirFiles(const char* (*path)(const char* fileName))
{
    g_path = path;
    MacroShell& shell = Shell();
    shell.saveFile = Save;
    shell.loadFile = Load;
    shell.lockFiles = Lock;
    shell.unlockFiles = DosUnlockDirectory;
    shell.removeInterruptedSaves = RemoveInterrupted;
    shell.renameFile = Rename;
}
