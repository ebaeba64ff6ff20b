// Printing a macro listing: the pages as the text printer receives them, the calls a
// recording printer sees, cancelling, and the messages when there is no printer.
#include "calc/macros/print_listing.h"

#include "calc/macros/macro_dialogs.h"
#include "calc/macros/macro_store.h"
#include "calc/macros/step_text.h"
#include "calc/window/app.h"
#include "calc/window/window_hooks.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/profile.h"
#include "platform/user/testhook.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---- A recording printer ----------------------------------------------------------------------

// Its default font is 10 units high with 2 of external leading and a 744-unit sheet: 62 lines
// of 12, so L = 60.
struct SpyRecord {
    // Holds "(null)" when the driver entry passes a null device name, so a null stays distinct
    // from an empty name.
    std::string device;
    // Empty optional means a null port pointer. An empty string means the port was given but
    // blank, and the device entry cases tell the two apart.
    std::optional<std::string> port;
    std::vector<std::string> calls; // "STARTDOC KOVA DOC/9", "NEWFRAME", "ENDDOC", "TEXT 0,24 ..."
    // One font per TEXT call, in the same order, copied so it can be read after the printer is
    // gone.
    std::vector<LOGFONT> fontsAtText;
    // Returned for STARTDOC; a test sets SP_ERROR here to make the job fail before a line is
    // drawn.
    int startResult = 1;
    int sheetHeight = 744;
    // Page ends count from 1, so the default 0 matches none of them.
    int failAtPageEnd = 0; // this page end reports a printer error
    // Set by the destructor. It lives here and not in the printer because it is read after the
    // printer has been destroyed.
    bool deleted = false;
    // Called at each NEWFRAME before the abort procedure, with the page-end count from 1.
    std::function<void(int)> onPageEnd;
};

// The printer is created and destroyed inside the code under test, so tests cannot hold a pointer
// to it. They set it up beforehand and inspect it afterwards through this one static record.
SpyRecord& Spy()
{
    static SpyRecord record;
    return record;
}

// What the tests look at goes into the shared record; abort state and the page-end count belong to
// one context and start afresh with each print job.
class SpyPrinter final : public DeviceContext {
public:
    void DrawRectangle(int, int, int, int) override {}
    void DrawLine(POINT, POINT) override {}
    void FillRectangle(const RECT&, HBRUSH) override {}
    void DrawText(int x, int y, const char* text, int count, UINT, const RECT*) override
    {
        // The length comes from count, not from a terminator. A blank line is recorded as "TEXT
        // 0,12 " with its trailing space.
        Spy().calls.push_back("TEXT " + std::to_string(x) + "," + std::to_string(y) + " " + std::string(text, size_t(count)));
        Spy().fontsAtText.push_back(font->logFont);
    }
    SIZE MeasureText(const char*, int count) override { return {count * 6, 12}; }
    void Metrics(TEXTMETRIC& tm) override
    {
        tm = TEXTMETRIC{};
        // The stock font reports fixed sizes and a created font echoes what was asked for. A font
        // made from the stock metrics therefore measures the same 10 by 6, and the line pitch
        // stays 10 + 2 = 12.
        tm.tmHeight = font->stock ? 10 : font->logFont.lfHeight;
        tm.tmAveCharWidth = font->stock ? 6 : font->logFont.lfWidth;
        tm.tmExternalLeading = 2;
        // The weight and character set are distinctive values that the font test expects to find
        // again in the LOGFONT the listing selects.
        tm.tmWeight = 500;
        tm.tmCharSet = 77;
    }
    int DeviceCaps(int) override { return 0; }
    int DoEscape(int escape, int inCount, const void* in, void* out) override
    {
        switch (escape) {
        case SETABORTPROC:
            // The input points to a variable holding the procedure's address, so it is
            // dereferenced once before being stored.
            abortProc_ = *static_cast<const ABORTPROC*>(in);
            Spy().calls.push_back("SETABORTPROC");
            return 1;
        case STARTDOC:
            // The name is read up to its terminator while inCount is logged as passed: "KOVA DOC"
            // has 8 characters, and the expected 9 counts the null as well.
            Spy().calls.push_back("STARTDOC " + std::string(static_cast<const char*>(in)) + "/" + std::to_string(inCount));
            return Spy().startResult;
        case NEWFRAME: {
            Spy().calls.push_back("NEWFRAME");
            // Failed page ends count too, so the number handed to the hook matches the number of
            // NEWFRAME records.
            ++pageEnds_;
            // The hook runs before the abort procedure so that a click it queues on the Cancel
            // button is there to be found when the procedure looks at the queue.
            if (Spy().onPageEnd)
                Spy().onPageEnd(pageEnds_);
            // Once a page end has failed, each later one fails here too, without asking the abort
            // procedure again.
            if (aborted_ || pageEnds_ == Spy().failAtPageEnd) {
                aborted_ = true;
                return SP_ERROR;
            }
            // A zero return from the abort procedure means the user cancelled. That is reported as
            // SP_APPABORT, apart from the SP_ERROR of a failing printer.
            if (abortProc_ && !abortProc_(this, 0)) {
                aborted_ = true;
                return SP_APPABORT;
            }
            return 1;
        }
        case ENDDOC:
            Spy().calls.push_back("ENDDOC");
            return 1;
        case GETPHYSPAGESIZE:
            *static_cast<POINT*>(out) = {800, Spy().sheetHeight};
            return 1;
        default:
            return 0;
        }
    }
    ~SpyPrinter() override { Spy().deleted = true; }

private:
    ABORTPROC abortProc_ = nullptr;
    bool aborted_ = false;
    int pageEnds_ = 0;
};

