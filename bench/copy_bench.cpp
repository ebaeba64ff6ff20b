// Copy throughput of the installer's copy engine against cp -r on the same tree.
//
// A 200 MB tree of files of mixed sizes (4 KiB to 8 MiB, in eight directories) is made once
// on the distribution drive A: of a private prefix. Each copy takes it whole to drive C:, one
// CopyEntries job per directory; the destination is removed and the disk written out before
// each copy, outside the timed part. The page cache is warmed by one untimed copy of each
// kind first. The program prints the engine's throughput ratio to cp's.
#include "install/copy.h"
#include "platform/kernel/dos.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kDirectories = 8;

struct Tree {
    std::string root;      // the prefix
    std::string source;    // host directory of A:\SRC
    std::string target;    // host directory of C:\DEST
    std::uint64_t bytes = 0;
};

Tree tree;

// Makes the tree on first use.
Tree& TheTree()
{
    if (!tree.root.empty())
        return tree;
    char pattern[] = "/tmp/veldram-copy-bench-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    tree.root = pattern;
    tree.source = tree.root + "/a/SRC";
    tree.target = tree.root + "/c/DEST";
    fs::create_directories(tree.source);
    fs::create_directories(tree.root + "/c");
    std::ofstream(tree.root + "/drives.ini")
        << "[Drives]\r\nA:=" << tree.root << "/a\r\nC:=" << tree.root << "/c\r\n";
    ::setenv("VELDRAM_PREFIX", tree.root.c_str(), 1);
    DosResetNamespace();

    // count x size: 80 MB in large files, 40 + 50 MB in middle ones, 30 MB in small ones.
    const std::vector<std::pair<int, std::size_t>> mix = {
        {10, 8u << 20}, {40, 1u << 20}, {200, 256u << 10}, {1000, 16u << 10}, {3500, 4u << 10}};
    std::string block(8u << 20, '\0');
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = char((i * 2654435761u) >> 13);
    int serial = 0;
    for (const auto& [count, size] : mix) {
        for (int i = 0; i < count; ++i, ++serial) {
            const std::string dir = tree.source + "/DIR" + std::to_string(serial % kDirectories);
            fs::create_directories(dir);
            char name[32];
            std::snprintf(name, sizeof name, "/F%05d.DAT", serial);
            std::ofstream(dir + name, std::ios::binary).write(block.data(), std::streamsize(size));
            tree.bytes += size;
        }
    }
    return tree;
}

void RemoveTarget(const Tree& tree)
{
    std::error_code ignored;
    fs::remove_all(tree.target, ignored);
}

// Answers every question of the engine with "go on".
struct GoOn : CopyNotify {
    int Notify(int kind, int, char*) override { return kind == NOTIFY_ERROR ? 0 : 1; }
};

bool CopyWithEngine(const Tree&)
{
    GoOn notify;
    DosMakeDirectory("C:\\DEST");
    for (int d = 0; d < kDirectories; ++d) {
        const std::string source = "A:\\SRC\\DIR" + std::to_string(d) + "\\*.*";
        const std::string destination = "C:\\DEST\\DIR" + std::to_string(d);
        if (CopyEntries(notify, destination.c_str(), source.c_str()) != COPY_OK)
            return false;
    }
    return true;
}

bool CopyWithCp(const Tree& tree)
{
    const std::string program = "cp";
    std::vector<std::string> args = {"cp", "-r", tree.source, tree.target};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Seconds one copy takes, after the target from the last one is removed and written out.
template <bool (*copy)(const Tree&)>
double TimeCopy(const Tree& tree)
{
    RemoveTarget(tree);
    ::sync();
    const auto start = std::chrono::steady_clock::now();
    if (!copy(tree))
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each iteration copies the tree once with cp -r and once with the engine, back to back, so
// that both meet the same load on a shared machine; the ratio reported is the median of the
// iterations' throughput ratios (engine / cp).
void BM_CopyEntriesAgainstCp(benchmark::State& state)
{
    Tree& tree = TheTree();
    // Warm-up of the page cache, untimed.
    if (TimeCopy<CopyWithCp>(tree) < 0 || TimeCopy<CopyWithEngine>(tree) < 0) {
        state.SkipWithError("copy failed");
        return;
    }
    std::vector<double> cp, engine, ratios;
    for (auto _ : state) {
        // Each goes first every other time: the copy after a removal may meet its cleanup.
        if (cp.size() % 2 == 0) {
            cp.push_back(TimeCopy<CopyWithCp>(tree));
            engine.push_back(TimeCopy<CopyWithEngine>(tree));
        } else {
            engine.push_back(TimeCopy<CopyWithEngine>(tree));
            cp.push_back(TimeCopy<CopyWithCp>(tree));
        }
        if (cp.back() < 0 || engine.back() < 0) {
            state.SkipWithError("copy failed");
            return;
        }
        ratios.push_back(cp.back() / engine.back());
        state.SetIterationTime(engine.back());
    }
    state.SetBytesProcessed(std::int64_t(tree.bytes) * state.iterations());
    state.counters["cp_MBps"] = double(tree.bytes) / Median(cp) / 1e6;
    state.counters["engine_MBps"] = double(tree.bytes) / Median(engine) / 1e6;
    state.counters["ratio"] = Median(ratios);
    std::printf("CopyEntries / cp -r throughput, median of %zu paired runs: %.2f\n", ratios.size(), Median(ratios));
}

// The time shown is the engine's copy alone.
BENCHMARK(BM_CopyEntriesAgainstCp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!tree.root.empty()) {
        std::error_code ignored;
        fs::remove_all(tree.root, ignored);
    }
    return 0;
}
