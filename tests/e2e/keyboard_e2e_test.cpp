// The calculator worked with the keyboard alone, as a person who never touches the mouse: the
// menus by Alt and their letters, every dialog by Tab, arrows, letters, Space, Return and
// Escape. No test focuses a window for the program: each window that opens must take the
// focus by itself. The results are read from the clipboard and from the files left behind.
#include "calculator_session.h"

#include <fstream>
#include <iterator>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>

namespace e2e {
namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Keyboard : public CalculatorSession {
protected:
    // Starts the calculator and waits for its window to take the focus by itself.
    bool Start()
    {
        if (!Launch())
            return false;
        window = FindWindow("Veldram 1.3");
        if (window.empty() || !AwaitFocus(window))
            return false;
        Settle();
        return true;
    }

    // Waits until a dialog has closed and the calculator has the keyboard again.
    bool BackToCalculator() { return AwaitWindowCount(1) && AwaitFocus(window); }

    // Macro › Record..., the name, Return; the keys typed; Macro › Stop Recording.
    void Record(const std::string& name, const std::string& keys)
    {
        Keys("alt+m r");
        ASSERT_FALSE(FocusedDialog("Macro Recorder").empty());
        Type(name);
        Keys("Return");
        ASSERT_TRUE(BackToCalculator());
        Type(keys);
        Keys("alt+m s");
    }

    std::string Copy()
    {
        Keys("alt+e c");
        return Clipboard();
    }
};

TEST_F(Keyboard, RecordPlayAndCopy)
{
    ASSERT_TRUE(Start()) << "the calculator's window took the focus when it opened";
    Record("Triple", "*3=");
    Type("5");
    Keys("alt+m p");
    ASSERT_FALSE(FocusedDialog("Play Macro").empty());
    Keys("Down Return"); // the list's selection moves with Down; Return plays it
    ASSERT_TRUE(BackToCalculator());
    EXPECT_EQ(Copy(), "15.0000");
    // Alt+E opens Edit every time, never Extras.
    Type("+1=");
    EXPECT_EQ(Copy(), "16.0000");
}

// The lines of a process's memory map that are print libraries: Qt's print support and its
// plugins, CUPS, and the painted printers' module.
std::string PrintLibrariesMapped(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line, found;
    while (std::getline(maps, line))
        for (const char* library : {"PrintSupport", "printsupport/", "libcups", "PRINTERS.DRV"})
            if (line.find(library) != std::string::npos)
                found += line + "\n";
    return found;
}

// A listing printed from the View Macro dialog, on a text printer and on a painted one. No
// start maps a print library; the painted printers are loaded by the first job that uses them.
class PrintListing : public Keyboard, public ::testing::WithParamInterface<const char*> {};

TEST_P(PrintListing, ViewMacroAndPrintIt)
{
    const std::string driver = GetParam();
    const bool text = driver == "TTY";
    const std::string file = text ? "LISTING.TXT" : "LISTING.PDF";
    {
        std::ofstream ini(prefix / "drive_c" / "WINDOWS" / "WIN.INI", std::ios::app | std::ios::binary);
        ini << "[windows]\r\ndevice=Listing," << driver << ",C:\\" << file << "\r\n";
    }
    ASSERT_TRUE(Start());
    EXPECT_EQ(PrintLibrariesMapped(pid), "");
    Record("Triple", "*3=");
    Keys("alt+m v");
    ASSERT_FALSE(FocusedDialog("View Macro").empty());
    // Down chooses the macro, which fills the steps list; Tab over it and Cancel to Print.
    Keys("Down Tab Tab Tab space");
    const fs::path listing = prefix / "drive_c" / file;
    const std::string printed = AwaitWindow([&] {
        const std::string bytes = ReadFile(listing);
        const bool done = text ? bytes.find("MACRO NAME: Triple") != std::string::npos
                               : bytes.find("%%EOF") != std::string::npos;
        return done ? bytes : std::string();
    });
    if (text) {
        EXPECT_NE(printed.find("MACRO NAME: Triple"), std::string::npos) << printed;
        EXPECT_NE(printed.find("  1:"), std::string::npos) << printed;
        EXPECT_EQ(PrintLibrariesMapped(pid), "");
    } else {
        EXPECT_EQ(printed.rfind("%PDF-", 0), 0u) << printed.substr(0, 40);
        EXPECT_NE(PrintLibrariesMapped(pid).find("PRINTERS.DRV"), std::string::npos);
    }
    Keys("Escape");
    EXPECT_TRUE(BackToCalculator());
}

INSTANTIATE_TEST_SUITE_P(Drivers, PrintListing, ::testing::Values("TTY", "PDF"));

TEST_F(Keyboard, BuildConditional)
{
    ASSERT_TRUE(Start());
    Keys("alt+m r");
    ASSERT_FALSE(FocusedDialog("Macro Recorder").empty());
    Type("Test");
    Keys("Return");
    ASSERT_TRUE(BackToCalculator());
    Keys("ctrl+t"); // tst
    ASSERT_FALSE(FocusedDialog("Build conditional").empty());
    // The six radio buttons are one Tab stop, at the checked "x =": Up checks "x >", Tab
    // leaves the group for the register field, another Tab reaches the GOTO field.
    Keys("Up Tab");
    Type("5");
    Keys("Tab");
    Type("12");
    Keys("Return");
    ASSERT_TRUE(BackToCalculator());
    Keys("alt+m s");
    ASSERT_EQ(Quit(), 0);
    // KEY_TEST (138), then "x >" (2), register 05 and step 012.
    EXPECT_NE(ReadFile(installDir / "VELDRAM.MAC").find(std::string("\x8A\x02" "05012", 7)), std::string::npos);
}

// Every printable character typed into the Macro Recorder's name arrives once, whatever Shift
// made it: each piece typed is read back through the clipboard exactly.
TEST_F(Keyboard, EveryCharacterTypedOnceIntoTheMacroName)
{
    ASSERT_TRUE(Start());
    Keys("alt+m r");
    ASSERT_FALSE(FocusedDialog("Macro Recorder").empty());
    std::string printable;
    for (char c = ' '; c <= '~'; ++c)
        printable += c;
    for (size_t at = 0; at < printable.size(); at += 32) {
        const std::string piece = printable.substr(at, 32);
        Keys("ctrl+a");
        Type(piece);
        Keys("ctrl+a ctrl+c");
        EXPECT_EQ(Clipboard(), piece);
    }
    Keys("Escape");
    EXPECT_TRUE(BackToCalculator());
}

TEST_F(Keyboard, AssignMacroAndKey)
{
    ASSERT_TRUE(Start());
    Record("Triple", "*3=");
    Keys("alt+m a");
    const std::string assign = FocusedDialog("Assign Macro");
    ASSERT_FALSE(assign.empty());
    // Key A's button has the focus; Tab to its list, Down chooses the macro; back to the
    // button, Space opens Assign Key for its caption.
    Keys("Tab Down shift+Tab space");
    ASSERT_FALSE(FocusedDialog("Assign Key").empty());
    Type("TR"); // replaces the caption "A", selected as the field took the focus
    Keys("Return");
    ASSERT_TRUE(AwaitFocus(assign)) << "Assign Macro has the keyboard again";
    Keys("Tab Return"); // from the list, Return presses OK

    ASSERT_TRUE(BackToCalculator());
    ASSERT_EQ(Quit(), 0);
    const std::string config = ReadFile(installDir / "VELDRAM.CFG");
    ASSERT_EQ(config.size(), 1472u);
    EXPECT_EQ(config.substr(12, 52), std::string("Triple") + std::string(42, '\0') + std::string("TR\0\0", 4));
}

TEST_F(Keyboard, DeleteMacro)
{
    ASSERT_TRUE(Start());
    Record("Triple", "*3=");
    Record("Double", "*2=");
    Keys("alt+m d");
    ASSERT_FALSE(FocusedDialog("Delete Macro").empty());
    // The sorted list: Double, Triple. End chooses Triple, Delete (Tab, Tab) picks it, OK.
    Keys("End Tab Tab space shift+Tab Return");
    ASSERT_TRUE(BackToCalculator());
    ASSERT_EQ(Quit(), 0);
    const std::string macros = ReadFile(installDir / "VELDRAM.MAC");
    EXPECT_NE(macros.find("Double"), std::string::npos);
    EXPECT_EQ(macros.find("Triple"), std::string::npos);
}

TEST_F(Keyboard, KonstantsAndConversions)
{
    ASSERT_TRUE(Start());
    // Alt+E opens Edit; E again moves on to Extras, whose K opens Konstants.
    Keys("alt+e e k");
    ASSERT_FALSE(FocusedDialog("Constants").empty());
    Keys("s Tab Return"); // Speed of light; Tab to Close, Return presses it
    ASSERT_TRUE(BackToCalculator());
    Keys("alt+e e c");
    ASSERT_FALSE(FocusedDialog("Conversions").empty());
    Keys("c c Tab space"); // Calories to joules, then Cm to inches; Close
    ASSERT_TRUE(BackToCalculator());
    ASSERT_EQ(Quit(), 0);
    const std::string config = ReadFile(installDir / "VELDRAM.CFG");
    EXPECT_NE(config.find("Speed of light"), std::string::npos);
    EXPECT_NE(config.find("Cm to inches"), std::string::npos);
}

TEST_F(Keyboard, EscapeEndsAbout)
{
    ASSERT_TRUE(Start());
    Keys("alt+h a");
    ASSERT_FALSE(FocusedDialog("About Veldram").empty());
    Keys("Escape");
    EXPECT_TRUE(BackToCalculator());
    // F10 highlights Edit, Left goes round to Help, Return opens it, A chooses About.
    Keys("F10 Left Return a");
    ASSERT_FALSE(FocusedDialog("About Veldram").empty());
    Keys("Return");
    EXPECT_TRUE(BackToCalculator());
}

// The keypad's keys from the keyboard, for real work; each result is read back from the
// clipboard (Ctrl+C) or the screen.
class KeypadKeys : public Keyboard {
protected:
    std::string CopyByKey()
    {
        Keys("ctrl+c");
        return Clipboard();
    }

