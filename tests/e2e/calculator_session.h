// The real calculator under X, driven as a person would: a private prefix laid out by
// scripts/layout-prefix.sh, the program started with the xcb platform, xdotool for keys and
// clicks, xclip for the clipboard, ImageMagick's import for screenshots.
#pragma once

#include "x_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

// A screenshot as RGB pixels.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    bool Is(int x, int y, int r, int g, int b) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return false;
        const unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
        return p[0] == r && p[1] == g && p[2] == b;
    }
    bool IsWhite(int x, int y) const { return Is(x, y, 255, 255, 255); }
    int Brightness(int x, int y) const
    {
        const unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
        return (p[0] + p[1] + p[2]) / 3;
    }
};

inline Image ParsePpm(const std::string& data)
{
    Image image;
    size_t pos = 0;
    auto token = [&]() {
        while (pos < data.size() && (isspace(static_cast<unsigned char>(data[pos])) || data[pos] == '#')) {
            if (data[pos] == '#') {
                while (pos < data.size() && data[pos] != '\n')
                    ++pos;
            } else {
                ++pos;
            }
        }
        size_t start = pos;
        while (pos < data.size() && !isspace(static_cast<unsigned char>(data[pos])))
            ++pos;
        return data.substr(start, pos - start);
    };
    if (token() != "P6")
        return image;
    image.width = std::stoi(token());
    image.height = std::stoi(token());
    const int maxValue = std::stoi(token());
    ++pos; // the one blank after the header
    if (maxValue != 255 || data.size() < pos + size_t(image.width) * image.height * 3)
        return Image{};
    image.rgb.assign(data.begin() + long(pos), data.begin() + long(pos + size_t(image.width) * image.height * 3));
    return image;
}

