// The calculator as a whole process, for the benchmarks that start it under X: a prefix laid
// out as the README's run command lays it out, the program started on the xcb platform with
// its caption as the first argument (which the calculator ignores and the baseline shows),
// and what the process holds and has used.
#pragma once

#include "caption.h"
#include "tests/e2e/x_display.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace calculator_process {

namespace fs = std::filesystem;

using e2e::Output;

// A prefix laid out as the README's run command lays it out; "" when that failed.
inline fs::path LayOutPrefix(const std::string& name)
{
    const fs::path p = fs::temp_directory_path() / ("veldram-bench-" + std::to_string(getpid()) + name);
    const std::string layout = "VELDRAM_PREFIX='" + p.string() + "' '" VELDRAM_SOURCE_DIR
                               "/scripts/layout-prefix.sh' '" VELDRAM_BINARY_DIR "' >/dev/null";
    if (std::system(layout.c_str()) != 0)
        return fs::path();
    return p;
}

inline pid_t Launch(const std::string& program, const fs::path& prefix)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("VELDRAM_PREFIX=", 0) != 0 && entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("VELDRAM_PREFIX=" + prefix.string());
    env.push_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = program;
    char* argv[] = {exe.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    return pid;
}

// Resident memory of a process in kilobytes (VmRSS), 0 when unreadable.
inline long ResidentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return 0;
}

// CPU time the process has used so far, all its threads, in seconds (from the scheduler's
// nanosecond counts: the clock ticks of /proc/<pid>/stat are 10 ms apart).
inline double CpuSeconds(pid_t pid)
{
    double seconds = 0;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        double nanoseconds = 0;
        if (schedstat >> nanoseconds)
            seconds += nanoseconds * 1e-9;
    }
    return seconds;
}

inline void Stop(pid_t pid)
{
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 250; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

} // namespace calculator_process