// Factory registered for the driver name SPY. The new context is owned by whoever asked for it,
// and the tests check through the deleted flag that it is released.
HDC MakeSpy(const char* device, const char* port)
{
    Spy().device = device ? device : "(null)";
    Spy().port = port ? std::optional<std::string>(port) : std::nullopt;
    return new SpyPrinter;
}

// Keeps the calls that start with the prefix, in their order; rfind from position 0 matches at the
// start and nowhere else.
std::vector<std::string> Only(const std::vector<std::string>& calls, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c.rfind(prefix, 0) == 0)
            out.push_back(c);
    return out;
}

// ---- Pages of the text printer ----------------------------------------------------------------

std::string Slurp(const char* dosPath)
{
    // Gives an empty string for a path that cannot be mapped and "(missing)" for a file that
    // cannot be opened, so a test can tell an absent file from an empty one.
    std::string host;
    if (DosToHostPath(dosPath, &host) != DOS_OK)
        return "";
    // Binary mode keeps the carriage returns and form feeds that Pages splits on.
    std::ifstream in(host, std::ios::binary);
    if (!in)
        return "(missing)";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The pages of a TTY document, each a list of its lines.
std::vector<std::vector<std::string>> Pages(const std::string& text)
{
    // Splits at CR LF into lines and at form feeds into pages: "A\r\n\f" gives one page holding
    // the line "A".
    std::vector<std::vector<std::string>> pages;
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\r\n") == 0) {
            lines.push_back(line);
            line.clear();
            // Steps over the line feed; the loop's own increment has already accounted for the
            // carriage return.
            ++i;
        } else if (text[i] == '\f') {
            pages.push_back(lines);
            lines.clear();
        } else {
            line += text[i];
        }
    }
    // Text after the last form feed belongs to no page and would be dropped from the result, so it
    // is reported as a failure here.
    EXPECT_TRUE(lines.empty() && line.empty()) << "a document ends with a form feed";
    return pages;
}

std::string StepLine(int n, const std::string& text)
{
    char number[24];
    // The width of 3 is a minimum. Step 1 gets seven spaces before it, and step 1003 pushes the
    // text one column to the right instead of being cut.
    std::snprintf(number, sizeof number, "     %3d:  ", n);
    return number + text;
}

// ---- Fixture ------------------------------------------------------------------------------------

struct Box {
    HWND owner;
    std::string text, caption;
    UINT style;
};

LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class PrintListingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/print_listing_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        prefix_ = pattern;
        setenv("VELDRAM_PREFIX", prefix_.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 0); // never a real display, whoever runs it
        DosResetNamespace();
        // The static initializer runs once per process, while SetUp runs for each test, so the
        // driver and the window class are registered a single time.
        static bool registered = [] {
            RegisterPrinterDriver("SPY", MakeSpy);
            WNDCLASS wc;
            wc.lpfnWndProc = MainProc;
            wc.lpszClassName = "PrintTestMain";
            return RegisterClass(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        // Also drops the previous test's onPageEnd, which may hold references to local variables
        // of a test that has already returned.
        Spy() = SpyRecord{};
        ClearMacros();
        TestResetHooks();
        // Answers each message box with OK and notes it, so a test neither waits for a user nor
        // misses an unexpected message.
        TestAnswerMessageBoxes([this](HWND owner, const std::string& text, const std::string& caption, UINT style) {
            boxes_.push_back({owner, text, caption, style});
            return IDOK;
        });
        main_ = CreateWindow("PrintTestMain", "Veldram 1.3", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 332, 283, nullptr,
                             nullptr, nullptr, nullptr);
        ASSERT_NE(main_, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(main_);
        // Handles what is still queued while the hooks are in place. The message box hook captures
        // this fixture, so it is removed before the fixture goes away.
        TestRunQueue();
        TestResetHooks();
        ClearMacros();
        std::filesystem::remove_all(prefix_);
    }

    static void Device(const char* entry) { WriteProfileString("windows", "device", entry); }

    // A macro of `count` steps, alternating digits and operators so each line differs.
    static Macro& MacroOf(const char* name, const std::vector<std::uint8_t>& steps)
    {
        // Needs a free slot, since the result is used as an index unchecked. The table owns the
        // macro, and the returned reference is good until ClearMacros.
        int slot = LowestEmptySlot();
        Macros().slots[slot] = CreateMacro();
        Macro& m = *Macros().slots[slot];
        SetMacroName(m, name);
        LoadMacroSteps(m, steps.data(), int(steps.size()));
        return m;
    }
    // Step n, counted from 1, is the digit (n - 1) % 10, so the expected text follows from the
    // step number: step 57 is "6", step 116 is "5".
    static std::vector<std::uint8_t> Digits(int count)
    {
        std::vector<std::uint8_t> steps;
        for (int i = 0; i < count; ++i)
            steps.push_back(std::uint8_t('0' + i % 10));
        return steps;
    }

    std::string prefix_;
    HWND main_ = nullptr;
    std::vector<Box> boxes_;
};

// ---- Pages ------------------------------------------------------------------------------------

TEST_F(PrintListingTest, SixtyTwoLinePageHoldsHeaderBlankAnd57StepsThen59)
{
    Device("Generic,TTY,C:\\LISTING.TXT");
    WriteProfileString("TTY", "PageLength", "62");
    // A page takes 59 lines. The first spends two on the name and the blank, leaving steps 1 to
    // 57; the second holds 58 to 116 and the third the last three, 117 to 119.
    Macro& m = MacroOf("long one", Digits(57 + 59 + 3));
    PrintMacro(main_, m);

    auto pages = Pages(Slurp("C:\\LISTING.TXT"));
    ASSERT_EQ(pages.size(), 3u);
    ASSERT_EQ(pages[0].size(), 2u + 57u);
    EXPECT_EQ(pages[0][0], "MACRO NAME: long one");
    EXPECT_EQ(pages[0][1], "");
    EXPECT_EQ(pages[0][2], StepLine(1, "0"));
    EXPECT_EQ(pages[0][58], StepLine(57, "6"));
    ASSERT_EQ(pages[1].size(), 59u);
    EXPECT_EQ(pages[1][0], StepLine(58, "7"));
    EXPECT_EQ(pages[1][58], StepLine(116, "5"));
    ASSERT_EQ(pages[2].size(), 3u);
    EXPECT_EQ(pages[2][2], StepLine(119, "8"));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(PrintListingTest, LinesGoDownThePageInTheFontMadeFromThePrinterMetrics)
{
    Device("Spy,SPY,LPT1:");
    // 58 steps are one more than the first page holds, which forces exactly one page break inside
    // the listing.
    Macro& m = MacroOf("spied", Digits(58));
    PrintMacro(main_, m);

    const auto& calls = Spy().calls;
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "SETABORTPROC");
    EXPECT_EQ(calls[1], "STARTDOC KOVA DOC/9");
    auto texts = Only(calls, "TEXT");
    ASSERT_EQ(texts.size(), 2u + 58u);
    EXPECT_EQ(texts[0], "TEXT 0,0 MACRO NAME: spied");
    EXPECT_EQ(texts[1], "TEXT 0,12 ");
    EXPECT_EQ(texts[2], "TEXT 0,24 " + StepLine(1, "0"));
    // Two heading lines come first, so index 58 is step 57, on row 58 counted from 0: 58 * 12 =
    // 696.
    EXPECT_EQ(texts[58], "TEXT 0,696 " + StepLine(57, "6")); // the 59th line of the page
    EXPECT_EQ(texts[59], "TEXT 0,0 " + StepLine(58, "7"));
    // One page end inside the listing, then the last page and the document end.
    EXPECT_EQ(Only(calls, "NEWFRAME").size(), 2u);
    EXPECT_EQ(calls.back(), "ENDDOC");
    EXPECT_EQ(calls[calls.size() - 2], "NEWFRAME");
    EXPECT_EQ(calls[calls.size() - 3], texts.back());

    // Height and width come from the printer's stock font, weight and character set from its
    // metrics. The face name stays empty, leaving the choice of a fixed pitch font to the printer.
    const LOGFONT& f = Spy().fontsAtText.front();
    EXPECT_EQ(f.lfHeight, 10);
    EXPECT_EQ(f.lfWidth, 6);
    EXPECT_EQ(f.lfWeight, 500);
    EXPECT_EQ(f.lfCharSet, 77);
    EXPECT_EQ(f.lfPitchAndFamily, FIXED_PITCH);
    EXPECT_EQ(f.lfFaceName[0], '\0');
    EXPECT_FALSE(f.lfItalic || f.lfUnderline || f.lfStrikeOut);
    EXPECT_TRUE(Spy().deleted);
}

TEST_F(PrintListingTest, MacroWithNoStepsPrintsItsNameAndAnEmptyLine)
{
    Device("Spy,SPY,LPT1:");
    Macro& m = MacroOf("nothing", {});
    PrintMacro(main_, m);
    EXPECT_EQ(Only(Spy().calls, "TEXT"), (std::vector<std::string>{"TEXT 0,0 MACRO NAME: nothing", "TEXT 0,12 "}));
    EXPECT_EQ(Spy().calls.back(), "ENDDOC");

    Device("Generic,TTY,C:\\EMPTY.TXT");
    PrintMacro(main_, m);
    // The blank second line is sent to the printer as empty text, but with nothing below it the
    // file gets just the name line and the form feed.
    EXPECT_EQ(Slurp("C:\\EMPTY.TXT"), "MACRO NAME: nothing\r\n\f");
}

TEST_F(PrintListingTest, ListingEndsAtATestStepCutOff)
{
    Device("Generic,TTY,C:\\CUT.TXT");
    // 1, +, 2, then a KEY_TEST whose operands have not been chosen yet.
    Macro& m = MacroOf("cut", {'1', '+', '2', 138, 2, '1'});
    PrintMacro(main_, m);
    auto pages = Pages(Slurp("C:\\CUT.TXT"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], (std::vector<std::string>{"MACRO NAME: cut", "", StepLine(1, "1"), StepLine(2, "+"),
                                                   StepLine(3, "2")}));
}

TEST_F(PrintListingTest, StepWordsAndWideNumbers)
{
    Device("Generic,TTY,C:\\WORDS.TXT");
    WriteProfileString("TTY", "PageLength", "2000");
    // Three steps in 14 bytes: the store takes 3, the test with its operands 7, and the message
    // with its closing 5 takes 4. The 1000 digits that follow bring the total to 1003 steps.
    std::vector<std::uint8_t> steps = {2, '1', '2', 138, 2, '1', '5', '0', '1', '2', 5, 'h', 'i', 5};
    std::vector<std::uint8_t> many = Digits(1000);
    steps.insert(steps.end(), many.begin(), many.end());
    Macro& m = MacroOf("words", steps);
    PrintMacro(main_, m);
    auto pages = Pages(Slurp("C:\\WORDS.TXT"));
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 2u + 1003u);
    EXPECT_EQ(pages[0][2], "       1:  STORE IN 12");
    EXPECT_EQ(pages[0][3], "       2:  IF X > RECALL 15 GOTO 012");
    EXPECT_EQ(pages[0][4], "       3:  MSG \"hi\"");
    EXPECT_EQ(pages[0].back(), "     1003:  9");
}

