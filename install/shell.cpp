// The blind shell that answers when the installer program has installed none.
#include "install/shell.h"

// The returned literal has static storage, so the pointer stays valid however long the caller
// keeps it.
const char* InstallerShell::LoadText(int)
{
    return "";
}

void InstallerShell::OpenProgressDialog() {}

void InstallerShell::CloseProgressDialog() {}

bool InstallerShell::SetProgressLine(int, const char*)
{
    return false;
}

bool InstallerShell::SendProgressBar(unsigned, std::uint32_t)
{
    return false;
}

// Answers 0 (abort) and leaves the buffer as the caller filled it.
int InstallerShell::PromptForDisk(char, char*, std::size_t)
{
    return 0;
}

int InstallerShell::ShowCopyError(int, const char*)
{
    return 0;
}

bool InstallerShell::PumpMessages()
{
    return true;
}

void InstallerShell::SetErrorMode(unsigned) {}

void InstallerShell::GetScreenSize(int* width, int* height)
{
    *width = 640;
    *height = 480;
}

// ===== The installed shell =====
static InstallerShell blindShell;
static InstallerShell* installedShell = nullptr;

// The caller keeps ownership: the object has to outlive its time as the installed shell, or null
// must be set first.
void SetInstallerShell(InstallerShell* shell)
{
    installedShell = shell;
}

InstallerShell& Shell()
{
    // Chosen anew on each call, so a change made by SetInstallerShell takes effect at the next
    // use.
    return installedShell ? *installedShell : blindShell;
}
