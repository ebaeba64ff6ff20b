// The calculator's process entry. The platform's main() calls WinMain; the command line is
// not examined (the platform answers --help and --version before).
#include "calc/window/startup.h"
#include "calc/window/window_hooks.h"
#include "platform/main/winmain.h"

const ProgramAbout& AboutProgram()
{
    static const ProgramAbout about{
        "veldram", "[--help | --version]", "Veldram, the programmable calculator.",
        "  C:\\WINDOWS\\WIN.INI  [VELDRAM] Dir: the installation directory, Dir below\n"
        "  Dir\\VELDRAM.MAC     the macros, saved at the end of a recording and at exit\n"
        "  Dir\\VELDRAM.CFG     macro keys, registers, the chosen konstant and conversion\n"
        "  Dir\\VELDRAM.CNV     the conversions, a text file of your own to edit\n"
        "  Dir\\VELDRAM.TAP     the tape of calculations (UTF-8 text), the newest 10,000\n"
        "  Dir\\README.TXT      read me; checked at start, with REGISTER.HLP\n"
        "  Dir\\VELDRAM.HLP     the help, and REGISTER.HLP the licence\n"
        "  C:\\WINDOWS\\WIN.INI  [windows] device: the printer of macro listings\n"};
    return about;
}

int WinMain(HINSTANCE instance, HINSTANCE previous, const char*, int showCommand)
{
    InstallMacroHooks();
    InstallExtrasHooks();
    InstallTapeHooks();
    if (!previous && !RegisterCalcClass(instance))
        return 0;
    if (!InitCalculator(instance, showCommand))
        return 0;
    return RunMessageLoop();
}
