// Printing a macro listing on the default printer of WIN.INI: the header line with the
// macro's name, an empty line, then one numbered line per step in the words of the View Macro
// dialog, in the printer's default size of a fixed-pitch face, while a modeless cancel dialog
// lets the user stop.
//
// Owns the print job state, held from StartPrintJob to EndPrintJob. Runs on the message-loop
// thread; while a job runs the owner window is disabled and AbortProc (called by the printer
// during page ends) dispatches the program's messages.
#pragma once

#include "calc/macros/macro_store.h"
#include "platform/print/printer.h"
#include "platform/windows.h"

struct PrintJob {
    HDC printer = nullptr;
    HFONT font = nullptr;        // the fixed-pitch font made for the listing
    HGDIOBJ keptFont = nullptr;  // the font it replaced in the printer context
    int lineHeight = 0;          // h: character height plus external leading
    int linesPerPage = 0;        // L: page height / h - 2
    int lineCount = 0;           // lines placed on the current page
    int lastPageEnd = 0;         // result of the last NEWFRAME; negative: the printer failed
    BOOL aborted = FALSE;        // set by the cancel dialog
    HWND cancelDialog = nullptr;
    BOOL ownerWasEnabled = TRUE; // restored at the end: a modal dialog may have disabled it
};

// The one print job of the process.
PrintJob& CurrentPrintJob();

enum class PrintLineResult { Printed, PageEnded, Stopped };

// Starts a job on the default printer, owned by `owner` (the main window): tells the user
// and returns 0 when there is no printer entry or the printer cannot start the document;
// otherwise shows the cancel dialog, disables the owner and returns non-zero. Returns 0 at
// once, without a word, while another job is under way.
int StartPrintJob(HWND owner);

// Places one line. On the L-th line of a page it ends the page instead and prints nothing:
// PageEnded asks the caller to print the same line again on the new page; Stopped means the
// printer failed or the user cancelled.
PrintLineResult PrintLine(const char* text);

// The whole listing of `macro`, from its first step. It runs to the last step even after a
// cancel (the printer then takes nothing more).
void PrintListing(Macro& macro);

// Ends the document unless it failed or was cancelled, and undoes what StartPrintJob did: the
// owner is enabled again unless it was already disabled when the job started (the View Macro
// dialog, being modal, keeps it disabled until it closes).
void EndPrintJob(HWND owner);

// The Print button of the View Macro dialog: the three steps above, the listing and the end
// only when the job started.
void PrintMacro(HWND owner, Macro& macro);

// The abort procedure handed to the printer.
BOOL AbortProc(HDC dc, int code);

// The dialog procedure of the cancel dialog (template "ABortDlg", Cancel button 2).
BOOL AbortDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
