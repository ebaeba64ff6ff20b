// The real installer under X, run from a copy of the distribution disks into a fresh prefix:
// with DISK2 in its place and with DISK2 moved away (the disk prompt and the directory typed
// there), then the prefix it leaves: WIN.INI, the files with their dates, Program Manager's
// group, the registration help opened in winhelp and a calculator that starts from it. And
// Program Manager already running: the groups go to the running instance.
#include "calculator_session.h"

#include <algorithm>
#include <fstream>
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
        ASSERT_EQ(std::system(("cp -a " + Quote(VELDRAM_BINARY_DIR "/dist/DISK1") + " " + Quote(VELDRAM_BINARY_DIR "/dist/DISK2") +
                               " " + Quote(root.string())).c_str()),
                  0);
        prefix = root / "prefix";
        windows = prefix / "drive_c" / "WINDOWS";
        installDir = prefix / "drive_c" / "VELDRAM";
    }

    void TearDown() override
    {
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
            if (entry.rfind("VELDRAM_PREFIX=", 0) != 0 && entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
                env.push_back(entry);
        }
        env.push_back("VELDRAM_PREFIX=" + prefix.string());
        env.push_back("QT_QPA_PLATFORM=xcb");
        return env;
    }

    pid_t Spawn(const std::string& program, const fs::path& directory)
    {
        std::vector<std::string> env = ChildEnvironment();
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string shell = "/bin/sh", flag = "-c", command = "cd " + Quote(directory.string()) + " && exec " + Quote(program);
        char* argv[] = {shell.data(), flag.data(), command.data(), nullptr};
        pid_t child = -1;
        if (posix_spawn(&child, shell.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            return -1;
        started.push_back(child);
        return child;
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
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(process, &status, WNOHANG) == process)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

    // Runs the installer from DISK1 and accepts the offered directory; when disk 2 is not
    // where the setup file says, types `disk2` into the prompt.
    int Install(const std::string& disk2 = {})
    {
        const pid_t setup = Spawn("./install", root / "DISK1");
        EXPECT_GT(setup, 0);
        const std::string destination = AwaitWindows(setup, "Veldram 1.3 Setup", 1);
        EXPECT_FALSE(destination.empty()) << "dialog 11";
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
        EXPECT_EQ(IniValue(windows / "WIN.INI", "VELDRAM", "Dir"), "C:\\VELDRAM");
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
        EXPECT_EQ(IniValue(group, "Group", "Count"), "3");
        EXPECT_EQ(IniValue(group, "Item1", "Title"), "Veldram 1.3");
        EXPECT_EQ(IniValue(group, "Item1", "Command"), "C:\\VELDRAM\\VELDRAM.EXE");
        EXPECT_EQ(IniValue(group, "Item2", "Title"), "Read Me");
        EXPECT_EQ(IniValue(group, "Item2", "Command"), "C:\\VELDRAM\\README.TXT");
        EXPECT_EQ(IniValue(group, "Item3", "Title"), "Veldram Help");
        EXPECT_EQ(IniValue(group, "Item3", "Command"), "C:\\VELDRAM\\VELDRAM.HLP");

        EXPECT_FALSE(ProcessesWith({"winhelp", (installDir / "REGISTER.HLP").string()}).empty())
            << "REGISTER.HLP opened in winhelp";

        // The calculator finds its files through WIN.INI and passes its integrity check.
        const pid_t calculator = Spawn(VELDRAM_EXE, root);
        EXPECT_FALSE(AwaitWindows(calculator, "Veldram 1.3", 1).empty());
        EXPECT_TRUE(Windows(calculator, "INTEGRITY ERROR").empty());
        kill(calculator, SIGTERM);
        WaitExit(calculator, std::chrono::seconds(5));
    }

    fs::path root, prefix, windows, installDir;
    std::vector<pid_t> started;
};

TEST_F(InstallSession, FromBothDisksInTheirPlaces)
{
    EXPECT_EQ(Install(), 1);
    ExpectInstalled();
}

TEST_F(InstallSession, DiskTwoMovedAwayIsAskedForAndTheTypedDirectoryIsUsed)
{
    // The disk keeps its name in its new place, as a floppy keeps its label: the setup file
    // finds disk 2 as "..\DISK2" from the directory typed for it.
    fs::create_directories(root / "away");
    fs::rename(root / "DISK2", root / "away" / "DISK2");
    std::string typed = "Z:" + (root / "away" / "DISK2").string();
    for (char& c : typed)
        if (c == '/')
            c = '\\';
    EXPECT_EQ(Install(typed), 1);
    ExpectInstalled();
}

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
    auto focused = [&](const std::string& title, std::size_t count) {
        const std::string w = AwaitWindows(setup, title, count);
        return !w.empty() && AwaitFocus(w) ? w : std::string();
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
    EXPECT_EQ(IniValue(windows / "WIN.INI", "VELDRAM", "Dir"), "C:\\KEYS");
    for (const char* file : {"VELDRAM.EXE", "README.TXT", "REGISTER.HLP", "VELDRAM.HLP"})
        EXPECT_TRUE(fs::is_regular_file(prefix / "drive_c" / "KEYS" / file)) << file;
}

TEST_F(InstallSession, ProgramManagerAlreadyRunningReceivesTheGroups)
{
    const pid_t progman = Spawn(PROGMAN_EXE, root);
    ASSERT_FALSE(AwaitWindows(progman, "Program Manager", 1).empty());
    EXPECT_EQ(Install(), 1);
    EXPECT_TRUE(Ended(progman, std::chrono::seconds(10))) << "the running instance took the exitprogman";
    ExpectInstalled();
}

// After the installation Program Manager shows the group from its files, and a double click
// on an item starts it: the help item opens its file in winhelp, the calculator item runs the
// installed program.
TEST_F(InstallSession, ProgramManagerShowsTheGroupAndStartsAnItem)
{
    ASSERT_EQ(Install(), 1);
    for (pid_t p : ProcessesWith({"winhelp", root.string()}))
        kill(p, SIGTERM);
    const pid_t progman = Spawn(PROGMAN_EXE, root);
    const std::string window = AwaitWindows(progman, "Program Manager", 1);
    ASSERT_FALSE(window.empty());
    Output("xdotool windowraise " + window + " 2>/dev/null");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The list's lines, 17 pixels each: the group, then its three items.
    Output("xdotool mousemove --window " + window + " 80 59 click --repeat 2 --delay 80 1 2>/dev/null");
    bool opened = false;
    for (int i = 0; i < 100 && !opened; ++i) {
        opened = !ProcessesWith({"winhelp", (installDir / "VELDRAM.HLP").string()}).empty();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(opened) << "the Veldram Help item opens VELDRAM.HLP";

    // The first item is the installed calculator itself; the help viewer may cover the list.
    Output("xdotool windowraise " + window + " 2>/dev/null");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Output("xdotool mousemove --window " + window + " 80 25 click --repeat 2 --delay 80 1 2>/dev/null");
    bool started = false;
    for (int i = 0; i < 100 && !started; ++i) {
        started = !ProcessesWith({(installDir / "VELDRAM.EXE").string()}).empty();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(started) << "the Veldram 1.3 item starts C:\\VELDRAM\\VELDRAM.EXE";
    for (pid_t p : ProcessesWith({(installDir / "VELDRAM.EXE").string()}))
        kill(p, SIGTERM);
}

} // namespace
} // namespace e2e
