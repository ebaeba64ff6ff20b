// The printer drivers: what reaches the port, when, and what the escapes answer.
#include "platform/kernel/dos.h"
#include "platform/print/qt/print_driver.h"
#include "platform/print/printer.h"
#include "platform/kernel/profile.h"
#include "platform/user/testhook.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

void EnsureApplication()
{
    // QGuiApplication keeps referring to argc and argv for as long as it lives, so both are static
    // and not locals of this call. The application is made once and never deleted; later tests
    // find it through instance().
    static int argc = 1;
    static char name[] = "printer_test";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
}

// Reports a path that does not map with EXPECT, since ASSERT may only be used in functions that
// return void. The test then goes on with whatever the string holds, and its later file checks
// fail as well.
std::string HostOf(const char* dosPath)
{
    std::string host;
    EXPECT_EQ(DosToHostPath(dosPath, &host), DOS_OK) << dosPath;
    return host;
}

// Tests by opening for reading, so a file that is there but cannot be read counts as missing.
bool Exists(const std::string& hostPath) { return std::ifstream(hostPath).good(); }

// A missing file reads as an empty string, the same as an empty one. Tests that need to know that
// nothing was written use Exists for that reason, or compare with known old content.
std::string Slurp(const std::string& hostPath)
{
    std::ifstream in(hostPath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The coordinates are device units: columns and rows of cells on TTY, but dots on PDF, where
// callers must multiply rows by the line height.
void Put(HDC dc, int x, int y, const char* text) { TextOut(dc, x, y, text, int(std::strlen(text))); }

int StartDoc(HDC dc, const char* name = "KOVA DOC")
{
    // The count includes the terminating zero, so the default name of eight characters is passed
    // as 9. Callers take a positive result as success.
    return Escape(dc, STARTDOC, int(std::strlen(name)) + 1, name, nullptr);
}

// Fixture that gives each test a fresh drive directory and keeps count of its device contexts. A
// test should create contexts with Make and end them early only with Delete, because TearDown
// deletes whatever is still in open_ and a context deleted behind its back would be deleted twice.
class PrinterTest : public ::testing::Test {
protected:
    // Each test has a prefix of its own: the suites of one program run side by side.
    void SetUp() override
    {
        EnsureApplication();
        ASSERT_TRUE(prefix_.isValid());
        // The last argument lets this replace the directory left by the previous test. It is set
        // before the namespace is reset, so that paths looked up afterwards belong to the new
        // directory.
        setenv("VELDRAM_PREFIX", prefix_.path().toLocal8Bit().constData(), 1);
        DosResetNamespace();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown also after a failed ASSERT in the test body, so contexts of a
        // test that stopped halfway are released here, while the directory in prefix_ still
        // exists.
        for (HDC dc : open_)
            DeleteDC(dc);
    }
    HDC Make(const char* driver, const char* port, const char* device = "Generic")
    {
        HDC dc = CreateDC(driver, device, port, nullptr);
        // A failed creation is returned but not recorded, so tests can ask for a null result
        // without leaving anything for TearDown.
        if (dc)
            open_.push_back(dc);
        return dc;
    }
    void Delete(HDC dc)
    {
        // The handle leaves the list first; otherwise TearDown would delete it a second time.
        std::erase(open_, dc);
        EXPECT_TRUE(DeleteDC(dc));
    }

private:
    // QTemporaryDir removes the directory with all its files when the fixture is destroyed, which
    // is after TearDown.
    QTemporaryDir prefix_;
    std::vector<HDC> open_;
};

// ---- Choosing a driver ---------------------------------------------------------------------

TEST_F(PrinterTest, DriverNamesAreMatchedWithoutCase)
{
    // The contexts all stay open until TearDown, two of them on the same port: creating a context
    // does not claim the port or write to it.
    EXPECT_NE(Make("TTY", "C:\\OUT.TXT"), nullptr);
    EXPECT_NE(Make("tty", "C:\\OUT.TXT"), nullptr);
    EXPECT_NE(Make("Pdf", "C:\\OUT.PDF"), nullptr);
}

TEST_F(PrinterTest, UnknownDriverOrUnusablePortFails)
{
    EXPECT_EQ(Make("PSCRIPT", "LPT1:"), nullptr);
    EXPECT_EQ(Make(nullptr, "LPT1:"), nullptr);
    // A port is checked at creation, not at the first page: a path on a drive that does not map
    // gives no context at all.
    EXPECT_EQ(Make("TTY", "Q:\\NODRIVE.TXT"), nullptr);
    EXPECT_EQ(Make("PDF", "Q:\\NODRIVE.PDF"), nullptr);
    // For CUPS the device name is the queue, so with the same port both an unknown and an empty
    // name must fail.
    EXPECT_EQ(Make("CUPS", "CUPS:", "no-such-queue-here"), nullptr);
    EXPECT_EQ(Make("CUPS", "CUPS:", ""), nullptr);
}

TEST_F(PrinterTest, DeleteDCTakesOnlyWhatCreateDCMade)
{
    HDC dc = Make("TTY", "C:\\OUT.TXT");
    ASSERT_NE(dc, nullptr);
    Delete(dc);
    // The handle is stale here and must be answered with FALSE, as null is, not followed.
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(nullptr));
}

// ---- TTY -----------------------------------------------------------------------------------

TEST_F(PrinterTest, TtyWritesPagesSeparatedByFormFeedsAtEndOfDocument)
{
    // The setting has to be written before the context is made. With five lines, rows 0 to 4 are
    // on the sheet and the text put at row 9 falls off it.
    WriteProfileString("TTY", "PageLength", "5");
    HDC dc = Make("TTY", "C:\\OUT.TXT");
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(StartDoc(dc), 0);
    Put(dc, 0, 0, "MACRO NAME: one");
    Put(dc, 5, 2, "  1:  ENTER (=)   ");
    Put(dc, 0, 9, "below the sheet"); // off the page: nothing
    ASSERT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    Put(dc, 0, 1, "second");
    Put(dc, 3, 1, "ON"); // overprints a cell run
    ASSERT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    EXPECT_FALSE(Exists(HostOf("C:\\OUT.TXT"))) << "nothing reaches the port before ENDDOC";
    ASSERT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    // Page one: row 1 is empty but kept, row 2 has 5 columns of offset plus 2 blanks of the text
    // before "1:", and its trailing blanks are dropped. Rows 3 and 4, below the last text, are not
    // written. Page two: "ON" at column 3 replaces "on" in "second". Each page closes with a form
    // feed.
    EXPECT_EQ(Slurp(HostOf("C:\\OUT.TXT")), "MACRO NAME: one\r\n\r\n       1:  ENTER (=)\r\n\f"
                                            "\r\nsecONd\r\n\f");
}

TEST_F(PrinterTest, TtyPageIsOneCellPerDeviceUnit)
{
    WriteProfileString("TTY", "PageLength", "62");
    HDC dc = Make("TTY", "C:\\OUT.TXT");
    ASSERT_NE(dc, nullptr);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    // With height 1 and no leading, a program that steps by height plus leading moves exactly one
    // row, so the same drawing code serves TTY and PDF.
    EXPECT_EQ(tm.tmHeight, 1);
    EXPECT_EQ(tm.tmExternalLeading, 0);
    EXPECT_EQ(tm.tmAveCharWidth, 1);
    POINT page;
    ASSERT_GT(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &page), 0);
    EXPECT_EQ(page.x, 80);
    EXPECT_EQ(page.y, 62);
}

