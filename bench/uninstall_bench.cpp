// How long an uninstall takes on the longest log it accepts: reading and checking a log of
// kMaxInstallLogRecords file records, removing that many files, and refusing a hostile log of
// 60,000 group records (900 KB) that is over the bound. All on a private prefix in /tmp; the files
// to remove are made again outside the timed part.
#include "install/install_log.h"
#include "install/setupinfo.h"
#include "install/shell.h"
#include "install/uninstall.h"
#include "platform/kernel/dos.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// These names agree with what WriteLog records: FILE0.DAT fits FILE*.DAT, the winini record names
// the VELDRAM section and the group record names Veldram.
const char kSetup[] = "[app.copy.appstuff]\n#files, 0:\n\n[files]\n1:FILE*.DAT, \"data\", 1\n\n"
                      "[win.ini.sections]\nMAIN.SECTION, VELDRAM\n\n[progman.groups]\nVeldram, front\n\n";

// The installer's texts that the check needs: the names of the copy and group sections.
struct Texts final : InstallerShell {
    const char* LoadText(int number) override
    {
        // Any other number gets an empty string, not null.
        return number == IDS_COPY_SECTION ? "app.copy.appstuff" : number == IDS_GROUPS_SECTION ? "progman.groups" : "";
    }
};
Texts texts;

// Answers as if no Program Manager were running, so RemoveInstallation is timed without a
// conversation with one.
struct NoProgman final : ProgmanConversation {
    bool HasServer() override { return false; }
    bool Connect() override { return false; }
    unsigned Execute(const char*) override { return 0; }
    void EnableServer() override {}
    void ForgetServer() override {}
    bool StartedServer() override { return false; }
};

struct Prefix {
    std::string root;
    std::string installDir; // host directory of C:\VELDRAM
    SetupInfo* setup = nullptr;
};

// The first call lays the prefix out, and a filled root marks it as done, so later calls return
// the same object. BM_CheckLog makes that call through WriteLog before its loop, BM_RemoveLog
// while timing is paused.
Prefix& ThePrefix()
{
    static Prefix prefix;
    if (!prefix.root.empty())
        return prefix;
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/veldram-uninstall-bench-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    prefix.root = pattern;
    prefix.installDir = prefix.root + "/c/VELDRAM";
    fs::create_directories(prefix.installDir);
    // Maps C: to the c directory under root, which makes C:\VELDRAM in the logs and installDir the
    // same place.
    std::ofstream(prefix.root + "/drives.ini") << "[Drives]\r\nC:=" << prefix.root << "/c\r\n";
    ::setenv("VELDRAM_PREFIX", prefix.root.c_str(), 1);
    // The reset follows the drive file and the variable, so that paths looked up afterwards can
    // find both.
    DosResetNamespace();
    // The size less one leaves out the literal's closing null.
    prefix.setup = SetupInfoFromBytes(kSetup, sizeof kSetup - 1);
    SetInstallerShell(&texts);
    return prefix;
}

std::string FileName(int i)
{
    return "FILE" + std::to_string(i) + ".DAT";
}

// A log of `files` file records in C:\VELDRAM, and a WIN.INI key and the group.
void WriteLog(int files)
{
    std::string text = "Veldram install log 2\r\ndestination\tC:\\VELDRAM\r\n";
    for (int i = 0; i < files; ++i)
        text += "file\tC:\\VELDRAM\\" + FileName(i) + "\r\n";
    text += "winini\tVELDRAM\tDir\r\ngroup\tVeldram\r\n";
    // The temporary stream closes at the end of the statement, so the log is complete on disk
    // before it is read.
    std::ofstream(ThePrefix().installDir + "/INSTALL.LOG", std::ios::binary) << text;
}

void MakeFiles(int files)
{
    for (int i = 0; i < files; ++i)
        std::ofstream(ThePrefix().installDir + "/" + FileName(i)) << "x";
}

void BM_CheckLog(benchmark::State& state)
{
    // WriteLog adds a winini and a group record to the file records, so two fewer files bring the
    // log exactly to kMaxInstallLogRecords, the longest that should still be Sound.
    const int files = int(kMaxInstallLogRecords) - 2;
    WriteLog(files);
    for (auto _ : state) {
        InstallLog log;
        std::string problem;
        if (ReadInstallLog("C:\\VELDRAM", ThePrefix().setup, &log, &problem) != LogState::Sound)
            state.SkipWithError(problem.c_str());
        benchmark::DoNotOptimize(log.records.size());
    }
}
BENCHMARK(BM_CheckLog)->Unit(benchmark::kMillisecond);

// A pass uses up its files, so each one starts by making the files and the log again with the
// clock stopped.
void BM_RemoveLog(benchmark::State& state)
{
    const int files = int(kMaxInstallLogRecords) - 2;
    for (auto _ : state) {
        state.PauseTiming();
        // ThePrefix makes this directory only once, and a removal may take it away.
        fs::create_directories(ThePrefix().installDir);
        MakeFiles(files);
        WriteLog(files);
        state.ResumeTiming();
        InstallLog log;
        std::string problem;
        if (ReadInstallLog("C:\\VELDRAM", ThePrefix().setup, &log, &problem) != LogState::Sound)
            state.SkipWithError(problem.c_str());
        NoProgman progman;
        const RemovalResult result = RemoveInstallation(log, progman);
        // The first file stands as a sample for the rest, looked up by its host path.
        if (result.refused || fs::exists(ThePrefix().installDir + "/" + FileName(0)))
            state.SkipWithError("the files were not removed");
    }
}
BENCHMARK(BM_RemoveLog)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RefuseOverTheBound(benchmark::State& state)
{
    fs::create_directories(ThePrefix().installDir);
    std::string text = "Veldram install log 2\r\ndestination\tC:\\VELDRAM\r\n";
    // Each line is 15 bytes, so 60,000 of them and the 47 bytes of the two header lines make
    // 900,047.
    for (int i = 0; i < 60000; ++i)
        text += "group\tVeldram\r\n";
    std::ofstream(ThePrefix().installDir + "/INSTALL.LOG", std::ios::binary) << text;
    state.counters["log bytes"] = double(fs::file_size(ThePrefix().installDir + "/INSTALL.LOG"));
    for (auto _ : state) {
        InstallLog log;
        std::string problem;
        // Damaged is the wanted answer here. Reading leaves the log in place, so one written
        // before the loop serves every pass.
        if (ReadInstallLog("C:\\VELDRAM", ThePrefix().setup, &log, &problem) != LogState::Damaged)
            state.SkipWithError("a log over the bound was taken");
    }
}
BENCHMARK(BM_RefuseOverTheBound)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    // Runs after the last benchmark, since they all share the prefix. With the error code, a
    // failed removal does not throw.
    fs::remove_all(ThePrefix().root, ignored);
    return 0;
}
