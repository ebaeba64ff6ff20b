// A calculator started in-process (offscreen) on a private prefix of its own per test, with
// the shipped files laid out as the build lays them out, and call-outs that record what
// reaches them.
#pragma once

#include "calc/engine/engine.h"
#include "calc/engine/hooks.h"
#include "calc/window/app.h"
#include "calc/window/keypad.h"
#include "calc/window/main_window.h"
#include "calc/window/startup.h"
#include "calc/window/window_hooks.h"
#include "platform/kernel/dos.h"
#include "platform/user/testhook.h"
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace calc_test {

namespace fs = std::filesystem;

// What the recording call-outs saw, in order: "recordKey 55", "readConfiguration", ...
inline std::vector<std::string>& Calls()
{
    // One list serves the whole test program, since the recorders are captureless lambdas that can
    // reach only shared state. SetUp empties it for each test.
    static std::vector<std::string> calls;
    return calls;
}

inline std::vector<int> RecordedKeys()
{
    std::vector<int> keys;
    for (const std::string& c : Calls()) {
        // The prefix must stand at the very start, and its blank is part of it: "key 55" yields
        // 55, while names such as "playMacro" are skipped.
        if (c.rfind("key ", 0) == 0)
            keys.push_back(std::stoi(c.substr(4)));
    }
    return keys;
}

inline std::string ReadHostFile(const fs::path& p)
{
    // Binary mode keeps CR LF pairs as they are in the file. A file that cannot be opened reads as
    // an empty string, so a test cannot tell it from an empty file.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteHostFile(const fs::path& p, const std::string& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// SetUp prepares the files, environment and global state but starts nothing; a test calls Start
// itself, after any hooks or files of its own. The helpers then drive the real main window by
// messages and run the queue, so that posted work is finished before the test checks. TearDown
// undoes the window, queue, hooks and prefix, because all tests share one process.
class CalcFixture : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterised tests have slashes in their names, which would make nested directories:
        // Scales/Glyphs becomes Scales_Glyphs.
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        prefix = fs::path(BasePrefix()) / name;
        // Files left by an earlier run of the same test are removed, or they could pass for this
        // run's output.
        fs::remove_all(prefix);
        fs::create_directories(prefix);
        // The variable is set before the namespace is reset, so that the reset finds the new
        // prefix; TearDown keeps the same order.
        setenv("VELDRAM_PREFIX", prefix.c_str(), 1);
        DosResetNamespace();
        installDir = prefix / "drive_c" / "VELDRAM";
        fs::create_directories(installDir);
        for (const char* file : {"README.TXT", "REGISTER.HLP", "VELDRAM.HLP", "VELDRAM.CNV"})
            fs::copy_file(fs::path(VELDRAM_SOURCE_DIR) / "calc/resources/files" / file, installDir / file,
                          fs::copy_options::overwrite_existing);
        InstallFakeHelpViewer();

        ResetEngine();
        ResetKeypadTable();
        // Assigning fresh values drops window handles and hooks that the previous test left. The
        // recorders are installed only after this, or they would be wiped too.
        App() = AppState{};
        WindowCalls() = WindowHooks{};
        Hooks() = EngineHooks{};
        TestResetHooks();
        TestResetBeepCount();
        Calls().clear();
        InstallRecorders();
        // A window class lasts for the whole process and cannot be registered twice under one
        // name, so a success is remembered and only a failure is tried again.
        static bool registered = false;
        if (!registered)
            registered = RegisterCalcClass(nullptr) != 0;
        ASSERT_TRUE(registered);
    }

    void TearDown() override
    {
        // A test may have closed the window itself, so the handle is checked before it is
        // destroyed.
        if (App().mainWindow && IsWindow(App().mainWindow))
            DestroyWindow(App().mainWindow);
        // Take the quit message the destruction posted, so the next test starts clean.
        TestRunQueue();
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        TestResetHooks();
        setenv("VELDRAM_PREFIX", BasePrefix().c_str(), 1);
        DosResetNamespace();
    }

    // The prefix the test program was started with; each test gets a directory of its own in it.
    static const std::string& BasePrefix()
    {
        // The variable is read once, at the first call, which SetUp makes before it overwrites it.
        // Read later, it would name a test's own directory and the next prefix would nest inside
        // that.
        static const std::string base = [] {
            const char* p = std::getenv("VELDRAM_PREFIX");
            return std::string(p ? p : testing::TempDir());
        }();
        return base;
    }

    // Every call-out records its name; recordKey records the key and succeeds.
    static void InstallRecorders()
    {
        Hooks().recordKey = [](std::uint8_t key) {
            Calls().push_back("key " + std::to_string(key));
            return 1;
        };
        WindowHooks& w = WindowCalls();
        w.clearMacroSlots = [] { Calls().push_back("clearMacroSlots"); };
        w.readConfiguration = [] {
            // Start-up reads the configuration once the keypad and message line exist and
            // before the window shows.
            const bool ready = App().messageLine && KeypadTable[0].button && !IsWindowVisible(App().mainWindow);
            // A call at the wrong moment is recorded under another text, so a comparison with the
            // expected calls fails and shows why.
            Calls().push_back(ready ? "readConfiguration" : "readConfiguration too early or late");
        };
        w.loadMacros = [] {
            Calls().push_back(IsWindowVisible(App().mainWindow) ? "loadMacros" : "loadMacros before show");
        };
        w.saveMacros = [] { Calls().push_back("saveMacros"); };
        w.saveConfiguration = [] { Calls().push_back("saveConfiguration"); };
        w.freeMacros = [] { Calls().push_back("freeMacros"); };
        w.startRecording = [] { Calls().push_back("startRecording"); };
        w.stopRecording = [] { Calls().push_back("stopRecording"); };
        w.playMacro = [] { Calls().push_back("playMacro"); };
        w.assignMacro = [] { Calls().push_back("assignMacro"); };
        w.viewMacro = [] { Calls().push_back("viewMacro"); };
        w.deleteMacro = [] { Calls().push_back("deleteMacro"); };
        w.stopPlayback = [] { Calls().push_back("stopPlayback"); };
        w.resumeMacro = [] { Calls().push_back("resumeMacro"); };
        w.openKonstants = [] { Calls().push_back("openKonstants"); };
        w.openConversions = [] { Calls().push_back("openConversions"); };
        w.finishMessageEntry = [](char* text) { Calls().push_back(std::string("finishMessageEntry ") + text); };
    }

    // A help viewer stand-in that writes its arguments to a file and reports ready.
    void InstallFakeHelpViewer()
    {
        const fs::path bin = prefix / "bin";
        helpLog = prefix / "help.log";
        // The script appends, so each launch adds a line with its arguments joined by blanks. The
        // ready byte is written only when a descriptor is given, and the exit status is 0 either
        // way.
        WriteHostFile(bin / "winhelp", "#!/bin/sh\n"
                                       "printf '%s\\n' \"$*\" >> '" + helpLog.string() + "'\n"
                                       "[ -n \"$VELDRAM_READY_FD\" ] && printf x >&\"$VELDRAM_READY_FD\"\n"
                                       "exit 0\n");
        // A newly written file is not executable, so the script needs this permission to be
        // launched.
        fs::permissions(bin / "winhelp", fs::perms::owner_all);
        setenv("VELDRAM_PROGRAMS", bin.c_str(), 1);
    }

    std::string HelpLog() const { return ReadHostFile(helpLog); }

    int Start()
    {
        // The result is handed back for the test to assert on; the queue runs first, even after a
        // failure.
        const int ok = InitCalculator(nullptr, SW_SHOWNORMAL);
        TestRunQueue();
        return ok;
    }

    HWND Main() const { return App().mainWindow; }

    // Identifiers run down the columns, seven to each: column 2, row 3 is KEYPAD_FIRST_ID + 17. A
    // row must stay within 0 to 6, as row 7 would name the next column's first button.
    HWND Button(int column, int row) const { return GetDlgItem(Main(), KEYPAD_FIRST_ID + 7 * column + row); }

    std::string Text(HWND hwnd) const
    {
        // Longer texts are cut to 255 characters and the null.
        char buffer[256] = {};
        GetWindowText(hwnd, buffer, sizeof buffer);
        return buffer;
    }

    void Click(int column, int row)
    {
        TestClick(Button(column, row));
        TestRunQueue();
    }

    void Choose(UINT id)
    {
        // A missing or refused item is reported but does not stop the test.
        EXPECT_TRUE(TestChooseMenuItem(Main(), id)) << "menu item " << id;
        TestRunQueue();
    }

    void Char(unsigned char c)
    {
        SendMessage(Main(), WM_CHAR, c, 0);
        TestRunQueue();
    }

    fs::path prefix;
    // This is C:\VELDRAM as the calculator sees it.
    fs::path installDir;
    fs::path helpLog;
};

} // namespace calc_test