// ---- Cancelling -------------------------------------------------------------------------------

TEST_F(PrintListingTest, CancelAtTheSecondPageEndStopsTheDocumentButNotTheListing)
{
    Device("Spy,SPY,LPT1:");
    bool ownerDisabled = false, dialogShown = false, focusOnCancel = false;
    // The flags are overwritten at each page end, so the checks after printing see the state at
    // the third one: the dialog is still up and the owner still disabled after the cancel.
    Spy().onPageEnd = [&](int n) {
        HWND dialog = CurrentPrintJob().cancelDialog;
        ownerDisabled = !IsWindowEnabled(main_);
        dialogShown = dialog && IsWindowVisible(dialog);
        focusOnCancel = dialog && GetFocus() == GetDlgItem(dialog, IDCANCEL);
        if (n == 2)
            TestClick(GetDlgItem(dialog, IDCANCEL));
    };
    Macro& m = MacroOf("cancelled", Digits(200));
    PrintMacro(main_, m);

    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(focusOnCancel);
    const auto& calls = Spy().calls;
    EXPECT_EQ(Only(calls, "ENDDOC").size(), 0u) << "no end of the document";
    // Page ends at steps 58 and 117 (cancelled), then 177 while the listing runs on; no last page.
    EXPECT_EQ(Only(calls, "NEWFRAME").size(), 3u);
    // Step 200 is on row 22, since 22 * 12 = 264, which puts step 178 at the top. Step 177, where
    // the page end failed, takes no row of the new page.
    EXPECT_EQ(calls.back(), "TEXT 0,264 " + StepLine(200, "9"));
    EXPECT_TRUE(IsWindowEnabled(main_));
    EXPECT_TRUE(Spy().deleted);
}

