// Start-up: the order of its steps, the integrity check of the shipped files, the
// installation directory from WIN.INI and the main window's layout.
#include "calc_fixture.h"

#include "platform/kernel/profile.h"

namespace calc_test {
namespace {

// Starts the calculator under prepared conditions and checks what it leaves behind: the recorded
// calls, the window and its layout, and the message boxes. A test changes the shipped files or the
// Dir entry first and calls Start() afterwards, because the check runs inside it; 1 means the
// calculator is up, 0 that it refused. Message boxes are answered by a recorder that fills the
// list the tests then examine.
struct Box {
    std::string text;
    std::string caption;
    UINT style;
    bool owned;
};

class Startup : public CalcFixture {
protected:
    // Start() is left to the tests, so that each can alter files or the profile before it. The
    // recorder has to be in place by then, as the integrity message comes up during Start().
    void SetUp() override
    {
        CalcFixture::SetUp();
        TestAnswerMessageBoxes([this](HWND owner, const std::string& text, const std::string& caption, UINT style) {
            boxes.push_back({text, caption, style, owner != nullptr});
            return IDOK;
        });
    }

    // The ASSERT below leaves only this helper, not the calling test, so callers make it their
    // last step.
    void ExpectIntegrityFailure(const char* file)
    {
        EXPECT_EQ(Start(), 0);
        // Guards the boxes[0] accesses below, and shows that the start gives up at the first bad
        // file instead of reporting several.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, std::string("Incorrect checksum in ") + file + ".  Replace with original file.");
        EXPECT_EQ(boxes[0].caption, "INTEGRITY ERROR");
        EXPECT_EQ(boxes[0].style, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_FALSE(boxes[0].owned);
        EXPECT_EQ(App().mainWindow, nullptr);
        EXPECT_EQ(FindWindow("CalcClass", nullptr), nullptr);
        EXPECT_TRUE(Calls().empty()) << "nothing of the calculator may run";
    }

    std::vector<Box> boxes;
};

TEST_F(Startup, StepsRunInOrder)
{
    ASSERT_EQ(Start(), 1);
    EXPECT_TRUE(boxes.empty());
    const std::vector<std::string> expected = {"clearMacroSlots", "readConfiguration", "loadMacros"};
    EXPECT_EQ(Calls(), expected);
    EXPECT_TRUE(IsWindowVisible(Main()));
    EXPECT_STREQ(App().installDir, "C:\\VELDRAM");
}

TEST_F(Startup, MainWindowAndMessageLine)
{
    ASSERT_EQ(Start(), 1);
    char text[64] = {};
    GetClassName(Main(), text, sizeof text);
    EXPECT_STREQ(text, "CalcClass");
    EXPECT_EQ(Text(Main()), "Veldram 1.3");
    RECT window;
    GetWindowRect(Main(), &window);
    EXPECT_EQ(window.right - window.left, 332);
    EXPECT_EQ(window.bottom - window.top, 283);
    const DWORD style = DWORD(GetWindowLong(Main(), GWL_STYLE));
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);

    RECT client;
    GetClientRect(Main(), &client);
    const int h = Engine().charHeight;
    ASSERT_GT(h, 0);
    // Integer division: a character height of 13 gives 65 / 4 = 16, so the display's bottom is
    // expected at 36 + 16 + 2 = 54.
    const int q = h * 5 / 4;
    const RECT display = Engine().displayRect;
    EXPECT_EQ(display.left, 14);
    EXPECT_EQ(display.right, client.right - 15);
    EXPECT_EQ(display.top, 36);
    EXPECT_EQ(display.bottom, 36 + q + 2);

