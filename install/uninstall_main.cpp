// `install --uninstall`: the installer program's removal of an installation by its log.
#include "install/setup_main.h"

#include "calc/window/dialogs/dialogs.h"
#include "install/dde_client.h"
#include "install/uninstall.h"

#include <string>

namespace {

constexpr const char* kCaption = "Uninstall";
// A message box shows at most this many of the things that could not be removed.
constexpr std::size_t kShownFailures = 15;

} // namespace

// Returns 1 when everything was removed or the user declined, and 0 when there was no usable log,
// no conversation window or something that stayed. Each check that can end the run early comes
// before RemoveInstallation, because its removals cannot be taken back.
int UninstallMain(HINSTANCE instance)
{
    const std::string directory = InstallLogDirectory();
    const std::string log = InstallLogPath(directory);
    std::vector<LogRecord> records;
    // Fills records as well as choosing the case; they are used further down only after Sound.
    switch (ReadInstallLog(directory, &records)) {
    case LogState::Missing: {
        const std::string text = directory.empty()
            ? std::string("No installation was found: WIN.INI names no installation directory.\nNothing was removed.")
            : "No install log was found (" + log + ").\nNothing was removed.";
        ShowMessageBox(nullptr, text.c_str(), kCaption, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    case LogState::Damaged: {
        const std::string text = "The install log " + log + " is damaged and cannot be read.\nNothing was removed.";
        ShowMessageBox(nullptr, text.c_str(), kCaption, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    case LogState::Sound:
        break;
    }

    const std::string question = "Remove the installation in " + directory
                                 + "?\n\nSetup removes the files it installed, its WIN.INI entries and its Program "
                                   "Manager groups. Files that you added stay.";
    // Declining counts as a completed run and not as a failure, hence 1.
    if (ShowMessageBox(nullptr, question.c_str(), kCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 1;

    // Program Manager is reached over DDE through the installer's own conversation window.
    if (!CreateDdeWindow(instance, nullptr)) {
        ShowMessageBox(nullptr, "Setup could not start its conversation with Program Manager.\nNothing was removed.",
                       kCaption, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // The conversation needs the DDE window, so it is used between CreateDdeWindow and
    // DestroyDdeWindow. RemoveInstallation connects it when it meets the first group.
    DdeProgman progman;
    const std::vector<std::string> failures = RemoveInstallation(directory, records, progman);
    DestroyDdeWindow();

    std::string text = "The installation in " + directory + " was removed.";
    if (!failures.empty()) {
        text += "\n\nThese could not be removed:";
        for (std::size_t i = 0; i < failures.size() && i < kShownFailures; ++i)
            text += "\n" + failures[i];
        // With 18 failures the box lists 15 and ends with "... and 3 more."; with exactly 15 this
        // line is left out.
        if (failures.size() > kShownFailures)
            text += "\n... and " + std::to_string(failures.size() - kShownFailures) + " more.";
    }
    ShowMessageBox(nullptr, text.c_str(), kCaption, MB_OK | (failures.empty() ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
    return failures.empty() ? 1 : 0;
}
