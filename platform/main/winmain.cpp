// The programs' main(): starts Qt, calls the program's WinMain, and tears the windows down
// before Qt goes. Linked by programs only (veldram_platform_main), never by tests.
#include "platform/main/winmain.h"

int RunWinMain(int argc, char** argv);

int main(int argc, char** argv) { return RunWinMain(argc, argv); }
