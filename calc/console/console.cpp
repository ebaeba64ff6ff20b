/*
 * Turns a command line into key presses on the calculator engine and prints what the display then
 * shows. RunConsole recognises its options, ParseOptions fills an Options, and once the engine,
 * the call-outs and the global Console are reset, the Run function for the chosen action returns
 * the exit status. Eval and batch press keys without loading the prefix; playback and the macro
 * text actions go through LoadPrefix first, which sets up the file call-outs and reads the saved
 * files. The call-outs are plain functions with no context argument, so they share state through
 * that Console. ParseOptions and LoadPrefix return -1 to go on.
 */
#include "calc/console/console.h"

#include "calc/console/key_text.h"
#include "calc/console/line_reader.h"
#include "calc/console/macro_exchange.h"
#include "calc/console/results.h"
#include "calc/engine/engine.h"
#include "calc/engine/hooks.h"
#include "calc/extras/conversions_file.h"
#include "calc/extras/extras_state.h"
#include "calc/extras/konstants.h"
#include "calc/macros/extras_calls.h"
#include "calc/macros/install_files.h"
#include "calc/macros/macro_file.h"
#include "calc/macros/macro_keys.h"
#include "calc/macros/macro_shell.h"
#include "calc/macros/macro_store.h"
#include "calc/macros/player.h"
#include "calc/window/install_dir.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/dos.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// A null second field means that the option takes no value, and the row of nulls ends the search
// in ConsoleOption. A new row needs its own branch in ParseOptions: there, an option without a
// value is taken as --save, and one with a value that no branch names is read as --format.
const ProgramOption CONSOLE_OPTIONS[] = {
    {"--eval", "KEYS", "press KEYS on a fresh calculator and print the display", nullptr},
    {"--batch", "FILE", "a line of KEYS after another, a result line for each", nullptr},
    {"--play", "NAME", "play the prefix's macro NAME in the terminal", nullptr},
    {"--max-steps", "N", "end a playback after N steps (exit status 3)", nullptr},
    {"--save", nullptr, "after --play, write the registers back to VELDRAM.CFG", nullptr},
    {"--mode", "MODE", "start in bin, oct, dec, hex, eng or sci (the default)", nullptr},
    {"--fix", "N", "start with N decimals, 0 to 9 (4 by default)", nullptr},
    {"--format", "FORMAT", "text (the default) or json, an object per result", nullptr},
    {"--export-macros", "FILE", "write the prefix's macros as text to FILE (- is standard output)", nullptr},
    {"--macro", "NAME", "with --export-macros: only the macro NAME", nullptr},
    {"--import-macros", "FILE", "read the macros of the text FILE (- is standard input) into VELDRAM.MAC", nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

const char CONSOLE_NOTES[] =
    "Without a window: --eval, --batch and --play need no display and never look at\n"
    "DISPLAY. KEYS are the characters the keyboard takes (digits, + - * / ^ ( ) =, the\n"
    "function letters) and {name} for any keypad key by the name --keys lists ({sin},\n"
    "{sto}07, {AC}, {hex}); blanks between keys are ignored. The display prints as the\n"
    "window shows it, its exponent after an e: 20.0000, 1.5e3, ERROR.\n"
    "  --batch FILE (- is standard input): each line starts from a Clear All (memory,\n"
    "    registers, mode and fix carry over); a line that cannot be read is told on\n"
    "    standard error with its number, an empty line stands in its place.\n"
    "  --play NAME: the macro of the prefix's VELDRAM.MAC with its registers, konstant\n"
    "    and conversion (VELDRAM.CFG). Message steps print on standard error; an input\n"
    "    pause reads a line of KEYS from standard input, whose end (or first =) goes on\n"
    "    as Return does; the end of the input stops the macro as Escape does. Without\n"
    "    --save nothing in the prefix is written.\n"
    "  --format json: display, exponent (or null), error, mode and messages.\n"
    "  --export-macros FILE: a MACRO NAME: line, then one line per step in the words of\n"
    "    View Macro; the file reads back to the same bytes.\n"
    "  --import-macros FILE: a macro of a name already there is replaced and keeps its\n"
    "    key; on a line that is no step nothing is imported (exit status 1).\n\n"
    "Exit status: 0 done; 1 the display shows ERROR, or a line could not be read; 2 a\n"
    "wrong command line; 3 --max-steps ended the playback; 4 a file could not be read or\n"
    "written.\n\n"
    "Examples:\n"
    "  veldram --eval '(2+3)*4='                  prints 20.0000\n"
    "  veldram --eval '255{hex}' --format json    prints {\"display\":\"FF\",...}\n"
    "  echo '1.5{EE}3=' | veldram --batch -       prints 1500.0000\n"
    "  veldram --play Total --max-steps 100000    runs the macro Total in the terminal\n"
    "  veldram --export-macros macros.txt         the macros as text, to edit and import\n\n";

namespace {

// ==== The front end's state ====================================================================

constexpr std::size_t MAX_KEPT_MESSAGES = 1000;

// What the call-outs and the Run functions share during one run. RunConsole assigns a fresh one
// before it starts, so messages, counts and the step limit do not carry over from an earlier run.
struct Console {
    char installDir[INSTALL_DIR_SIZE] = DEFAULT_INSTALL_DIR;
    // InstallPath builds its result here.
    char path[DOS_MAX_PATH] = {};
    // The messages that message steps showed since the last result, the last
    // MAX_KEPT_MESSAGES of them (a looping macro may show one at every pass).
    std::vector<std::string> messages;
    long long maxSteps = -1; // no limit
    // Counted only while there is a limit, since StepLimitReached returns before the increment
    // when maxSteps is negative.
    long long steps = 0;
    // Tells a playback ended by the limit from one that ended in another way, so that RunPlay can
    // return a separate exit status.
    bool stepLimitReached = false;
    // The installation directory's save, and how many saves through it failed.
    int (*save)(const char* fileName, const std::string& bytes) = nullptr;
    int savesFailed = 0;
};

Console console;

// The result points into console.path and holds only until the next call, so a caller that needs
// two paths must copy the first. The two parts are joined with nothing between them: fileName
// brings its own backslash, as in \VELDRAM.CFG.
const char* InstallPath(const char* fileName)
{
    std::snprintf(console.path, sizeof console.path, "%s%s", console.installDir, fileName);
    return console.path;
}

// ---- The call-outs ----

// Only a playing macro's message steps are shown; KEY_MESSAGE outside playback empties the
// message line, which a terminal does not have.
void ShowMessage(const char* text)
{
    if (!Engine().macroRunning)
        return;
    // At the cap the oldest message goes, so the 1001st pushes out the first and the list cannot
    // grow without end.
    if (console.messages.size() == MAX_KEPT_MESSAGES)
        console.messages.erase(console.messages.begin());
    // The kept text stays in the Windows character set; only the copy printed here is converted to
    // UTF-8.
    console.messages.emplace_back(text);
    std::fprintf(stderr, "%s\n", codepage::AnsiToUtf8(text).c_str());
}

// The player's look between two steps: nobody types into a running macro here, so the look
// only counts the steps.
int StepLimitReached()
{
    // With a limit of 3 the first three looks return 0 and the fourth, where steps becomes 4,
    // stops the macro. A limit of 0 stops it at the first look.
    if (console.maxSteps < 0 || ++console.steps <= console.maxSteps)
        return 0;
    console.stepLimitReached = true;
    return 1;
}

void InstallConsoleHooks()
{
    EngineHooks& engine = Hooks();
    // Clearing first leaves every call-out not named below at its default, whatever was installed
    // before.
    engine = EngineHooks{};
    engine.setMessageText = ShowMessage;
    engine.playMacroKey = PlayMacroKey;
    engine.showCurrentKonstant = ShowCurrentKonstant;

    // Only the stop request is filled here. The file call-outs are set later by LoadPrefix, which
    // --eval and --batch do not call.
    Shell() = MacroShell{};
    Shell().stopRequested = StepLimitReached;

    MacroExtrasCalls& extras = ExtrasCalls();
    extras.konstantName = KonstantName;
    extras.konstantLetter = KonstantLetter;
    // Reads console.installDir when it is called, not now, so it uses the directory that
    // LoadPrefix finds later.
    extras.lookupConversion = [](const char* name) { LookupConversionIn(console.installDir, name); };
    extras.currentConversionName = [] { return Extras().conversionName; };
    extras.currentKonstantName = [] { return Extras().konstantName; };
}

// ==== The command line =========================================================================

enum class Action { None, Eval, Batch, Play, ExportMacros, ImportMacros };

// The parsed command line. The defaults of mode, fix and maxSteps stand for "not given", which is
// why fix starts at -1: 0 decimals is a valid request.
struct Options {
    Action action = Action::None;
    std::string argument; // the keys, the file or the macro name
    bool oneMacro = false; // --macro: export only the macro macroName
    std::string macroName;
    DisplayMode mode = 0;
    int fix = -1;
    long long maxSteps = -1;
    bool save = false;
    ResultFormat format = ResultFormat::Text;
};

// The option an argument names (as --name, or --name=value for one that takes a value).
const ProgramOption* ConsoleOption(const char* arg)
{
    for (const ProgramOption* o = CONSOLE_OPTIONS; o->name; ++o) {
        const std::size_t n = std::strlen(o->name);
        // The character after the name decides, so a longer word does not match by its beginning:
        // --fix and --fix=2 match, --fixed does not. --save=1 does not match either, because
        // --save takes no value.
        if (std::strncmp(arg, o->name, n) == 0 && (arg[n] == '\0' || (o->argument && arg[n] == '=')))
            return o;
    }
    return nullptr;
}

const char ONE_ACTION[] = "give one of --eval, --batch, --play, --export-macros and --import-macros";

int UsageError(const std::string& what)
{
    std::fprintf(stderr, "veldram: %s (--help tells more)\n", what.c_str());
    return CONSOLE_USAGE;
}

bool ParseCount(const std::string& text, long long* value)
{
    // Digits only, so a sign or a blank is refused. Eighteen digits at most keep the number below
    // the limit of long long, so the conversion cannot overflow.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *value = std::atoll(text.c_str());
    return true;
}

// Returns -1 when the options are sound, else the usage status (told on standard error).
int ParseOptions(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const ProgramOption* option = ConsoleOption(argv[i]);
        if (!option)
            return UsageError(arg.rfind("--", 0) == 0 ? "unknown option " + arg : "unexpected argument " + arg);
        const std::string name = option->name;
        if (!option->argument) {
            options->save = true; // --save, the one option without a value
            continue;
        }
        // Only the first = separates name and value, so --eval=2+3= gives the keys 2+3= with their
        // own = intact.
        const std::size_t equals = arg.find('=');
        std::string value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < argc) {
            // The next argument is taken whatever it looks like, so KEYS may begin with a minus
            // sign. The increment keeps the loop from reading it again as an option.
            value = argv[++i];
        } else {
            return UsageError(name + " needs a value");
        }
        if (name == "--eval" || name == "--batch" || name == "--play" || name == "--export-macros" ||
            name == "--import-macros") {
            // An action given twice is refused as well, even when it is the same one.
            if (options->action != Action::None)
                return UsageError(ONE_ACTION);
            options->action = name == "--eval"            ? Action::Eval
                              : name == "--batch"         ? Action::Batch
                              : name == "--play"          ? Action::Play
                              : name == "--export-macros" ? Action::ExportMacros
                                                          : Action::ImportMacros;
            options->argument = value;
        } else if (name == "--macro") {
            options->oneMacro = true;
            options->macroName = value;
        } else if (name == "--mode") {
            options->mode = ModeOfName(value);
            // A mode of 0 means that the name was not recognised; SetStart also reads 0 as "no
            // mode given".
            if (!options->mode)
                return UsageError("--mode is one of bin, oct, dec, hex, eng and sci, not " + value);
        } else if (name == "--fix") {
            if (value.size() != 1 || value[0] < '0' || value[0] > '9')
                return UsageError("--fix is a number of decimals from 0 to 9, not " + value);
            options->fix = value[0] - '0';
        } else if (name == "--max-steps") {
            if (!ParseCount(value, &options->maxSteps))
                return UsageError("--max-steps is a number of steps, not " + value);
        } else if (value == "text" || value == "json") {
            // Only --format is left at this point, as the branches above took the other options
            // with a value.
            options->format = value == "json" ? ResultFormat::Json : ResultFormat::Text;
        } else {
            return UsageError("--format is text or json, not " + value);
        }
    }
    // These checks wait until all arguments are read, so the options may come in any order.
    if (options->action == Action::None)
        return UsageError(ONE_ACTION);
    if (options->oneMacro && options->action != Action::ExportMacros)
        return UsageError("--macro goes with --export-macros");
    if (options->save && options->action != Action::Play)
        return UsageError("--save goes with --play");
    return -1;
}

// ==== Running ==================================================================================

// A key as the window takes it from the keyboard: it does what its keypad button does, and
// nothing while that button is disabled (by the mode, or the macro keys while a macro plays
// or waits). There is no clipboard to copy to.
void Press(const KeyBinding& key)
{
    const EngineState& e = Engine();
    // Only a binding whose command is None stands for an engine key; the others have nothing to do
    // here.
    if (key.command != KeyCommand::None || !KeyWorksIn(key, e.displayMode, e.recording != 0))
        return;
    if (e.macroRunning && key.keyCode >= KEY_MACRO_A && key.keyCode <= KEY_MACRO_G)
        return;
    DispatchKey(key.keyCode);
}

// Sets the starting mode and decimals by pressing keys, as a user would. An option that was not
// given presses nothing and leaves the engine's current setting.
void SetStart(const Options& options)
{
    // Each mode is a single bit, and the position of that bit is the distance from the binary
    // mode's key: a mode value of 4 has two trailing zeros and gives KEY_MODE_BINARY + 2. The mode
    // key codes must therefore stay consecutive and in the order of the bits.
    if (options.mode)
        DispatchKey(KeyCode(KEY_MODE_BINARY + std::countr_zero(unsigned(options.mode))));
    if (options.fix >= 0) {
        // The fix key waits for a digit, so the two presses belong together: a fix of 2 presses
        // KEY_FIX and then '2'.
        DispatchKey(KEY_FIX);
        DispatchKey(KeyCode('0' + options.fix));
    }
}

int StatusOf(bool failed)
{
    return failed ? CONSOLE_FAILED : CONSOLE_DONE;
}

int RunEval(const Options& options, ResultWriter& out)
{
    // The whole text is parsed before the first key is pressed, so keys that cannot be read end as
    // a usage error with nothing printed as a result.
    const KeyText text = ParseKeyText(options.argument);
    if (!text.error.empty()) {
        std::fprintf(stderr, "veldram: --eval: %s\n", text.error.c_str());
        return CONSOLE_USAGE;
    }
    SetStart(options);
    for (const KeyBinding* key : text.keys)
        Press(*key);
    out.Result(Engine(), console.messages);
    return StatusOf(Engine().errorFlag);
}

int RunBatch(const Options& options, ResultWriter& out)
{
    const bool standardInput = options.argument == "-";
    const char* name = standardInput ? "standard input" : options.argument.c_str();
    const int fd = standardInput ? STDIN_FILENO : open(options.argument.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "veldram: cannot read %s: %s\n", name, std::strerror(errno));
        return CONSOLE_FILE_ERROR;
    }
    // Results are flushed before each read that may wait, so a program feeding lines through a
    // pipe gets its answers before it must send more.
    LineReader in(fd, [&out] { out.Flush(); });
    // Pressed once, before the loop: mode and decimals carry over, so a line that changes them
    // changes them for the lines after it too.
    SetStart(options);
    bool failed = false;
    std::string line;
    long long number = 0;
    for (LineReader::Status status; (status = in.Next(&line)) != LineReader::End;) {
        // Every line counts, also empty and overlong ones, so the number in an error message
        // matches the line in the file.
        ++number;
        EngineState& e = Engine();
        // Each line starts from a Clear All, also after a line that left a register or fix
        // digit to come (which would swallow the Clear All).
        e.registerPending = 0;
        e.fixPending = 0;
        DispatchKey(KEY_CLEAR_ALL);
        // Without this a result would list the messages of earlier lines as well.
        console.messages.clear();
        std::string error = status == LineReader::TooLong ? "the line is longer than " +
                                                                std::to_string(LineReader::MAX_LINE) + " characters"
                                                          : std::string();
        KeyText text;
        if (error.empty()) {
            text = ParseKeyText(line);
            error = text.error;
        }
        if (!error.empty()) {
            // Earlier results go out before the error, so the two streams appear in the right
            // order when both go to one terminal.
            out.Flush();
            std::fprintf(stderr, "veldram: %s:%lld: %s\n", name, number, error.c_str());
            // Keeps one output entry for each input line, so results can be matched to lines by
            // position.
            out.Unreadable(e, error);
            failed = true;
            continue;
        }
        for (const KeyBinding* key : text.keys)
            Press(*key);
        out.Result(e, console.messages);
        // Once set it stays set: a single line that shows ERROR gives the whole batch exit status
        // 1.
        failed |= e.errorFlag != 0;
    }
    // The reader reports End for a failed read too, so the two are told apart here. A read failure
    // takes precedence over lines that failed.
    if (in.Failed()) {
        out.Flush();
        std::fprintf(stderr, "veldram: reading %s failed: %s\n", name, std::strerror(in.Failed()));
        return CONSOLE_FILE_ERROR;
    }
    if (!standardInput)
        close(fd);
    return StatusOf(failed);
}

