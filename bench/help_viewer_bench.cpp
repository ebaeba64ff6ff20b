// How long the help viewer takes to show a topic whose paragraph runs unbroken (no blank to
// wrap at) through a help file of the largest size the viewer reads, and one of a fifth of
// it; the window is drawn offscreen, so the text's layout is done in the measure.
#include <benchmark/benchmark.h>

#include "platform/programs/winhelp/viewer.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

QApplication& App()
{
    static int argc = 1;
    static char name[] = "help_viewer_bench";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(argc, argv);
    return app;
}

// A help file of about `size` bytes: one topic, one paragraph of letters without a blank.
std::string HelpFileOf(std::size_t size)
{
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "veldram-bench-help-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        return fs::path(pattern);
    }();
    const fs::path path = dir / ("LONG" + std::to_string(size) + ".HLP");
    const std::string head = "VELDRAM HELP 1\n.topic 1 Long\n";
    std::string body(size - head.size() - 1, 'x');
    for (std::size_t i = 0; i < body.size(); i += 7)
        body[i] = char('a' + i % 26);
    std::ofstream(path, std::ios::binary) << head << body << "\n";
    return path.string();
}

void BM_ShowUnbrokenParagraph(benchmark::State& state)
{
    App();
    const QString path = QString::fromStdString(HelpFileOf(std::size_t(state.range(0))));
    for (auto _ : state) {
        HelpViewer viewer(path, false, 1);
        viewer.resize(640, 480);
        benchmark::DoNotOptimize(viewer.grab());
        if (viewer.CurrentContext() != 1)
            state.SkipWithError("the topic was not shown");
    }
}
BENCHMARK(BM_ShowUnbrokenParagraph)
    ->Arg(HELP_FILE_MAX_SIZE / 5)
    ->Arg(HELP_FILE_MAX_SIZE)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

} // namespace

BENCHMARK_MAIN();