TEST_F(PrinterTest, TtyPageLengthSetting)
{
    // Null removes the key. An empty, zero, negative, non-numeric or far too large value is not
    // clamped but replaced by the default of 66 lines.
    const struct {
        const char* value;
        int lines;
    } cases[] = {{nullptr, 66}, {"", 66}, {"62", 62}, {"0", 66}, {"-4", 66}, {"many", 66}, {"99999", 66}};
    for (const auto& c : cases) {
        WriteProfileString("TTY", "PageLength", c.value);
        // A new context for each value, since the page length has to be seen by a context made
        // after the write.
        HDC dc = Make("TTY", "C:\\OUT.TXT");
        ASSERT_NE(dc, nullptr);
        POINT page;
        Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &page);
        EXPECT_EQ(page.y, c.lines) << (c.value ? c.value : "(none)");
        Delete(dc);
    }
}

TEST_F(PrinterTest, DevicePortsAreFilesInTheWindowsDirectory)
{
    // A null or empty port means LPT1. The file name is the port in capitals without its colon, so
    // "lpt2" gives LPT2.PRN.
    const struct {
        const char* port;
        const char* file;
    } cases[] = {{"LPT1:", "C:\\WINDOWS\\LPT1.PRN"}, {nullptr, "C:\\WINDOWS\\LPT1.PRN"},
                 {"", "C:\\WINDOWS\\LPT1.PRN"},      {"lpt2", "C:\\WINDOWS\\LPT2.PRN"},
                 {"COM1:", "C:\\WINDOWS\\COM1.PRN"}, {"PRN", "C:\\WINDOWS\\PRN.PRN"}};
    for (const auto& c : cases) {
        std::string host = HostOf(c.file);
        // Three cases share LPT1.PRN and expect the same text, so a file left by one would let the
        // next pass without printing.
        std::remove(host.c_str());
        HDC dc = Make("TTY", c.port);
        ASSERT_NE(dc, nullptr);
        ASSERT_GT(StartDoc(dc), 0);
        Put(dc, 0, 0, "x");
        ASSERT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
        EXPECT_EQ(Slurp(host), "x\r\n\f") << (c.port ? c.port : "(none)");
        Delete(dc);
        std::remove(host.c_str());
    }
}

