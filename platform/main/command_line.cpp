// The command-line check that every program makes before Qt starts; see command_line.h.
#include "platform/main/command_line.h"

#include "platform/kernel/dos.h"
#include "platform/user/qt/xlib.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void PrintHelp(const ProgramAbout& about)
{
    std::printf("Usage: %s %s\n%s\n\n", about.name, about.usage, about.summary);
    if (about.options)
        std::printf("%s", about.options);
    std::printf("Environment:\n"
                "  DISPLAY         the X display its windows open on\n"
                "  VELDRAM_PREFIX  the directory of its DOS drives (drives.ini maps the drive\n"
                "                  letters, C: is drive_c in it); now %s\n\n",
                DosPrefixSetting().c_str());
    std::printf("Files (DOS paths on those drives):\n%s", about.files);
}

// The display Qt will open: none is needed for a platform other than X (offscreen, Wayland).
int CheckDisplay(const char* name)
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool x = !platform || !*platform || std::strncmp(platform, "xcb", 3) == 0;
    if (!x)
        return -1;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        if (!platform && std::getenv("WAYLAND_DISPLAY"))
            return -1;
        std::fprintf(stderr,
                     "%s: needs a graphical display, and DISPLAY is not set: run it in a desktop session, "
                     "or name an X display, as in DISPLAY=:0 %s\n",
                     name, name);
        return 1;
    }
    if (!plat::X11DisplayOpens(display)) {
        std::fprintf(stderr,
                     "%s: needs a graphical display, and the X display %s does not open: start it where "
                     "that X server runs, or name one that does, as in DISPLAY=:0 %s\n",
                     name, display, name);
        return 1;
    }
    return -1;
}

} // namespace

int CheckCommandLine(int argc, char** argv, const ProgramAbout& about)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            PrintHelp(about);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", VELDRAM_VERSION);
            return 0;
        }
    }
    if (about.withoutWindow) {
        if (int status = about.withoutWindow(argc, argv); status >= 0)
            return status;
    }
    return CheckDisplay(about.name);
}
