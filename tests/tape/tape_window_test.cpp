// The tape and the paste in the running calculator (offscreen): Edit ▸ Paste takes the
// clipboard's number, the tape is kept in the installation directory across a restart.
#include "calc/tape/paste.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_commands.h"
#include "calc/tape/tape_file.h"
#include "tests/window/calc_fixture.h"

#include <cstring>

namespace {

using namespace calc_test;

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
        for (char c : characters)
            SendMessage(Main(), WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 0);
    }
};

TEST_F(TapeWindow, EditPasteTypesTheClipboardsNumber)
{
    Type("2+");
    PutOnClipboard(" 1,234.5\r\n");
    Choose(CMD_PASTE);
    EXPECT_STREQ(Engine().displayText, "1234.5");
    Type("=");
    EXPECT_EQ(Engine().displayValue, 1236.5L);
}

TEST_F(TapeWindow, APasteOfNoNumberBeeps)
{
    Type("7");
    PutOnClipboard("seven");
    const int beeps = TestBeepCount();
    Choose(CMD_PASTE);
    EXPECT_EQ(TestBeepCount(), beeps + 1);
    EXPECT_STREQ(Engine().displayText, "7.");
}

TEST_F(TapeWindow, TheTapeIsInTheInstallationDirectory)
{
    Type("12+7*3=");
    const std::string file = ReadHostFile(installDir / "VELDRAM.TAP");
    EXPECT_EQ(file, "VELDRAM TAPE 1\n12 + 7 × 3 = 33.0000\n");
}

} // namespace
