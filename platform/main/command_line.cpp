// The command-line check that every program makes before Qt starts; see command_line.h.
#include "platform/main/command_line.h"

#include "platform/kernel/dos.h"
#include "platform/user/qt/xlib.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// "[--help | --version | --keys | --eval KEYS]": the options, then the program's arguments.
std::string UsageLine(const ProgramAbout& about)
{
    // Without an option table the usage text is appended unconditionally, so it must not be null
    // here; with a table it may be null or empty. The table itself ends at the entry whose name is
    // null.
    if (!about.options)
        return std::string(about.name) + " " + about.usage;
    std::string line = std::string(about.name) + " [--help | --version";
    for (const ProgramOption* o = about.options; o->name; ++o) {
        line += std::string(" | ") + o->name;
        if (o->argument)
            line += std::string(" ") + o->argument;
    }
    line += "]";
    if (about.usage && *about.usage)
        line += std::string(" ") + about.usage;
    return line;
}

// Summary and files are printed as they are and must be set, while options, notes and exitStatuses
// may each be null and then drop their section.
void PrintHelp(const ProgramAbout& about)
{
    std::printf("Usage: %s\n%s\n\n", UsageLine(about).c_str(), about.summary);
    if (about.options) {
        std::printf("Options:\n");
        const auto named = [](const ProgramOption& o) {
            return std::string(o.name) + (o.argument ? std::string(" ") + o.argument : "");
        };
        // One column for the help texts, past the longest option with its value.
        int column = 16;
        // An option "--eval" with the value "KEYS" is 11 characters and needs 13, so the column
        // stays at 16; a 20-character one widens it to 22.
        for (const ProgramOption* o = about.options; o->name; ++o)
            column = std::max(column, int(named(*o).size()) + 2);
        auto option = [column](const std::string& name, const char* help) {
            std::printf("  %-*s%s\n", column, name.c_str(), help);
        };
        option("--help", "this text");
        option("--version", "the program's name and version");
        for (const ProgramOption* o = about.options; o->name; ++o)
            option(named(*o), o->help);
        std::printf("\n");
    }
    if (about.notes)
        std::printf("%s", about.notes);
    std::printf("Environment:\n"
                "  DISPLAY         the X display its windows open on\n"
                "  VELDRAM_PREFIX  the directory of its DOS drives (drives.ini maps the drive\n"
                "                  letters, C: is drive_c in it); now %s\n\n",
                DosPrefixSetting().c_str());
    std::printf("Files (DOS paths on those drives):\n%s", about.files);
    if (about.exitStatuses)
        std::printf("\nExit status:\n%s", about.exitStatuses);
}

// The one line for an argument the program does not take.
int Refuse(const ProgramAbout& about, const char* what, const char* argument)
{
    std::fprintf(stderr, "%s: %s '%s'; usage: %s (--help tells more)\n", about.name, what, argument,
                 UsageLine(about).c_str());
    return 2;
}

// The program's own options: every argument is checked first, so a mistake anywhere runs
// nothing; then each option runs in the order given. -1 when the program goes on.
int RunOptions(int argc, char** argv, const ProgramAbout& about)
{
    // The pairs point into the option table and argv, so nothing is copied. The value stays null
    // for an option that takes none.
    std::vector<std::pair<const ProgramOption*, const char*>> given;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const ProgramOption* found = nullptr;
        const char* value = nullptr;
        for (const ProgramOption* o = about.options; o->name && !found; ++o) {
            const std::size_t n = std::strlen(o->name);
            if (std::strcmp(arg, o->name) == 0) {
                found = o;
            } else if (o->argument && std::strncmp(arg, o->name, n) == 0 && arg[n] == '=') {
                // For "--eval=KEYS" n is 6, arg[6] is '=' and the value starts at arg + 7.
                // "--eval=" gives an empty value, not a null one, so the next word is not taken.
                // An option without a value never matches this form and is refused.
                found = o;
                value = arg + n + 1;
            }
        }
        if (!found)
            return Refuse(about, arg[0] == '-' ? "unknown option" : "unexpected argument", arg);
        if (found->argument && !value) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s: option %s needs %s; usage: %s (--help tells more)\n", about.name,
                             found->name, found->argument, UsageLine(about).c_str());
                return 2;
            }
            // The next word is the value whatever it looks like, even with a leading dash;
            // advancing i keeps it from being checked as an option itself.
            value = argv[++i];
        }
        given.emplace_back(found, value);
    }
    // A negative status passes on to the next option; the first status of 0 or more ends the run,
    // and the options after it are not run.
    for (const auto& [option, value] : given) {
        if (option->run) {
            if (const int status = option->run(value); status >= 0)
                return status;
        }
    }
    return -1;
}

// The display Qt will open: none is needed for a platform other than X (offscreen, Wayland).
int CheckDisplay(const char* name)
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // Only the first three characters count, so a platform name with text after "xcb" is still X.
    // Unset and empty both count as X.
    const bool x = !platform || !*platform || std::strncmp(platform, "xcb", 3) == 0;
    if (!x)
        return -1;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        // This way out needs QT_QPA_PLATFORM to be unset: when it is set but empty, DISPLAY is
        // still required.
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

// Returns -1 when the program should go on to open its windows, otherwise the exit status: 2 for a
// refused argument, 1 for a missing display, or what an option or withoutWindow returned. The
// display comes last, so whatever ends earlier works without one.
int CheckCommandLine(int argc, char** argv, const ProgramAbout& about)
{
    // These two win over everything else on the line: "--bogus --help" prints the help and returns
    // 0, and so does a "--help" meant as an option's value.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            PrintHelp(about);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", about.name, VELDRAM_VERSION);
            return 0;
        }
    }
    if (about.options) {
        if (const int status = RunOptions(argc, argv, about); status >= 0)
            return status;
    }
    // It gets the whole argument list, including options that have already run. Without an option
    // table, no argument has been refused before this point.
    if (about.withoutWindow) {
        if (const int status = about.withoutWindow(argc, argv); status >= 0)
            return status;
    }
    return CheckDisplay(about.name);
}

// CheckCommandLine does not make this call, even when it returns -1 after opening the display, so
// it is left to the caller.
void EndDisplayCheck() { plat::X11CloseCheckedDisplay(); }
