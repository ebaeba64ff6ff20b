// The real installer under X, run from a copy of the distribution disks into a fresh prefix:
// with DISK2 in its place and with DISK2 moved away, keeping its name or under another one
// (the disk prompt and the directory typed there), then the prefix it leaves: WIN.INI, the
// files with their dates, Program Manager's group, the registration help opened in winhelp and
// a calculator that starts from it. And Program Manager already running: the groups go to the
// running instance. The desktop's menu that Program Manager keeps (entries run as the desktop
// runs them), a second prefix beside the first, and the removal again by the group's own item.
#include "calculator_session.h"
#include "tests/desktop_exec.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/stat.h>

namespace e2e {
namespace {

std::string IniValue(const fs::path& path, const std::string& section, const std::string& key)
{
    std::ifstream in(path);
    std::string line, current;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[')
            current = line.substr(1, line.find(']') - 1);
        else if (current == section && line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return {};
}

// The DOS path of a host path through drive Z:, which maps "/".
std::string DosPathThroughZ(const fs::path& host)
{
    std::string path = "Z:" + host.string();
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// The test's PATH without any directory of the build tree.
std::string SystemPath()
{
    const char* path = std::getenv("PATH");
    std::string kept, rest = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= rest.size();) {
        const std::size_t colon = std::min(rest.find(':', start), rest.size());
        const std::string dir = rest.substr(start, colon - start);
        if (!dir.empty() && dir.rfind(VELDRAM_BINARY_DIR, 0) != 0)
            kept += (kept.empty() ? "" : ":") + dir;
        start = colon + 1;
    }
    return kept;
}

// The processes whose command line holds every one of the words.
std::vector<pid_t> ProcessesWith(const std::vector<std::string>& words)
{
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string cmdline = ReadAll(entry.path() / "cmdline");
        bool all = !cmdline.empty();
        for (const std::string& w : words)
            all = all && cmdline.find(w) != std::string::npos;
        if (all)
            found.push_back(pid_t(std::stol(name)));
    }
    return found;
}

bool Ended(pid_t pid, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (kill(pid, 0) != 0)
            return true;
        // A child of ours that ended is a zombie until it is collected.
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

class InstallSession : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "DISPLAY is not set";
        // Short paths: the installer's directories hold 64 characters.
        char pattern[] = "/tmp/vi-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        disks = root;
        ASSERT_EQ(std::system(("cp -a " + Quote(VELDRAM_BINARY_DIR "/dist/DISK1") + " " + Quote(VELDRAM_BINARY_DIR "/dist/DISK2") +
                               " " + Quote(root.string())).c_str()),
                  0);
        UsePrefix("prefix");
        // The desktop's default text viewer: it copies the document it is given, so that the
        // test can see which one was opened.
        fs::create_directories(root / "xdg" / "data" / "applications");
        fs::create_directories(root / "xdg" / "config");
        std::ofstream(root / "xdg" / "data" / "applications" / "test-viewer.desktop")
            << "[Desktop Entry]\nType=Application\nName=Viewer\nExec=cp %f " << (root / "opened.txt").string()
            << "\nMimeType=text/plain;\n";
        std::ofstream(root / "xdg" / "config" / "mimeapps.list") << "[Default Applications]\ntext/plain=test-viewer.desktop\n";
    }

    void UsePrefix(const std::string& name)
    {
        prefix = root / name;
        windows = prefix / "drive_c" / "WINDOWS";
        installDir = prefix / "drive_c" / "VELDRAM";
    }

    void TearDown() override
    {
        // A skipped test has no directory: an empty word would match every viewer of the machine.
        if (root.empty())
            return;
        for (pid_t p : ProcessesWith({"winhelp", root.string()}))
            kill(p, SIGTERM);
        for (pid_t p : started)
            if (kill(p, 0) == 0)
                kill(p, SIGKILL);
        for (pid_t p : started)
            waitpid(p, nullptr, WNOHANG);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    std::vector<std::string> ChildEnvironment()
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("VELDRAM_PREFIX=", 0) != 0 && entry.rfind("QT_QPA_PLATFORM=", 0) != 0
                && entry.rfind("XDG_DATA_HOME=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0
                && entry.rfind("PATH=", 0) != 0 && entry.rfind("VELDRAM_PROGRAMS=", 0) != 0)
                env.push_back(entry);
        }
        // The installer on a disk finds Program Manager and the help viewer on PATH.
        env.push_back("PATH=" + programs.string() + ":" + SystemPath());
        env.push_back("VELDRAM_PREFIX=" + prefix.string());
        // Program Manager mirrors its groups into the desktop's menu: a private one here.
        env.push_back("XDG_DATA_HOME=" + (root / "xdg" / "data").string());
        env.push_back("XDG_CONFIG_HOME=" + (root / "xdg" / "config").string());
        env.push_back("QT_QPA_PLATFORM=xcb");
        return env;
    }

    pid_t Spawn(const std::string& program, const fs::path& directory, const std::string& arguments = {})
    {
        std::vector<std::string> env = ChildEnvironment();
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string shell = "/bin/sh", flag = "-c",
                    command = "cd " + Quote(directory.string()) + " && exec " + Quote(program) + " " + arguments;
        char* argv[] = {shell.data(), flag.data(), command.data(), nullptr};
        pid_t child = -1;
        if (posix_spawn(&child, shell.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            return -1;
        started.push_back(child);
        return child;
    }

    // Runs an entry's command as the desktop does: the argument vector itself, no shell, and an
    // environment that names no prefix (the entry must name its own).
    pid_t SpawnExec(const std::vector<std::string>& argv)
    {
        std::vector<std::string> env;
        for (const std::string& e : ChildEnvironment())
            if (e.rfind("VELDRAM_PREFIX=", 0) != 0)
                env.push_back(e);
        std::vector<char*> envp, args;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> words = argv;
        for (std::string& a : words)
            args.push_back(a.data());
        args.push_back(nullptr);
        pid_t child = -1;
        if (posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), envp.data()) != 0)
            return -1;
        started.push_back(child);
        return child;
    }

