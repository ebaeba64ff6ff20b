// Runs the command-line front end as the program's main() does, or the real program, in a
// child process of the test (so each run starts from a fresh process state), with the given
// standard input, and collects what it printed and its exit status.
#pragma once

#include "calc/console/console.h"

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace console_test {

struct Outcome {
    std::string out;
    std::string err;
    int status = -1;
};

inline std::string Drain(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, std::size_t(n));
    close(fd);
    return text;
}

// Runs `body` (which gets the arguments, the program's name first, and returns the exit
// status) in a child with the given standard input.
template <class Body>
Outcome RunChild(std::vector<std::string> args, const std::string& input, Body body)
{
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err))
        std::abort();
    const pid_t child = fork();
    if (child == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            close(fd);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        _exit(body(int(args.size()), argv.data()));
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // The inputs of these tests are small: they fit the pipe whole.
    if (write(in[1], input.data(), input.size()) != ssize_t(input.size()))
        std::abort();
    close(in[1]);
    Outcome run;
    run.out = Drain(out[0]);
    run.err = Drain(err[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// The front end as the program's main() runs it; status 99 when it left the command line to
// the window.
inline Outcome RunConsoleWith(std::vector<std::string> args, const std::string& input = "")
{
    args.insert(args.begin(), "veldram");
    return RunChild(args, input, [](int argc, char** argv) {
        const int status = RunConsole(argc, argv);
        return status < 0 ? 99 : status;
    });
}

// A program run whole (execv), as a person starts it.
inline Outcome RunProgramWith(const std::string& program, std::vector<std::string> args, const std::string& input = "")
{
    args.insert(args.begin(), program);
    return RunChild(args, input, [](int, char** argv) {
        execv(argv[0], argv);
        return 127;
    });
}

} // namespace console_test
