// The command-line front end against Debian's qalc, the best-known command-line calculator:
// a file of 10,000 expressions (a+b)*c/7 through `veldram --batch` and `qalc -t -f`, and one
// expression from start to end through `veldram --eval` and `qalc -t`, run in turn so that
// both meet the same load. The figures are wall-clock times and their ratios (qalc's time
// over veldram's). Before timing, the answers are compared: veldram's display and qalc's
// result must agree to the decimals both show. Skipped when qalc is not installed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int LINES = 10000;

// The program's path on PATH, or "".
std::string FindOnPath(const char* name)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const fs::path candidate = fs::path(dir) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

const std::string& Qalc()
{
    static const std::string qalc = FindOnPath("qalc");
    return qalc;
}

// Runs the program with its standard output into `out` (a file path, /dev/null to drop it)
// and returns the wall-clock seconds from the start to its end, or -1 when it failed.
double TimedRun(std::vector<std::string> argv, const std::string& out)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

struct Inputs {
    fs::path veldramFile; // "(a+b)*c/7=" lines
    fs::path qalcFile;    // the same without the =
    fs::path dir;
};

const Inputs& Files()
{
    static const Inputs inputs = [] {
        Inputs in;
        in.dir = fs::temp_directory_path() / ("veldram-console-bench-" + std::to_string(getpid()));
        fs::create_directories(in.dir);
        in.veldramFile = in.dir / "veldram.txt";
        in.qalcFile = in.dir / "qalc.txt";
        std::ofstream v(in.veldramFile), q(in.qalcFile);
        std::mt19937 random(27);
        std::uniform_int_distribution<int> operand(1, 999);
        for (int i = 0; i < LINES; ++i) {
            const std::string expression = "(" + std::to_string(operand(random)) + "+" +
                                           std::to_string(operand(random)) + ")*" + std::to_string(operand(random)) +
                                           "/7";
            v << expression << "=\n";
            q << expression << "\n";
        }
        return in;
    }();
    return inputs;
}

std::vector<std::string> ReadLines(const fs::path& p)
{
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The number of lines whose answers differ: qalc's result rounded to the decimals that
// veldram shows (or veldram's to qalc's, when qalc shows fewer) must be veldram's text.
int Disagreements(const std::vector<std::string>& veldram, const std::vector<std::string>& qalc)
{
    if (veldram.size() != qalc.size())
        return int(std::max(veldram.size(), qalc.size()));
    int differ = 0;
    for (std::size_t i = 0; i < veldram.size(); ++i) {
        const std::string& v = veldram[i];
        const std::string& q = qalc[i];
        const std::size_t vPoint = v.find('.');
        const std::size_t qPoint = q.find('.');
        const int vDecimals = vPoint == std::string::npos ? 0 : int(v.size() - vPoint - 1);
        const int qDecimals = qPoint == std::string::npos ? 0 : int(q.size() - qPoint - 1);
        const int decimals = std::min(vDecimals, q.find_first_not_of("-0123456789.") == std::string::npos && qDecimals < vDecimals ? qDecimals : vDecimals);
        char vRounded[64], qRounded[64];
        std::snprintf(vRounded, sizeof vRounded, "%.*Lf", decimals, std::strtold(v.c_str(), nullptr));
        std::snprintf(qRounded, sizeof qRounded, "%.*Lf", decimals, std::strtold(q.c_str(), nullptr));
        differ += std::string(vRounded) != qRounded;
    }
    return differ;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool Ready(benchmark::State& state)
{
    if (Qalc().empty()) {
        state.SkipWithError("qalc is not installed (Debian package qalc)");
        return false;
    }
    return true;
}

// The 10,000-line file through both, once each (qalc needs minutes for it), after the
// answers were compared on the same file.
void BM_BatchAgainstQalc(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const Inputs& in = Files();
    const fs::path vOut = in.dir / "veldram.out", qOut = in.dir / "qalc.out";
    double veldram = 0, qalc = 0;
    for (auto _ : state) {
        veldram = TimedRun({VELDRAM_EXE, "--batch", in.veldramFile}, vOut);
        qalc = TimedRun({Qalc(), "-t", "-f", in.qalcFile}, qOut);
        if (veldram < 0 || qalc < 0) {
            state.SkipWithError("a run failed");
            return;
        }
        state.SetIterationTime(veldram);
    }
    const int differ = Disagreements(ReadLines(vOut), ReadLines(qOut));
    if (differ) {
        state.SkipWithError((std::to_string(differ) + " answers differ from qalc's").c_str());
        return;
    }
    state.counters["lines"] = LINES;
    state.counters["veldram_ms"] = veldram * 1000;
    state.counters["qalc_ms"] = qalc * 1000;
    state.counters["qalc_over_veldram"] = qalc / veldram;
}

BENCHMARK(BM_BatchAgainstQalc)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// One expression, start to end, in paired rounds (which program goes first alternates); the
// medians are the figures.
void BM_EvalAgainstQalc(benchmark::State& state)
{
    if (!Ready(state))
        return;
    constexpr int ROUNDS = 41;
    const fs::path out = Files().dir / "eval.out";
    std::vector<double> veldram, qalc, ratios;
    for (auto _ : state) {
        for (int round = 0; round < ROUNDS; ++round) {
            double v, q;
            if (round % 2 == 0) {
                v = TimedRun({VELDRAM_EXE, "--eval", "(123+456)*789/7="}, out);
                q = TimedRun({Qalc(), "-t", "(123+456)*789/7"}, out);
            } else {
                q = TimedRun({Qalc(), "-t", "(123+456)*789/7"}, out);
                v = TimedRun({VELDRAM_EXE, "--eval", "(123+456)*789/7="}, out);
            }
            if (v < 0 || q < 0) {
                state.SkipWithError("a run failed");
                return;
            }
            veldram.push_back(v);
            qalc.push_back(q);
            ratios.push_back(q / v);
        }
        state.SetIterationTime(Median(veldram));
    }
    state.counters["veldram_ms"] = Median(veldram) * 1000;
    state.counters["qalc_ms"] = Median(qalc) * 1000;
    state.counters["qalc_over_veldram"] = Median(ratios);
}

BENCHMARK(BM_EvalAgainstQalc)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The batch throughput alone, for a quick look without qalc: the same file, many runs.
void BM_Batch(benchmark::State& state)
{
    const Inputs& in = Files();
    for (auto _ : state) {
        const double seconds = TimedRun({VELDRAM_EXE, "--batch", in.veldramFile}, "/dev/null");
        if (seconds < 0) {
            state.SkipWithError("veldram --batch failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * LINES);
}

BENCHMARK(BM_Batch)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
