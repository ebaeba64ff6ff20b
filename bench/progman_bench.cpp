// Program Manager holding 5 groups of 1,001 items each, in a private prefix and private XDG
// directories under /tmp: start-up's load, one DDE command's work (carry it out, save, bring
// the desktop's menu in step) and a menu sync with nothing changed.
// Run with QT_QPA_PLATFORM=offscreen (or under a display).
#include "platform/kernel/dos.h"
#include "platform/programs/progman/progman_desktop.h"
#include "platform/programs/progman/progman_groups.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

constexpr int kGroups = 5;
constexpr int kItems = 1001;

bool Run(const std::string& text)
{
    std::vector<ProgmanCommand> commands;
    bool ok = ParseProgmanCommands(text, &commands);
    for (const ProgmanCommand& command : commands) {
        ProgmanEffect effect;
        int group;
        ok = ok && ExecuteProgmanCommand(command, &effect, &group);
    }
    return ok;
}

// The prefix, laid out once: an installed program and the groups saved to their files.
void Prepare()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    char pattern[] = "/tmp/veldram-progman-bench-XXXXXX";
    const std::string root = ::mkdtemp(pattern);
    ::setenv("VELDRAM_PREFIX", (root + "/prefix").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    DosResetNamespace();
    const std::filesystem::path app = DosPrefixDirectory() + "/drive_c/APP";
    std::filesystem::create_directories(app);
    std::ofstream(app / "CALC.EXE") << "x";
    std::filesystem::permissions(app / "CALC.EXE", std::filesystem::perms::owner_all);
    for (int g = 0; g < kGroups; ++g) {
        Run("[creategroup(Group" + std::to_string(g) + ")]");
        for (int i = 0; i < kItems; ++i)
            Run("[additem(C:\\APP\\CALC.EXE,\"Item " + std::to_string(i) + "\")]");
    }
    SaveProgmanGroups();
    SyncDesktopMenu(ProgmanGroups());
}

void LoadGroups(benchmark::State& state)
{
    Prepare();
    for (auto _ : state) {
        LoadProgmanGroups();
        benchmark::DoNotOptimize(ProgmanGroups().size());
    }
}
BENCHMARK(LoadGroups)->Unit(benchmark::kMillisecond);

// An additem and a deleteitem (the store stays as it was), each as Program Manager answers
// a command: save, then the menu brought in step.
void CommandSaveAndSync(benchmark::State& state)
{
    Prepare();
    LoadProgmanGroups();
    for (auto _ : state) {
        Run("[additem(C:\\APP\\CALC.EXE,Extra)]");
        SaveProgmanGroups();
        SyncDesktopMenu(ProgmanGroups());
        Run("[showgroup(Group4,1)][deleteitem(Extra)]");
        SaveProgmanGroups();
        SyncDesktopMenu(ProgmanGroups());
    }
    state.counters["commands"] = benchmark::Counter(2.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(CommandSaveAndSync)->Unit(benchmark::kMillisecond);

void SyncUnchanged(benchmark::State& state)
{
    Prepare();
    LoadProgmanGroups();
    for (auto _ : state)
        SyncDesktopMenu(ProgmanGroups());
}
BENCHMARK(SyncUnchanged)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