TEST_F(PrinterTest, TtyTextIsAnsiWrittenAsUtf8AndControlsPrintBlank)
{
    HDC dc = Make("TTY", "C:\\OUT.TXT");
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(StartDoc(dc), 0);
    // Byte 0x80 is the euro sign in Windows-1252 but a control code in Latin-1, so it shows which
    // table is used. The form feed inside the text must become a blank: written as it is, it would
    // split the page.
    Put(dc, 0, 0, "caf\xE9 \x80 a\fb");
    ASSERT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    ASSERT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    EXPECT_EQ(Slurp(HostOf("C:\\OUT.TXT")), "caf\xC3\xA9 \xE2\x82\xAC a b\r\n\f");
}

TEST_F(PrinterTest, PageDrawnButNotEndedStillPrints)
{
    HDC dc = Make("TTY", "C:\\OUT.TXT");
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(StartDoc(dc), 0);
    Put(dc, 0, 0, "last");
    // No NEWFRAME came before, so ENDDOC itself has to finish the page that has drawing on it.
    // After a NEWFRAME with nothing drawn since, it adds no page, as the two-page test above
    // shows.
    ASSERT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    EXPECT_EQ(Slurp(HostOf("C:\\OUT.TXT")), "last\r\n\f");
}

// ---- Aborting ------------------------------------------------------------------------------

int abortCalls = 0;
// Number of the call, counted from 1, at which the procedure says stop; 0 never matches, because
// the count is raised before it is compared. These are globals because a plain function pointer
// cannot carry state, so each test sets them before use.
int abortAtCall = 0;
int lastAbortCode = -1;
HDC lastAbortDc = nullptr;

// Returns FALSE to cancel and TRUE to go on. With abortAtCall at 2, the first page end passes and
// the second is refused.
BOOL CountingAbortProc(HDC dc, int code)
{
    ++abortCalls;
    lastAbortCode = code;
    lastAbortDc = dc;
    return abortCalls != abortAtCall;
}