    // Our entries in the desktop's menu: file name -> the entry's keys.
    std::map<std::string, std::map<std::string, std::string>> MenuEntries()
    {
        std::map<std::string, std::map<std::string, std::string>> entries;
        for (const auto& entry : fs::directory_iterator(root / "xdg" / "data" / "applications"))
            if (entry.path().filename().string().rfind("veldram-", 0) == 0)
                entries[entry.path().filename()] = desktop::ReadEntry(entry.path());
        return entries;
    }

    // This prefix's entry with this name; its Exec split as the desktop splits it.
    std::vector<std::string> ExecOf(const std::string& name)
    {
        for (auto& [file, keys] : MenuEntries()) {
            if (desktop::Unescape(keys["Name"]) != name)
                continue;
            std::vector<std::string> argv;
            EXPECT_TRUE(desktop::SplitExec(keys["Exec"], &argv)) << keys["Exec"];
            // This prefix's entry: it names the prefix, or a document in it.
            for (const std::string& arg : argv)
                if (arg == "VELDRAM_PREFIX=" + prefix.string() || arg.rfind(prefix.string() + "/", 0) == 0)
                    return argv;
        }
        return {};
    }

    // Every file and directory of the prefix, but the DDE and help sockets of running programs.
    std::set<std::string> Listing()
    {
        std::set<std::string> names;
        if (!fs::exists(prefix))
            return names;
        for (auto it = fs::recursive_directory_iterator(prefix); it != fs::recursive_directory_iterator(); ++it) {
            if (it->path().filename() == "dde" || it->path().filename() == "help") {
                it.disable_recursion_pending();
                continue;
            }
            names.insert(fs::relative(it->path(), prefix));
        }
        return names;
    }

    // Answers the uninstaller's boxes with Return (Yes, then OK); its exit code.
    int AnswerUninstall(pid_t uninstall, int boxes)
    {
        for (int i = 0; i < boxes; ++i) {
            const std::string box = AwaitWindows(uninstall, "Uninstall", 1);
            EXPECT_FALSE(box.empty()) << "box " << i + 1;
            Dismiss(uninstall, box, "Return");
        }
        return WaitExit(uninstall, std::chrono::seconds(30));
    }

