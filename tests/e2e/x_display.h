// The X display as the end-to-end tests look at it: shell commands, windows found by title and
// by the process (or the prefix) that shows them, the input focus. Every wait looks again until
// its deadline whatever one look reports: under full load a search can come back empty, or fail
// while other tests' windows come and go.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace e2e {

// Runs a shell command; its standard output without the last line break.
inline std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, got);
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

inline std::string Quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

// A file read whole, empty when it cannot be read. For /proc files of processes that may end
// while they are read (a stream would throw then).
inline std::string ReadAll(const std::string& path)
{
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, got);
        std::fclose(f);
    }
    return text;
}

// The visible windows whose title matches the regular expression; of one process, or of any
// when pid is 0. One look, which may miss windows under load: wait with AwaitWindow.
inline std::vector<std::string> VisibleWindows(const std::string& title, pid_t pid = 0)
{
    // A spawn that failed leaves -1: it shows no windows, and must not be read as "any process",
    // which would take another program's window of that title for the one that never started.
    if (pid < 0)
        return {};
    const std::string owner = pid > 0 ? " --pid " + std::to_string(pid) : "";
    return Lines(Output("xdotool search --all --onlyvisible" + owner + " --name " + Quote(title) + " 2>/dev/null"));
}

// Whether the process that shows the window runs on this Veldram prefix: the programs a test
// starts (and the ones they start) are told from other tests' by their prefix.
inline bool ShownFromPrefix(const std::string& window, const std::string& prefix)
{
    const std::string pid = Output("xdotool getwindowpid " + window + " 2>/dev/null");
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const std::string environment = ReadAll("/proc/" + pid + "/environ");
    const std::string wanted = "VELDRAM_PREFIX=" + prefix;
    for (size_t start = 0; start < environment.size();) {
        size_t end = environment.find('\0', start);
        if (end == std::string::npos)
            end = environment.size();
        if (environment.compare(start, end - start, wanted) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Looks until `find` gives a window or the deadline passes; the window, or empty.
template <class Find> std::string AwaitWindow(Find find, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        std::string found = find();
        if (!found.empty() || std::chrono::steady_clock::now() >= end)
            return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// The first visible window of the process with exactly this title, waiting for it.
inline std::string AwaitWindow(pid_t pid, const std::string& title,
                               std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    return AwaitWindow(
        [&] {
            const std::vector<std::string> found = VisibleWindows("^" + title + "$", pid);
            return found.empty() ? std::string() : found.front();
        },
        limit);
}

inline std::string FocusedWindow() { return Output("xdotool getwindowfocus 2>/dev/null"); }

// Waits until the window has the X input focus; false when it did not get it in time.
inline bool AwaitFocus(const std::string& window, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    return !AwaitWindow([&] { return FocusedWindow() == window ? window : std::string(); }, limit).empty();
}

// A window's Motif hints as xprop reads them: flags, functions, decorations, input mode and
// status; empty when the window has none.
inline std::vector<unsigned long> MotifHints(const std::string& window)
{
    const std::string line = Output("xprop -id " + window + " _MOTIF_WM_HINTS 2>/dev/null");
    std::vector<unsigned long> values;
    const size_t equals = line.find('=');
    if (equals == std::string::npos)
        return values;
    std::string rest = line.substr(equals + 1);
    for (size_t at = 0; at < rest.size();) {
        size_t comma = rest.find(',', at);
        if (comma == std::string::npos)
            comma = rest.size();
        values.push_back(std::stoul(rest.substr(at, comma - at), nullptr, 0));
        at = comma + 1;
    }
    return values;
}

// The Motif hint bits the tests look at.
enum : unsigned long { kMwmFunctions = 1, kMwmDecorations = 2 };
enum : unsigned long { kMwmResize = 1 << 1, kMwmMove = 1 << 2, kMwmMinimize = 1 << 3, kMwmMaximize = 1 << 4, kMwmClose = 1 << 5 };
enum : unsigned long { kDecorResizeHandle = 1 << 2, kDecorMinimize = 1 << 5, kDecorMaximize = 1 << 6 };

// The actions the window manager allows on the window (_NET_WM_ALLOWED_ACTIONS), as xprop
// names them; empty without a window manager.
inline std::string AllowedActions(const std::string& window)
{
    return Output("xprop -id " + window + " _NET_WM_ALLOWED_ACTIONS 2>/dev/null");
}

} // namespace e2e

