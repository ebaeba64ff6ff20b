// What a program says before it opens any window: its usage for --help, its version for
// --version, and one clear line when there is no graphical display to show it on. The
// programs' main() calls this first, before Qt starts (Qt would abort without a display).
#pragma once

// A program's own part of its --help text.
struct ProgramAbout {
    const char* name;    // the command: "veldram"
    const char* usage;   // its arguments: "[--help | --version]"
    const char* summary; // one line: what the program is
    const char* files;   // the files it uses, a line each, indented by two blanks
    // The options of the program's own that need no window: their part of --help, printed
    // after the summary, and the handler that is offered the command line before the display
    // is looked at. It returns -1 when the command line is none of its business (the program
    // then starts as usual), else the exit status; it must not need Qt or a display.
    const char* options = nullptr;
    int (*withoutWindow)(int argc, char** argv) = nullptr;
};

// Answers --help and --version on standard output, offers the command line to the program's
// own handler for options that need no window, and checks that the graphical display opens
// (when it does not, one line on standard error says so and how to give it one). Returns -1
// when the program should go on, otherwise the exit status to end with: 0 after --help or
// --version, the handler's status, 1 without a display.
int CheckCommandLine(int argc, char** argv, const ProgramAbout& about);
