// The installer's entry: the whole run is SetupMain, whose result is the exit code; with the
// one argument --uninstall it removes an installation instead (UninstallMain).
#include "install/setup_main.h"
#include "platform/main/winmain.h"

#include <cstring>

const ProgramAbout& AboutProgram()
{
    static const ProgramAbout about{
        "install", "[--uninstall | --help | --version]",
        "The Veldram installer; run it from the distribution's first disk. --uninstall removes what it installed.",
        "  appsetup.inf            the setup information, found on the disk beside install\n"
        "  the files it lists      copied from the disks into the directory you choose\n"
        "  C:\\WINDOWS\\WIN.INI      the sections it lists, with [VELDRAM] Dir\n"
        "  C:\\WINDOWS\\progman.ini  Program Manager's window, and its groups through it\n"
        "  INSTALL.LOG             beside the installed program: what it installed, for --uninstall\n"};
    return about;
}

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, const char* commandLine, int showCommand)
{
    if (commandLine && std::strcmp(commandLine, "--uninstall") == 0)
        return UninstallMain(instance);
    return SetupMain(instance, previousInstance, commandLine, showCommand);
}