TEST_F(PrintListingTest, EveryWayOfLeavingTheCancelDialogCancels)
{
    const struct {
        const char* how;
        std::function<void(HWND)> act;
    } ways[] = {
        {"Cancel clicked", [](HWND d) { TestClick(GetDlgItem(d, IDCANCEL)); }},
        {"Escape", [](HWND d) { TestKey(GetDlgItem(d, IDCANCEL), VK_ESCAPE); }},
        {"Enter on the default button", [](HWND d) { TestKey(GetDlgItem(d, IDCANCEL), VK_RETURN); }},
        {"closed from its system menu", [](HWND d) { PostMessage(d, WM_CLOSE, 0, 0); }},
    };
    Device("Spy,SPY,LPT1:");
    // With 70 steps there is one page end inside the listing, at step 58. An uncancelled job would
    // add a second for the last page, so a count of 1 shows that the cancel took effect.
    Macro& m = MacroOf("cancelled", Digits(70));
    for (const auto& way : ways) {
        Spy() = SpyRecord{};
        // Set after the record is reset, because the reset clears the hook along with the calls.
        Spy().onPageEnd = [&](int) { way.act(CurrentPrintJob().cancelDialog); };
        PrintMacro(main_, m);
        EXPECT_EQ(Only(Spy().calls, "NEWFRAME").size(), 1u) << way.how;
        EXPECT_EQ(Only(Spy().calls, "ENDDOC").size(), 0u) << way.how;
        EXPECT_TRUE(IsWindowEnabled(main_)) << way.how;
    }
}

TEST_F(PrintListingTest, CancelOnTheTextPrinterLeavesNoOutputAndTheWindowEnabled)
{
    Device("Generic,TTY,C:\\CANCEL.TXT");
    WriteProfileString("TTY", "PageLength", "62");
    Macro& m = MacroOf("cancelled", Digits(150));
    // The job is started, listed and ended by separate calls here, so the click can be queued
    // before the first line is printed and the aborted flag read before the job is closed.
    ASSERT_TRUE(StartPrintJob(main_));
    HWND dialog = CurrentPrintJob().cancelDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(IsWindowEnabled(main_));
    // The click waits in the queue until the first page end looks at it.
    TestClick(GetDlgItem(dialog, IDCANCEL));
    PrintListing(m);
    EXPECT_TRUE(CurrentPrintJob().aborted);
    EndPrintJob(main_);

    // "(missing)" means the path was valid but no file was there, so a cancelled document leaves
    // not even an empty one.
    EXPECT_EQ(Slurp("C:\\CANCEL.TXT"), "(missing)");
    EXPECT_TRUE(IsWindowEnabled(main_));
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(CurrentPrintJob().printer, nullptr);
}

