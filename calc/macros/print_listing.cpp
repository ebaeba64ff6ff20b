// Printing a macro listing: the job, its lines and pages, and the cancel dialog.
#include "calc/macros/print_listing.h"

#include "calc/macros/step_text.h"
#include "calc/window/app.h"
#include "calc/window/dialogs/dialogs.h"
#include "platform/kernel/profile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

// ---- Print job state ------------------------------------------------------------------------

PrintJob& CurrentPrintJob()
{
    static PrintJob job;
    return job;
}

namespace {

// The WIN.INI device entry is read into this many characters.
constexpr int kDeviceEntryLength = 80;
const char kDocumentName[] = "KOVA DOC";

// The parts of a "device,driver,port" entry, cut in place: at the first comma the device
// name ends and, after any blanks, the driver name begins; at the second the driver name
// ends and the port begins, running to the end. A part that is not there stays null.
struct DeviceEntry {
    char* device = nullptr;
    char* driver = nullptr;
    char* port = nullptr;
};

DeviceEntry SplitDeviceEntry(char* entry)
{
    DeviceEntry parts;
    parts.device = entry;
    char** next[] = {&parts.driver, &parts.port};
    int found = 0;
    for (char* p = entry; *p && found < 2;) {
        if (*p != ',') {
            p = AnsiNext(p);
            continue;
        }
        *p++ = '\0';
        while (*p == ' ')
            p = AnsiNext(p);
        *next[found++] = p;
    }
    return parts;
}

void ReleasePrinter(PrintJob& job)
{
    // The abort procedure needs no release here: it is the procedure itself.
    DeleteDC(job.printer);
    job.printer = nullptr;
}

} // namespace

// ---- The job ---------------------------------------------------------------------------------

int StartPrintJob(HWND owner)
{
    PrintJob& job = CurrentPrintJob();
    // The View Macro dialog stays live while its listing prints (the abort procedure
    // dispatches its messages), so Print can be pressed again; the job under way is kept.
    if (job.printer)
        return 0;
    char entry[kDeviceEntryLength + 1];
    GetProfileString("windows", "device", "", entry, sizeof entry);
    if (!entry[0]) {
        ShowMessageBox(owner, "No printer information is available, run the control panel and set up the printer.",
                       "Printer Problem", MB_OK | MB_ICONASTERISK);
        return 0;
    }
    DeviceEntry parts = SplitDeviceEntry(entry);

    job = PrintJob{};
    job.printer = CreateDC(parts.driver, parts.device, parts.port, nullptr);
    if (job.printer) {
        ABORTPROC proc = AbortProc;
        Escape(job.printer, SETABORTPROC, 0, &proc, nullptr);
    }
    if (!job.printer || Escape(job.printer, STARTDOC, sizeof kDocumentName, kDocumentName, nullptr) < 0) {
        ShowMessageBox(owner, "Unable to start print job", nullptr, MB_OK | MB_ICONHAND);
        ReleasePrinter(job);
        return 0;
    }

    job.aborted = FALSE;
    job.cancelDialog = ModelessDialog(App().instance, "ABortDlg", owner, AbortDlg);
    if (job.cancelDialog) {
        ShowWindow(job.cancelDialog, SW_SHOWNORMAL);
        UpdateWindow(job.cancelDialog);
    }
    job.ownerWasEnabled = IsWindowEnabled(owner);
    EnableWindow(owner, FALSE);

    TEXTMETRIC tm;
    GetTextMetrics(job.printer, &tm);
    job.font = CreateFont(tm.tmHeight, tm.tmAveCharWidth, 0, 0, tm.tmWeight, 0, 0, 0, tm.tmCharSet, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH, nullptr);
    job.keptFont = SelectObject(job.printer, job.font);

    GetTextMetrics(job.printer, &tm);
    // A driver reporting no height, or a sheet that holds fewer than four lines of the font,
    // would leave the page arithmetic dividing by zero or ending a page on every line, the
    // listing then never getting past it; at least one step line goes on each page.
    job.lineHeight = std::max(1, tm.tmHeight + tm.tmExternalLeading);
    POINT page;
    Escape(job.printer, GETPHYSPAGESIZE, 0, nullptr, &page);
    job.linesPerPage = std::max(2, page.y / job.lineHeight - 2);
    job.lineCount = 0;
    return 1;
}

PrintLineResult PrintLine(const char* text)
{
    PrintJob& job = CurrentPrintJob();
    ++job.lineCount;
    if (job.lineCount == job.linesPerPage) {
        job.lastPageEnd = Escape(job.printer, NEWFRAME, 0, nullptr, nullptr);
        job.lineCount = 0;
        return job.lastPageEnd < 0 || job.aborted ? PrintLineResult::Stopped : PrintLineResult::PageEnded;
    }
    TextOut(job.printer, 0, (job.lineCount - 1) * job.lineHeight, text, int(std::strlen(text)));
    return PrintLineResult::Printed;
}

void PrintListing(Macro& macro)
{
    // The header is not repeated on a page end: it belongs to the first page only.
    std::string header = std::string("MACRO NAME: ") + macro.name;
    PrintLine(header.c_str());
    PrintLine("");

    RewindMacro(macro);
    std::string text;
    // A page end dispatches the View Macro dialog's messages, and a double click there walks
    // this same macro; the listing keeps its own place.
    std::int16_t place = macro.cursor;
    for (int n = 1;; ++n) {
        macro.cursor = place;
        if (!DescribeNextStep(macro, text))
            break;
        place = macro.cursor;
        char number[24];
        std::snprintf(number, sizeof number, "     %3d:  ", n);
        std::string line = number + text;
        if (PrintLine(line.c_str()) == PrintLineResult::PageEnded)
            PrintLine(line.c_str());
    }
}

void EndPrintJob(HWND owner)
{
    PrintJob& job = CurrentPrintJob();
    if (job.lastPageEnd >= 0 && !job.aborted) {
        Escape(job.printer, NEWFRAME, 0, nullptr, nullptr);
        Escape(job.printer, ENDDOC, 0, nullptr, nullptr);
    }
    SelectObject(job.printer, job.keptFont);
    DeleteObject(job.font);
    // The owner comes back before the dialog goes, so that it is the window activated.
    EnableWindow(owner, job.ownerWasEnabled);
    if (job.cancelDialog)
        DestroyWindow(job.cancelDialog);
    ReleasePrinter(job);
    job = PrintJob{};
}

void PrintMacro(HWND owner, Macro& macro)
{
    if (!StartPrintJob(owner))
        return;
    PrintListing(macro);
    EndPrintJob(owner);
}

// ---- Cancelling ------------------------------------------------------------------------------

BOOL AbortProc(HDC, int)
{
    PrintJob& job = CurrentPrintJob();
    MSG msg;
    while (!job.aborted && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!job.cancelDialog || !IsDialogMessage(job.cancelDialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return !job.aborted;
}

BOOL AbortDlg(HWND dialog, UINT message, WPARAM, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SetFocus(GetDlgItem(dialog, IDCANCEL));
        return TRUE;
    case WM_COMMAND:
        CurrentPrintJob().aborted = TRUE;
        return TRUE;
    default:
        return FALSE;
    }
}
