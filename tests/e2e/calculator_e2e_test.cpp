// The calculator as a person uses it: keys, clicks, menus and the clipboard under X.
#include "calculator_session.h"

#include <cstring>
#include <fstream>

namespace e2e {
namespace {

class Calculator : public CalculatorSession {
protected:
    // Edit › Copy with the mouse: a click on the menu bar's first title, then the item's
    // letter (the keyboard's way is the keyboard suite's).
    void CopyByMenu()
    {
        Xdo("mousemove --window " + window + " 22 9 click 1");
        Settle();
        Keys("c");
    }
};

TEST_F(Calculator, TypedProductIsCopied)
{
    ASSERT_TRUE(StartCalculator());
    Type("7*6=");
    CopyByMenu();
    EXPECT_EQ(Clipboard(), "42.0000");
}

TEST_F(Calculator, SineOfThirtyByClick)
{
    ASSERT_TRUE(StartCalculator());
    ASSERT_TRUE(LocateKeypad());
    Type("30");
    ClickKey(2, 2); // sin
    CopyByMenu();
    EXPECT_EQ(Clipboard(), "0.5000");
}

TEST_F(Calculator, HexModeKeys)
{
    ASSERT_TRUE(StartCalculator());
    ASSERT_TRUE(LocateKeypad());
    Keys("alt+v h");
    ClickKey(7, 2); // f
    ClickKey(7, 2); // f
    CopyByMenu();
    EXPECT_EQ(Clipboard(), "ff");
    ClickKey(5, 4); // +
    ClickKey(2, 5); // 1
    ClickKey(7, 6); // =
    CopyByMenu();
    EXPECT_EQ(Clipboard(), "100");
}

TEST_F(Calculator, WindowAtStartHasItsLayout)
{
    ASSERT_TRUE(StartCalculator());
    const Image image = Screenshot();
    ASSERT_TRUE(LocateClient(image));
    auto at = [&](int x, int y) { return std::make_pair(clientX + x, clientY + y); };
    auto is = [&](int x, int y, int r, int g, int b) {
        const auto [px, py] = at(x, y);
        return image.Is(px, py, r, g, b);
    };
    // The sunken panel: dark grey top and left, white bottom and right, light grey face.
    EXPECT_TRUE(is(10, 30, 90, 90, 90));
    EXPECT_TRUE(is(200, 7, 90, 90, 90));
    EXPECT_TRUE(is(317, 30, 255, 255, 255));
    EXPECT_TRUE(is(200, 63, 255, 255, 255));
    EXPECT_TRUE(is(12, 40, 192, 192, 192));
    // The black display with the value in green at its right.
    EXPECT_TRUE(is(20, 60, 0, 0, 0) || is(20, 55, 0, 0, 0));
    bool green = false;
    for (int y = 36; y < 64 && !green; ++y) {
        for (int x = 200; x < 316 && !green; ++x)
            green = is(x, y, 0, 255, 0);
    }
    EXPECT_TRUE(green) << "0.0000 in green";

    // The 8 × 7 grid: along the first column and the first row, runs of button face
    // separated by white gaps.
    const int x0 = clientX + KeyCenterX(0);
    std::vector<std::pair<int, int>> rows; // top, height
    for (int y = clientY + 65; y < image.height; ++y) {
        if (image.IsWhite(x0, y))
            continue;
        int end = y;
        while (end < image.height && !image.IsWhite(x0, end))
            ++end;
        rows.push_back({y - clientY, end - y});
        y = end;
    }
    ASSERT_EQ(rows.size(), 7u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_NEAR(rows[i].second, 21, 1) << "row " << i;
        if (i) {
            EXPECT_EQ(rows[i].first - rows[i - 1].first, 24);
        }
    }
    const int y0 = clientY + rows[0].first + 10;
    std::vector<std::pair<int, int>> columns; // left, width
    for (int x = clientX + 1; x < image.width; ++x) {
        if (image.IsWhite(x, y0))
            continue;
        int end = x;
        while (end < image.width && !image.IsWhite(end, y0))
            ++end;
        columns.push_back({x - clientX, end - x});
        x = end;
    }
    ASSERT_EQ(columns.size(), 8u);
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].first, 10 + 39 * int(i)) << "column " << i;
        EXPECT_NEAR(columns[i].second, 36, 1) << "column " << i;
    }
    // Every button carries a caption: dark pixels inside its face, greyed on the two
    // recording-only keys, which start disabled.
    for (int column = 0; column < 8; ++column) {
        for (int row = 0; row < 7; ++row) {
            int darkest = 255;
            for (int y = 4; y < 17; ++y) {
                for (int x = 4; x < 32; ++x)
                    darkest = std::min(darkest, image.Brightness(clientX + 10 + 39 * column + x,
                                                                 clientY + rows[0].first + 24 * row + y));
            }
            const bool disabled = column == 1 && row >= 5;
            if (disabled) {
                EXPECT_GT(darkest, 170) << "greyed caption of column " << column << ", row " << row;
                EXPECT_LT(darkest, 215) << "greyed caption of column " << column << ", row " << row;
            } else {
                EXPECT_LT(darkest, 170) << "caption of column " << column << ", row " << row;
            }
        }
    }
}