    template <typename Check> bool Eventually(Check check)
    {
        for (int i = 0; i < 100; ++i) {
            if (check())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Visible windows of a process with this title.
    std::vector<std::string> Windows(pid_t process, const std::string& title)
    {
        return VisibleWindows("^" + title + "$", process);
    }

    // Waits until the process shows `count` windows with the title; the newest one.
    std::string AwaitWindows(pid_t process, const std::string& title, std::size_t count)
    {
        return AwaitWindow([&] {
            std::vector<std::string> ids = Windows(process, title);
            return ids.size() >= count ? ids.back() : std::string();
        });
    }

    // Presses the keys in the window, once it has the focus, and waits for that window to go.
    // A key pressed again too early would reach the next window, which takes the focus as it
    // opens, so a second try comes only after a long wait.
    void Dismiss(pid_t process, const std::string& window, const std::string& keys)
    {
        auto gone = [&] {
            const std::vector<std::string> shown = VisibleWindows("", process);
            return std::find(shown.begin(), shown.end(), window) == shown.end() ? std::string("gone") : std::string();
        };
        for (int attempt = 0; attempt < 2; ++attempt) {
            Keys(window, keys);
            if (!AwaitWindow(gone, std::chrono::seconds(15)).empty())
                return;
        }
    }

    void Keys(const std::string& window, const std::string& keys)
    {
        Output("xdotool windowfocus --sync " + window + " 2>/dev/null");
        AwaitFocus(window);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Output("xdotool key --delay 100 " + keys + " 2>/dev/null");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    void Type(const std::string& text)
    {
        Output("xdotool type --delay 40 " + Quote(text) + " 2>/dev/null");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    int WaitExit(pid_t process, std::chrono::seconds limit)
    {
        // waitpid takes -1 for whichever child ends first: a spawn that failed has no exit code.
        if (process <= 0)
            return -1;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(process, &status, WNOHANG) == process)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

    // Runs the installer from DISK1 and accepts the offered directory, or types dosDir when it
    // is not the default; when disk 2 is not where the setup file says, types `disk2` into
    // the prompt.
    int Install(const std::string& disk2 = {})
    {
        const pid_t setup = Spawn("./install", disks / "DISK1");
        EXPECT_GT(setup, 0);
        const std::string destination = AwaitWindows(setup, "Veldram 1.3 Setup", 1);
        EXPECT_FALSE(destination.empty()) << "dialog 11";
        if (dosDir != "C:\\VELDRAM") {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            Keys(destination, "ctrl+a BackSpace");
            Type(dosDir);
        }
        Dismiss(setup, destination, "Return");
        if (!disk2.empty()) {
            // The progress dialog and the disk prompt carry the same caption.
            const std::string prompt = AwaitWindows(setup, "Veldram 1.3 Setup", 2);
            EXPECT_FALSE(prompt.empty()) << "the disk prompt";
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            Keys(prompt, "ctrl+a BackSpace");
            Type(disk2);
            Dismiss(setup, prompt, "Return");
        }
        const std::string done = AwaitWindows(setup, "Setup Application", 1);
        EXPECT_FALSE(done.empty()) << "the completion message";
        Dismiss(setup, done, "Return");
        return WaitExit(setup, std::chrono::seconds(30));
    }

    void ExpectInstalled()
    {
        EXPECT_EQ(IniValue(windows / "WIN.INI", "VELDRAM", "Dir"), dosDir);
        EXPECT_EQ(IniValue(windows / "WIN.INI", "VELDRAM", "Version"), "1.3");
        const std::pair<const char*, const char*> files[] = {{"DISK1", "VELDRAM.EXE"}, {"DISK1", "README.TXT"},
                                                            {"DISK2", "REGISTER.HLP"}, {"DISK2", "VELDRAM.HLP"},
                                                            {"DISK2", "VELDRAM.CNV"}};
        for (const auto& [disk, name] : files) {
            const fs::path installed = installDir / name;
            ASSERT_TRUE(fs::exists(installed)) << name;
            struct stat copy {}, source {};
            stat(installed.c_str(), &copy);
            stat((VELDRAM_BINARY_DIR "/dist/" + std::string(disk) + "/" + name).c_str(), &source);
            EXPECT_EQ(copy.st_size, source.st_size) << name;
            // DOS times count in steps of two seconds.
            EXPECT_LE(std::llabs(static_cast<long long>(copy.st_mtime) - source.st_mtime), 2) << name;
        }
        EXPECT_EQ(IniValue(windows / "progman.ini", "Groups", "Group1"), "VELDRAM.GRP");
        const fs::path group = windows / "VELDRAM.GRP";
        EXPECT_EQ(IniValue(group, "Group", "Name"), "Veldram");
        EXPECT_EQ(IniValue(group, "Group", "Count"), "4");
        EXPECT_EQ(IniValue(group, "Item1", "Title"), "Veldram 1.3");
        EXPECT_EQ(IniValue(group, "Item1", "Command"), dosDir + "\\VELDRAM.EXE");
        EXPECT_EQ(IniValue(group, "Item2", "Title"), "Read Me");
        EXPECT_EQ(IniValue(group, "Item2", "Command"), dosDir + "\\README.TXT");
        EXPECT_EQ(IniValue(group, "Item3", "Title"), "Veldram Help");
        EXPECT_EQ(IniValue(group, "Item3", "Command"), dosDir + "\\VELDRAM.HLP");
        EXPECT_EQ(IniValue(group, "Item4", "Title"), "Remove Veldram");
        EXPECT_EQ(IniValue(group, "Item4", "Command"), dosDir + "\\UNINSTAL.EXE --uninstall");
        EXPECT_TRUE(fs::exists(installDir / "INSTALL.LOG"));
        EXPECT_EQ(ReadAll(installDir / "APPSETUP.INF"), ReadAll(root / "DISK1" / "appsetup.inf"))
            << "the setup file the uninstaller checks the log against";

        EXPECT_FALSE(ProcessesWith({"winhelp", (installDir / "REGISTER.HLP").string()}).empty())
            << "REGISTER.HLP opened in winhelp";

        // The calculator finds its files through WIN.INI and passes its integrity check.
        const pid_t calculator = Spawn(VELDRAM_EXE, root);
        // kill below takes -1 for every process of the user, other tests' programs with them.
        ASSERT_GT(calculator, 0);
        EXPECT_FALSE(AwaitWindows(calculator, "Veldram 1.3", 1).empty());
        EXPECT_TRUE(Windows(calculator, "INTEGRITY ERROR").empty());
        kill(calculator, SIGTERM);
        WaitExit(calculator, std::chrono::seconds(5));
    }

    // After the installation Program Manager shows the group from its files as a group window of
    // icons, and an item starts as a person starts it: the help item by a double click opens its
    // file in winhelp, the read-me by a double click in the desktop's text viewer, and the
    // calculator item, reached with the arrow keys, by Enter.
    void ExpectItemsStart()
    {
        for (pid_t p : ProcessesWith({"winhelp", root.string()}))
            kill(p, SIGTERM);
        const pid_t progman = Spawn(PROGMAN_EXE, root);
        const std::string window = AwaitWindows(progman, "Program Manager", 1);
        ASSERT_FALSE(window.empty());
        EXPECT_NE(Output("xprop -id " + window + " _NET_WM_ICON 2>/dev/null").find("CARDINAL"), std::string::npos)
            << "Program Manager's window shows its icon";
        // The group window's first row of cells, 84 pixels wide, icons 46 pixels down:
        // Veldram 1.3, Read Me, Veldram Help, Remove Veldram.
        const auto click = [&](int cell, int times) {
            Output("xdotool windowraise " + window + " 2>/dev/null");
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            Output("xdotool mousemove --window " + window + " " + std::to_string(49 + 84 * cell) + " 46 click --repeat "
                   + std::to_string(times) + " --delay 80 1 2>/dev/null");
        };
        click(2, 2);
        EXPECT_TRUE(Eventually([&] { return !ProcessesWith({"winhelp", (installDir / "VELDRAM.HLP").string()}).empty(); }))
            << "the Veldram Help item opens VELDRAM.HLP";
        // The viewer may come up over the group window: the next clicks wait until it has.
        EXPECT_TRUE(Eventually([&] {
            for (pid_t p : ProcessesWith({"winhelp", (installDir / "VELDRAM.HLP").string()}))
                if (!Output("xdotool search --onlyvisible --pid " + std::to_string(p) + " 2>/dev/null").empty())
                    return true;
            return false;
        })) << "the help viewer's window is shown";

        click(1, 2);
        EXPECT_TRUE(Eventually([&] { return ReadAll(root / "opened.txt") == ReadAll(installDir / "README.TXT"); }))
            << "the Read Me item opens README.TXT in the text viewer";

        // The first item is the installed calculator itself; the help viewer may cover the list.
        click(1, 1);
        Keys(window, "Left Return");
        EXPECT_TRUE(Eventually([&] { return !ProcessesWith({(installDir / "VELDRAM.EXE").string()}).empty(); }))
            << "the Veldram 1.3 item starts " << dosDir << "\\VELDRAM.EXE";
        for (pid_t p : ProcessesWith({(installDir / "VELDRAM.EXE").string()}))
            kill(p, SIGTERM);
    }

    fs::path root, prefix, windows, installDir;
    // Where the stand-in programs and the disks are: the build's, or an installed tree's.
    fs::path programs = PROGRAMS_DIR, disks;
    std::string dosDir = "C:\\VELDRAM";
    std::vector<pid_t> started;
};

TEST_F(InstallSession, FromBothDisksInTheirPlaces)
{
    EXPECT_EQ(Install(), 1);
    ExpectInstalled();
}

TEST_F(InstallSession, DiskTwoMovedAwayIsAskedForAndTheTypedDirectoryIsUsed)
{
    // The disk keeps its name in its new place, as a floppy keeps its label.
    fs::create_directories(root / "away");
    fs::rename(root / "DISK2", root / "away" / "DISK2");
    EXPECT_EQ(Install(DosPathThroughZ(root / "away" / "DISK2")), 1);
    ExpectInstalled();
}

// The second disk under another name: the directory typed once in the prompt holds all its
// files, whether typed as a DOS path or as a host path.
struct MovedDiskAnswer {
    const char* name;
    bool hostPath;
};

void PrintTo(const MovedDiskAnswer& a, std::ostream* os) { *os << a.name; }

class MovedDiskSession : public InstallSession, public testing::WithParamInterface<MovedDiskAnswer> {};

TEST_P(MovedDiskSession, OneAnswerFindsEveryFileOfTheDisk)
{
    const fs::path moved = root / "second";
    fs::rename(root / "DISK2", moved);
    EXPECT_EQ(Install(GetParam().hostPath ? moved.string() : DosPathThroughZ(moved)), 1);
    ExpectInstalled();
}

INSTANTIATE_TEST_SUITE_P(Answers, MovedDiskSession,
                         testing::Values(MovedDiskAnswer{"DosPath", false}, MovedDiskAnswer{"HostPath", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every dialog of the installer with the keyboard alone, each taking the focus as it opens:
// Escape in the destination dialog asks whether to exit and N answers No; a typed destination;
// the disk prompt with the typed place of disk 2; a copy error answered Ignore with Alt+I; the
// completion message.
TEST_F(InstallSession, WithTheKeyboardAlone)
{
    fs::create_directories(root / "away");
    fs::rename(root / "DISK2", root / "away" / "DISK2");
    std::string disk2 = "Z:" + (root / "away" / "DISK2").string();
    for (char& c : disk2)
        if (c == '/')
            c = '\\';
    // A directory where the conversions file should go: copying it fails.
    fs::create_directories(prefix / "drive_c" / "KEYS" / "VELDRAM.CNV");

    const pid_t setup = Spawn("./install", root / "DISK1");
    ASSERT_GT(setup, 0);
    // The window that took the focus once `count` windows carry the caption: the progress
    // dialog and the disk prompt share one, and the search lists them in no set order.
    auto focused = [&](const std::string& title, std::size_t count) {
        return AwaitWindow([&] {
            const std::vector<std::string> shown = Windows(setup, title);
            const std::string focus = FocusedWindow();
            return shown.size() >= count && std::find(shown.begin(), shown.end(), focus) != shown.end() ? focus
                                                                                                         : std::string();
        });
    };
    auto press = [&](const std::string& keys) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Output("xdotool key --delay 100 " + keys + " 2>/dev/null");
    };
    const std::string destination = focused("Veldram 1.3 Setup", 1);
    ASSERT_FALSE(destination.empty()) << "the destination dialog took the focus";
    press("Escape");
    ASSERT_FALSE(focused("Install Error", 1).empty()) << "the exit confirmation";
    press("n");
    ASSERT_TRUE(AwaitFocus(destination)) << "No: the destination dialog again";
    press("ctrl+a");
    Type("C:\\KEYS");
    press("Return");
    const std::string prompt = focused("Veldram 1.3 Setup", 2);
    ASSERT_FALSE(prompt.empty()) << "the disk prompt took the focus";
    press("ctrl+a");
    Type(disk2);
    press("Return");
    ASSERT_FALSE(focused("File Copy Error", 1).empty());
    press("alt+i");
    const std::string done = focused("Setup Application", 1);
    ASSERT_FALSE(done.empty()) << "the completion message";
    press("Return");
    EXPECT_EQ(WaitExit(setup, std::chrono::seconds(30)), 1);
    EXPECT_EQ(IniValue(windows / "WIN.INI", "VELDRAM", "Dir"), "C:\\KEYS") << "the calculator finds what was installed";
    for (const char* file : {"VELDRAM.EXE", "README.TXT", "REGISTER.HLP", "VELDRAM.HLP"})
        EXPECT_TRUE(fs::is_regular_file(prefix / "drive_c" / "KEYS" / file)) << file;
}

// Every printable character typed into the destination field arrives once, as the upper-case
// field shows it (read back through the clipboard), whatever Shift made it; the dialog and the
// exit confirmation ask the window manager to move and close them and nothing else.
TEST_F(InstallSession, EveryCharacterTypedOnceAndBoxesOnlyMoveAndClose)
{
    const pid_t setup = Spawn("./install", root / "DISK1");
    ASSERT_GT(setup, 0);
    const std::string destination = AwaitWindows(setup, "Veldram 1.3 Setup", 1);
    ASSERT_FALSE(destination.empty());
    ASSERT_TRUE(AwaitFocus(destination)) << "the destination dialog took the focus";
    auto press = [](const std::string& keys) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Output("xdotool key --delay 100 " + keys + " 2>/dev/null");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    std::string printable;
    for (char c = ' '; c <= '~'; ++c)
        printable += c;
    // In pieces that the field's limit takes whole.
    for (size_t at = 0; at < printable.size(); at += 32) {
        const std::string piece = printable.substr(at, 32);
        std::string upper = piece;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return char(std::toupper(c)); });
        press("ctrl+a");
        Type(piece);
        press("ctrl+a ctrl+c");
        EXPECT_EQ(Output("timeout 5 xclip -selection clipboard -o 2>/dev/null"), upper);
    }
    auto onlyMoveAndClose = [](const std::string& what, const std::string& id) {
        SCOPED_TRACE(what);
        const std::vector<unsigned long> hints = MotifHints(id);
        ASSERT_EQ(hints.size(), 5u);
        EXPECT_EQ(hints[1], kMwmMove | kMwmClose);
        EXPECT_EQ(hints[2] & (kDecorResizeHandle | kDecorMinimize | kDecorMaximize), 0u);
        const std::string actions = AllowedActions(id);
        for (const char* refused : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
            EXPECT_EQ(actions.find(refused), std::string::npos) << refused << " in " << actions;
    };
    onlyMoveAndClose("the destination dialog", destination);
    press("Escape");
    const std::string box = AwaitWindows(setup, "Install Error", 1);
    ASSERT_FALSE(box.empty()) << "the exit confirmation";
    onlyMoveAndClose("the message box", box);
}

// Program Manager opens with the keyboard on the first item of its group: Return at once
// starts the installed calculator.
TEST_F(InstallSession, ProgramManagerStartsOnTheFirstItem)
{
    ASSERT_EQ(Install(), 1);
    for (pid_t p : ProcessesWith({"winhelp", root.string()}))
        kill(p, SIGTERM);
    const pid_t progman = Spawn(PROGMAN_EXE, root);
    const std::string window = AwaitWindows(progman, "Program Manager", 1);
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(AwaitFocus(window)) << "Program Manager took the focus";
    Keys(window, "Return");
    EXPECT_TRUE(Eventually([&] { return !ProcessesWith({(installDir / "VELDRAM.EXE").string()}).empty(); }))
        << "Return started the first item, Veldram 1.3";
    for (pid_t p : ProcessesWith({(installDir / "VELDRAM.EXE").string()}))
        kill(p, SIGTERM);
}

TEST_F(InstallSession, ProgramManagerAlreadyRunningReceivesTheGroups)
{
    const pid_t progman = Spawn(PROGMAN_EXE, root);
    ASSERT_FALSE(AwaitWindows(progman, "Program Manager", 1).empty());
    EXPECT_EQ(Install(), 1);
    EXPECT_TRUE(Ended(progman, std::chrono::seconds(10))) << "the running instance took the exitprogman";
    ExpectInstalled();
}

TEST_F(InstallSession, ProgramManagerShowsTheGroupAndStartsAnItem)
{
    ASSERT_EQ(Install(), 1);
    ExpectItemsStart();
}

// A blank in the destination goes through the commands to Program Manager and back out of
// its items as one path.
TEST_F(InstallSession, InstalledToADirectoryWithABlankTheItemsStart)
{
    dosDir = "C:\\MY APPS";
    installDir = prefix / "drive_c" / "MY APPS";
    ASSERT_EQ(Install(), 1);
    ExpectInstalled();
    ExpectItemsStart();
}

// The desktop's menu after an installation: an entry per item that the desktop's validator
// accepts, and each Exec, run as the desktop runs it, opens what the item opens.
TEST_F(InstallSession, TheMenuEntriesRunWhatTheItemsRun)
{
    ASSERT_EQ(Install(), 1);
    for (pid_t p : ProcessesWith({"winhelp", root.string()}))
        kill(p, SIGTERM);
    const auto entries = MenuEntries();
    ASSERT_EQ(entries.size(), 4u);
    for (const auto& [file, keys] : entries)
        EXPECT_EQ(std::system(("desktop-file-validate " + Quote((root / "xdg" / "data" / "applications" / file).string())
                               + " >/dev/null 2>&1").c_str()), 0) << file;

    const pid_t calculator = SpawnExec(ExecOf("Veldram 1.3"));
    ASSERT_GT(calculator, 0);
    const std::string window = AwaitWindows(calculator, "Veldram 1.3", 1);
    EXPECT_FALSE(window.empty()) << "the calculator's window";
    EXPECT_NE(Output("xprop -id " + window + " _NET_WM_ICON 2>/dev/null").find("CARDINAL"), std::string::npos)
        << "the window shows its icon";
    auto keys = MenuEntries();
    for (auto& [file, entry] : keys) {
        if (desktop::Unescape(entry["Name"]) != "Veldram 1.3")
            continue;
        EXPECT_TRUE(fs::exists(root / "xdg" / "data" / "icons" / "hicolor" / "48x48" / "apps" / (entry["Icon"] + ".png")))
            << "the entry names the calculator's icon: " << entry["Icon"];
        // The desktop ties the window to its entry by the window's class.
        EXPECT_EQ(entry["Categories"], "Utility;Calculator;");
        EXPECT_NE(Output("xprop -id " + window + " WM_CLASS 2>/dev/null").find(", \"" + entry["StartupWMClass"] + "\""),
                  std::string::npos)
            << "the window's class is the entry's StartupWMClass, " << entry["StartupWMClass"];
    }
    EXPECT_TRUE(Windows(calculator, "INTEGRITY ERROR").empty()) << "it found its installation";
    kill(calculator, SIGTERM);

    ASSERT_GT(SpawnExec(ExecOf("Veldram Help")), 0);
    EXPECT_TRUE(Eventually([&] { return !ProcessesWith({"winhelp", (installDir / "VELDRAM.HLP").string()}).empty(); }))
        << "the help viewer on VELDRAM.HLP";

    const std::vector<std::string> readMe = ExecOf("Read Me");
    ASSERT_FALSE(readMe.empty());
    EXPECT_NE(readMe[0].find("xdg-open"), std::string::npos) << "the desktop's default application";
    ASSERT_GT(SpawnExec(readMe), 0);
    EXPECT_TRUE(Eventually([&] { return ReadAll(root / "opened.txt") == ReadAll(installDir / "README.TXT"); }))
        << "the text viewer got README.TXT";

    const std::vector<std::string> remove = ExecOf("Remove Veldram");
    ASSERT_EQ(remove.size(), 4u);
    EXPECT_EQ(remove[2], (installDir / "UNINSTAL.EXE").string());
    EXPECT_EQ(remove[3], "--uninstall");
}

TEST_F(InstallSession, ASecondPrefixInstallsBesideTheFirst)
{
    ASSERT_EQ(Install(), 1);
    const auto first = MenuEntries();
    ASSERT_EQ(first.size(), 4u);
    UsePrefix("second");
    ASSERT_EQ(Install(), 1);
    const auto both = MenuEntries();
    EXPECT_EQ(both.size(), 8u);
    for (const auto& [file, keys] : first)
        EXPECT_EQ(both.at(file), keys) << file << " is untouched";
    EXPECT_FALSE(ExecOf("Veldram 1.3").empty()) << "the second prefix's own entry";
}

// Removal by the group's "Remove Veldram" item, run from the menu: the prefix holds what it
// held before, WIN.INI byte for byte, and the menu holds none of it.
TEST_F(InstallSession, RemoveVeldramLeavesThePrefixAsItWas)
{
    // A prefix that was in use: a WIN.INI of the person's, Program Manager's own settings.
    fs::create_directories(windows);
    const std::string winIni = "; mine\r\n[windows]\r\ndevice=PDF,PDF,Z:\\tmp\\out.pdf\r\n\r\n[Colors]\r\n Window = 255 255 255 \r\n";
    std::ofstream(windows / "WIN.INI", std::ios::binary) << winIni;
    std::ofstream(windows / "progman.ini", std::ios::binary) << "[Settings]\r\nWindow=10 10 500 400 1\r\n";
    std::ofstream(prefix / "drives.ini", std::ios::binary)
        << "[Drives]\r\nC:=" << (prefix / "drive_c").string() << "\r\nZ:=/\r\n";
    const std::set<std::string> before = Listing();

    ASSERT_EQ(Install(), 1);
    const std::vector<std::string> remove = ExecOf("Remove Veldram");
    ASSERT_FALSE(remove.empty());
    const pid_t uninstall = SpawnExec(remove);
    ASSERT_GT(uninstall, 0);
    EXPECT_EQ(AnswerUninstall(uninstall, 2), 1);

    EXPECT_EQ(Listing(), before);
    EXPECT_EQ(ReadAll(windows / "WIN.INI"), winIni);
    EXPECT_TRUE(MenuEntries().empty()) << "the group deleted over DDE leaves no entry";
    EXPECT_TRUE(fs::is_empty(root / "xdg" / "data" / "desktop-directories"));
    EXPECT_TRUE(fs::is_empty(root / "xdg" / "config" / "menus" / "applications-merged"));
}

// Run from the disk: a file the person put into the installation survives with its directory.
TEST_F(InstallSession, UninstallFromTheDiskKeepsThePersonsFile)
{
    ASSERT_EQ(Install(), 1);
    std::ofstream(installDir / "MY NOTES.TXT") << "mine";
    const pid_t uninstall = Spawn("./install", root / "DISK1", "--uninstall");
    EXPECT_EQ(AnswerUninstall(uninstall, 2), 5) << "it says what it could not remove";
    EXPECT_EQ(ReadAll(installDir / "MY NOTES.TXT"), "mine");
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(installDir))
        left.insert(entry.path().filename());
    EXPECT_EQ(left, std::set<std::string>{"MY NOTES.TXT"});
    EXPECT_TRUE(IniValue(windows / "WIN.INI", "VELDRAM", "Dir").empty());
    EXPECT_TRUE(MenuEntries().empty());
}

TEST_F(InstallSession, ADamagedOrMissingLogRemovesNothing)
{
    ASSERT_EQ(Install(), 1);
    std::ofstream(installDir / "INSTALL.LOG", std::ios::binary) << "not a log\r\n";
    const std::set<std::string> installed = Listing();
    EXPECT_EQ(AnswerUninstall(Spawn("./UNINSTAL.EXE", installDir, "--uninstall"), 1), 0);
    EXPECT_EQ(Listing(), installed);
    EXPECT_EQ(MenuEntries().size(), 4u);

    fs::remove(installDir / "INSTALL.LOG");
    EXPECT_EQ(AnswerUninstall(Spawn("./UNINSTAL.EXE", installDir, "--uninstall"), 1), 4) << "nothing found";
    std::set<std::string> expected = installed;
    expected.erase("drive_c/VELDRAM/INSTALL.LOG");
    EXPECT_EQ(Listing(), expected);
    EXPECT_EQ(IniValue(windows / "WIN.INI", "VELDRAM", "Dir"), "C:\\VELDRAM");
}

// What a person does over time: install, install again over it, start a third installation
// elsewhere and stop it at a copy error, then remove it all from the disk. The group has its
// four items once, the stopped installation leaves nothing, and at the end the prefix, WIN.INI,
// the groups and the desktop's menu are as they were before.
TEST_F(InstallSession, InstallReinstallAbortAndUninstallLeaveWhatAPersonExpects)
{
    fs::create_directories(windows);
    const std::string winIni = "; mine\r\n[windows]\r\ndevice=PDF,PDF,Z:\\tmp\\out.pdf\r\n";
    std::ofstream(windows / "WIN.INI", std::ios::binary) << winIni;
    std::ofstream(windows / "progman.ini", std::ios::binary) << "[Settings]\r\nWindow=10 10 500 400 1\r\n";
    std::ofstream(prefix / "drives.ini", std::ios::binary)
        << "[Drives]\r\nC:=" << (prefix / "drive_c").string() << "\r\nZ:=/\r\n";
    const std::set<std::string> before = Listing();

    ASSERT_EQ(Install(), 1);
    ASSERT_EQ(Install(), 1) << "installed again over itself";
    EXPECT_EQ(IniValue(windows / "VELDRAM.GRP", "Group", "Count"), "4") << "each item once";
    EXPECT_EQ(MenuEntries().size(), 4u) << "each menu entry once";
    const std::set<std::string> installed = Listing();

    // The third installation, into C:\OTHER, finds no second disk: Cancel in the prompt, Abort.
    fs::rename(root / "DISK2", root / "away");
    const pid_t setup = Spawn("./install", root / "DISK1");
    const std::string destination = AwaitWindows(setup, "Veldram 1.3 Setup", 1);
    ASSERT_FALSE(destination.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Keys(destination, "ctrl+a BackSpace");
    Type("C:\\OTHER");
    Dismiss(setup, destination, "Return");
    const std::string prompt = AwaitWindows(setup, "Veldram 1.3 Setup", 2);
    ASSERT_FALSE(prompt.empty()) << "the disk prompt";
    Dismiss(setup, prompt, "Escape");
    const std::string error = AwaitWindows(setup, "File Copy Error", 1);
    ASSERT_FALSE(error.empty());
    Dismiss(setup, error, "alt+a");
    const std::string told = AwaitWindows(setup, "Install Error", 1);
    ASSERT_FALSE(told.empty()) << "it says that it took back what it copied";
    Dismiss(setup, told, "Return");
    EXPECT_EQ(WaitExit(setup, std::chrono::seconds(30)), 3) << "aborted";
    EXPECT_EQ(Listing(), installed) << "nothing of the stopped installation is left";
    EXPECT_EQ(IniValue(windows / "WIN.INI", "VELDRAM", "Dir"), "C:\\VELDRAM");
    fs::rename(root / "away", root / "DISK2");

    EXPECT_EQ(AnswerUninstall(Spawn("./install", root / "DISK1", "--uninstall"), 2), 1);
    EXPECT_EQ(Listing(), before);
    EXPECT_EQ(ReadAll(windows / "WIN.INI"), winIni);
    EXPECT_TRUE(MenuEntries().empty());
    EXPECT_TRUE(fs::is_empty(root / "xdg" / "data" / "desktop-directories"));
}

// A log that names a file of the person's through Z:, and an installation directory moved
// away and linked back: the real uninstaller says so, and removes nothing.
TEST_F(InstallSession, HostileLogsAndALinkedInstallationRemoveNothing)
{
    ASSERT_EQ(Install(), 1);
    std::ofstream(root / "victim.txt") << "mine";
    std::ofstream(installDir / "INSTALL.LOG", std::ios::binary | std::ios::app)
        << "file\t" << DosPathThroughZ(root / "victim.txt") << "\r\n";
    const std::set<std::string> installed = Listing();
    EXPECT_EQ(AnswerUninstall(Spawn("./install", root / "DISK1", "--uninstall"), 1), 0);
    EXPECT_EQ(Listing(), installed);
    EXPECT_EQ(ReadAll(root / "victim.txt"), "mine");
    EXPECT_EQ(MenuEntries().size(), 4u);

    // The log made sound again, the directory moved to another place and linked back.
    std::string log = ReadAll(installDir / "INSTALL.LOG");
    log.erase(log.rfind("file\t"));
    std::ofstream(installDir / "INSTALL.LOG", std::ios::binary | std::ios::trunc) << log;
    fs::rename(installDir, root / "moved");
    fs::create_directory_symlink(root / "moved", installDir);
    EXPECT_EQ(AnswerUninstall(Spawn("./install", root / "DISK1", "--uninstall"), 2), 0);
    EXPECT_TRUE(fs::exists(root / "moved" / "VELDRAM.EXE"));
    EXPECT_EQ(MenuEntries().size(), 4u);
}

// "Remove Veldram" started while Program Manager runs (from its own window, as a person does):
// the group goes from the running Program Manager, which stays open for the person.
TEST_F(InstallSession, RemovingWhileProgramManagerRunsKeepsIt)
{
    ASSERT_EQ(Install(), 1);
    const pid_t progman = Spawn(PROGMAN_EXE, root);
    ASSERT_FALSE(AwaitWindows(progman, "Program Manager", 1).empty());
    const pid_t uninstall = SpawnExec(ExecOf("Remove Veldram"));
    ASSERT_GT(uninstall, 0);
    EXPECT_EQ(AnswerUninstall(uninstall, 2), 1);
    EXPECT_FALSE(Ended(progman, std::chrono::seconds(2))) << "Program Manager is still running";
    EXPECT_TRUE(IniValue(windows / "progman.ini", "Groups", "Group1").empty()) << "without the group";
    EXPECT_TRUE(MenuEntries().empty());
    EXPECT_FALSE(Windows(progman, "Program Manager").empty());
}

// The installed tree on its own: installed into one place, copied to another and the first
// removed, the build tree off PATH. Its disks install the calculator, the help viewers that
// open are the tree's (the installer's, the menu's help entry, the calculator's Help menu),
// no menu entry names the build tree, and the group's own item removes it all again.
TEST_F(InstallSession, TheInstalledTreeStandsAloneMovedAndWithoutTheBuild)
{
    const fs::path first = root / "first", tree = root / "t";
    ASSERT_EQ(std::system((Quote(CMAKE_COMMAND) + " --install " + Quote(VELDRAM_BINARY_DIR) + " --prefix " + Quote(first.string())
                           + " >/dev/null").c_str()), 0);
    ASSERT_EQ(std::system(("cp -a " + Quote(first.string()) + " " + Quote(tree.string())).c_str()), 0);
    fs::remove_all(first);
    programs = tree / "bin";
    disks = tree / "libexec" / "veldram";
    for (const char* program : {"veldram", "progman", "winhelp"})
        ASSERT_TRUE(fs::is_regular_file(programs / program)) << program;

    // The viewers of a help file that run, by their executables.
    const auto viewers = [&](const char* file) {
        std::set<std::string> exes;
        for (pid_t p : ProcessesWith({"winhelp", (installDir / file).string()}))
            exes.insert(fs::read_symlink("/proc/" + std::to_string(p) + "/exe"));
        return exes;
    };
    const std::set<std::string> theTrees{(programs / "winhelp").string()};
    ASSERT_EQ(Install(), 1);
    ExpectInstalled();
    EXPECT_EQ(viewers("REGISTER.HLP"), theTrees) << "the installer's registration help";

    const auto entries = MenuEntries();
    ASSERT_EQ(entries.size(), 4u) << "Program Manager was found and built the group";
    for (const auto& [file, keys] : entries)
        EXPECT_EQ(keys.at("Exec").find(VELDRAM_BINARY_DIR), std::string::npos) << file << ": " << keys.at("Exec");
    const std::vector<std::string> help = ExecOf("Veldram Help");
    ASSERT_FALSE(help.empty());
    EXPECT_NE(std::find(help.begin(), help.end(), (programs / "winhelp").string()), help.end()) << "the tree's viewer";
    ASSERT_GT(SpawnExec(help), 0);
    EXPECT_TRUE(Eventually([&] { return viewers("VELDRAM.HLP") == theTrees; })) << "the menu's help entry";
    for (pid_t p : ProcessesWith({"winhelp", (installDir / "VELDRAM.HLP").string()}))
        kill(p, SIGTERM);
    EXPECT_TRUE(Eventually([&] { return viewers("VELDRAM.HLP").empty(); }));

    // The calculator from the menu: Help, Keyboard opens its help in the tree's viewer.
    const pid_t calculator = SpawnExec(ExecOf("Veldram 1.3"));
    const std::string window = AwaitWindows(calculator, "Veldram 1.3", 1);
    ASSERT_FALSE(window.empty());
    Keys(window, "F10 Left Return k");
    EXPECT_TRUE(Eventually([&] { return viewers("VELDRAM.HLP") == theTrees; })) << "the calculator's help";
    kill(calculator, SIGTERM);
    WaitExit(calculator, std::chrono::seconds(5));
    for (pid_t p : ProcessesWith({"winhelp", root.string()}))
        kill(p, SIGTERM);
    // What the calculator saved on closing is the person's, and would keep the directory.
    fs::remove(installDir / "VELDRAM.MAC");
    fs::remove(installDir / "VELDRAM.CFG");

    const std::vector<std::string> remove = ExecOf("Remove Veldram");
    ASSERT_FALSE(remove.empty());
    EXPECT_EQ(AnswerUninstall(SpawnExec(remove), 2), 1);
    EXPECT_FALSE(fs::exists(installDir));
    EXPECT_TRUE(IniValue(windows / "WIN.INI", "VELDRAM", "Dir").empty());
    EXPECT_TRUE(MenuEntries().empty()) << "the tree's Program Manager deleted the group";
}

} // namespace
} // namespace e2e
