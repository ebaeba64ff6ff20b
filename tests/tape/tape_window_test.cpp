// The tape and the paste in the running calculator (offscreen): Edit ▸ Paste takes the
// clipboard's number, the tape is kept in the installation directory across a restart.
#include "calc/tape/paste.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_commands.h"
#include "calc/tape/tape_file.h"
#include "calc/tape/tape_window.h"
#include "platform/kernel/profile.h"
#include "tests/window/calc_fixture.h"

#include <cstring>

namespace {

using namespace calc_test;

// Each test starts with an empty tape and a running calculator. The base SetUp comes first because
// it assigns fresh hook tables, which would discard anything installed there earlier; the tape's
// hooks then go in before Start, so that they are in place during start-up.
class TapeWindow : public CalcFixture {
protected:
    void SetUp() override
    {
        CalcFixture::SetUp();
        ClearTape();
        ResetTapeWatcher();
        TapeListening() = TapeListeners{};
        InstallTapeHooks();
        ASSERT_TRUE(Start());
    }

    void PutOnClipboard(const std::string& text)
    {
        // The block is one byte longer than the text because CF_TEXT data ends with a null. After
        // SetClipboardData the clipboard owns the block, so it is not freed here.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        ASSERT_TRUE(OpenClipboard(Main()));
        EmptyClipboard();
        SetClipboardData(CF_TEXT, block);
        CloseClipboard();
    }

    void Type(const std::string& characters)
    {
        // SendMessage returns only once the character is handled, so the queue need not run before
        // a check. The cast keeps a byte above 0x7F from being sign-extended in WPARAM.
        for (char c : characters)
            SendMessage(Main(), WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 0);
    }