// The prefix's installation directory, macros and configuration, as the window's start-up
// reads them. Returns -1, or the status to end with (told on standard error).
int LoadPrefix(const Options& options)
{
    const std::string prefix = DosPrefixSetting();
    struct stat st;
    // The order matters: st is filled only when stat succeeds, so its mode may be looked at only
    // after that test.
    if (prefix.empty() || stat(prefix.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "veldram: there is no prefix at %s (VELDRAM_PREFIX names it; run the window or the installer first)\n",
                     prefix.c_str());
        return CONSOLE_FILE_ERROR;
    }
    // Fills console.installDir, which InstallPath puts in front of every file name from here on.
    if (!ReadInstallDir(console.installDir)) {
        std::fprintf(stderr, "veldram: %s\n", INSTALL_DIR_TOO_LONG);
        return CONSOLE_FILE_ERROR;
    }
    // Must come before the lines below, which wrap or clear the file call-outs that are then in
    // place.
    UseInstallDirFiles(InstallPath);
    MacroShell& shell = Shell();
    if (options.save || options.action == Action::ImportMacros) {
        console.save = shell.saveFile;
        // Wraps the real save to count failures. It has to be a plain function without captures,
        // so the wrapped function and the count live in console. A return of 0 means failure and
        // adds 1; any other value adds nothing.
        shell.saveFile = [](const char* fileName, const std::string& bytes) {
            const int saved = console.save(fileName, bytes);
            console.savesFailed += !saved;
            return saved;
        };
        shell.showFileSetAside = [](const char* fileName, const char* keptAs) {
            const std::string file = InstallPath(fileName); // one buffer for both paths
            std::fprintf(stderr, "veldram: %s could not be read; it has been kept, unchanged, as %s\n", file.c_str(),
                         InstallPath(keptAs));
        };
    } else {
        // Without --save nothing in the prefix is written or removed.
        shell.saveFile = nullptr;
        shell.removeInterruptedSaves = nullptr;
    }
    // Loading comes last, when the call-outs for saving and for files set aside have already been
    // chosen.
    ReadConfiguration();
    LoadMacroFile();
    return -1;
}

