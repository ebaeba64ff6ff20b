// winhelp: shows one of our help files (FORMAT.md) at a topic.
//
//   winhelp -context N FILE    opens the topic with context number N
//   winhelp -index FILE        opens the contents topic
//   winhelp FILE               the same as -index
//
// The window lists the file's topics on the left and shows the chosen topic on the right;
// links lead to other topics, Back and Forward retrace the way, Contents returns to the
// contents topic. A missing or malformed file, or an unknown context, is said in the window.
// Written on Qt widgets directly (it is one of the platform's own programs); it tells the
// program that started it that it is ready once its window is shown. The window's caption is
// the file's title and the topic's, "Veldram Help - Keyboard"; "Windows Help" when the file
// cannot be shown.
#include "platform/command_line.h"
#include "platform/exec.h"
#include "platform/winhelp/viewer.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: winhelp [-context N | -index] FILE\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    static const ProgramAbout about{"winhelp", "[-context N | -index] FILE", "Windows Help for Veldram: shows a help file.",
                                    "  FILE  a help file (a host path), such as VELDRAM.HLP in the installation\n"};
    if (int status = CheckCommandLine(argc, argv, about); status >= 0)
        return status;
    QApplication app(argc, argv);
    bool index = true;
    long context = 0;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-context") == 0 && i + 1 < argc) {
            char* end = nullptr;
            context = std::strtol(argv[++i], &end, 10);
            if (*end || context < 0)
                return Usage();
            index = false;
        } else if (std::strcmp(argv[i], "-index") == 0) {
            index = true;
        } else if (!file && argv[i][0] != '-') {
            file = argv[i];
        } else {
            return Usage();
        }
    }
    if (!file)
        return Usage();
    HelpViewer window(QString::fromLocal8Bit(file), index, context);
    window.show();
    QTimer::singleShot(0, [] { SignalProgramReady(); });
    return app.exec();
}