TEST_F(PrinterTest, AbortProcRunsAtEachPageEndAndCanStopTheDocument)
{
    // An older listing stays when the new one is cancelled.
    ASSERT_TRUE(DosWriteFileAtomic("C:\\OUT.TXT", "old", 3));
    HDC dc = Make("TTY", "C:\\OUT.TXT");
    ASSERT_NE(dc, nullptr);
    abortCalls = 0;
    abortAtCall = 2;
    // The escape takes the address of a variable holding the procedure, not the procedure itself,
    // hence the named local.
    ABORTPROC proc = CountingAbortProc;
    ASSERT_GT(Escape(dc, SETABORTPROC, 0, &proc, nullptr), 0);
    ASSERT_GT(StartDoc(dc), 0);
    Put(dc, 0, 0, "page one");
    EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    EXPECT_EQ(abortCalls, 1);
    // Code 0 tells the procedure that there is no error and it is only being asked whether to go
    // on.
    EXPECT_EQ(lastAbortCode, 0);
    EXPECT_EQ(lastAbortDc, dc);
    Put(dc, 0, 0, "page two");
    // A cancelled page end answers SP_APPABORT, so the caller can tell the user's choice from
    // other failures.
    EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_APPABORT);
    EXPECT_EQ(abortCalls, 2);
    // The document is gone: more page ends and its end fail, and nothing is written.
    Put(dc, 0, 0, "after");
    EXPECT_LT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    EXPECT_LT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    // Still 2: a page end without a document fails before the procedure is asked.
    EXPECT_EQ(abortCalls, 2);
    EXPECT_EQ(Slurp(HostOf("C:\\OUT.TXT")), "old");
    // The context can start over.
    abortAtCall = 0;
    ASSERT_GT(StartDoc(dc), 0);
    Put(dc, 0, 0, "again");
    ASSERT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    // Only the new text is there. A page kept from the cancelled document would show up in front
    // of it.
    EXPECT_EQ(Slurp(HostOf("C:\\OUT.TXT")), "again\r\n\f");
}

TEST_F(PrinterTest, DeletingAnOpenDocumentWritesNothing)
{
    HDC dc = Make("TTY", "C:\\OUT.TXT");
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(StartDoc(dc), 0);
    Put(dc, 0, 0, "never");
    // The page is complete at this point, so the missing file below shows that it is ENDDOC, not
    // the page end, that writes to the port.
    ASSERT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    Delete(dc);
    EXPECT_FALSE(Exists(HostOf("C:\\OUT.TXT")));
}

TEST_F(PrinterTest, EscapesOutsideADocumentFail)
{
    HDC dc = Make("TTY", "C:\\OUT.TXT");
    ASSERT_NE(dc, nullptr);
    EXPECT_LT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    EXPECT_LT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    // Zero means that the driver does not know the escape, while a known escape used at the wrong
    // time answers a negative number.
    EXPECT_EQ(Escape(dc, 4321, 0, nullptr, nullptr), 0) << "unknown escapes are not supported";
    ASSERT_GT(StartDoc(dc), 0);
    // The refused start leaves the first document open; TearDown then deletes the context, which
    // drops the document.
    EXPECT_LT(StartDoc(dc), 0) << "one document at a time";
}

