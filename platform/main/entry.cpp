// The program entry's Qt side: the application object, the command line and the instance.
#include "platform/kernel/dos.h"
#include "platform/main/command_line.h"
#include "platform/print/printer.h"
#include "platform/user/qt/window_records.h"
#include "platform/main/winmain.h"

#include <QApplication>

#include <fontconfig/fontconfig.h>
#include <malloc.h>

#include <string>
#include <system_error>
#include <thread>

namespace {
struct InstanceTag {
} instanceTag;

// Runs work on a helper thread; when no thread can be had, not at all (whoever needs it then
// does it in turn).
std::jthread InAHelper(void (*work)())
{
    try {
        return std::jthread(work);
    } catch (const std::system_error&) {
        return {};
    }
}
} // namespace

HINSTANCE GetProgramInstance() { return reinterpret_cast<HINSTANCE>(&instanceTag); }

// Called by the platform's main() in veldram_platform_main.
int RunWinMain(int argc, char** argv)
{
    if (int status = CheckCommandLine(argc, argv, AboutProgram()); status >= 0)
        return status;
    plat::FollowDesktopScale();
    // The helpers below and Qt's own threads allocate little: they share the program's heap
    // instead of each making one of its own, which would hold memory for good.
    mallopt(M_ARENA_MAX, 1);
    // A prefix laid out by this run gets the desktop's default printer in its WIN.INI.
    DosSetDefaultPrinterSource(DefaultPrinterDevice);
    // While Qt starts (mostly waiting for the X server), helpers load the prefix (for a new
    // one, mostly waiting for its files to reach the disk) and have the font library read its
    // configuration and caches, which the first text would otherwise wait for.
    DosLoadNamespaceAhead();
    std::jthread fonts = InAHelper([] { FcInit(); });
    QApplication app(argc, argv);
    EndDisplayCheck();
    if (fonts.joinable())
        fonts.join();
    DosAwaitNamespace();
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    int result = WinMain(GetProgramInstance(), nullptr, commandLine.c_str(), SW_SHOWNORMAL);
    plat::DestroyAllWindows();
    return result;
}