TEST_F(PrintListingTest, PrintPressedAgainWhileAListingPrintsIsIgnored)
{
    Device("Spy,SPY,LPT1:");
    Macro& other = MacroOf("other", Digits(3));
    // The nested call comes in the middle of the first job, at its page break before step 58. A
    // second job would write into the same record and show up as another STARTDOC and another name
    // line.
    Spy().onPageEnd = [&](int n) {
        if (n == 1)
            PrintMacro(main_, other); // as from the View Macro dialog, reached by the abort procedure
    };
    PrintMacro(main_, MacroOf("first", Digits(60)));
    EXPECT_EQ(Only(Spy().calls, "STARTDOC").size(), 1u);
    EXPECT_EQ(Only(Spy().calls, "TEXT 0,0 MACRO NAME").size(), 1u);
    EXPECT_EQ(Spy().calls.back(), "ENDDOC");
    EXPECT_TRUE(IsWindowEnabled(main_));
}

TEST_F(PrintListingTest, ListingKeepsItsPlaceWhenTheMacroIsWalkedMeanwhile)
{
    Device("Spy,SPY,LPT1:");
    Macro& m = MacroOf("walked", Digits(70));
    Spy().onPageEnd = [&](int) {
        // The View Macro dialog listing the same macro on a double click.
        RewindMacro(m);
        std::string text;
        while (DescribeNextStep(m, text)) {
        }
    };
    PrintMacro(main_, m);
    auto texts = Only(Spy().calls, "TEXT");
    ASSERT_EQ(texts.size(), 2u + 70u);
    // The second page starts with step 58, so step 70 is on row 12: 12 * 12 = 144.
    EXPECT_EQ(texts.back(), "TEXT 0,144 " + StepLine(70, "9"));
}

TEST_F(PrintListingTest, OwnerDisabledByAModalDialogStaysDisabled)
{
    Device("Spy,SPY,LPT1:");
    // The owner is disabled before the job starts. Ending the job must bring back that earlier
    // state and not simply enable the window, or the user could reach it behind the modal dialog.
    EnableWindow(main_, FALSE);
    PrintMacro(main_, MacroOf("under a dialog", Digits(3)));
    EXPECT_EQ(Spy().calls.back(), "ENDDOC");
    EXPECT_FALSE(IsWindowEnabled(main_));
}

TEST_F(PrintListingTest, FailingPageEndSuppressesTheLastPageAndTheDocumentEnd)
{
    Device("Spy,SPY,LPT1:");
    // The printer itself fails here, with no cancel involved. The remaining steps bring no further
    // page end, and the closing NEWFRAME and ENDDOC must both be left out.
    Spy().failAtPageEnd = 1;
    Macro& m = MacroOf("failing", Digits(70));
    PrintMacro(main_, m);
    EXPECT_EQ(Only(Spy().calls, "NEWFRAME").size(), 1u);
    EXPECT_EQ(Only(Spy().calls, "ENDDOC").size(), 0u);
}

// ---- The device entry -------------------------------------------------------------------------