TEST_F(PrinterTest, FullDiskFailsTheEndOfDocumentTellsTheUserAndKeepsTheOldFile)
{
    ASSERT_TRUE(DosWriteFileAtomic("C:\\OUT.TXT", "old", 3));
    HDC dc = Make("TTY", "C:\\OUT.TXT");
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(StartDoc(dc), 0);
    Put(dc, 0, 0, "a listing longer than the room left on the disk");
    std::vector<std::string> told;
    // Stands in for the user: it records what the box says and presses OK. An owner window would
    // add "|owned", so the expected text below also states that the box has none.
    TestAnswerMessageBoxes([&](HWND owner, const std::string& text, const std::string& caption, UINT style) {
        told.push_back(text + "|" + caption + "|" + std::to_string(style) + (owner ? "|owned" : ""));
        return IDOK;
    });
    // The limit is global, so it covers only the ENDDOC call. The check between is an EXPECT
    // because an ASSERT would leave the test with the limit and the hook still set, and the hook
    // refers to the local list.
    DosSetWriteLimit(4);
    EXPECT_LT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    DosSetWriteLimit(-1);
    TestResetHooks();
    EXPECT_EQ(Slurp(HostOf("C:\\OUT.TXT")), "old");
    // Style 48 is MB_ICONEXCLAMATION with a plain OK button. The single entry also shows that the
    // user is told once.
    EXPECT_EQ(told, std::vector<std::string>{"Cannot write the printout to C:\\OUT.TXT.|Printer|48"});
}

// ---- PDF -----------------------------------------------------------------------------------

// The output of a poppler tool with every run of blanks made one blank: text extraction
// does not keep the spacing of a fixed-pitch line exactly.
std::string Poppler(const char* tool, QStringList args)
{
    QProcess p;
    p.start(QString::fromLatin1(tool), args);
    p.waitForFinished(20000);
    std::string out;
    // Only spaces are folded; line ends and form feeds stay, as the callers search for them. "1:
    // ENTER (=)" becomes "1: ENTER (=)". If the tool is not installed the result is empty and the
    // callers' searches fail.
    for (char c : p.readAllStandardOutput().toStdString())
        if (c != ' ' || out.empty() || out.back() != ' ')
            out += c;
    return out;
}

std::string PdfText(const std::string& hostPath)
{
    // The final "-" sends the text to standard output, where Poppler reads it; pdftotext ends each
    // page with a form feed.
    return Poppler("pdftotext", {QStringLiteral("-layout"), QString::fromStdString(hostPath), QStringLiteral("-")});
}

std::string PdfInfo(const std::string& hostPath) { return Poppler("pdfinfo", {QString::fromStdString(hostPath)}); }

TEST_F(PrinterTest, PdfDefaultFontIsFixedPitchAtTwelvePoints)
{
    HDC dc = Make("PDF", "C:\\OUT.PDF");
    ASSERT_NE(dc, nullptr);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    // The low bit of tmPitchAndFamily is named for fixed pitch but is set for variable pitch, so 0
    // is the wanted answer.
    EXPECT_EQ(tm.tmPitchAndFamily & 1, 0) << "fixed pitch";
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
    // Cell height less internal leading is the size of the font itself: 12 / 72 * 300 = 50 dots,
    // with one dot either way for rounding.
    EXPECT_GE(tm.tmHeight - tm.tmInternalLeading, 49); // 12 points at 300 per inch is 50
    EXPECT_LE(tm.tmHeight - tm.tmInternalLeading, 51);
    // Ten characters to the inch, as a line printer's default face.
    EXPECT_NEAR(tm.tmAveCharWidth, 30, 1);

    // The same font made from those metrics measures the same.
    HFONT f = CreateFont(tm.tmHeight, tm.tmAveCharWidth, 0, 0, tm.tmWeight, 0, 0, 0, tm.tmCharSet,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH, nullptr);
    HGDIOBJ old = SelectObject(dc, f);
    TEXTMETRIC made;
    ASSERT_TRUE(GetTextMetrics(dc, &made));
    // A positive height given to CreateFont means cell height, the same measure as tmHeight, so
    // the round trip must give equal numbers.
    EXPECT_EQ(made.tmHeight, tm.tmHeight);
    EXPECT_EQ(made.tmAveCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(made.tmPitchAndFamily & 1, 0);
    // The font must be out of the context before it is deleted, so the old one is selected first.
    SelectObject(dc, old);
    DeleteObject(f);

    POINT page;
    ASSERT_GT(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &page), 0);
    EXPECT_GT(page.y, GetDeviceCaps(dc, VERTRES)) << "the sheet is larger than its printable part";
}

