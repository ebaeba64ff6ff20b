// The calculator's process entry. The platform's main() calls WinMain; the command line is
// not examined.
#include "calc/window/startup.h"
#include "calc/window/window_hooks.h"

int WinMain(HINSTANCE instance, HINSTANCE previous, const char*, int showCommand)
{
    InstallMacroHooks();
    InstallExtrasHooks();
    if (!previous && !RegisterCalcClass(instance))
        return 0;
    if (!InitCalculator(instance, showCommand))
        return 0;
    return RunMessageLoop();
}
