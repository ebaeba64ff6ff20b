// Cold start of the calculator as a whole process under X: from starting the program to its
// main window being viewable on the display, and the resident memory it then holds. Needs DISPLAY
// (an Xvfb server will do); the program runs with QT_QPA_PLATFORM=xcb on a prefix of its own.
#include "calculator_process.h"

#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace {

using namespace calculator_process;

const fs::path& Prefix()
{
    static const fs::path prefix = [] {
        fs::path p = LayOutPrefix("");
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(Prefix(), ignored);
        });
        return p;
    }();
    return prefix;
}

// Whether a viewable top-level window titled "Veldram 1.3" of process pid is on the display.
// Asked of the X server directly: starting xdotool for each look costs 10 to 200 ms here,
// more than the start being measured.
bool CalculatorWindowShown(Display* display, pid_t pid)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* value = nullptr;
        const bool ours = XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                             &items, &after, &value) == Success &&
                          value && items == 1 && pid_t(*reinterpret_cast<unsigned long*>(value)) == pid;
        if (value)
            XFree(value);
        char* name = nullptr;
        if (ours && XFetchName(display, children[i], &name) && name) {
            found = std::string(name) == CAPTION;
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

struct Start {
    bool shown = false;
    double seconds = 0;
    long residentKb = 0;
};

// Starts a program, waits for its window and measures the time to it and the memory held
// once the program is idle; then stops it.
Start StartOnce(Display* display, const std::string& program, const fs::path& prefix)
{
    Start result;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = Launch(program, prefix);
    if (pid < 0)
        return result;
    while (!result.shown && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        result.shown = CalculatorWindowShown(display, pid);
        if (!result.shown)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The window a person would find: xdotool sees it too.
    if (result.shown)
        result.shown = !Output("timeout 10 xdotool search --all --sync --onlyvisible --pid " + std::to_string(pid) +
                               " --name '^" + CAPTION + "$' 2>/dev/null")
                            .empty();
    // Then wait until the started process is idle: its resident memory is that of a
    // program ready for input.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    result.residentKb = ResidentKilobytes(pid);
    Stop(pid);
    return result;
}

Display* OpenDisplay(benchmark::State& state)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("DISPLAY is not set: run under an X server (Xvfb)");
        return nullptr;
    }
    if (Prefix().empty()) {
        state.SkipWithError("the prefix could not be laid out: build veldram first");
        return nullptr;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        state.SkipWithError("the X display cannot be opened");
    return display;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The median of a number of starts, taken in one run: a start that fails ends the run with the
// reason, where a failed repetition among good ones would stop the whole program.
void BM_ColdStartToWindow(benchmark::State& state)
{
    Display* display = OpenDisplay(state);
    if (!display)
        return;
    constexpr int STARTS = 15;
    std::vector<double> times;
    std::vector<double> memory;
    for (auto _ : state) {
        for (int i = 0; i < STARTS; ++i) {
            const Start s = StartOnce(display, VELDRAM_EXE, Prefix());
            if (!s.shown) {
                XCloseDisplay(display);
                state.SkipWithError("the window did not appear");
                return;
            }
            times.push_back(s.seconds);
            memory.push_back(double(s.residentKb));
        }
        state.SetIterationTime(Median(times));
    }
    XCloseDisplay(display);
    state.counters["resident_MB"] = Median(memory) / 1024.0;
}

BENCHMARK(BM_ColdStartToWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The calculator against the plain Qt program, started in turn (which one first changes from
// round to round), so that both meet the same load; the medians of the rounds' ratios are the
// figures. A single start on this kind of machine varies by half, hence the many rounds. With
// freshPrefix every start of the calculator is the first one of a newly laid-out prefix (which
// makes its drive map and chooses its default printer).
void StartAgainstBaseline(benchmark::State& state, bool freshPrefix)
{
    Display* display = OpenDisplay(state);
    if (!display)
        return;
    constexpr int ROUNDS = 31;
    std::vector<double> times[2];
    std::vector<double> memory[2];
    std::vector<double> timeRatios;
    std::vector<double> memoryRatios;
    for (auto _ : state) {
        for (int round = 0; round < ROUNDS; ++round) {
            const fs::path prefix = freshPrefix ? LayOutPrefix("-fresh") : Prefix();
            Start calculator, baseline;
            if (round % 2 == 0) {
                calculator = StartOnce(display, VELDRAM_EXE, prefix);
                baseline = StartOnce(display, BASELINE_EXE, Prefix());
            } else {
                baseline = StartOnce(display, BASELINE_EXE, Prefix());
                calculator = StartOnce(display, VELDRAM_EXE, prefix);
            }
            if (freshPrefix) {
                std::error_code ignored;
                fs::remove_all(prefix, ignored);
            }
            if (!calculator.shown || !baseline.shown) {
                XCloseDisplay(display);
                state.SkipWithError("a window did not appear");
                return;
            }
            times[0].push_back(calculator.seconds);
            times[1].push_back(baseline.seconds);
            memory[0].push_back(double(calculator.residentKb));
            memory[1].push_back(double(baseline.residentKb));
            timeRatios.push_back(calculator.seconds / baseline.seconds);
            memoryRatios.push_back(double(calculator.residentKb) / double(baseline.residentKb));
        }
    }
    XCloseDisplay(display);
    state.counters["calculator_ms"] = Median(times[0]) * 1000;
    state.counters["baseline_ms"] = Median(times[1]) * 1000;
    state.counters["start_ratio"] = Median(timeRatios);
    state.counters["calculator_MB"] = Median(memory[0]) / 1024;
    state.counters["baseline_MB"] = Median(memory[1]) / 1024;
    state.counters["memory_ratio"] = Median(memoryRatios);
}

BENCHMARK_CAPTURE(StartAgainstBaseline, laid_out_prefix, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartAgainstBaseline, fresh_prefix, true)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