    HWND line = GetDlgItem(Main(), MESSAGE_LINE_ID);
    ASSERT_EQ(line, App().messageLine);
    GetClassName(line, text, sizeof text);
    EXPECT_STREQ(AnsiUpper(text), "EDIT");
    EXPECT_FALSE(IsWindowEnabled(line));
    EXPECT_TRUE(DWORD(GetWindowLong(line, GWL_STYLE)) & ES_MULTILINE);
    RECT r;
    GetWindowRect(line, &r);
    // GetWindowRect answers in screen coordinates, the display rectangle is in client ones. Only
    // the corner needs converting; width and height are the same in both.
    POINT topLeft{r.left, r.top};
    ScreenToClient(Main(), &topLeft);
    EXPECT_EQ(topLeft.x, display.left);
    EXPECT_EQ(topLeft.y, 11);
    EXPECT_EQ(r.right - r.left, display.right - display.left);
    EXPECT_EQ(r.bottom - r.top, h);
}

TEST_F(Startup, AlteredReadmeStopsBeforeAnyWindow)
{
    std::string readme = ReadHostFile(installDir / "README.TXT");
    // Changes one byte and keeps the length, so the failure comes from the content and not from
    // the file's size.
    readme[0] = char(readme[0] + 1);
    WriteHostFile(installDir / "README.TXT", readme);
    ExpectIntegrityFailure("README.TXT");
}

TEST_F(Startup, ReadmeStartingWithFFSumsToNothingAndFails)
{
    std::string readme = ReadHostFile(installDir / "README.TXT");
    // Summing ends at a 0xFF, so with one in front no byte of the text counts.
    readme[0] = '\xFF';
    WriteHostFile(installDir / "README.TXT", readme);
    ExpectIntegrityFailure("README.TXT");
}

TEST_F(Startup, MissingReadmeFailsAndRegisterIsNotChecked)
{
    fs::remove(installDir / "README.TXT");
    // With both files gone, the single message must still name README.TXT: the first failure ends
    // the check.
    fs::remove(installDir / "REGISTER.HLP");
    ExpectIntegrityFailure("README.TXT");
}

TEST_F(Startup, AlteredRegisterFails)
{
    WriteHostFile(installDir / "REGISTER.HLP", ReadHostFile(installDir / "REGISTER.HLP") + "x");
    ExpectIntegrityFailure("REGISTER.HLP");
}

// Bytes after a 0xFF are not summed: a change behind one passes the check, as the original's
// checksum lets it.
TEST_F(Startup, ChangeBehindFFPasses)
{
    // The literal is split because a hex escape takes in every hex digit that follows, and the "a"
    // of "anything" is one.
    WriteHostFile(installDir / "README.TXT", ReadHostFile(installDir / "README.TXT") + "\xFF" "anything");
    EXPECT_EQ(Start(), 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Startup, InstallDirFromWinIni)
{
    const fs::path other = prefix / "drive_c" / "CALC" / "V13";
    fs::create_directories(other);
    for (const char* file : {"README.TXT", "REGISTER.HLP"})
        fs::copy_file(installDir / file, other / file);
    // With the default directory gone, the start can succeed only through the Dir entry. The
    // copies above must be made before this.
    fs::remove_all(installDir);
    ASSERT_TRUE(WriteProfileString("VELDRAM", "Dir", "c:\\calc\\v13"));
    ASSERT_EQ(Start(), 1);
    EXPECT_STREQ(App().installDir, "c:\\calc\\v13");
    EXPECT_STREQ(InstallPath("\\VELDRAM.HLP"), "c:\\calc\\v13\\VELDRAM.HLP");
}

TEST_F(Startup, InstallDirOfUnknownDriveFailsTheCheck)
{
    ASSERT_TRUE(WriteProfileString("VELDRAM", "Dir", "Q:\\NOWHERE"));
    ExpectIntegrityFailure("README.TXT");
}

// Directories that name no installation: each ends in the integrity message, never a crash.
TEST_F(Startup, InstallDirsThatNameNothingFailTheCheck)
{
    for (const char* dir : {"", "C:\\NO|SUCH<DIR>", "\\\\server\\share", "C:", "..\\..\\.."}) {
        // Each round expects exactly one box, so those of the previous round have to go.
        boxes.clear();
        ASSERT_TRUE(WriteProfileString("VELDRAM", "Dir", dir));
        EXPECT_EQ(Start(), 0) << dir;
        ASSERT_EQ(boxes.size(), 1u) << dir;
        EXPECT_EQ(boxes[0].caption, "INTEGRITY ERROR") << dir;
        EXPECT_EQ(App().mainWindow, nullptr);
    }
}

TEST_F(Startup, InstallDirWithATrailingBackslash)
{
    // A name with its own leading backslash, put behind this directory, would double the
    // separator; the files must be found all the same.
    ASSERT_TRUE(WriteProfileString("VELDRAM", "Dir", "C:\\VELDRAM\\"));
    EXPECT_EQ(Start(), 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Startup, InstallDirLongerThan79CharactersIsRefused)
{
    const std::string longDir = "C:\\" + std::string(77, 'D'); // 80 characters
    ASSERT_TRUE(WriteProfileString("VELDRAM", "Dir", longDir.c_str()));
    EXPECT_EQ(Start(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    // A directory that doesn't exist also makes Start() return 0, so the text is what shows that
    // the length was the reason.
    EXPECT_NE(boxes[0].text.find("too long"), std::string::npos);
    EXPECT_EQ(App().mainWindow, nullptr);
}

TEST_F(Startup, InstallDirOf79CharactersIsUsed)
{
    const std::string dir = "C:\\" + std::string(76, 'D'); // 79 characters
    ASSERT_TRUE(WriteProfileString("VELDRAM", "Dir", dir.c_str()));
    std::string host;
    // Asking the path conversion for the host directory puts the files where that DOS path leads,
    // without the test repeating the mapping.
    ASSERT_EQ(DosToHostPath(dir.c_str(), &host), DOS_OK);
    fs::create_directories(host);
    for (const char* file : {"README.TXT", "REGISTER.HLP"})
        fs::copy_file(installDir / file, fs::path(host) / file);
    EXPECT_EQ(Start(), 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(std::string(App().installDir), dir);
}

TEST_F(Startup, EngineStartsScientificWithFourDecimals)
{
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(Engine().displayMode, MODE_SCIENTIFIC);
    EXPECT_STREQ(Engine().displayText, "0.0000");
    const UINT state = GetMenuState(App().menu, 406, MF_BYCOMMAND);
    EXPECT_TRUE(state & MF_CHECKED);
}

TEST_F(Startup, DestructionSavesThenFreesThenQuits)
{
    ASSERT_EQ(Start(), 1);
    // Drops the three start-up calls, so the list below holds only what destruction adds.
    Calls().clear();
    DestroyWindow(Main());
    // Macros are saved before they are freed; the other way round there would be none left to
    // write.
    const std::vector<std::string> expected = {"saveMacros", "saveConfiguration", "freeMacros"};
    EXPECT_EQ(Calls(), expected);
    MSG msg;
    // GetMessage returns 0 only for WM_QUIT, whose wParam is the exit code.
    EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.wParam, 0u);
    // The handle is dead after DestroyWindow; clearing it keeps later code from taking it for a
    // live window.
    App().mainWindow = nullptr;
}

} // namespace
} // namespace calc_test
