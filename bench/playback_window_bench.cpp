// Macro playback in the real window against the player alone. The counting macro of
// loop_macro.h with 200,000 and 800,000 passes (four steps each) is played by the calculator under X,
// started from Macro › Play as a person starts it, and the CPU time its process spends until
// it is idle again is set against the CPU time the player needs for the same macro in this
// process with no window at all. Needs DISPLAY (an Xvfb server will do), xdotool and xclip.
#include "calculator_process.h"
#include "loop_macro.h"

#include "calc/macros/macro_file.h"
#include "calc/macros/macro_keys.h"
#include "calc/macros/macro_shell.h"
#include "calc/macros/player.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

namespace {

using namespace calculator_process;

constexpr int ROUNDS = 15; // a single round on a shared machine varies by a tenth or more

double OwnCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The loop and its register in the prefix's macro and configuration files.
bool WriteLoopFiles(const fs::path& prefix, int passes)
{
    MakeLoopMacro(passes);
    const fs::path dir = prefix / "drive_c" / "VELDRAM";
    std::ofstream(dir / "VELDRAM.MAC", std::ios::binary) << SerializeMacroFile();
    std::ofstream(dir / "VELDRAM.CFG", std::ios::binary) << SerializeConfiguration();
    return fs::exists(dir / "VELDRAM.MAC") && fs::exists(dir / "VELDRAM.CFG");
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

void Xdo(const std::string& args) { Output("xdotool " + args + " 2>/dev/null"); }

void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

// Plays the loop in a started calculator; the CPU seconds it took, 0 on failure (with why).
double PlayInWindow(const fs::path& prefix, int passes, std::string& failure)
{
    const pid_t pid = Launch(VELDRAM_EXE, prefix);
    const std::string window = FirstLine(Output("timeout 20 xdotool search --all --sync --onlyvisible --pid " +
                                                std::to_string(pid) + " --name '^" + CAPTION + "$' 2>/dev/null"));
    double seconds = 0;
    if (window.empty()) {
        failure = "the calculator's window did not appear";
    } else {
        Xdo("windowfocus --sync " + window);
        Settle();
        // Macro › Play..., a click on the (only) name, OK.
        Xdo("key alt+m");
        Settle();
        Xdo("key p");
        const std::string dialog = FirstLine(Output("timeout 10 xdotool search --all --sync --onlyvisible --pid " +
                                                    std::to_string(pid) + " --name '^Play Macro$' 2>/dev/null"));
        if (dialog.empty()) {
            failure = "the Play Macro dialog did not open";
        } else {
            Settle();
            // The name's line in the list, near the dialog's top left corner.
            Xdo("mousemove --window " + dialog + " 40 22 click 1");
            Settle();
            const double before = CpuSeconds(pid);
            Xdo("key Return");
            // Done when the process has been idle for half a second.
            double last = before;
            for (int idle = 0; idle < 10;) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                const double now = CpuSeconds(pid);
                idle = now == last ? idle + 1 : 0;
                last = now;
            }
            seconds = last - before;
            // Edit › Copy: what the display shows.
            Xdo("mousemove --window " + window + " 22 9 click 1");
            Settle();
            Xdo("key c");
            Settle();
            const std::string shown = Output("timeout 5 xclip -selection clipboard -o 2>/dev/null");
            if (shown.rfind(std::to_string(passes) + ".", 0) != 0) {
                failure = "the macro did not count to its end: the display shows \"" + shown + "\"";
                seconds = 0;
            }
        }
    }
    Stop(pid);
    return seconds;
}

// The same macro in the player with no window: the look at the queue finds nothing.
double PlayAlone(int passes)
{
    MakeLoopMacro(passes);
    Shell() = MacroShell{};
    Shell().stopRequested = [] { return 0; };
    const double before = OwnCpuSeconds();
    StartPlayback(LOOP_MACRO_NAME);
    const double seconds = OwnCpuSeconds() - before;
    return Engine().displayValue == passes ? seconds : 0;
}

void BM_PlaybackInWindowAgainstPlayer(benchmark::State& state)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("DISPLAY is not set: run under an X server (Xvfb)");
        return;
    }
    const int passes = int(state.range(0));
    const fs::path prefix = LayOutPrefix("-playback");
    if (prefix.empty() || !WriteLoopFiles(prefix, passes)) {
        state.SkipWithError("the prefix could not be laid out: build veldram first");
        return;
    }
    // Each round plays in the window and then alone, back to back, so that both meet the same
    // load on a shared machine; the ratio reported is the median of the rounds' ratios.
    std::vector<double> window;
    std::vector<double> alone;
    std::vector<double> ratios;
    std::string failure;
    for (auto _ : state) {
        for (int round = 0; round < ROUNDS && failure.empty(); ++round) {
            window.push_back(PlayInWindow(prefix, passes, failure));
            alone.push_back(PlayAlone(passes));
            ratios.push_back(window.back() > 0 ? alone.back() / window.back() : 0);
        }
    }
    std::error_code ignored;
    fs::remove_all(prefix, ignored);
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    const double steps = double(passes) * LOOP_STEPS_PER_PASS;
    state.counters["window_steps_per_cpu_s"] = steps / Median(window);
    state.counters["player_steps_per_cpu_s"] = steps / Median(alone);
    state.counters["ratio"] = Median(ratios);
}

// A run's fixed costs (the start of the run, the end of the dialog, the repaint after it) weigh
// four times less in the longer run.
BENCHMARK(BM_PlaybackInWindowAgainstPlayer)->Arg(200000)->Arg(800000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
