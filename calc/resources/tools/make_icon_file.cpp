// Build tool: writes the calculator's icon "VeldramIcon" as the Windows icon file that ships
// beside VELDRAM.EXE (Program Manager and the desktop's menu take the program's icon from it).
//   make_icon_file <output.ICO>
#include "platform/windows.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon_file OUTPUT.ICO\n");
        return 2;
    }
    HICON icon = LoadIcon(nullptr, "VeldramIcon");
    if (!icon || !WriteIconFile(icon, argv[1])) {
        std::fprintf(stderr, "make_icon_file: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