TEST_F(PrintListingTest, DeviceEntryIsSplitAtItsFirstTwoCommas)
{
    // Blanks before the driver and port are skipped, and a third comma stays part of the port.
    // With no second comma the port is null; with nothing after it the port is empty.
    const struct {
        const char* entry;
        const char* device;
        std::optional<std::string> port;
    } cases[] = {
        {"Spy,SPY,LPT1:", "Spy", "LPT1:"},
        {"Laser Printer,  SPY,   C:\\OUT, TWO.TXT", "Laser Printer", "C:\\OUT, TWO.TXT"},
        {"Spy,SPY", "Spy", std::nullopt},
        {"Spy,SPY,", "Spy", ""},
        {",SPY,LPT2:", "", "LPT2:"},
    };
    Macro& m = MacroOf("split", Digits(1));
    for (const auto& c : cases) {
        // Cleared for each entry so that a device or port left from the previous one cannot
        // satisfy the checks.
        Spy() = SpyRecord{};
        Device(c.entry);
        PrintMacro(main_, m);
        EXPECT_EQ(Spy().device, c.device) << c.entry;
        EXPECT_EQ(Spy().port, c.port) << c.entry;
        EXPECT_EQ(Spy().calls.back(), "ENDDOC") << c.entry;
    }
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(PrintListingTest, EntryWithDeviceAndDriverOnlyPrintsToTheFirstPort)
{
    Device("Generic,TTY");
    Macro& m = MacroOf("no port", Digits(2));
    PrintMacro(main_, m);
    // With no port in the entry, the text printer's output is expected in the file that stands for
    // LPT1.
    auto pages = Pages(Slurp("C:\\WINDOWS\\LPT1.PRN"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].back(), StepLine(2, "1"));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(PrintListingTest, NoDeviceEntryTellsTheUserAndPrintsNothing)
{
    // No Device call precedes this, so the job finds no entry in the fresh prefix made by SetUp.
    Macro& m = MacroOf("unprinted", Digits(2));
    EXPECT_EQ(StartPrintJob(main_), 0);
    PrintMacro(main_, m);
    // One message from StartPrintJob and one from PrintMacro; each failed start tells the user
    // once.
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0].owner, main_);
    EXPECT_EQ(boxes_[0].text,
              "No printer information is available, run the control panel and set up the printer.");
    EXPECT_EQ(boxes_[0].caption, "Printer Problem");
    EXPECT_EQ(boxes_[0].style, MB_OK | MB_ICONASTERISK);
    EXPECT_TRUE(IsWindowEnabled(main_));
    EXPECT_EQ(CurrentPrintJob().printer, nullptr);
}

TEST_F(PrintListingTest, PrinterThatCannotStartTellsTheUser)
{
    // Four ways to fail: an unknown driver, no driver at all, an output path on a drive that is
    // not there, and a driver that loads but refuses STARTDOC.
    const char* entries[] = {"Generic,NOSUCH,LPT1:", "Generic", "Generic,TTY,Q:\\NODRIVE.TXT", "Spy,SPY,LPT1:"};
    Spy().startResult = SP_ERROR;
    Macro& m = MacroOf("unprinted", Digits(2));
    for (const char* entry : entries) {
        // Emptied for each entry, so the count of one below belongs to that entry alone.
        boxes_.clear();
        Device(entry);
        PrintMacro(main_, m);
        ASSERT_EQ(boxes_.size(), 1u) << entry;
        EXPECT_EQ(boxes_[0].text, "Unable to start print job") << entry;
        EXPECT_EQ(boxes_[0].caption, "Error") << entry << ": no caption of its own";
        EXPECT_EQ(boxes_[0].owner, main_) << entry;
        EXPECT_EQ(boxes_[0].style, MB_OK | MB_ICONHAND) << entry;
        EXPECT_TRUE(IsWindowEnabled(main_)) << entry;
        EXPECT_EQ(CurrentPrintJob().printer, nullptr) << entry;
    }
    EXPECT_TRUE(Spy().deleted) << "the context that could not start is released";
    EXPECT_EQ(Only(Spy().calls, "TEXT").size(), 0u);
}

TEST_F(PrintListingTest, SheetTooSmallForTheFontStillEndsWithOneLinePerPage)
{
    Device("Spy,SPY,LPT1:");
    // 36 / 12 = 3 lines, less 2, gives 1. Each line then lands at the top of its own page, and the
    // blank line after the name is not printed.
    Spy().sheetHeight = 36; // three lines of 12: L would be 1
    Macro& m = MacroOf("tiny", Digits(3));
    PrintMacro(main_, m);
    auto texts = Only(Spy().calls, "TEXT");
    EXPECT_EQ(texts, (std::vector<std::string>{"TEXT 0,0 MACRO NAME: tiny", "TEXT 0,0 " + StepLine(1, "0"),
                                                "TEXT 0,0 " + StepLine(2, "1"), "TEXT 0,0 " + StepLine(3, "2")}));
    EXPECT_EQ(Spy().calls.back(), "ENDDOC");
}

// ---- The View Macro dialog's Print button ----------------------------------------------------

