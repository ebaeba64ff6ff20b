// The installer's entry: the whole run is SetupMain, whose result is the exit code.
#include "install/setup_main.h"
#include "platform/winmain.h"

const ProgramAbout& AboutProgram()
{
    static const ProgramAbout about{
        "install", "[--help | --version]", "The Veldram installer; run it from the distribution's first disk.",
        "  appsetup.inf            the setup information, found on the disk beside install\n"
        "  the files it lists      copied from the disks into the directory you choose\n"
        "  C:\\WINDOWS\\WIN.INI      the sections it lists, with [VELDRAM] Dir\n"
        "  C:\\WINDOWS\\progman.ini  Program Manager's window, and its groups through it\n"};
    return about;
}

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, const char* commandLine, int showCommand)
{
    return SetupMain(instance, previousInstance, commandLine, showCommand);
}
