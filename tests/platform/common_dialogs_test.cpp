// The open and save dialogs: the person's choice comes back as a DOS path, Cancel and a path
// too long for the buffer as FALSE, the owner disabled meanwhile, and the patterns in both
// cases; and the test answer that stands in for the person.
#include "platform/kernel/dos.h"
#include "platform/user/testhook.h"
#include "platform/windows.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Opens real Qt file dialogs through GetOpenFileName and GetSaveFileName and plays the person from
// a timer, because those calls return after the dialog has closed. OnFileDialog therefore has to
// be called first; it waits for the dialog, notes whether the owner is enabled and runs the action
// that accepts or rejects. Offer prepares the request around a buffer that the caller keeps. The
// last test replaces the dialog with an answering function, which TestResetHooks removes again.
class CommonDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "FileDialogOwner";
        RegisterClass(&wc);
        owner = CreateWindow("FileDialogOwner", "owner", WS_OVERLAPPED | WS_VISIBLE, 20, 20, 300, 200, nullptr, nullptr,
                             nullptr, nullptr);
        dir = fs::path(testing::TempDir()) / ("common_dialogs_" + std::to_string(getpid()));
        fs::create_directories(dir);
        std::ofstream(dir / "macros.txt") << "x";
        TestResetHooks();
    }
    void TearDown() override
    {
        DestroyWindow(owner);
        fs::remove_all(dir);
    }

    // Acts on the Qt dialog once it is open, as the person would; looks again every
    // millisecond until it is (for at most ten seconds).
    void OnFileDialog(std::function<void(QFileDialog*)> action, int looks = 10000)
    {
        // The lambda passes one look fewer to the next timer, so the chain ends at the first
        // visible file dialog or with a failure at zero.
        QTimer::singleShot(looks == 10000 ? 0 : 1, [this, action, looks] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog && dialog->isVisible()) {
                    // Read before the action, which closes the dialog and so lets the owner be
                    // enabled again.
                    ownerWasEnabled = IsWindowEnabled(owner);
                    action(dialog);
                    return;
                }
            if (looks > 0)
                OnFileDialog(action, looks - 1);
            else
                ADD_FAILURE() << "no file dialog open";
        });
    }

    OPENFILENAME Offer(char* buffer, DWORD size)
    {
        OPENFILENAME ofn;
        ofn.hwndOwner = owner;
        // Pairs of label and pattern; the literal's own closing zero follows the last written one
        // and forms the empty string that ends the list.
        ofn.lpstrFilter = "Macro text (*.TXT)\0*.TXT\0All files (*.*)\0*.*\0";
        ofn.lpstrFile = buffer;
        ofn.nMaxFile = size;
        ofn.lpstrTitle = "Import Macros";
        ofn.Flags = OFN_FILEMUSTEXIST;
        return ofn;
    }

    HWND owner = nullptr;
    fs::path dir;
    // Starts as TRUE, so a test that expects FALSE passes only if the action has run.
    BOOL ownerWasEnabled = TRUE;
};

TEST_F(CommonDialogs, TheChosenFileComesBackAsItsDosPath)
{
    char expected[DOS_MAX_PATH];
    // The DOS name depends on where the temporary directory lies, so the expected path comes from
    // HostToDosPath rather than a fixed text.
    ASSERT_EQ(HostToDosPath((dir / "macros.txt").string(), expected, sizeof expected), DOS_OK);
    QStringList filters;
    QString title;
    OnFileDialog([&](QFileDialog* d) {
        filters = d->nameFilters();
        title = d->windowTitle();
        d->selectFile(QString::fromStdString((dir / "macros.txt").string()));
        // accept is protected in QFileDialog and public in QDialog, hence the cast; the virtual
        // call still reaches the file dialog's own.
        static_cast<QDialog*>(d)->accept(); // as the Open button does
    });
    char file[DOS_MAX_PATH] = "";
    OPENFILENAME ofn = Offer(file, sizeof file);
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_STREQ(file, expected);
    EXPECT_FALSE(ownerWasEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(title, "Import Macros");
    EXPECT_EQ(filters, (QStringList{"Macro text (*.txt *.TXT)", "All files (*.*)"}));
}

TEST_F(CommonDialogs, CancelAndAPathTooLongAreFalse)
{
    OnFileDialog([](QFileDialog* d) { d->reject(); });
    char file[DOS_MAX_PATH] = "";
    OPENFILENAME ofn = Offer(file, sizeof file);
    EXPECT_FALSE(GetSaveFileName(&ofn));
    // Zero tells a cancelled dialog from a failed one, as both return FALSE.
    EXPECT_EQ(CommDlgExtendedError(), 0u);

    // Eight bytes cannot hold a path that ends in macros.txt, ten characters by itself.
    char small[8] = "";
    OPENFILENAME tight = Offer(small, sizeof small);
    OnFileDialog([this](QFileDialog* d) {
        d->selectFile(QString::fromStdString((dir / "macros.txt").string()));
        static_cast<QDialog*>(d)->accept(); // as the Open button does
    });
    EXPECT_FALSE(GetOpenFileName(&tight));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    EXPECT_STREQ(small, "");
}

TEST_F(CommonDialogs, ATestAnswersInsteadOfThePerson)
{
    std::string asked;
    TestAnswerFileDialogs([&asked](bool save, const std::string& title) {
        asked = (save ? "save " : "open ") + title;
        return std::string("C:\\OUT.TXT");
    });
    char file[DOS_MAX_PATH] = "";
    OPENFILENAME ofn = Offer(file, sizeof file);
    ofn.lpstrTitle = nullptr;
    EXPECT_TRUE(GetSaveFileName(&ofn));
    EXPECT_EQ(asked, "save Save As");
    EXPECT_STREQ(file, "C:\\OUT.TXT");
    // An empty answer counts as Cancel.
    TestAnswerFileDialogs([](bool, const std::string&) { return std::string(); });
    EXPECT_FALSE(GetOpenFileName(&ofn));
    TestResetHooks();
}

} // namespace
