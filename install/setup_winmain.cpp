// The installer's entry: the whole run is SetupMain, whose result is the exit code.
#include "install/setup_main.h"

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, const char* commandLine, int showCommand)
{
    return SetupMain(instance, previousInstance, commandLine, showCommand);
}
