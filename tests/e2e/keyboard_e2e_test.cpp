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
    ASSERT_TRUE(LocateKeypad());
    Keys("alt+m r");
    ASSERT_FALSE(FocusedDialog("Macro Recorder").empty());
    Type("Test");
    Keys("Return");
    ASSERT_TRUE(BackToCalculator());
    // The tst key has no keyboard equivalent: the one click of this test opens the dialog.
    ClickKey(1, 6);
    ASSERT_FALSE(FocusedDialog("Build conditional").empty());
    // From the first radio button down the group to "x >", then to the two fields.
    Keys("Down Down Down Down Tab Tab");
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

// The main window and a dialog opened from the keyboard take the focus by themselves, with
// a window manager (asked to activate them) and without one (the X focus set directly).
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
