// The program entry's Qt side: the application object, the command line and the instance.
#include "platform/dos.h"
#include "platform/printer.h"
#include "platform/qtplatform.h"
#include "platform/winmain.h"

#include <QApplication>

#include <string>

namespace {
struct InstanceTag {
} instanceTag;
} // namespace

HINSTANCE GetProgramInstance() { return reinterpret_cast<HINSTANCE>(&instanceTag); }

// Called by the platform's main() in veldram_platform_main.
int RunWinMain(int argc, char** argv)
{
    if (int status = CheckCommandLine(argc, argv, AboutProgram()); status >= 0)
        return status;
    plat::FollowDesktopScale();
    QApplication app(argc, argv);
    // A prefix laid out by this run gets the desktop's default printer in its WIN.INI.
    DosSetDefaultPrinterSource(DefaultPrinterDevice);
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
