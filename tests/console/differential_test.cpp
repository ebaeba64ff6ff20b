// One engine, two front ends: the same keys pressed in the window (in-process, offscreen, as
// a person presses them: typed keys, keypad clicks, View menu commands) and given to
// the real program's `veldram --batch`, and the macros of a fixture file played in the window
// and by `veldram --play`, must give the same display after every key stream and every macro.
#include "calc/console/results.h"
#include "calc/macros/macro_keys.h"
#include "calc/macros/macro_shell.h"
#include "calc/macros/macro_store.h"
#include "calc/macros/player.h"
#include "calc/window/key_table.h"
#include "tests/console/console_run.h"
#include "tests/window/calc_fixture.h"

#include <random>
#include <sstream>

namespace {

using calc_test::CalcFixture;
using console_test::Outcome;
using console_test::RunProgramWith;

const std::string FIXTURES = VELDRAM_SOURCE_DIR "/tests/console/fixtures";

// The keys of the streams: every key of the table but the macro keys (the window's prefix binds
// key A, the command line's fresh calculator nothing) and Copy. While ERROR shows the streams
// press AC, since a click is then ignored and a typed key is not.
bool InStreams(const KeyBinding& b)
{
    return b.command == KeyCommand::None && !(b.keyCode >= KEY_MACRO_A && b.keyCode <= KEY_MACRO_G);
}

// The character that types the key, or 0 when none does.
unsigned char TypedAs(const KeyBinding& b)
{
    for (const KeyStroke& stroke : b.keys)
        if (stroke.character)
            return stroke.character;
    return 0;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class TwoFrontEnds : public CalcFixture {
protected:
    void SetUp() override
    {
        CalcFixture::SetUp();
        for (const char* file : {"VELDRAM.MAC", "VELDRAM.CFG"})
            std::filesystem::copy_file(FIXTURES + "/" + file, installDir / file,
                                       std::filesystem::copy_options::overwrite_existing);
        ClearMacros();
        ResetMacroKeys();
        Shell() = MacroShell{};
        EndPlayback();
        Engine() = EngineState{};
        // As the program's WinMain does.
        InstallMacroHooks();
        InstallExtrasHooks();
        ASSERT_EQ(Start(), 1);
    }

    // The key pressed in the window as a person would: typed when a character types it, else
    // clicked on the keypad (a disabled button takes no click), or chosen in the View menu for
    // the modes. Its KEYS text for the command line: the same character when it is printable
    // (and no brace), else its {name}.
    std::string Press(const KeyBinding& b)
    {
        if (const unsigned char c = TypedAs(b)) {
            Char(c);
            if (c > ' ' && c < 0x7F && c != '{' && c != '}')
                return std::string(1, char(c));
        } else if (b.keyCode >= KEY_MODE_BINARY && b.keyCode <= KEY_MODE_SCIENTIFIC) {
            Choose(UINT(401 + (b.keyCode - KEY_MODE_BINARY)));
        } else if (const KeypadEntry* entry = FindKeypadKey(b.keyCode); entry && IsKeypadEntryActive(*entry)) {
            Click(entry->column, entry->row);
        }
        return std::string("{") + b.name + "}";
    }

    std::string WindowDisplay() const { return DisplayText(Engine()); }
};

TEST_F(TwoFrontEnds, RandomKeyStreamsShowTheSameInBoth)
{
    std::vector<const KeyBinding*> keys;
    for (const KeyBinding& b : KeyBindings())
        if (InStreams(b))
            keys.push_back(&b);
    ASSERT_GT(keys.size(), 40u);
    const KeyBinding* clearAll = FindKeyByName("AC");
    ASSERT_NE(clearAll, nullptr);

    std::mt19937 random(2027);
    constexpr int STREAMS = 600;
    std::string batch;
    std::vector<std::string> shown;
    for (int s = 0; s < STREAMS; ++s) {
        // Each line of a batch starts from a Clear All; so does each stream here.
        Press(*clearAll);
        std::string line;
        const int length = 1 + int(random() % 24);
        for (int k = 0; k < length; ++k) {
            // Numbers are typed more often than anything else, as people do.
            const KeyBinding* b = random() % 3 == 0 ? FindKeyByName(std::string(1, char('0' + random() % 10)))
                                                    : keys[random() % keys.size()];
            line += Press(Engine().errorFlag ? *clearAll : *b);
        }
        // A register or fix digit still to come would swallow the next stream's Clear All.
        while (Engine().registerPending || Engine().fixPending)
            line += Press(*FindKeyByName("0"));
        batch += line + "\n";
        shown.push_back(WindowDisplay());
    }
    const Outcome console = RunProgramWith(VELDRAM_EXE, {"--batch", "-"}, batch);
    ASSERT_EQ(console.err, "");
    const std::vector<std::string> printed = Lines(console.out);
    ASSERT_EQ(printed.size(), shown.size()) << console.out;
    const std::vector<std::string> streams = Lines(batch);
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(printed[i], shown[i]) << "after " << streams[i];
}

struct MacroCase {
    const char* name;
    std::vector<std::string> input; // a line of keys for each pause
};

class FixtureMacros : public TwoFrontEnds, public testing::WithParamInterface<MacroCase> {};

TEST_P(FixtureMacros, ShowTheSameInBoth)
{
    const MacroCase& c = GetParam();
    std::string input;
    for (const std::string& line : c.input)
        input += line + "\n";
    // The command line first: the window writes the files when it ends.
    const Outcome console = RunProgramWith(VELDRAM_EXE, {"--play", c.name}, input);

    TestOnDialog("PLAYREC", [&c](HWND dialog) {
        HWND list = GetDlgItem(dialog, 101);
        char text[64];
        for (int i = 0; i < ListBox_GetCount(list); ++i) {
            ListBox_GetText(list, i, text);
            if (std::string(text) == c.name)
                ListBox_SetCurSel(list, i);
        }
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    Choose(409);
    for (const std::string& line : c.input) {
        ASSERT_TRUE(Engine().macroRunning) << "the window's macro ended before its input did";
        for (char key : line)
            Char(static_cast<unsigned char>(key));
        Char(13);
    }
    if (Engine().macroRunning)
        Char(27);
    EXPECT_EQ(console.out, WindowDisplay() + "\n");
    const std::vector<std::string> messages = Lines(console.err);
    EXPECT_EQ(messages.empty() ? "" : messages.back(), Text(App().messageLine));
    EXPECT_EQ(console.status, Engine().errorFlag ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Fixture, FixtureMacros,
                         testing::Values(MacroCase{"Total", {"12.5", "7", "30", "0"}}, MacroCase{"Circle", {"12.5"}},
                                         MacroCase{"Count", {}}, MacroCase{"Light", {}}, MacroCase{"Inches", {}},
                                         MacroCase{"Modes", {}}, MacroCase{"Fail", {}}, MacroCase{"Nested", {}},
                                         MacroCase{"Degrees", {}}, MacroCase{"Pauses", {"3+4", "12.5"}},
                                         MacroCase{"Pauses", {"2"}}),
                         [](const testing::TestParamInfo<MacroCase>& info) {
                             return std::string(info.param.name) + std::to_string(info.param.input.size());
                         });

} // namespace
