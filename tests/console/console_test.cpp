// The command-line front end run as the program runs it: keys in, the display out, the exit
// statuses, the batch stream, JSON, and macros played from a prefix of the test's own.
#include "calc/engine/real10.h"
#include "tests/console/console_run.h"
#include "tests/macros/macro_file_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using console_test::Outcome;
using console_test::RunConsoleWith;

// Every row runs in a child of its own, so no mode, fix setting or register carries over from one
// row to the next.
TEST(ConsoleEval, PrintsTheDisplayAsTheWindowShowsIt)
{
    struct Case {
        const char* keys;
        // Both spellings of an option's value appear in the rows: "--fix", "2" as two arguments
        // and "--fix=0" as one.
        std::vector<std::string> options;
        const char* display;
        // The exit status follows the display: the two ERROR rows expect 1, the others 0.
        int status;
    } const cases[] = {
        {"(2+3)*4=", {}, "20.0000", 0},
        {"2 + 3 * 4 =", {}, "14.0000", 0},
        {"12", {}, "12.", 0},
        {"1/0=", {}, "ERROR", 1},
        {"0{log}", {}, "ERROR", 1},
        {"255{hex}", {}, "FF", 0},
        {"1500=", {"--mode", "eng"}, "1.5e3", 0},
        {"0.000005=", {}, "5.0000e-6", 0},
        {"1.5{EE}3=", {}, "1500.0000", 0},
        {"30{sin}", {}, "0.5000", 0},
        {"2/3=", {"--fix", "2"}, "0.67", 0},
        {"2/3=", {"--fix=0"}, "1.", 0},
        {"30.25{inv}{dms}", {}, "30\u00B015'0\"", 0},
        {"7{sto}07{AC}{rcl}07", {}, "7.0000", 0},
        {"ffff", {"--mode", "dec"}, "0", 0},
        {"", {"--mode", "bin"}, "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        std::vector<std::string> args = {"--eval", c.keys};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Outcome r = RunConsoleWith(args);
        // An exact comparison: the display and one newline are the whole output, so a prompt or a
        // second line would fail here.
        EXPECT_EQ(r.out, std::string(c.display) + "\n");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, c.status);
    }
}

TEST(ConsoleEval, JsonNamesTheDisplayExponentErrorAndMode)
{
    // The text form of this result is 1.5e3; JSON splits it into the display "1.5" and the number
    // 3.
    EXPECT_EQ(RunConsoleWith({"--eval", "1500=", "--mode", "eng", "--format", "json"}).out,
              "{\"display\":\"1.5\",\"exponent\":3,\"error\":false,\"mode\":\"eng\",\"messages\":[]}\n");
    // An error has no exponent, hence null. Without --mode the mode is reported as "sci". The
    // options come in the other order here, so --format may stand before the action.
    EXPECT_EQ(RunConsoleWith({"--format=json", "--eval", "5/0="}).out,
              "{\"display\":\"ERROR\",\"exponent\":null,\"error\":true,\"mode\":\"sci\",\"messages\":[]}\n");
}