// The macro name from the command line (UTF-8) in the Windows character set; false when a
// character has no place there (no macro can then have the name).
bool NameInAnsi(const std::string& utf8, std::string* ansi)
{
    return codepage::Utf8ToAnsi(utf8, *ansi) == codepage::Utf8ToAnsiResult::Done;
}

// A file of the installation directory ("\VELDRAM.MAC") by its host path, as people know it.
std::string HostPath(const char* fileName)
{
    const std::string file = InstallPath(fileName);
    std::string host;
    // Falls back to the DOS path when there is no host path for it, so a message still has
    // something to name.
    return DosToHostPath(file.c_str(), &host) == DOS_OK ? host : file;
}

// The slot of the macro a command line names, or -1 (told on standard error).
int NamedMacro(const std::string& utf8)
{
    std::string name;
    if (NameInAnsi(utf8, &name) && FindMacro(name.c_str()) >= 0)
        return FindMacro(name.c_str());
    const std::string host = HostPath("\\VELDRAM.MAC");
    std::string bytes;
    // The macro was not found, and the file is read once more only to choose the message: it
    // cannot be read, or it lacks the name. The bytes themselves are not used.
    if (!Shell().loadFile("\\VELDRAM.MAC", bytes))
        std::fprintf(stderr, "veldram: the macro file %s cannot be read\n", host.c_str());
    else
        std::fprintf(stderr, "veldram: %s has no macro named %s\n", host.c_str(), utf8.c_str());
    return -1;
}

