// What a program says before it opens any window: its usage for --help, its version for
// --version, its own options (a table of them), one line for an option it does not know, and
// one clear line when there is no graphical display to show it on. The programs' main() calls
// this first, before Qt starts (Qt would abort without a display).
#pragma once

// One option of a program's own, besides --help and --version, which every program has.
struct ProgramOption {
    const char* name;     // as typed: "--keys"
    const char* argument; // the name of the value it takes ("KEYS": --eval KEYS or --eval=KEYS), or null
    const char* help;     // one line for --help: what it does
    // Runs the option before any window opens (no display is needed) with its value (null when
    // it takes none); returns the exit status to end with, or -1 when the program goes on to
    // start. Null: the program reads the option itself from its command line.
    int (*run)(const char* value);
};

// A program's own part of its --help text.
struct ProgramAbout {
    const char* name;    // the command: "veldram"
    const char* usage;   // without options: its arguments ("[--help | --version]"); with them, the
                         // arguments after the options ("FILE"), "" for none
    const char* summary; // one line: what the program is
    const char* files;   // the files it uses, a line each, indented by two blanks
    const char* exitStatuses = nullptr; // its exit statuses, a line each as files; null: none told
    // Its own options, ended by an entry with a null name; null when the program reads its
    // command line itself. With a table, an argument that is none of the options (nor --help or
    // --version) ends the program: one line on standard error names it with the usage, and the
    // exit status is 2.
    const ProgramOption* options = nullptr;
    // More of --help after the options (what their values are, exit statuses, examples), or
    // null.
    const char* notes = nullptr;
    // The program's handler of the options that it reads itself and that need no window: it
    // is offered the command line once the options have been checked and run, before the
    // display is looked at, and returns -1 when none of them was given (the program then starts
    // as usual), else the exit status. It must not need Qt or a display.
    int (*withoutWindow)(int argc, char** argv) = nullptr;
};

// Answers --help and --version on standard output, runs the program's own options, refuses an
// unknown one (status 2), offers the command line to the program's handler of the options
// that need no window, and checks that the graphical display opens (when it does not, one
// line on standard error says so and how to give it one). Returns -1 when the program should
// go on, otherwise the exit status to end with: 0 after --help or --version, 1 without a
// display, 2 for an argument the program does not take, or what an option's run or the
// handler returned.
int CheckCommandLine(int argc, char** argv, const ProgramAbout& about);

// Once Qt has its own connection to the display: lets go of the one the check opened (kept
// until then, since an X server that loses its last client resets and would refuse Qt's).
void EndDisplayCheck();