    // Red pixels (the ERROR text) on the calculator's display.
    int RedPixels()
    {
        const Image image = Screenshot();
        int red = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                red += image.Is(x, y, 255, 0, 0);
        return red;
    }
};

TEST_F(KeypadKeys, EscapeRecoversFromAnError)
{
    ASSERT_TRUE(Start());
    Type("1/0=");
    EXPECT_GT(RedPixels(), 20) << "ERROR shows";
    Type("7+1=");
    EXPECT_NE(CopyByKey(), "8.0000") << "nothing calculates in the error state";
    Keys("Escape");
    EXPECT_EQ(RedPixels(), 0) << "ERROR is gone";
    Type("7+1=");
    EXPECT_EQ(CopyByKey(), "8.0000");
    // A mistyped number: Backspace and Delete clear the entry, the pending sum stays.
    Type("10+99");
    Keys("BackSpace");
    Type("5");
    Keys("Delete");
    Type("6=");
    EXPECT_EQ(CopyByKey(), "16.0000");
}

TEST_F(KeypadKeys, MemoryAndRegisterRoundTrips)
{
    ASSERT_TRUE(Start());
    // 12.5 into register 42 (Ctrl+S, two digits), cleared away, recalled (Ctrl+G) and doubled.
    Type("12.5");
    Keys("ctrl+s");
    Type("42");
    Keys("Escape");
    Type("3");
    Keys("ctrl+g");
    Type("42*2=");
    EXPECT_EQ(CopyByKey(), "25.0000");
    // The memory: m+ twice (Ctrl+P), m- once (Ctrl+Q), recalled (Ctrl+R); then exchanged with
    // the value (Ctrl+E) and cleared (Ctrl+L).
    Type("4");
    Keys("ctrl+p ctrl+p");
    Type("1");
    Keys("ctrl+q Escape ctrl+r");
    EXPECT_EQ(CopyByKey(), "7.0000");
    Type("9");
    Keys("ctrl+e");
    EXPECT_EQ(CopyByKey(), "7.0000");
    Keys("ctrl+r");
    EXPECT_EQ(CopyByKey(), "9.0000");
    Keys("ctrl+l ctrl+r");
    EXPECT_EQ(CopyByKey(), "0.0000");
}

TEST_F(KeypadKeys, FunctionChain)
{
    ASSERT_TRUE(Start());
    Type("3q");      // x squared
    EXPECT_EQ(CopyByKey(), "9.0000");
    Type("@r");      // its root, then 1/x
    EXPECT_EQ(CopyByKey(), "0.3333");
    Type("100l");    // log
    EXPECT_EQ(CopyByKey(), "2.0000");
    Type("in");      // inv lnx: e to the 2
    EXPECT_EQ(CopyByKey(), "7.3891");
    Type("p*2=");    // pi
    EXPECT_EQ(CopyByKey(), "6.2832");
    Type("1.5x3");   // EE
    Keys("F9");      // the exponent's sign
    Type("=");
    EXPECT_EQ(CopyByKey(), "0.0015");
    Type("5");
    Keys("F9");      // the value's sign
    Type("+8=");
    EXPECT_EQ(CopyByKey(), "3.0000");
    Keys("ctrl+f");  // fix: two decimals
    Type("2(1+2)^2=");
    EXPECT_EQ(CopyByKey(), "9.00");
}

TEST_F(KeypadKeys, HexDigitsAndBitOperations)
{
    ASSERT_TRUE(Start());
    Keys("F5"); // Hex
    Type("ff+A=");
    EXPECT_EQ(CopyByKey(), "109");
    Type("&f=");
    EXPECT_EQ(CopyByKey(), "9");
    Type("c|3=");
    EXPECT_EQ(CopyByKey(), "f");
    Type("<");
    EXPECT_EQ(CopyByKey(), "1e");
    Keys("F6"); // Decimal: the letters are grayed and type nothing
    EXPECT_EQ(CopyByKey(), "30");
    Type("2a1");
    EXPECT_EQ(CopyByKey(), "21");
    Keys("F8"); // Binary: 2 is grayed
    Type("1021");
    EXPECT_EQ(CopyByKey(), "101");
    Keys("F2"); // back to Scientific: s is sin again, not a digit
    Type("0s");
    EXPECT_EQ(CopyByKey(), "0.0000");
}

// A recording made from the keyboard stores the codes the keypad buttons send, and plays.
TEST_F(KeypadKeys, RecordedFromTheKeyboard)
{
    ASSERT_TRUE(Start());
    Record("Circle", "q*p=");
    Type("2");
    Keys("alt+m p");
    ASSERT_FALSE(FocusedDialog("Play Macro").empty());
    Keys("Down Return");
    ASSERT_TRUE(BackToCalculator());
    EXPECT_EQ(CopyByKey(), "12.5664");
    // On macro key A (Macro › Assign: Tab to the list, Down chooses it, Return is OK), then
    // played with Shift+F1.
    Keys("alt+m a");
    ASSERT_FALSE(FocusedDialog("Assign Macro").empty());
    Keys("Tab Down Return");
    ASSERT_TRUE(BackToCalculator());
    Type("3");
    Keys("shift+F1");
    EXPECT_EQ(CopyByKey(), "28.2743");
    ASSERT_EQ(Quit(), 0);
    // x squared (13), *, pi (18), = (1).
    EXPECT_NE(ReadFile(installDir / "VELDRAM.MAC").find(std::string("\x0D*\x12\x01", 4)), std::string::npos);
}

// msg typed (") while recording hands the keyboard to the message line for the text, as
// the button does; Return ends it and the calculator has the keys again.
TEST_F(KeypadKeys, MessageStepTypedFromTheKeyboard)
{
    ASSERT_TRUE(Start());
    Keys("alt+m r");
    ASSERT_FALSE(FocusedDialog("Macro Recorder").empty());
    Type("Ask");
    Keys("Return");
    ASSERT_TRUE(BackToCalculator());
    Type("\"Radius?");
    Keys("Return");
    Type("2*3=");
    Keys("alt+m s");
    ASSERT_EQ(Quit(), 0);
    // msg (5), the text, its end (5), then the keys after it.
    EXPECT_NE(ReadFile(installDir / "VELDRAM.MAC").find("\x05Radius?\x05" "2*3\x01"), std::string::npos);
}

// A display of the test's own, with a small real window manager or none, so that both ways a
// window gets the focus are tried whatever display the suite runs on.
class PrivateDisplay {
public:
    explicit PrivateDisplay(bool windowManager)
    {
        // A number no server holds: no lock file, no socket, no abstract socket (a server
        // of another file-system view shows only that). The server says on the pipe once it is
        // ready; one that cannot take the number ends, and the next number is tried.
        // A number is not taken again soon after its server ended: a new server on it was
        // at times not the one the programs reached.
        static int next = 150 + int(getpid() % 50);
        const std::string sockets = ReadAll("/proc/net/unix");
        for (int n = next; n < next + 100 && name.empty(); ++n) {
            const std::string number = std::to_string(n);
            struct stat st;
            if (stat(("/tmp/.X" + number + "-lock").c_str(), &st) == 0 ||
                stat(("/tmp/.X11-unix/X" + number).c_str(), &st) == 0 ||
                sockets.find("@/tmp/.X11-unix/X" + number + "\n") != std::string::npos)
                continue;
            int ready[2];
            if (pipe(ready) != 0)
                return;
            server = Spawn({"Xvfb", ":" + number, "-displayfd", std::to_string(ready[1]), "-screen", "0", "1280x1024x24",
                            "-nolisten", "tcp"},
                           ready[1]);
            close(ready[1]);
            std::string said;
            char c;
            pollfd p{ready[0], POLLIN, 0};
            while (poll(&p, 1, 20000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n')
                said += c;
            close(ready[0]);
            if (said == number) {
                name = ":" + number;
                next = n + 1;
            } else if (server > 0) {
                kill(server, SIGTERM);
                waitpid(server, nullptr, 0);
                server = -1;
            }
        }
        if (name.empty())
            return;
        if (windowManager) {
            manager = Spawn({"openbox", "--sm-disable"}, -1);
            // Openbox names itself on the root window before it manages windows; the client
            // list comes once it does.
            AwaitWindow([&] {
                return Output("DISPLAY=" + name + " xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o WINDOW");
            });
        }
    }
    ~PrivateDisplay()
    {
        for (pid_t p : {manager, server})
            if (p > 0) {
                kill(p, SIGTERM);
                waitpid(p, nullptr, 0);
            }
    }
    std::string name;

private:
    // Starts a program on this display, its output dropped; `keep` is a descriptor it inherits.
    pid_t Spawn(std::vector<std::string> args, int keep)
    {
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env{"DISPLAY=" + name};
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("DISPLAY=", 0) != 0)
                env.push_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        if (keep >= 0)
            fcntl(keep, F_SETFD, 0);
        pid_t p = -1;
        if (posix_spawnp(&p, argv[0], &quiet, nullptr, argv.data(), envp.data()) != 0)
            p = -1;
        posix_spawn_file_actions_destroy(&quiet);
        return p;
    }
    pid_t server = -1;
    pid_t manager = -1;
};

class Focus : public Keyboard, public testing::WithParamInterface<bool> {};

// The main window, a dialog opened from the keyboard and the help viewer take the focus by
// themselves, with a window manager (asked to activate them) and without one (the X focus set
// directly).
TEST_P(Focus, WindowsTakeTheFocusAsTheyOpen)
{
    PrivateDisplay display(GetParam());
    ASSERT_FALSE(display.name.empty());
    const char* outer = std::getenv("DISPLAY");
    const std::string saved = outer ? outer : "";
    setenv("DISPLAY", display.name.c_str(), 1);
    EXPECT_TRUE(Launch());
    window = FindWindow("Veldram 1.3");
    EXPECT_FALSE(window.empty()) << "the calculator's window on " << display.name << "; the calculator "
                                 << (kill(pid, 0) == 0 ? "runs" : "ended") << "; the display shows: "
                                 << Output("xdotool search --name . getwindowname %@ 2>&1 | tr '\\n' '|'");
    const bool focused = !window.empty() && AwaitFocus(window);
    EXPECT_TRUE(focused) << "the calculator's window took the focus; it is on " << FocusedWindow();
    if (focused) {
        Settle();
        Keys("alt+h a");
        EXPECT_FALSE(FocusedDialog("About Veldram").empty());
        Keys("Escape");
        EXPECT_TRUE(BackToCalculator());
        // The help viewer, a program of its own, takes the focus as it opens too (as it does
        // at the end of Setup).
        Keys("alt+h k");
        const std::string help = AwaitWindow([] {
            const std::vector<std::string> found = e2e::VisibleWindows("^Veldram Help - ");
            return found.empty() ? std::string() : found.front();
        });
        EXPECT_FALSE(help.empty()) << "the help viewer opened";
        EXPECT_TRUE(!help.empty() && AwaitFocus(help)) << "the help viewer took the focus; it is on " << FocusedWindow();
    }
    TearDown(); // the calculator goes before its display
    setenv("DISPLAY", saved.c_str(), 1);
}

// Under a real window manager the hints ask only for what each window can do: the fixed-size
// main window to be moved, minimised and closed, a dialog to be moved and closed; and the
// window manager offers neither maximising nor resizing. (Openbox keeps offering a dialog's
// Minimise whatever the hints say: it never lets them take that button away.)
TEST_F(Keyboard, DecorationsAskOnlyForWhatEachWindowCanDo)
{
    PrivateDisplay display(true);
    ASSERT_FALSE(display.name.empty());
    const char* outer = std::getenv("DISPLAY");
    const std::string saved = outer ? outer : "";
    setenv("DISPLAY", display.name.c_str(), 1);
    auto check = [](const std::string& what, const std::string& id, unsigned long functions, bool minimize) {
        SCOPED_TRACE(what);
        const std::vector<unsigned long> hints = MotifHints(id);
        ASSERT_EQ(hints.size(), 5u);
        EXPECT_EQ(hints[0] & (kMwmFunctions | kMwmDecorations), kMwmFunctions | kMwmDecorations);
        EXPECT_EQ(hints[1], functions);
        EXPECT_EQ(hints[2] & (kDecorResizeHandle | kDecorMaximize), 0u);
        EXPECT_EQ((hints[2] & kDecorMinimize) != 0, minimize);
        const std::string actions = AllowedActions(id);
        for (const char* offered : {"_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_CLOSE"})
            EXPECT_NE(actions.find(offered), std::string::npos) << offered << " in " << actions;
        if (minimize) {
            EXPECT_NE(actions.find("_NET_WM_ACTION_MINIMIZE"), std::string::npos) << actions;
        }
        for (const char* refused : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
            EXPECT_EQ(actions.find(refused), std::string::npos) << refused << " in " << actions;
    };
    if (Start()) {
        check("the main window", window, kMwmMove | kMwmMinimize | kMwmClose, true);
        Keys("alt+h a");
        const std::string about = FocusedDialog("About Veldram");
        EXPECT_FALSE(about.empty());
        if (!about.empty())
            check("a dialog", about, kMwmMove | kMwmClose, false);
        Keys("Escape");
        EXPECT_TRUE(BackToCalculator());
    } else {
        ADD_FAILURE() << "the calculator's window on " << display.name;
    }
    TearDown(); // the calculator goes before its display
    setenv("DISPLAY", saved.c_str(), 1);
}

INSTANTIATE_TEST_SUITE_P(Keyboard, Focus, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WithOpenbox" : "WithoutWindowManager");
                         });

} // namespace
} // namespace e2e