int RunPlay(const Options& options, ResultWriter& out)
{
    if (int status = LoadPrefix(options); status >= 0)
        return status;
    const int slot = NamedMacro(options.argument);
    if (slot < 0)
        return CONSOLE_FILE_ERROR;
    // A copy, so playback does not depend on a name that lies inside the macro table.
    const std::string name = MacroAt(slot)->name;
    console.maxSteps = options.maxSteps;
    // Comes after LoadPrefix, so reading the configuration cannot undo --mode and --fix.
    SetStart(options);
    LineReader in(STDIN_FILENO, [&out] { out.Flush(); });
    // The prompt appears only for a person at a terminal; piped input is read without one.
    const bool prompt = isatty(STDIN_FILENO);
    // Returns when the macro has ended or waits at an input step. In the second case macroRunning
    // is still set, which is what the loop below tests.
    StartPlayback(name.c_str());
    bool unreadable = false;
    std::string line;
    while (Engine().macroRunning) {
        // Paused at an input step.
        if (prompt) {
            out.Flush();
            std::fprintf(stderr, "%s> ", DisplayText(Engine()).c_str());
        }
        const LineReader::Status status = in.Next(&line);
        // With no more input the pause can never be answered, so playback is ended rather than
        // resumed.
        if (status == LineReader::End) {
            EndPlayback();
            break;
        }
        const KeyText text = status == LineReader::TooLong ? KeyText{{}, "the line is too long"} : ParseKeyText(line);
        // A line that cannot be read yields no keys, but the macro still goes on below with the
        // display as it stands. The flag makes the exit status 1 at the end.
        if (!text.error.empty()) {
            std::fprintf(stderr, "veldram: standard input: %s\n", text.error.c_str());
            unreadable = true;
        }
        // Keys count up to the first =, and the rest of the line is dropped: 5=7 presses only the
        // 5. The = itself is left to the single Enter below, so a line with or without it acts the
        // same.
        for (const KeyBinding* key : text.keys) {
            if (key->keyCode == KEY_ENTER && key->command == KeyCommand::None)
                break;
            Press(*key);
        }
        // Enter goes in before the player resumes, so the entry is complete when the next step
        // runs.
        DispatchKey(KEY_ENTER);
        ResumePlayback();
    }
    out.Result(Engine(), console.messages);
    out.Flush();
    // Saving comes before the step limit is looked at, so a macro stopped by --max-steps has its
    // registers written too. A failed save is reported ahead of the limit and of ERROR.
    if (options.save) {
        WriteConfiguration();
        // The wrapper that LoadPrefix installed did the counting.
        if (console.savesFailed) {
            std::fprintf(stderr, "veldram: the registers could not be saved to %s\n", InstallPath("\\VELDRAM.CFG"));
            return CONSOLE_FILE_ERROR;
        }
    }
    if (console.stepLimitReached) {
        std::fprintf(stderr, "veldram: the macro was stopped after %lld steps (--max-steps)\n", options.maxSteps);
        return CONSOLE_STEP_LIMIT;
    }
    return StatusOf(Engine().errorFlag || unreadable);
}