TEST_F(PrinterTest, PdfTwoPagesWithTitleReadBack)
{
    HDC dc = Make("PDF", "C:\\OUT.PDF");
    ASSERT_NE(dc, nullptr);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    // The distance from one line to the next in dots; the second text goes at twice this, leaving
    // an empty line between.
    int h = tm.tmHeight + tm.tmExternalLeading;
    ASSERT_GT(StartDoc(dc, "KOVA DOC"), 0);
    Put(dc, 0, 0, "MACRO NAME: twopages");
    Put(dc, 0, 2 * h, "       1:  ENTER (=)");
    ASSERT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    Put(dc, 0, 0, "       2:  SQUARE ROOT");
    ASSERT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    std::string host = HostOf("C:\\OUT.PDF");
    EXPECT_FALSE(Exists(host));
    ASSERT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);

    std::string text = PdfText(host);
    size_t formFeed = text.find('\f');
    ASSERT_NE(formFeed, std::string::npos) << text;
    // Split at the first form feed, so that each text is looked for on its own page and not merely
    // somewhere in the file.
    std::string first = text.substr(0, formFeed), second = text.substr(formFeed + 1);
    EXPECT_NE(first.find("MACRO NAME: twopages"), std::string::npos) << text;
    EXPECT_NE(first.find("1: ENTER (=)"), std::string::npos) << text;
    EXPECT_NE(second.find("2: SQUARE ROOT"), std::string::npos) << text;
    std::string info = PdfInfo(host);
    EXPECT_NE(info.find("Title: KOVA DOC\n"), std::string::npos) << info;
    // The line end after the number keeps a count such as 20 from matching.
    EXPECT_NE(info.find("Pages: 2\n"), std::string::npos) << info;
}

TEST_F(PrinterTest, PdfAbortLeavesNoFile)
{
    HDC dc = Make("PDF", "C:\\OUT.PDF");
    ASSERT_NE(dc, nullptr);
    abortCalls = 0;
    // The very first page end is refused, so no page of this document is ever accepted.
    abortAtCall = 1;
    ABORTPROC proc = CountingAbortProc;
    Escape(dc, SETABORTPROC, 0, &proc, nullptr);
    ASSERT_GT(StartDoc(dc), 0);
    Put(dc, 0, 0, "never");
    EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_APPABORT);
    Delete(dc);
    EXPECT_FALSE(Exists(HostOf("C:\\OUT.PDF")));
}

// ---- The printer of a new WIN.INI ----------------------------------------------------------

TEST_F(PrinterTest, DefaultDeviceIsAPdfInTheDocumentsWhenCupsHasNoPrinter)
{
    std::string entry = DefaultPrinterDevice();
    // What comes back depends on the machine; with a CUPS default printer the PDF fallback cannot
    // be seen, so the test is skipped and not failed.
    if (entry.find(",CUPS,") != std::string::npos)
        GTEST_SKIP() << "this machine has a CUPS default printer: " << entry;
    ASSERT_EQ(entry.rfind("PDF,PDF,", 0), 0u) << entry;
    EXPECT_LE(entry.size(), 80u);
    // An entry is device, driver and port parted by commas; "PDF,PDF," is 8 characters, so the
    // port starts at index 8.
    std::string port = entry.substr(8);
    std::string documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    // Without a documents directory the port lies elsewhere, and then only the check that it can
    // be opened applies.
    if (QDir(QString::fromStdString(documents)).exists()) {
        EXPECT_EQ(HostOf(port.c_str()), documents + "/veldram.pdf") << port;
    }
    // Whatever it is, it works as a port.
    EXPECT_NE(Make("PDF", port.c_str()), nullptr) << port;
}

