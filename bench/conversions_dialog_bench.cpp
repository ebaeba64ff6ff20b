// Opening the Conversions dialog on a large conversions file: the list box is filled with a
// sorted insert per line, so its insert and compare decide how long the dialog takes to
// appear. Runs offscreen on a temporary prefix of its own, removed at exit.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "calc/extras/extras_dialogs.h"
#include "calc/window/app.h"
#include "platform/kernel/dos.h"
#include "platform/windowsx.h"

namespace {

namespace fs = std::filesystem;

struct Layout {
    fs::path prefix;
    HWND owner = nullptr;
    Layout() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::string dir = (fs::temp_directory_path() / "veldram-bench-dialog-XXXXXX").string();
        if (!mkdtemp(dir.data())) std::abort();
        prefix = dir;
        setenv("VELDRAM_PREFIX", dir.c_str(), 1);
        DosResetNamespace();
        // 100,000 lines, most of them blank (each an item of its own, all equal) with short
        // names in no order between them: the list fills up to its 32,767 items.
        std::string text;
        unsigned seed = 12345;
        for (int i = 0; i < 100000; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += i % 8 == 0 ? std::to_string(seed % 100000) + ",1.5\r\n" : "\r\n";
        }
        Write("C:\\BIG", text);
        std::strcpy(App().installDir, "C:\\BIG");
        WNDCLASS wc = {};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "BenchOwner";
        RegisterClass(&wc);
        owner = CreateWindow("BenchOwner", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
        App().mainWindow = owner;
    }
    ~Layout() { fs::remove_all(prefix); }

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

void BM_OpenConversionsWithHundredThousandLines(benchmark::State& state) {
    Files();
    for (auto _ : state) {
        OpenConversionsDialog();
        const HWND dialog = App().conversionsDialog;
        if (!dialog || ListBox_GetCount(GetDlgItem(dialog, EXTRAS_LIST_ID)) == 0) {
            state.SkipWithError("the dialog did not open with its list");
            break;
        }
        state.PauseTiming();
        DestroyWindow(dialog);
        App().conversionsDialog = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenConversionsWithHundredThousandLines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

BENCHMARK_MAIN();
