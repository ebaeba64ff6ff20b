// The programs' start before any window: --help, --version and the calculator's --keys answer
// without a display, an argument the calculator does not take is refused in one line, and
// with no display to open each program says so in one line and ends with status 1 (not the
// abort of a window system that cannot connect).
#include "x_display.h"

#include "calc/window/key_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace e2e {
namespace {

struct Outcome {
    std::string output; // standard output and standard error together
    int status = -1;
};

// Runs the program with the given environment changes and arguments.
Outcome Start(const std::string& program, const std::string& environment, const std::string& arguments)
{
    const std::string out = Output("env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY " + environment + " " + Quote(program) + " " +
                                   arguments + " 2>&1; echo \"<$?>\"");
    const size_t mark = out.rfind('<');
    Outcome r;
    r.output = out.substr(0, mark);
    r.status = std::stoi(out.substr(mark + 1));
    return r;
}

const char* const kPrograms[][2] = {
    {"veldram", VELDRAM_EXE}, {"install", INSTALL_EXE}, {"progman", PROGMAN_EXE}, {"winhelp", WINHELP_EXE}};

TEST(CommandLine, WithoutADisplayEachProgramSaysSoInOneLine)
{
    struct Case {
        const char* name;
        const char* environment;
        const char* says; // part of the one line
    } const cases[] = {
        {"DISPLAY unset", "-u DISPLAY", "DISPLAY is not set"},
        {"a display that does not open", "DISPLAY=:1999", "the X display :1999 does not open"},
    };
    for (const auto& [name, program] : kPrograms) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + ", " + c.name);
            const Outcome r = Start(program, c.environment, "");
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(Lines(r.output).size(), 1u) << r.output;
            EXPECT_EQ(r.output.rfind(std::string(name) + ": needs a graphical display", 0), 0u) << r.output;
            EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
            EXPECT_NE(r.output.find("DISPLAY=:0 " + std::string(name)), std::string::npos) << "how to give it one";
        }
    }
}

TEST(CommandLine, HelpAndVersionAnswerWithoutADisplay)
{
    for (const auto& [name, program] : kPrograms) {
        SCOPED_TRACE(name);
        const Outcome version = Start(program, "-u DISPLAY", "--version");
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.output, std::string(name) + " " + VELDRAM_VERSION + "\n");
        const Outcome help = Start(program, "-u DISPLAY VELDRAM_PREFIX=/tmp/some-prefix", "--help");
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.output.rfind("Usage: " + std::string(name) + " ", 0), 0u) << help.output;
        EXPECT_NE(help.output.find("VELDRAM_PREFIX"), std::string::npos) << "the prefix variable";
        EXPECT_NE(help.output.find("now /tmp/some-prefix"), std::string::npos) << "the prefix in use";
        EXPECT_NE(help.output.find("Files"), std::string::npos) << "the files it uses";
    }
    const std::string help = Start(VELDRAM_EXE, "-u DISPLAY", "--help").output;
    EXPECT_NE(help.find("VELDRAM.MAC"), std::string::npos);
    EXPECT_EQ(help.rfind("Usage: veldram [--help | --version | --keys | --eval KEYS | --batch FILE | --play NAME | ", 0), 0u)
        << help;
    // Every help text starts in one column, past the longest option with its value.
    const std::size_t keys = help.find("\n  --keys "), longest = help.find("\n  --export-macros FILE  write");
    ASSERT_NE(keys, std::string::npos) << help;
    ASSERT_NE(longest, std::string::npos) << help;
    EXPECT_EQ(help.find("list the keypad's keys", keys) - keys, help.find("write", longest) - longest) << help;
    // The installer's exit statuses, one line each, each its own number.
    const std::string installHelp = Start(INSTALL_EXE, "-u DISPLAY", "--help").output;
    const std::size_t statuses = installHelp.find("Exit status:\n");
    ASSERT_NE(statuses, std::string::npos) << installHelp;
    std::set<std::string> numbers;
    for (const std::string& line : Lines(installHelp.substr(statuses + 13)))
        numbers.insert(line.substr(0, line.find_first_not_of(" 0123456789")));
    EXPECT_EQ(numbers.size(), 6u) << installHelp;
}

// An argument the calculator does not take ends it at once, display or not: one line that
// names it with the usage, status 2.
TEST(CommandLine, CalculatorRefusesWhatItDoesNotTake)
{
    struct Case {
        const char* arguments;
        const char* says;
    } const cases[] = {
        {"--foo", "veldram: unknown option '--foo'; usage: veldram [--help | --version | --keys | --eval KEYS | "},
        {"-x", "veldram: unknown option '-x'; usage: "},
        {"--keys=all", "veldram: unknown option '--keys=all'; usage: "},
        {"notes.txt", "veldram: unexpected argument 'notes.txt'; usage: "},
        {"--keys --foo", "veldram: unknown option '--foo'"},
    };
    for (const char* display : {"-u DISPLAY", "DISPLAY=:1999"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(display) + " " + c.arguments);
            const Outcome r = Start(VELDRAM_EXE, display, c.arguments);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(Lines(r.output).size(), 1u) << r.output;
            EXPECT_EQ(r.output.rfind(c.says, 0), 0u) << r.output;
        }
    }
}

// --keys lists the key table without a display: a header, then a line a key.
TEST(CommandLine, KeysListsEveryKeyWithoutADisplay)
{
    const Outcome r = Start(VELDRAM_EXE, "-u DISPLAY", "--keys");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, KeyListing());
    const std::vector<std::string> lines = Lines(r.output);
    ASSERT_EQ(lines.size(), KeyBindings().size() + 1);
    EXPECT_EQ(lines[0].rfind("Name", 0), 0u) << lines[0];
    for (const std::string line : {"{sin}     sin   s", "{mc}      mc    Ctrl+L", "{AC}      AC    Escape",
                                   "{hex}     hex   F5", "{beep}    \u266B     Ctrl+B"})
        EXPECT_NE(r.output.find("\n" + line), std::string::npos) << line << " in\n" << r.output;
}

} // namespace
} // namespace e2e