    static std::string ClipboardText()
    {
        std::string text;
        EXPECT_TRUE(OpenClipboard(nullptr));
        // The text is copied while the block is locked, since the handle still belongs to the
        // clipboard. With no CF_TEXT data the result is an empty string.
        if (HANDLE data = GetClipboardData(CF_TEXT)) {
            text = static_cast<const char*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
        return text;
    }

    static HWND TapeControl(int id) { return GetDlgItem(App().tapeWindow, id); }

    static std::vector<std::string> ListItems()
    {
        std::vector<std::string> items;
        HWND list = TapeControl(TAPE_LIST_ID);
        for (int i = 0; i < ListBox_GetCount(list); ++i) {
            // The length reported by the list box leaves out the terminating null that
            // ListBox_GetText writes, so the buffer gets one byte more and loses it again
            // afterwards.
            std::string item(std::size_t(ListBox_GetTextLen(list, i)) + 1, '\0');
            ListBox_GetText(list, i, item.data());
            item.resize(item.size() - 1);
            items.push_back(item);
        }
        return items;
    }

    void OpenTape()
    {
        Choose(CMD_TAPE);
        TestRunQueue();
        ASSERT_NE(App().tapeWindow, nullptr);
    }
};

TEST_F(TapeWindow, EditPasteTypesTheClipboardsNumber)
{
    // The pending addition makes the pasted number the second operand. The blank, the thousands
    // comma and the line end are dropped, so 2 + 1234.5 gives 1236.5.
    Type("2+");
    PutOnClipboard(" 1,234.5\r\n");
    Choose(CMD_PASTE);
    EXPECT_STREQ(Engine().displayText, "1234.5");
    Type("=");
    EXPECT_EQ(Engine().displayValue, 1236.5L);
}

// Ctrl+V from the keyboard is the menu's Paste, in every mode.
TEST_F(TapeWindow, CtrlVPastesAsTheMenuDoes)
{
    PutOnClipboard("-1.5e-3");
    // 0x16 is the control character that Ctrl+V produces as WM_CHAR.
    Type("\x16");
    EXPECT_EQ(Engine().displayValue, -0.0015L) << Engine().displayText;
    Choose(404); // View > Hex
    PutOnClipboard("ff");
    // The escape ends at the plus sign, which is no hex digit. In hex mode ff is read as 255, and
    // adding 1 gives 256.
    Type("\x16+1=");
    EXPECT_EQ(Engine().displayValue, 256.0L) << Engine().displayText;
}

TEST_F(TapeWindow, APasteOfNoNumberBeeps)
{
    Type("7");
    PutOnClipboard("seven");
    // The count is taken just before the paste, so only a beep from the paste itself can raise it.
    // The 7 typed earlier must survive the refused paste.
    const int beeps = TestBeepCount();
    Choose(CMD_PASTE);
    EXPECT_EQ(TestBeepCount(), beeps + 1);
    EXPECT_STREQ(Engine().displayText, "7.");
}

TEST_F(TapeWindow, TheTapeIsInTheInstallationDirectory)
{
    Type("12+7*3=");
    // The file is read while the calculator still runs, so the entry must be written as soon as
    // the calculation ends. Multiplication binds first: 12 + 21 is 33.
    const std::string file = ReadHostFile(installDir / "VELDRAM.TAP");
    EXPECT_EQ(file, "VELDRAM TAPE 1\n12 + 7 × 3 = 33.0000\n");
}

TEST_F(TapeWindow, ViewTapeOpensBesideTheCalculatorAndFollowsNewEntries)
{
    Type("12+7*3=");
    OpenTape();
    RECT main, tape;
    GetWindowRect(Main(), &main);
    GetWindowRect(App().tapeWindow, &tape);
    EXPECT_GE(tape.left, main.right);
    // The list box holds code page bytes, 0xD7 for × and 0xF7 for ÷, while the tape file holds the
    // same signs as UTF-8.
    EXPECT_EQ(ListItems(), std::vector<std::string>{"12 + 7 \xD7 3 = 33.0000"});
    Type("5/0=");
    EXPECT_EQ(ListItems(), (std::vector<std::string>{"12 + 7 \xD7 3 = 33.0000", "5 \xF7 0 = ERROR"}));
    // The selection moves to the newest entry, index 1 of two.
    EXPECT_EQ(ListBox_GetCurSel(TapeControl(TAPE_LIST_ID)), 1);
    // Opened again, the one window comes forward.
    HWND first = App().tapeWindow;
    OpenTape();
    EXPECT_EQ(App().tapeWindow, first);
}

TEST_F(TapeWindow, CopyTakesTheSelectedEntryAndCopyAllEveryOne)
{
    Type("1+1=2*3=");
    OpenTape();
    // The selection is set back to the first entry because opening or adding may leave it
    // elsewhere; Copy must then take that entry alone, with a CR LF end.
    ListBox_SetCurSel(TapeControl(TAPE_LIST_ID), 0);
    TestClick(TapeControl(TAPE_COPY_ID));
    TestRunQueue();
    EXPECT_EQ(ClipboardText(), "1 + 1 = 2.0000\r\n");
    TestClick(TapeControl(TAPE_COPY_ALL_ID));
    TestRunQueue();
    EXPECT_EQ(ClipboardText(), "1 + 1 = 2.0000\r\n2 \xD7 3 = 6.0000\r\n");
}

TEST_F(TapeWindow, SaveAsWritesTextOrCsv)
{
    Type("12+7*3=");
    // The mode change adds a mark to the tape, which gives the saved files an entry without a
    // result.
    SendMessage(Main(), WM_COMMAND, 404, 0); // View ▸ Hex
    OpenTape();
    // The handler is registered before the click that opens the dialog, so that it can fill in the
    // name and press OK when the dialog appears.
    TestOnDialog("TAPESAVE", [](HWND dialog) {
        SetDlgItemText(dialog, TAPE_SAVE_NAME_ID, "C:\\VELDRAM\\DAY.CSV");
        TestClick(GetDlgItem(dialog, IDOK));
    });
    TestClick(TapeControl(TAPE_SAVE_ID));
    TestRunQueue();
    EXPECT_EQ(ReadHostFile(installDir / "DAY.CSV"), "\xEF\xBB\xBF"
                                                    "Expression,Result\r\n12 + 7 \xC3\x97 3,33.0000\r\nHex mode,\r\n");
    // The name's extension picks the format: .CSV gave columns above, .TXT gives the tape's lines.
    // C:\VELDRAM is installDir on the host.
    ASSERT_EQ(SaveTapeAs("C:\\VELDRAM\\DAY.TXT"), 1);
    EXPECT_EQ(ReadHostFile(installDir / "DAY.TXT"), "12 + 7 \xC3\x97 3 = 33.0000\n\xE2\x80\x94 Hex mode \xE2\x80\x94\n");
    // An empty name and a drive that does not exist both return 0.
    EXPECT_EQ(SaveTapeAs(""), 0);
    EXPECT_EQ(SaveTapeAs("Q:\\NODRIVE\\DAY.TXT"), 0);
}

TEST_F(TapeWindow, PrintGoesThroughThePrinterAsTheListingDoes)
{
    // The entry names the device, its driver and its port. The port is a file path here, so the
    // printed bytes can be read back from drive_c.
    WriteProfileString("windows", "device", "Generic,TTY,C:\\TAPE.PRN");
    WriteProfileString("TTY", "PageLength", "62");
    Type("12+7*3=");
    OpenTape();
    TestClick(TapeControl(TAPE_PRINT_ID));
    TestRunQueue();
    EXPECT_EQ(ReadHostFile(prefix / "drive_c" / "TAPE.PRN"), "VELDRAM TAPE\r\n\r\n12 + 7 \xC3\x97 3 = 33.0000\r\n\f");
}

TEST_F(TapeWindow, ClearAsksOnceAndThenEmptiesTheTapeAndItsFile)
{
    Type("1+1=");
    OpenTape();
    int asked = 0;
    int answer = IDNO;
    // The lambda captures by reference: setting answer to IDYES later changes the reply without
    // registering again, and asked counts both questions.
    TestAnswerMessageBoxes([&](HWND, const std::string&, const std::string& caption, UINT) {
        ++asked;
        EXPECT_EQ(caption, "Tape");
        return answer;
    });
    TestClick(TapeControl(TAPE_CLEAR_ID));
    TestRunQueue();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ListItems().size(), 1u);
    answer = IDYES;
    TestClick(TapeControl(TAPE_CLEAR_ID));
    TestRunQueue();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(ListItems().empty());
    EXPECT_TRUE(TapeEntries().empty());
    // Clearing keeps the file and its header line; only the entries go.
    EXPECT_EQ(ReadHostFile(installDir / "VELDRAM.TAP"), "VELDRAM TAPE 1\n");
}

TEST_F(TapeWindow, TheWindowResizesAndEscapeClosesIt)
{
    OpenTape();
    RECT before, after;
    GetWindowRect(TapeControl(TAPE_LIST_ID), &before);
    RECT window;
    GetWindowRect(App().tapeWindow, &window);
    // The window grows by 100 and 80 pixels, and the list must take up exactly that growth in each
    // direction.
    MoveWindow(App().tapeWindow, window.left, window.top, window.right - window.left + 100,
               window.bottom - window.top + 80, TRUE);
    TestRunQueue();
    GetWindowRect(TapeControl(TAPE_LIST_ID), &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left + 100);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 80);
    // The key goes to the list, not to the window itself, so Escape has to work from a child
    // control. The null handle checked below shows that closing also resets App().tapeWindow.
    TestKey(TapeControl(TAPE_LIST_ID), VK_ESCAPE);
    TestRunQueue();
    EXPECT_EQ(App().tapeWindow, nullptr);
    // Entries made while it is closed are still kept.
    Type("1+1=");
    EXPECT_EQ(TapeEntries().size(), 1u);
}

} // namespace