TEST_F(PrinterTest, DefaultDeviceRule)
{
    std::string docs = HostOf("C:\\DOCS");
    // This directory is made to exist, so only its length can rule it out: the entry would be 99
    // characters, over the limit of 80.
    std::string longDir = HostOf("C:\\A_DIRECTORY_NAME_LONG_ENOUGH\\TO_PUSH_THE_DEVICE_ENTRY_OVER\\EIGHTY_CHARACTERS");
    std::filesystem::create_directories(docs);
    std::filesystem::create_directories(longDir);
    const std::string missing = HostOf("C:\\MISSING");
    const struct {
        std::string queue;
        std::vector<std::string> places;
        std::string entry;
    } cases[] = {
        {"Office_Laser", {docs}, "Office_Laser,CUPS,CUPS:"},
        {"", {docs}, "PDF,PDF,C:\\DOCS\\veldram.pdf"},
        {"odd,name", {docs}, "PDF,PDF,C:\\DOCS\\veldram.pdf"},
        {std::string(75, 'q'), {docs}, "PDF,PDF,C:\\DOCS\\veldram.pdf"},
        {"", {missing, "", docs}, "PDF,PDF,C:\\DOCS\\veldram.pdf"},
        {"", {longDir, docs}, "PDF,PDF,C:\\DOCS\\veldram.pdf"},
        {"", {missing}, "PDF,PDF,C:\\WINDOWS\\VELDRAM.PDF"},
    };
    // A usable queue wins. One with a comma would break the entry's fields, and 75 letters plus
    // ",CUPS,CUPS:" make 86 characters, so both fall back to PDF. Places are tried in order,
    // passing over missing, empty and too long ones; if none is left, the file goes to the Windows
    // directory.
    for (const auto& c : cases)
        EXPECT_EQ(ChooseDefaultPrinterDevice(c.queue, c.places), c.entry) << c.queue;
}

TEST(LpoptionsTest, DefaultQueueIsTheLastDefaultLine)
{
    // Dest lines do not count, the word matches in any case and after blanks, and "Defaults" is
    // another word. An instance after the slash is cut off: "Office_Laser/duplex" gives
    // "Office_Laser". A line without a name gives no queue.
    const struct {
        const char* text;
        const char* queue;
    } cases[] = {
        {"", ""},
        {"Dest Office sides=two-sided-long-edge\n", ""},
        {"Default Office_Laser\n", "Office_Laser"},
        {"Default Office_Laser/duplex sides=two-sided-long-edge\n", "Office_Laser"},
        {"  default\tHome media=A4\r\n", "Home"},
        {"Default First\nDest Other\nDefault Second\n", "Second"},
        {"Defaults Office\n", ""},
        {"Default", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LpoptionsDefaultQueue(c.text), c.queue) << c.text;
}

// The desktop's default printer is found without Qt's print support: its CUPS plugin would
// cost every new prefix's first start the loading and a question to the print server.
TEST_F(PrinterTest, DefaultDeviceComesFromCupsSettingsWithoutThePrintPlugin)
{
    // LPDEST is the environment variable by which CUPS tools are told a default queue. It is
    // removed right after the call, before any check, so that other tests do not see it.
    setenv("LPDEST", "Office_Laser", 1);
    const std::string entry = DefaultPrinterDevice();
    unsetenv("LPDEST");
    EXPECT_EQ(entry, "Office_Laser,CUPS,CUPS:");
    // Linux lists here every file mapped into the process, and Qt keeps these plugins in a
    // directory called printsupport. The list covers the whole process, so a plugin loaded by an
    // earlier test would fail this check too.
    std::ifstream maps("/proc/self/maps");
    std::stringstream loaded;
    loaded << maps.rdbuf();
    EXPECT_EQ(loaded.str().find("printsupport/"), std::string::npos);
}

} // namespace
