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
};

// Answers --help and --version on standard output, and checks that the graphical display
// opens (when it does not, one line on standard error says so and how to give it one).
// Returns -1 when the program should go on, otherwise the exit status to end with: 0 after
// --help or --version, 1 without a display.
int CheckCommandLine(int argc, char** argv, const ProgramAbout& about);

// Once Qt has its own connection to the display: lets go of the one the check opened (kept
// until then, since an X server that loses its last client resets and would refuse Qt's).
void EndDisplayCheck();