TEST_F(Calculator, AlteredReadmeEndsWithTheIntegrityMessage)
{
    {
        std::ofstream readme(installDir / "README.TXT", std::ios::app | std::ios::binary);
        readme << "altered";
    }
    const auto before = std::distance(fs::directory_iterator(installDir), fs::directory_iterator{});
    ASSERT_TRUE(Launch());
    const std::string box = FindWindow("INTEGRITY ERROR");
    ASSERT_FALSE(box.empty());
    Xdo("windowfocus --sync " + box);
    Xdo("key Return");
    EXPECT_EQ(Wait(std::chrono::seconds(10)), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(installDir), fs::directory_iterator{}), before)
        << "nothing written";
}

// Help › Keyboard starts the help viewer: a new window of another process on our prefix (other
// tests' windows may be on the display too).
TEST_F(Calculator, HelpOpensTheViewer)
{
    ASSERT_TRUE(StartCalculator());
    Keys("alt+h k");
    const std::string viewer = AwaitWindow([&] {
        for (const std::string& w : e2e::VisibleWindows("^Veldram Help"))
            if (ShownFromPrefix(w, prefix.string()))
                return w;
        return std::string();
    });
    ASSERT_FALSE(viewer.empty()) << "no help viewer window appeared";
    EXPECT_EQ(Output("xdotool getwindowname " + viewer), "Veldram Help - The keypad and the keyboard");
    const std::string viewerPid = Output("xdotool getwindowpid " + viewer);
    EXPECT_NE(viewerPid, std::to_string(pid));
    kill(std::stoi(viewerPid), SIGTERM);
}