// --export-macros and --import-macros: exit status 1 for every failure, told on standard error.
int RunMacroText(const Options& options)
{
    // LoadPrefix has its own status for a file error, but these two actions report 1 for it.
    if (LoadPrefix(options) >= 0)
        return CONSOLE_FAILED;
    if (options.action == Action::ExportMacros) {
        const int slot = options.oneMacro ? NamedMacro(options.macroName) : -1;
        // ExportMacroText takes a negative slot as the whole table, so a name that was not found
        // must stop here or every macro would be exported.
        if (options.oneMacro && slot < 0)
            return CONSOLE_FAILED;
        return ExportMacroText(options.argument, slot);
    }
    Shell().showSaveFailed = [](const char* fileName) {
        std::fprintf(stderr, "veldram: the macros could not be saved to %s; it is unchanged\n", HostPath(fileName).c_str());
    };
    // Replaces the call-out that LoadPrefix set, to name files by host path from now on. HostPath
    // returns a string of its own, so two calls in one statement do not disturb each other.
    Shell().showFileSetAside = [](const char* fileName, const char* keptAs) {
        std::fprintf(stderr, "veldram: %s could not be read; it has been kept, unchanged, as %s\n",
                     HostPath(fileName).c_str(), HostPath(keptAs).c_str());
    };
    return ImportMacroText(options.argument);
}

} // namespace

int RunConsole(int argc, char** argv)
{
    bool ours = false;
    // The whole command line is searched, not just its first argument, so an option in any
    // position brings it here.
    for (int i = 1; i < argc; ++i)
        ours |= ConsoleOption(argv[i]) != nullptr;
    if (!ours)
        return -1;
    Options options;
    // Parsed before anything is reset, so a wrong command line leaves engine and call-outs
    // untouched.
    if (int status = ParseOptions(argc, argv, &options); status >= 0)
        return status;
    console = Console{};
    ResetEngine();
    InstallConsoleHooks();
    ResultWriter out(options.format);
    switch (options.action) {
    case Action::Eval: return RunEval(options, out);
    case Action::Batch: return RunBatch(options, out);
    case Action::ExportMacros:
    case Action::ImportMacros: return RunMacroText(options);
    // Only Play can arrive here, since ParseOptions refuses a command line without an action.
    default: return RunPlay(options, out);
    }
}