TEST(ConsoleCommandLine, AWrongCommandLineIsStatusTwoWithOneLine)
{
    const std::vector<std::string> cases[] = {
        {"--mode", "hex"},                        // no action
        {"--eval", "1", "--batch", "-"},          // two actions
        {"--eval"},                               // no keys
        {"--eval", "1", "--fix", "12"},           // not a digit
        {"--eval", "1", "--mode", "decimal"},     // no such mode
        {"--eval", "1", "--format", "xml"},       // no such format
        {"--eval", "1", "--save"},                // --save is for --play
        {"--eval", "1", "--max-steps", "-5"},     // not a count
        {"--eval", "1", "--frobnicate"},          // unknown beside known ones
        {"--eval", "1", "extra"},                 // an argument of no option
        {"--eval", "{nosuchkey}"},                // keys that cannot be read
        {"--eval", "{sin"},                       // a name without its end
    };
    // The last argument serves as the trace, which is enough to tell the rows apart.
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        const Outcome r = RunConsoleWith(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // rfind with position 0 tests the beginning alone, without searching the rest of the text.
        EXPECT_EQ(r.err.rfind("veldram: ", 0), 0u) << r.err;
        // The first newline must also be the last character, which means exactly one line. On an
        // empty text both sides would be npos; the prefix check above rules that out.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

TEST(ConsoleCommandLine, WithoutItsOptionsTheWindowStarts)
{
    // RunConsoleWith turns a negative result of RunConsole into 99, so 99 means that the front end
    // declined the command line.
    EXPECT_EQ(RunConsoleWith({}).status, 99);
    // An unknown option alone is left to the window, but beside --eval it is an error, as the
    // --frobnicate row above shows.
    EXPECT_EQ(RunConsoleWith({"--some-window-option"}).status, 99);
}

TEST(ConsoleBatch, OneResultLineForEachLineAndBadLinesNamed)
{
    const Outcome r = RunConsoleWith({"--batch", "-"}, "(2+3)*4=\n"
                                                   "5{sto}07\n"
                                                   "{nosuch}\n"
                                                   "{rcl}07*2=\r\n"
                                                   "\n"
                                                   "1/0=\n"
                                                   "1+1=");
    // Seven lines in, seven out: the unreadable third line leaves an empty line, so a reader can
    // still match results to inputs by position.
    EXPECT_EQ(r.out, "20.0000\n5.\n\n10.0000\n0.0000\nERROR\n2.0000\n");
    EXPECT_EQ(r.err, "veldram: standard input:3: no key is named {nosuch} (veldram --keys lists the names)\n");
    // The unreadable line and the ERROR do not stop the batch; they show in the status at its end.
    EXPECT_EQ(r.status, 1);
}

TEST(ConsoleBatch, EachLineStartsFromAClearAll)
{
    // A pending fix digit or register number would swallow the Clear All; the mode stays.
    const Outcome r = RunConsoleWith({"--batch", "-"}, "2+\n{sto}0\n3=\n{hex}ff\n1{AC}\n");
    // Line by line: 2+ leaves a sum open and shows 2.; {sto}0 still waits for its second digit; 3=
    // gives 3.0000, not 5.0000, as the sum is gone; the last line clears to a bare 0 because hex
    // mode has stayed.
    EXPECT_EQ(r.out, "2.\n0.0000\n3.0000\nFF\n0\n");
    EXPECT_EQ(r.status, 0);
}

TEST(ConsoleBatch, ALineTooLongIsToldAndSkipped)
{
    // Comfortably over the front end's limit; the exact limit is not pinned down here. It is also
    // more than the 65536 bytes a Linux pipe holds by default, so RunChild's write finishes only
    // as the child reads.
    const std::string longLine(70000, '1');
    const Outcome r = RunConsoleWith({"--batch", "-", "--format", "json"}, "1+1=\n" + longLine + "\n2+2=\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("standard input:2: the line is longer than"), std::string::npos) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line))
        all.push_back(line);
    // An assertion that ends the test, because the lines below index all[0] to all[2].
    ASSERT_EQ(all.size(), 3u) << r.out;
    EXPECT_EQ(all[0].rfind("{\"display\":\"2.0000\"", 0), 0u);
    // The skipped line still gets its own result, with a null display, so the results stay in step
    // with the input lines.
    EXPECT_EQ(all[1].rfind("{\"display\":null,\"exponent\":null,\"error\":true", 0), 0u) << all[1];
    EXPECT_EQ(all[2].rfind("{\"display\":\"4.0000\"", 0), 0u);
}

TEST(ConsoleBatch, AFileThatCannotBeReadIsStatusFour)
{
    const Outcome r = RunConsoleWith({"--batch", "/nonexistent/keys.txt"});
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.err.find("cannot read /nonexistent/keys.txt"), std::string::npos) << r.err;
    // On Linux a directory can be opened for reading and fails at the first read, so this covers a
    // failure that the open does not report.
    const Outcome directory = RunConsoleWith({"--batch", testing::TempDir()});
    EXPECT_EQ(directory.status, 4);
    EXPECT_NE(directory.err.find("Is a directory"), std::string::npos) << directory.err;
    EXPECT_EQ(directory.out, "");
}

// ---- Macros from a prefix ----

using Bytes = std::vector<std::uint8_t>;

// Makes the parent folders if needed and replaces any file already there.
void WriteBytes(const fs::path& p, const std::string& bytes)
{
    fs::create_directories(p.parent_path());
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before a child process is started to read it.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Gives the file's bytes unchanged. A file that cannot be opened reads as an empty string, which
// the callers' comparisons then show.
std::string ReadBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Turns each character into one byte, so "\x8A" becomes 0x8A whether char is signed or not.
Bytes Steps(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// KEY_MESSAGE, KEY_INPUT, KEY_STORE, KEY_KONSTANT, KEY_TEST, KEY_ENTER as step bytes.
const std::string MSG = "\x05", INP = "\x04", STO = "\x02", KONST = "\x1F", TST = "\x8A", ENTER = "\x01";

// Gives each test a prefix of its own with one macro file in it. The front end finds it through
// the environment, which the child process inherits, so a test changes files or the variable
// before it calls RunConsoleWith.
class ConsolePlay : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The folder bears the test's name without its suite's, so tests of this fixture need
        // different names if they are to run side by side.
        prefix = fs::path(testing::TempDir()) / ("console_" + std::string(info->name()));
        // Clears what a run that broke off before TearDown may have left.
        fs::remove_all(prefix);
        // The folder that the program's messages call C:\VELDRAM.
        installDir = prefix / "drive_c" / "VELDRAM";
        fs::create_directories(installDir);
        // Set again for each test, which also undoes a test that points the variable elsewhere.
        setenv("VELDRAM_PREFIX", prefix.c_str(), 1);
        // Literals such as "\x03" "01" are split because a hex escape would take the digits after
        // it as its own. In Forever and Chatter the test step is 0x8A, a comparison byte, two
        // register digits and three step digits: jump if X differs from register 00, which stays 0
        // here.
        WriteBytes(installDir / "VELDRAM.MAC",
                   MacroFileImage({
                       {"Double", Steps(MSG + "Number?" + MSG + INP + "*2" + ENTER)},
                       {"Twice", Steps(MSG + "First?" + MSG + INP + STO + "01" + MSG + "Second?" + MSG + INP + "+" +
                                       "\x03" "01" + ENTER)},
                       {"Forever", Steps("1" + TST + "\x05" "00" "001")},
                       {"Keep", Steps("7" + STO + "03")},
                       {"Planck", Steps(KONST)},
                       {"Caf\xE9", Steps("42")},
                       {"Chatter", Steps("1" + MSG + "hi" + MSG + TST + "\x05" "00" "002")},
                   }));
    }
    void TearDown() override { fs::remove_all(prefix); }

    fs::path prefix;
    fs::path installDir;
};

TEST_F(ConsolePlay, MessagesGoToStandardErrorAndPausesReadALine)
{
    // The macro types *2 and = after the line read at its pause: 21 * 2 = 42.
    const Outcome r = RunConsoleWith({"--play", "Double"}, "21\n");
    EXPECT_EQ(r.out, "42.0000\n");
    EXPECT_EQ(r.err, "Number?\n");
    EXPECT_EQ(r.status, 0);

    // The line read at a pause may be a whole calculation. 4 goes to register 01, 5+1= gives 6,
    // and the macro adds the recalled 4: 10.
    const Outcome two = RunConsoleWith({"--play", "Twice", "--format", "json"}, "4\n5+1=\n");
    EXPECT_EQ(two.out, "{\"display\":\"10.0000\",\"exponent\":null,\"error\":false,\"mode\":\"sci\","
                       "\"messages\":[\"First?\",\"Second?\"]}\n");
    // The messages go to standard error as well as into the JSON, so a person at the terminal
    // still sees the prompts.
    EXPECT_EQ(two.err, "First?\nSecond?\n");
}

TEST_F(ConsolePlay, TheEndOfTheInputStopsAsEscapeDoes)
{
    // There is one line for two pauses. The second message is out before its pause finds the end
    // of the input, and the 4 already stored stays on the display.
    const Outcome r = RunConsoleWith({"--play", "Twice"}, "4\n");
    EXPECT_EQ(r.out, "4.0000\n");
    EXPECT_EQ(r.err, "First?\nSecond?\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(ConsolePlay, TheStepLimitEndsAnEndlessLoop)
{
    // Each round is two steps, the digit 1 and the jump back, so 1000 steps type 1 five hundred
    // times; the entry takes nineteen of them. The display is still printed when the limit ends
    // the macro.
    const Outcome r = RunConsoleWith({"--play", "Forever", "--max-steps", "1000"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "1.1111e18\n"); // nineteen 1s typed, then shown as a value
    EXPECT_NE(r.err.find("after 1000 steps"), std::string::npos) << r.err;
}

TEST_F(ConsolePlay, ALoopingMessageIsShownEveryTimeAndTheLastThousandAreKept)
{
    // 3001 steps are the opening 1 and then 1500 rounds of message and jump. RunChild reads
    // standard output to its end before standard error, so the 4500 bytes of messages must fit the
    // pipe meanwhile.
    const Outcome r = RunConsoleWith({"--play", "Chatter", "--max-steps", "3001", "--format", "json"});
    EXPECT_EQ(r.status, 3);
    std::size_t shown = 0;
    for (std::size_t at = r.err.find("hi\n"); at != std::string::npos; at = r.err.find("hi\n", at + 1))
        ++shown;
    EXPECT_EQ(shown, 1500u);
    std::size_t kept = 0;
    // The quotes are part of the search, so this counts entries of the JSON messages list.
    for (std::size_t at = r.out.find("\"hi\""); at != std::string::npos; at = r.out.find("\"hi\"", at + 1))
        ++kept;
    EXPECT_EQ(kept, 1000u);
}

TEST_F(ConsolePlay, SaveWritesTheRegistersAndWithoutItNothingIsWritten)
{
    EXPECT_EQ(RunConsoleWith({"--play", "Keep"}).out, "7.0000\n");
    EXPECT_FALSE(fs::exists(installDir / "VELDRAM.CFG"));
    const Outcome r = RunConsoleWith({"--play", "Keep", "--save"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string cfg = ReadBytes(installDir / "VELDRAM.CFG");
    // 12 bytes of signature, 364, then 1000 for a hundred registers of ten bytes, and two fields
    // of 48: 1472.
    ASSERT_EQ(cfg.size(), 1472u);
    EXPECT_EQ(cfg.substr(0, 12), "VELDRAM CFG1");
    // The registers begin at 12 + 364 = 376, so register 03 is at 376 + 3 * 10 = 406. The value 7
    // is exact in this format and may be compared with ==.
    EXPECT_EQ(DecodeReal10(reinterpret_cast<const std::uint8_t*>(cfg.data()) + 376 + 3 * 10), 7.0L);
    // The registers saved are the next run's.
    WriteBytes(installDir / "VELDRAM.MAC", MacroFileImage({{"Recall", Steps("\x03" "03")}}));
    // This runs in a new process with a macro file that just recalls register 03, so the 7 can
    // have come from the saved file alone.
    EXPECT_EQ(RunConsoleWith({"--play", "Recall"}).out, "7.0000\n");
}

// A configuration file the reader refuses is kept aside by the save, told on standard error,
// and left as it was without --save.
TEST_F(ConsolePlay, AnUnreadableConfigurationIsKeptAsideBySaveAndTold)
{
    // Lacks the signature "VELDRAM CFG1" that a configuration begins with.
    const std::string foreign = "NOT A CONFIGURATION";
    WriteBytes(installDir / "VELDRAM.CFG", foreign);
    // The unreadable file does not keep the macro from being played.
    EXPECT_EQ(RunConsoleWith({"--play", "Keep"}).status, 0);
    EXPECT_EQ(ReadBytes(installDir / "VELDRAM.CFG"), foreign) << "read only without --save";
    EXPECT_FALSE(fs::exists(installDir / "VELDRAM.CFG.BAD"));

    const Outcome r = RunConsoleWith({"--play", "Keep", "--save"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("VELDRAM.CFG could not be read; it has been kept, unchanged, as C:\\VELDRAM\\VELDRAM.CFG.BAD"),
              std::string::npos)
        << r.err;
    // Both halves matter: the old bytes live on under the new name, and a proper configuration
    // takes the old one's place.
    EXPECT_EQ(ReadBytes(installDir / "VELDRAM.CFG.BAD"), foreign);
    EXPECT_EQ(ReadBytes(installDir / "VELDRAM.CFG").substr(0, 12), "VELDRAM CFG1");
}

TEST_F(ConsolePlay, TheKonstantOfTheConfigurationIsTheMacros)
{
    std::string cfg("VELDRAM CFG1", 12);
    // Fills the file up to offset 1424, where the constant's field starts; see the sizes in the
    // save test above.
    cfg += std::string(364, '\0') + std::string(1000, '\0') + std::string(48, '\0');
    std::string konstant = "Planck constant       J per Hz";
    // The field is 48 bytes, padded with zeros. It holds the constant's text and no number, so the
    // value printed below comes from the program.
    konstant.resize(48, '\0');
    cfg += konstant;
    WriteBytes(installDir / "VELDRAM.CFG", cfg);
    EXPECT_EQ(RunConsoleWith({"--play", "Planck"}).out, "6.6262e-34\n");
}

TEST_F(ConsolePlay, NamesAreTakenInTheWindowsCharacterSet)
{
    // The argument is UTF-8, where é is the two bytes C3 A9; the macro file has the single byte
    // E9. The name must be converted before it is compared.
    EXPECT_EQ(RunConsoleWith({"--play", "Caf\xC3\xA9"}).out, "42.0000\n");
}

TEST_F(ConsolePlay, AMissingMacroOrPrefixIsStatusFour)
{
    // Three failures, from the inside out: no such macro, no macro file, no prefix. Each has its
    // own message, and they share status 4.
    const Outcome missing = RunConsoleWith({"--play", "Nothing"});
    EXPECT_EQ(missing.status, 4);
    EXPECT_NE(missing.err.find((installDir / "VELDRAM.MAC").string() + " has no macro named Nothing"), std::string::npos)
        << missing.err;
    fs::remove(installDir / "VELDRAM.MAC");
    const Outcome noFile = RunConsoleWith({"--play", "Double"});
    EXPECT_EQ(noFile.status, 4);
    EXPECT_NE(noFile.err.find("the macro file " + (installDir / "VELDRAM.MAC").string() + " cannot be read"),
              std::string::npos)
        << noFile.err;
    // Only the variable changes; TearDown still removes the folder kept in the member prefix.
    setenv("VELDRAM_PREFIX", (prefix / "not-there").c_str(), 1);
    const Outcome noPrefix = RunConsoleWith({"--play", "Double"});
    EXPECT_EQ(noPrefix.status, 4);
    EXPECT_NE(noPrefix.err.find("there is no prefix"), std::string::npos) << noPrefix.err;
    EXPECT_FALSE(fs::exists(prefix / "not-there")) << "the prefix is only read";
}

} // namespace

namespace {

// The manual page and --help say the same: every option of the help is in the page, and
// the page documents each exit status.
TEST(ConsoleDocs, TheManualPageHasEveryOptionAndStatusOfTheHelp)
{
    std::ifstream in(std::string(VELDRAM_SOURCE_DIR) + "/docs/veldram.1");
    std::ostringstream page;
    page << in.rdbuf();
    const std::string man = page.str();
    // A page that could not be opened reads as empty, and the test stops here instead of reporting
    // each option as missing.
    ASSERT_FALSE(man.empty());
    std::string help = CONSOLE_NOTES;
    // The option table ends at an entry whose name is null.
    for (const ProgramOption* o = CONSOLE_OPTIONS; o->name; ++o)
        help += std::string(o->name) + " " + o->help + "\n";
    int options = 0;
    for (std::size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2)) {
        std::size_t end = at + 2;
        // An option's name runs over letters and hyphens, so --fix=0 would end before the equals
        // sign. The cast is needed because isalpha is undefined for negative values.
        while (end < help.size() && (std::isalpha(static_cast<unsigned char>(help[end])) || help[end] == '-'))
            ++end;
        std::string option = help.substr(at, end - at);
        std::string inPage;
        // The page is roff source, where a hyphen is written \-, so --max-steps is looked for as
        // \-\-max\-steps.
        for (char c : option)
            inPage += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(man.find(inPage), std::string::npos) << option;
        ++options;
    }
    // Guards against a search that finds nothing and so passes. It counts mentions: an option
    // named twice counts twice.
    EXPECT_GE(options, 8);
    const std::size_t statuses = man.find(".SH EXIT STATUS");
    ASSERT_NE(statuses, std::string::npos);
    // Searched from the section's heading on, so the same text earlier in the page does not count.
    for (const char* status : {".B 0\n", ".B 1\n", ".B 2\n", ".B 3\n", ".B 4\n"})
        EXPECT_NE(man.find(status, statuses), std::string::npos) << status;
}

} // namespace

namespace {

// A reader that feeds a line and waits for its result before it writes the next one gets
// each result as soon as its line is read: the output waits in a buffer only while more
// input is at hand.
TEST(ConsoleBatch, EachResultReachesAWaitingReader)
{
    // RunChild cannot serve here: it writes the whole input and closes it before it reads, which
    // would hide a result held back in a buffer.
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    if (child == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        // The child must not keep in[1]: while it held a write end itself, its standard input
        // would not come to an end.
        for (int fd : {in[0], in[1], out[0], out[1]})
            close(fd);
        char program[] = "veldram", batch[] = "--batch", standardInput[] = "-";
        char* argv[] = {program, batch, standardInput, nullptr};
        // _exit leaves stdio buffers unflushed, so what arrives at the parent was flushed by
        // RunConsole itself.
        _exit(RunConsole(3, argv));
    }
    close(in[0]);
    // With the parent's copy closed, a child that dies makes read return 0, and the check on n
    // fails instead of waiting.
    close(out[1]);
    for (const auto& [line, result] : {std::pair{"(2+3)*4=\n", "20.0000\n"}, {"2^10=\n", "1024.0000\n"}}) {
        ASSERT_EQ(write(in[1], line, std::strlen(line)), ssize_t(std::strlen(line)));
        std::string got;
        // A result may arrive in pieces, so the pieces are gathered up to the newline.
        while (got.find('\n') == std::string::npos) {
            pollfd p{out[0], POLLIN, 0};
            // Waits at most ten seconds. If the front end held its result until more input came,
            // the two sides would otherwise wait for each other without end.
            ASSERT_EQ(poll(&p, 1, 10000), 1) << "no result for " << line;
            char buffer[64];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            ASSERT_GT(n, 0);
            got.append(buffer, std::size_t(n));
        }
        EXPECT_EQ(got, result);
    }
    // The end of the input is what lets the batch finish, so this comes before waitpid.
    close(in[1]);
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace

namespace {

// ---- Macros as text ----

using MacroText = ConsolePlay;

TEST_F(MacroText, ExportThenImportIntoAnEmptyPrefixGivesTheSameRecords)
{
    const std::string original = ReadBytes(installDir / "VELDRAM.MAC");
    const fs::path text = prefix / "macros.txt";
    const Outcome exported = RunConsoleWith({"--export-macros", text.string()});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const std::string written = ReadBytes(text);
    // A message with its text is one step, as is a store or recall with its register, while typed
    // characters are numbered singly: *2 takes steps 003 and 004.
    EXPECT_NE(written.find("MACRO NAME: Double\n001: MSG \"Number?\"\n002: WAIT FOR INPUT\n003: *\n004: 2\n"
                           "005: ENTER (=)\n\nMACRO NAME: Twice\n"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("MACRO NAME: Forever\n001: 1\n002: IF X <> RECALL 00 GOTO 001\n"), std::string::npos);
    // The text is UTF-8, though the macro file keeps this name with the byte E9.
    EXPECT_NE(written.find("MACRO NAME: Café\n"), std::string::npos);
    EXPECT_EQ(RunConsoleWith({"--export-macros=-"}).out, written);

    // With the file gone, the import has to build one from the text alone; the comparison below
    // then covers the order of the macros and every byte of their steps.
    fs::remove(installDir / "VELDRAM.MAC");
    const Outcome imported = RunConsoleWith({"--import-macros", text.string()});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(ReadBytes(installDir / "VELDRAM.MAC"), original);
    // And from standard input, over the file as it is: nothing changes.
    EXPECT_EQ(RunConsoleWith({"--import-macros", "-"}, written).status, 0);
    EXPECT_EQ(ReadBytes(installDir / "VELDRAM.MAC"), original);
}

TEST_F(MacroText, OneMacroByName)
{
    const Outcome one = RunConsoleWith({"--export-macros", "-", "--macro", "Keep"});
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.out, "MACRO NAME: Keep\n001: 7\n002: STORE IN 03\n");
    EXPECT_EQ(RunConsoleWith({"--export-macros", "-", "--macro", "Caf\xC3\xA9"}).out, "MACRO NAME: Café\n001: 4\n002: 2\n");
    const Outcome missing = RunConsoleWith({"--export-macros", "-", "--macro", "Nothing"});
    // A missing macro is status 1 here but 4 under --play.
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("has no macro named Nothing"), std::string::npos) << missing.err;
    // --macro belongs to the export, so beside --play it is a command line error.
    EXPECT_EQ(RunConsoleWith({"--play", "Keep", "--macro", "Keep"}).status, 2);
    EXPECT_EQ(RunConsoleWith({"--export-macros", "-", "--import-macros", "-"}).status, 2);
}

TEST_F(MacroText, ImportReplacesByNameInItsPlaceAndAddsTheRest)
{
    // The text is looser than an export: step numbers may be left out, and a semicolon starts a
    // comment, on its own line or after a step.
    const Outcome r = RunConsoleWith({"--import-macros", "-"}, "; from an editor\n"
                                                               "MACRO NAME: Keep\n"
                                                               "9\n"
                                                               "STORE IN 04 ; another register\n"
                                                               "MACRO NAME: New\n"
                                                               "001: 6\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string file = ReadBytes(installDir / "VELDRAM.MAC");
    // Keep is still the fourth record, with the new steps; New comes last.
    const std::size_t record = 15 + 48 + 2;
    // The first record follows 15 bytes of header. A record is a 48-byte name, a two-byte step
    // length with the low byte first, and the steps, so the loop adds 50 and the length. Double
    // has 13 step bytes, which puts Twice at 15 + 50 + 13 = 78.
    std::size_t at = 15;
    for (int i = 0; i < 3; ++i)
        at += record - 15 + std::uint8_t(file[at + 48]) + 256 * std::uint8_t(file[at + 49]);
    EXPECT_EQ(file.substr(at, 4), "Keep");
    // The length is 4 (9, the store byte, 0 and 4). The explicit size 5 keeps the zero byte inside
    // the literal, and the comparison stops after the first register digit.
    EXPECT_EQ(file.substr(at + 48, 5), std::string("\x04\x00" "9\x02" "0", 5));
    // New has one step, so its record is the last 48 + 2 + 1 = 51 bytes of the file.
    EXPECT_EQ(file.substr(file.size() - 51), std::string("New") + std::string(45, '\0') + std::string("\x01\x00" "6", 3));
    EXPECT_EQ(RunConsoleWith({"--play", "Keep"}).out, "9.0000\n");
}

TEST_F(MacroText, ABadLineOrAFullTableChangesNothing)
{
    const std::string original = ReadBytes(installDir / "VELDRAM.MAC");
    const fs::path text = prefix / "bad.txt";
    // A register takes two digits, so the third line is no step. The lines before it are good,
    // which shows that a partial import is not kept.
    WriteBytes(text, "MACRO NAME: Keep\n1\nSTORE IN 7\n");
    const Outcome bad = RunConsoleWith({"--import-macros", text.string()});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "veldram: " + text.string() + ":3: not a macro step: STORE IN 7\n");
    EXPECT_EQ(ReadBytes(installDir / "VELDRAM.MAC"), original);

    const Outcome missing = RunConsoleWith({"--import-macros", (prefix / "none.txt").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos);

    // A hundred macros fill the table.
    std::vector<std::pair<std::string, Bytes>> hundred;
    for (int i = 0; i < 100; ++i)
        hundred.push_back({"m" + std::to_string(i), Steps("1")});
    WriteBytes(installDir / "VELDRAM.MAC", MacroFileImage(hundred));
    // The first macro would just replace m5, but the second needs a new place. The failure also
    // drops the replacement, as the comparison below shows.
    const Outcome full = RunConsoleWith({"--import-macros", "-"}, "MACRO NAME: m5\n2\nMACRO NAME: one more\n");
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("the macro table is full"), std::string::npos) << full.err;
    EXPECT_EQ(ReadBytes(installDir / "VELDRAM.MAC"), MacroFileImage(hundred));
    // Replacing a macro by name needs no new place, so it works in a full table.
    EXPECT_EQ(RunConsoleWith({"--import-macros", "-"}, "MACRO NAME: m5\n2\n").status, 0);
    EXPECT_EQ(RunConsoleWith({"--play", "m5"}).out, "2.0000\n");
}

} // namespace
