// The conversions file is read afresh at every opening of the Conversions dialog and every
// choice in it: how long the list and the lookup take on the shipped file and on a 10 MB
// file. Runs on a temporary prefix of its own, removed at exit.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "calc/extras/conversions_file.h"
#include "platform/kernel/dos.h"

namespace {

namespace fs = std::filesystem;

// installDir for each kind of file, laid out once in the temporary prefix.
struct Layout {
    fs::path prefix;
    Layout() {
        std::string dir = (fs::temp_directory_path() / "veldram-bench-extras-XXXXXX").string();
        if (!mkdtemp(dir.data())) std::abort();
        prefix = dir;
        setenv("VELDRAM_PREFIX", dir.c_str(), 1);
        DosResetNamespace();
        Write("C:\\SHIPPED", Shipped());
        std::string big;
        while (big.size() < 10 * 1024 * 1024) big += "Filler,1.5 a line of the big file\r\n";
        Write("C:\\BIG", big);
    }
    ~Layout() { fs::remove_all(prefix); }

    static std::string Shipped() {
        std::ifstream in(VELDRAM_SOURCE_DIR "/calc/resources/files/VELDRAM.CNV", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static void Write(const char* dir, const std::string& bytes) {
        DosMakeDirectory(dir);
        std::string host;
        DosToHostPath((std::string(dir) + "\\VELDRAM.CNV").c_str(), &host);
        std::ofstream(host, std::ios::binary) << bytes;
    }
};

const Layout& Files() {
    static const Layout layout;
    return layout;
}

void BM_ListShippedFile(benchmark::State& state) {
    Files();
    for (auto _ : state) benchmark::DoNotOptimize(ReadConversionNames("C:\\SHIPPED", 32767));
}
BENCHMARK(BM_ListShippedFile);

void BM_LookupLastShippedLine(benchmark::State& state) {
    Files();
    for (auto _ : state) benchmark::DoNotOptimize(FindConversion("C:\\SHIPPED", "Radians to degrees"));
}
BENCHMARK(BM_LookupLastShippedLine);

void BM_ListTenMegabytes(benchmark::State& state) {
    Files();
    for (auto _ : state) benchmark::DoNotOptimize(ReadConversionNames("C:\\BIG", 32767));
}
BENCHMARK(BM_ListTenMegabytes)->Unit(benchmark::kMillisecond);

void BM_LookupMissingInTenMegabytes(benchmark::State& state) {
    Files();
    for (auto _ : state) benchmark::DoNotOptimize(FindConversion("C:\\BIG", "no such name"));
}
BENCHMARK(BM_LookupMissingInTenMegabytes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