TEST_F(PrintListingTest, PrintButtonOfViewMacroPrintsTheSelectedMacro)
{
    InstallMacroHooks();
    App().mainWindow = main_;
    Device("Generic,TTY,C:\\VIEW.TXT");
    MacroOf("first", Digits(2));
    MacroOf("second", {1, 6});
    // Registered before ViewCommand opens the dialog. The script selects the second name, prints,
    // and then cancels so that the dialog closes and ViewCommand can return.
    TestOnDialog("VIEWMAC", [](HWND dialog) {
        TestClickListItem(GetDlgItem(dialog, 101), 1, false); // the names are sorted: "second"
        TestClick(GetDlgItem(dialog, 102));
        TestClick(GetDlgItem(dialog, IDCANCEL));
    });
    ViewCommand();
    auto pages = Pages(Slurp("C:\\VIEW.TXT"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], (std::vector<std::string>{"MACRO NAME: second", "", StepLine(1, "ENTER (=)"), StepLine(2, "BEEP")}));
    EXPECT_TRUE(IsWindowEnabled(main_));
    // App() is shared between tests, and this window is destroyed in TearDown, so the pointer must
    // not outlast the test.
    App().mainWindow = nullptr;
}

// ---- PDF ----------------------------------------------------------------------------------------

// The standard output of a program run directly (no shell), its arguments as given.
std::string RunProgram(std::vector<std::string> args)
{
    int out[2];
    if (pipe(out) != 0)
        return "";
    pid_t pid = fork();
    if (pid == 0) {
        // The child's standard output becomes the pipe; the two original descriptors are then
        // closed as no longer needed.
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        // execvp needs a null pointer to end the list. The other pointers refer to the strings in
        // args, which are still alive at the call.
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached just when execvp fails. _exit leaves without running the test process's exit
        // handlers or flushing its copied output buffers a second time.
        _exit(127);
    }
    // The parent must close its own write end, or read would keep waiting for an end of file that
    // cannot come.
    close(out[1]);
    std::string text;
    char buffer[4096];
    // Reads to the end before waiting for the child; a child blocked on a full pipe would not
    // exit, and both would hang.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return text;
}

TEST_F(PrintListingTest, PdfListingOfTwoPagesReadsBack)
{
    Device("PDF,PDF,C:\\LISTING.PDF");
    Macro& m = MacroOf("pdf listing", Digits(60));
    PrintMacro(main_, m);
    std::string host;
    ASSERT_EQ(DosToHostPath("C:\\LISTING.PDF", &host), DOS_OK);
    std::string text = RunProgram({"pdftotext", "-layout", host, "-"});
    // One step line per text line, whatever the spacing.
    std::vector<std::vector<std::string>> pages(1);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Starts a new page for each form feed and drops the text up to it, so a line that follows
        // a page break counts for the new page.
        for (size_t ff; (ff = line.find('\f')) != std::string::npos; line.erase(0, ff + 1))
            pages.emplace_back();
        // Rejoining the words with single blanks makes the layout irrelevant: "       1:  0"
        // becomes "1: 0". Blank lines vanish, including the one after the name.
        std::istringstream words(line);
        std::string joined, w;
        while (words >> w)
            joined += (joined.empty() ? "" : " ") + w;
        if (!joined.empty())
            pages.back().push_back(joined);
    }
    // The form feed that closes the last page leaves an empty page behind, which is removed before
    // counting.
    while (!pages.empty() && pages.back().empty())
        pages.pop_back();
    ASSERT_EQ(pages.size(), 2u) << text;
    ASSERT_FALSE(pages[0].empty());
    EXPECT_EQ(pages[0].front(), "MACRO NAME: pdf listing");
    EXPECT_EQ(pages[0][1], "1: 0");
    // Just the name line is subtracted, because the blank line below it has already been dropped.
    int firstPageSteps = int(pages[0].size()) - 1;
    EXPECT_GT(firstPageSteps, 30);
    // Tests continuity without fixing the page capacity: if 57 steps fit on the first page, the
    // second must open with "58: 7".
    EXPECT_EQ(pages[1].front(), std::to_string(firstPageSteps + 1) + ": " + std::to_string(firstPageSteps % 10));
    EXPECT_EQ(pages[1].back(), "60: 9");
    EXPECT_EQ(int(pages[0].size() - 1 + pages[1].size()), 60);
}

} // namespace