// Help three times (Keyboard, Macros, Functions): one viewer, beside the calculator, at the last
// topic asked for.
TEST_F(Calculator, HelpAskedThreeTimesShowsOneViewer)
{
    ASSERT_TRUE(StartCalculator());
    for (const char* item : {"k", "m", "f"}) {
        Xdo("windowfocus --sync " + window);
        Keys(std::string("alt+h ") + item);
    }
    std::vector<std::string> viewers;
    for (int attempt = 0; attempt < 25; ++attempt) {
        viewers.clear();
        for (const std::string& w : e2e::VisibleWindows("^Veldram Help"))
            if (ShownFromPrefix(w, prefix.string()))
                viewers.push_back(w); // other tests' viewers may be on the display too
        if (!viewers.empty() && Output("xdotool getwindowname " + viewers[0]).find("Functions") != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_EQ(viewers.size(), 1u) << "one help window for the one help file";
    EXPECT_NE(Output("xdotool getwindowname " + viewers[0]).find("Functions"), std::string::npos)
        << "the viewer shows the topic asked for last";
    auto left = [this](const std::string& w) {
        for (const std::string& line : Lines(Output("xdotool getwindowgeometry --shell " + w)))
            if (line.rfind("X=", 0) == 0)
                return std::stoi(line.substr(2));
        return -1;
    };
    EXPECT_GT(left(viewers[0]), left(window)) << "the viewer opens beside the calculator, not over it";
    const std::string viewerPid = Output("xdotool getwindowpid " + viewers[0]);
    if (!viewerPid.empty())
        kill(std::stoi(viewerPid), SIGTERM);
}

// At scale 2 (QT_SCALE_FACTOR) the calculator keeps its layout at twice the size in device
// pixels: the panel's edges two pixels thick, its value drawn at double height, and a click at a
// key's doubled position presses that key.
TEST_F(Calculator, AtScaleTwoTheLayoutDoublesAndKeysAnswerAtTheirScaledPlace)
{
    extraEnvironment = {"QT_SCALE_FACTOR=2"};
    ASSERT_TRUE(StartCalculator());
    const Image image = Screenshot();
    // The panel's dark grey top edge, client (10, 7) to (318, 7), is 616 device pixels long.
    int edgeX = -1, edgeY = -1;
    for (int y = 0; y < image.height && edgeX < 0; ++y) {
        for (int x = 0; x + 600 < image.width; ++x) {
            int run = 0;
            while (x + run < image.width && image.Is(x + run, y, 90, 90, 90))
                ++run;
            if (run >= 600) {
                EXPECT_NEAR(run, 616, 2);
                edgeX = x;
                edgeY = y;
                break;
            }
            x += run;
        }
    }
    ASSERT_GE(edgeX, 0) << "no panel edge of the doubled length";
    EXPECT_TRUE(image.Is(edgeX + 100, edgeY + 1, 90, 90, 90)) << "the edge is two device pixels thick";
    const int originX = edgeX - 20, originY = edgeY - 14;
    EXPECT_EQ(image.width, 2 * 330) << "the client is 330 pixels wide, doubled";

    int top = image.height, bottom = -1;
    for (int y = originY + 72; y < originY + 128; ++y)
        for (int x = originX + 28; x < originX + 630; ++x)
            if (image.Is(x, y, 0, 255, 0)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(bottom, top) << "0.0000 in green";
    EXPECT_GE(bottom - top + 1, 18) << "the value is drawn at double height";

    // The keypad's first row: below the panel the client is white down to it.
    int keypadTop = -1;
    for (int y = originY + 130; y < image.height && keypadTop < 0; ++y)
        if (!image.IsWhite(originX + 2 * KeyCenterX(0), y))
            keypadTop = y - originY;
    ASSERT_GT(keypadTop, 0);
    // 7 is column 2, row 3.
    Xdo("mousemove --window " + window + " " + std::to_string(originX + 2 * KeyCenterX(2)) + " " +
        std::to_string(originY + keypadTop + 2 * (24 * 3 + 10)) + " click 1");
    Settle();
    Type("*6=");
    Xdo("mousemove --window " + window + " 44 18 click 1");
    Settle();
    Keys("c");
    EXPECT_EQ(Clipboard(), "42.0000");
}

// A second calculator on the same prefix runs beside the first with a window of its own.
TEST_F(Calculator, SecondInstanceHasItsOwnWindow)
{
    ASSERT_TRUE(StartCalculator());
    const pid_t first = pid;
    const std::string firstWindow = window;
    ASSERT_TRUE(Launch());
    const pid_t second = pid;
    const std::string secondWindow = FindWindow("Veldram 1.3");
    EXPECT_FALSE(secondWindow.empty());
    EXPECT_NE(secondWindow, firstWindow);
    kill(second, SIGTERM);
    Wait(std::chrono::seconds(5));
    pid = first;
    EXPECT_EQ(kill(first, 0), 0) << "the first calculator still runs";
}

TEST_F(Calculator, ClosingSavesAndEnds)
{
    ASSERT_TRUE(StartCalculator());
    Keys("alt+F4");
    EXPECT_EQ(Wait(std::chrono::seconds(10)), 0);
    EXPECT_TRUE(fs::exists(installDir / "VELDRAM.MAC"));
    EXPECT_TRUE(fs::exists(installDir / "VELDRAM.CFG"));
}

// The files a close writes: VELDRAM.CFG is never laid out, so its presence is this run's save.
void ExpectSavedByClose(const fs::path& installDir)
{
    EXPECT_TRUE(fs::exists(installDir / "VELDRAM.MAC"));
    ASSERT_TRUE(fs::exists(installDir / "VELDRAM.CFG"));
    EXPECT_EQ(fs::file_size(installDir / "VELDRAM.CFG"), 1472u);
}

class EndedBySignal : public CalculatorSession, public testing::WithParamInterface<int> {};

TEST_P(EndedBySignal, SavesAsClosingDoes)
{
    ASSERT_TRUE(StartCalculator());
    Type("42");
    ASSERT_EQ(kill(pid, GetParam()), 0);
    EXPECT_EQ(Wait(std::chrono::seconds(10)), 0);
    ExpectSavedByClose(installDir);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal, testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

// The calculator on an X server of its own, which is then killed under it.
TEST_F(Calculator, LostDisplaySavesAsClosingDoes)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t server = -1;
    const std::string fd = std::to_string(ready[1]);
    char* serverArgv[] = {const_cast<char*>("Xvfb"), const_cast<char*>("-displayfd"), const_cast<char*>(fd.c_str()),
                          const_cast<char*>("-nolisten"), const_cast<char*>("tcp"), nullptr};
    ASSERT_EQ(posix_spawnp(&server, "Xvfb", nullptr, nullptr, serverArgv, environ), 0);
    close(ready[1]);
    char number[16] = {};
    const ssize_t got = read(ready[0], number, sizeof number - 1);
    close(ready[0]);
    ASSERT_GT(got, 0) << "Xvfb did not start";
    display = ":" + std::string(number, size_t(got - (number[got - 1] == '\n' ? 1 : 0)));

    ASSERT_TRUE(Launch());
    const std::string found = Output("DISPLAY=" + display + " timeout 20 xdotool search --sync --onlyvisible --pid " +
                                     std::to_string(pid) + " --name '^Veldram 1.3$' 2>/dev/null | head -n1");
    EXPECT_FALSE(found.empty());
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
    EXPECT_NE(Wait(std::chrono::seconds(10)), -1) << "the calculator ended with its display";
    ExpectSavedByClose(installDir);
}

} // namespace
} // namespace e2e
