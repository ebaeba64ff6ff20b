// The installer's entry: the whole run is SetupMain, whose result is the exit code; with the
// one argument --uninstall it removes an installation instead (UninstallMain).
#include "install/setup_main.h"
#include "platform/main/winmain.h"

#include <cstring>
#include <string>

namespace {

// Builds one line of the status list: 4 and "x" give two spaces, 4, two spaces, x and a line end.
// Taking the number from the constant keeps the help text in step with the real exit statuses.
std::string Status(int status, const char* meaning)
{
    return "  " + std::to_string(status) + "  " + meaning + "\n";
}

} // namespace

const ProgramAbout& AboutProgram()
{
    // Static because the structure below keeps only statuses.c_str(); a local string would leave
    // that pointer dangling after the return. It also has to be built before about.
    static const std::string statuses =
        Status(EXIT_SETUP_DONE, "installed (the last box names any file left out), or removed completely")
        + Status(EXIT_SETUP_CANCELLED, "you chose not to go on (Cancel in the first dialog, No to the removal)")
        + Status(EXIT_SETUP_ABORTED, "the copy was stopped, and the files it had copied were removed again")
        + Status(EXIT_SETUP_NOTHING_FOUND, "--uninstall found no installation (no install log)")
        + Status(EXIT_SETUP_INCOMPLETE, "removed all but what the last box lists (or a stopped copy left some files)")
        + Status(EXIT_SETUP_FAILED, "it could not start, or removed nothing (a damaged install log, a linked directory)");
    // Built on the first call and then shared, so the returned reference stays valid for later
    // callers.
    static const ProgramAbout about{
        "install", "[--uninstall | --help | --version]",
        "The Veldram installer; run it from the distribution's first disk. --uninstall removes what it installed.",
        "  appsetup.inf            the setup information, found on the disk beside install\n"
        "  the files it lists      copied from the disks into the directory you choose\n"
        "  C:\\WINDOWS\\WIN.INI      the sections it lists, with [VELDRAM] Dir\n"
        "  C:\\WINDOWS\\progman.ini  Program Manager's window, and its groups through it\n"
        "  INSTALL.LOG             beside the installed program: what it installed, for --uninstall\n"
        "  C:\\WINDOWS\\INSTALL.INI  where an installation that did not finish was going\n",
        statuses.c_str()};
    return about;
}

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, const char* commandLine, int showCommand)
{
    // The whole command line must equal --uninstall exactly, case included; any other text that
    // gets here, or a null pointer, which strcmp could not take, leads to an installation.
    if (commandLine && std::strcmp(commandLine, "--uninstall") == 0)
        return UninstallMain(instance);
    // SetupMain leaves its last two parameters unnamed, so neither the command line nor the show
    // command affects an installation.
    return SetupMain(instance, previousInstance, commandLine, showCommand);
}
