// `install --uninstall`: the installer program's removal of an installation by its log.
#include "install/setup_main.h"

#include "calc/window/dialogs/dialogs.h"
#include "install/dde_client.h"
#include "install/progress_dialog.h"
#include "install/setupinfo.h"
#include "install/resources/setup_resources.h"
#include "install/uninstall.h"
#include "platform/kernel/dos.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kCaption = "Uninstall";
// A message box shows at most this many of the things that could not be removed.
constexpr std::size_t kShownFailures = 15;

std::string FailureList(const std::vector<std::string>& failures)
{
    std::string text;
    for (std::size_t i = 0; i < failures.size() && i < kShownFailures; ++i)
        text += "\n" + failures[i];
    if (failures.size() > kShownFailures)
        text += "\n... and " + std::to_string(failures.size() - kShownFailures) + " more.";
    return text;
}

// The setup file that names what an installation writes: the one beside the running program
// (on the disk, or the installed copy's own); null when there is none.
SetupInfo* LoadSetupFileBesideProgram()
{
    char own[DOS_MAX_PATH];
    const std::string host = HostProgramDirectory();
    if (host.empty() || HostToDosPath(host, own, int(sizeof own)) != DOS_OK)
        return nullptr;
    const std::string path = std::string(own) + (own[std::strlen(own) - 1] == '\\' ? "" : "\\") + LoadText(IDS_SETUP_FILE);
    // Only the file beside the program: the setup reader's own search would look elsewhere too.
    OFSTRUCT found;
    return OpenFile(path.c_str(), &found, OF_EXIST) == HFILE_ERROR ? nullptr : LoadSetupInfo(path.c_str());
}

int Tell(const std::string& text, int status)
{
    ShowMessageBox(nullptr, text.c_str(), kCaption, MB_OK | MB_ICONEXCLAMATION);
    return status;
}

} // namespace

int UninstallMain(HINSTANCE instance)
{
    UseProgramShell(instance);
    SetupInfo* setup = LoadSetupFileBesideProgram();
    const std::string directory = InstallLogDirectory();
    const std::string logPath = InstallLogPath(directory);
    InstallLog log;
    std::string problem;
    const LogState state = ReadInstallLog(directory, setup, &log, &problem);
    if (setup)
        FreeSetupInfo(setup);
    switch (state) {
    case LogState::Missing:
        return Tell(directory.empty()
                        ? std::string("No installation was found: WIN.INI names no installation directory.\nNothing was removed.")
                        : "No install log was found (" + logPath + ").\nNothing was removed.",
                    EXIT_SETUP_NOTHING_FOUND);
    case LogState::Damaged:
        return Tell("The install log " + logPath + " is damaged: " + problem + "\nNothing was removed.", EXIT_SETUP_FAILED);
    case LogState::Sound:
        break;
    }

    const std::string question = "Remove the installation in " + directory
                                 + "?\n\nSetup removes the files it installed, its WIN.INI entries and its Program "
                                   "Manager groups. Files that you added stay.";
    if (ShowMessageBox(nullptr, question.c_str(), kCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return EXIT_SETUP_CANCELLED;

    // Program Manager is reached over DDE through the installer's own conversation window, and
    // a long log shows the progress dialog.
    HDC screen = GetDC(nullptr);
    const bool twoColour = GetDeviceCaps(screen, NUMCOLORS) == 2;
    ReleaseDC(nullptr, screen);
    if (!CreateDdeWindow(instance, nullptr) || !RegisterProgressClasses(instance, nullptr, twoColour))
        return Tell("Setup could not start its conversation with Program Manager.\nNothing was removed.", EXIT_SETUP_FAILED);
    DdeProgman progman;
    const RemovalResult removal = RemoveInstallation(log, progman);
    DestroyDdeWindow();

    if (removal.refused)
        return Tell(removal.failures.front() + "\nNothing was removed.", EXIT_SETUP_FAILED);
    if (!removal.failures.empty())
        return Tell("The installation in " + directory + " was removed.\n\nThese could not be removed:"
                        + FailureList(removal.failures),
                    EXIT_SETUP_INCOMPLETE);
    const std::string text = "The installation in " + directory + " was removed.";
    ShowMessageBox(nullptr, text.c_str(), kCaption, MB_OK | MB_ICONINFORMATION);
    return EXIT_SETUP_DONE;
}
