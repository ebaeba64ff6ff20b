// The installer's entry: the whole run is SetupMain, whose result is the exit code; with the
// one argument --uninstall it removes an installation instead (UninstallMain).
#include "install/setup_main.h"

#include <cstring>

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, const char* commandLine, int showCommand)
{
    if (commandLine && std::strcmp(commandLine, "--uninstall") == 0)
        return UninstallMain(instance);
    return SetupMain(instance, previousInstance, commandLine, showCommand);
}