class CalculatorSession : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "DISPLAY is not set";
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        const char* base = std::getenv("VELDRAM_PREFIX");
        prefix = fs::path(base ? base : testing::TempDir()) / (std::string(info->test_suite_name()) + "_" + info->name());
        fs::remove_all(prefix);
        const std::string layout = "VELDRAM_PREFIX=" + Quote(prefix.string()) + " " +
                                   Quote(VELDRAM_SOURCE_DIR "/scripts/layout-prefix.sh") + " " +
                                   Quote(VELDRAM_BINARY_DIR) + " >/dev/null";
        ASSERT_EQ(std::system(layout.c_str()), 0);
        installDir = prefix / "drive_c" / "VELDRAM";
    }

    void TearDown() override
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            Wait(std::chrono::seconds(5));
            if (pid > 0) {
                kill(pid, SIGKILL);
                Wait(std::chrono::seconds(5));
            }
        }
    }

    // Starts the calculator; true once the process runs.
    bool Launch()
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("VELDRAM_PREFIX=", 0) != 0 && entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
                env.push_back(entry);
        }
        env.push_back("VELDRAM_PREFIX=" + prefix.string());
        env.push_back("QT_QPA_PLATFORM=xcb");
        if (!display.empty()) {
            std::erase_if(env, [](const std::string& e) { return e.rfind("DISPLAY=", 0) == 0; });
            env.push_back("DISPLAY=" + display);
        }
        env.insert(env.end(), extraEnvironment.begin(), extraEnvironment.end());
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string exe = VELDRAM_EXE;
        char* argv[] = {exe.data(), nullptr};
        return posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()) == 0;
    }

    // The window of our process with this title, waiting up to 20 s; empty when none came.
    std::string FindWindow(const std::string& title) { return AwaitWindow(pid, title); }

    // The visible windows of our process: top-level windows, dialogs and drop-down popups.
    std::vector<std::string> VisibleWindows() { return e2e::VisibleWindows("", pid); }

    // Waits up to 10 s until our process shows this many windows; false when it did not.
    bool AwaitWindowCount(size_t count)
    {
        return !AwaitWindow([&] { return VisibleWindows().size() == count ? std::string("yes") : std::string(); },
                            std::chrono::seconds(10))
                    .empty();
    }

    // A window of ours that opened from the keyboard: found by its title once it has taken the
    // input focus by itself (nobody focuses it for the test); empty when it did not.
    std::string FocusedDialog(const std::string& title)
    {
        const std::string dialog = FindWindow(title);
        if (dialog.empty() || !AwaitFocus(dialog))
            return {};
        Settle();
        return dialog;
    }

    bool StartCalculator()
    {
        if (!Launch())
            return false;
        window = FindWindow("Veldram 1.3");
        if (window.empty())
            return false;
        Xdo("windowfocus --sync " + window);
        Settle();
        return true;
    }

    void Xdo(const std::string& args) { Output("xdotool " + args + " 2>/dev/null"); }

    // Lets the program take what was sent.
    static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

    void Type(const std::string& text)
    {
        Xdo("type --delay 60 " + Quote(text));
        Settle();
    }

    void Keys(const std::string& keys)
    {
        Xdo("key --delay 120 " + keys);
        Settle();
    }

    // A click at client coordinates of the calculator (origin found from the screenshot).
    void ClickClient(int x, int y)
    {
        Xdo("mousemove --window " + window + " " + std::to_string(clientX + x) + " " + std::to_string(clientY + y) +
            " click 1");
        Settle();
    }

    // Opens the popup of the menu bar's title at this index (0 = Edit): a click on the first
    // title, then Right to the wanted one.
    void OpenMenu(int index)
    {
        Xdo("mousemove --window " + window + " 22 9 click 1");
        Settle();
        for (int i = 0; i < index; ++i)
            Keys("Right");
    }

    // A click on a dialog at a point given in dialog units; the dialog is cx × cy units large,
    // its X window (undecorated) exactly that in pixels.
    void ClickDialog(const std::string& dialog, int cx, int cy, int x, int y)
    {
        const std::string size = Output("xdotool getwindowgeometry --shell " + dialog + " 2>/dev/null");
        int width = 0, height = 0;
        for (const std::string& line : Lines(size)) {
            if (line.rfind("WIDTH=", 0) == 0)
                width = std::stoi(line.substr(6));
            if (line.rfind("HEIGHT=", 0) == 0)
                height = std::stoi(line.substr(7));
        }
        Xdo("mousemove --window " + dialog + " " + std::to_string(x * width / cx) + " " + std::to_string(y * height / cy) +
            " click 1");
        Settle();
    }

    // Ends the calculator as a person does, with Alt+F4; its exit code, -1 when it stayed.
    int Quit()
    {
        Xdo("windowfocus --sync " + window);
        Keys("alt+F4");
        return Wait(std::chrono::seconds(10));
    }

    std::string Clipboard() { return Output("timeout 5 xclip -selection clipboard -o 2>/dev/null"); }

    Image Screenshot() { return ParsePpm(Output("import -window " + window + " -depth 8 ppm:- 2>/dev/null")); }

    // Finds the client area's origin in the window's screenshot: the panel's dark grey top
    // edge runs from client (10, 7) to (318, 7).
    bool LocateClient(const Image& image)
    {
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x + 300 < image.width; ++x) {
                if (!image.Is(x, y, 90, 90, 90))
                    continue;
                int run = 0;
                while (x + run < image.width && image.Is(x + run, y, 90, 90, 90))
                    ++run;
                if (run >= 300) {
                    clientX = x - 10;
                    clientY = y - 7;
                    return true;
                }
                x += run;
            }
        }
        return false;
    }

    // Finds the client origin and the keypad's first row (below the panel the window
    // background is white until the first row of buttons) from a screenshot.
    bool LocateKeypad()
    {
        const Image image = Screenshot();
        if (!LocateClient(image))
            return false;
        const int x = clientX + KeyCenterX(0);
        for (int y = clientY + 65; y < image.height; ++y) {
            if (!image.IsWhite(x, y)) {
                keypadTop = y - clientY;
                return true;
            }
        }
        return false;
    }

    // A click on the middle of a keypad button: 36 × 21 buttons at a pitch of 39 × 24.
    static int KeyCenterX(int column) { return 10 + 39 * column + 18; }
    void ClickKey(int column, int row) { ClickClient(KeyCenterX(column), keypadTop + 24 * row + 10); }

    // Waits for the process to end; its exit code, or -1 when it did not end in time.
    int Wait(std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            const pid_t r = waitpid(pid, &status, WNOHANG);
            if (r == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    fs::path prefix;
    fs::path installDir;
    std::string display; // the X display Launch starts the calculator on; empty: DISPLAY as inherited
    std::vector<std::string> extraEnvironment; // NAME=value entries the next Launch adds
    pid_t pid = -1;
    std::string window;
    int clientX = 0;
    int clientY = 0;
    int keypadTop = 0;
};

} // namespace e2e
