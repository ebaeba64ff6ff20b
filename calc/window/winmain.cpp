// The calculator's process entry. The platform's main() calls WinMain; before that it answers
// --help and --version, runs the options below, which need no display, and offers the command
// line to the front end without a window.
#include "calc/console/console.h"
#include "calc/window/key_table.h"
#include "calc/window/startup.h"
#include "calc/window/window_hooks.h"
#include "platform/main/winmain.h"

#include <cstdio>
#include <vector>

namespace {

int ListKeys(const char*)
{
    std::fputs(KeyListing().c_str(), stdout);
    return 0;
}

// The calculator's own options: the key listing, then those of the front end without a window
// (calc/console), which reads them itself. An argument that is none of them ends the program
// with status 2.
const ProgramOption* Options()
{
    static const std::vector<ProgramOption> options = [] {
        std::vector<ProgramOption> all = {{"--keys", nullptr, "list the keypad's keys, their names and keyboard keys", ListKeys}};
        for (const ProgramOption* o = CONSOLE_OPTIONS; o->name; ++o)
            all.push_back(*o);
        all.push_back({nullptr, nullptr, nullptr, nullptr});
        return all;
    }();
    return options.data();
}

} // namespace

const ProgramAbout& AboutProgram()
{
    static const ProgramAbout about{
        "veldram", "", "Veldram, the programmable calculator.",
        "  C:\\WINDOWS\\WIN.INI  [VELDRAM] Dir: the installation directory, Dir below\n"
        "  Dir\\VELDRAM.MAC     the macros, saved at the end of a recording and at exit\n"
        "  Dir\\VELDRAM.CFG     macro keys, registers, the chosen konstant and conversion\n"
        "  Dir\\VELDRAM.CNV     the conversions, a text file of your own to edit\n"
        "  Dir\\VELDRAM.TAP     the tape of calculations (UTF-8 text), the newest 10,000\n"
        "  Dir\\README.TXT      read me; checked at start, with REGISTER.HLP\n"
        "  Dir\\VELDRAM.HLP     the help, and REGISTER.HLP the licence\n"
        "  C:\\WINDOWS\\WIN.INI  [windows] device: the printer of macro listings\n",
        nullptr, Options(), CONSOLE_NOTES, RunConsole};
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
