// The installer program run in-process (offscreen): a distribution on drive A: (A:\DISK1 with
// the setup file, A:\DISK2), the hard disk on C:, message boxes answered by the test, and the
// help call recorded instead of starting the viewer.
#pragma once

#include "dos_fixture.h"

#include "install/progress_dialog.h"
#include "install/resources/setup_resources.h"
#include "install/setup_main.h"
#include "platform/kernel/exec.h"
#include "platform/kernel/profile.h"
#include "platform/user/testhook.h"
#include "platform/windows.h"

#include <functional>
#include <string>
#include <vector>

// Prepares a two-disk product, runs the installer's main function inside the test process and
// records what it shows. SetUp writes the files, makes A:\DISK1 current and installs the hooks;
// message boxes then land in boxes and get their reply from answer, while help calls go to
// HelpCalls. Tests change the setup file or the hooks before Run and look at the records
// afterwards.
struct ShownBox {
    std::string text;
    std::string caption;
    UINT style;
};

struct HelpCall {
    std::string file;
    UINT command;
};

// The help hook is a plain function without access to the fixture, so its record is static. It
// outlives a test, and SetUp clears it.
inline std::vector<HelpCall>& HelpCalls()
{
    static std::vector<HelpCall> calls;
    return calls;
}

inline BOOL RecordHelp(const char* file, UINT command, DWORD)
{
    HelpCalls().push_back({file, command});
    return TRUE;
}

// A small product: one file on each disk.
inline std::string SetupText(const std::string& extra = "[dialog]\ncaption = \"Test Setup\"\n\n")
{
    // The extra text must end with an empty line, since the next section follows directly. The
    // sizes 12 and 9 match the contents SetUp writes, "program code" and "help text".
    return "[disks]\n"
           "1 = ., \"Test Disk 1\"\n"
           "2 = ..\\DISK2, \"Test Disk 2\"\n"
           "\n"
           "[data]\n"
           "defdir = C:\\VELDRAM\n"
           "\n"
           + extra +
           "[app.copy.appstuff]\n"
           "#files, 0:\n"
           "\n"
           "[files]\n"
           "1:CALC.EXE, \"the program\", 12\n"
           "2:CALC.HLP, \"the help\", 9\n"
           "\n"
           "[win.ini.sections]\n"
           "MAIN.SECTION, VELDRAM\n"
           "\n";
}

class SetupFixture : public DosFixture {
protected:
    void SetUp() override
    {
        DosFixture::SetUp();
        RegisterSetupResources();
        Write("a/DISK1/CALC.EXE", "program code");
        Write("a/DISK2/CALC.HLP", "help text");
        WriteSetup(SetupText());
        ASSERT_EQ(DosSetCurrentDirectory("A:\\DISK1"), 0);
        HelpCalls().clear();
        ::Setup().startHelp = RecordHelp;
        TestAnswerMessageBoxes([this](HWND, const std::string& text, const std::string& caption, UINT style) {
            boxes.push_back({text, caption, style});
            // The member is read at the time of each box, so a test may set answer after SetUp.
            // Without one, each box gets OK.
            return answer ? answer(text) : IDOK;
        });
    }

    void TearDown() override
    {
        // The installer's state is ended while its hooks and drives are still there.
        EndSetup();
        TestResetHooks();
        DosFixture::TearDown();
    }

    void WriteSetup(const std::string& text) { Write("a/DISK1/appsetup.inf", text); }

    int Run() { return SetupMain(nullptr, nullptr, "", SW_SHOWNORMAL); }

    std::string WinIni(const char* section, const char* key)
    {
        char value[128];
        GetProfileString(section, key, "", value, int(sizeof value));
        return value;
    }

    static std::string Text(HWND window, int id)
    {
        char text[256];
        GetDlgItemText(window, id, text, int(sizeof text));
        return text;
    }

    static std::string Caption(HWND window)
    {
        char text[256];
        GetWindowText(window, text, int(sizeof text));
        return text;
    }

    // SendMessage returns after the dialog has handled the button, so a handler can check the
    // result on its next line.
    static void Press(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, WPARAM(id), 0); }

    std::vector<ShownBox> boxes;
    std::function<int(const std::string& text)> answer;
};

inline const char* const kConfirmText =
    "Application installation is not yet complete.\nAre you sure you want to exit Install ?";
