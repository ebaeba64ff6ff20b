// Printers: device contexts for the printer named in WIN.INI, and the escapes that run a
// document on them.
//
// Qt-free. A printer is a DeviceContext made by CreateDC for one of three drivers:
//
//   TTY   text only. A device unit is one character cell: column x, line y. The page is
//         [TTY] PageLength= lines long in WIN.INI (default 66) and 80 columns wide (longer
//         lines are kept, not cut). Pages end with a form feed, lines with CR LF; the text
//         is written as UTF-8.
//   PDF   a PDF file (A4, or Letter where the locale measures in inches) at 300 units per
//         inch, with a quarter-inch unprintable margin; the document name is its title.
//   CUPS  the CUPS queue named by the device, at the printer's own resolution.
//
// Every driver spools: a document reaches its port only at ENDDOC, and one that is aborted
// (its abort procedure answered FALSE, or the context was deleted before ENDDOC) leaves no
// output at all. One that cannot reach its port fails ENDDOC, and the user is told in a
// message box (caption "Printer"), as the print spooler did. The port of TTY and PDF is a
// DOS file path, or one of the device names LPT1: to LPT9:, COM1: to COM4: and PRN, which
// are files of that name in the Windows directory (LPT1.PRN for TTY, LPT1.PDF for PDF); no
// port means LPT1:. A document replaces the file. CUPS ignores the port.
//
// The default font of a printer (any stock font selected) is a fixed-pitch face at the
// device's own size: one cell on TTY, 12 points elsewhere.
#pragma once

#include "platform/gdi/gdi.h"

#include <string>

// Escapes, with the Windows numbers. The results of the document escapes are positive on
// success and one of the SP_ codes on failure.
inline constexpr int NEWFRAME = 1;        // end the page; calls the abort procedure first
inline constexpr int SETABORTPROC = 9;    // in: pointer to an ABORTPROC (null or a null one clears it)
inline constexpr int STARTDOC = 10;       // in: the document name, inCount bytes (a NUL ends it early)
inline constexpr int ENDDOC = 11;         // send the document to the port
inline constexpr int GETPHYSPAGESIZE = 12; // out: POINT, the whole sheet in device units

inline constexpr int SP_ERROR = -1;
inline constexpr int SP_APPABORT = -2;
inline constexpr int SP_OUTOFDISK = -4;

// Called by NEWFRAME before the page goes out, with code 0. Answering FALSE aborts the
// document: NEWFRAME returns SP_APPABORT and the context takes no more drawing until the next
// STARTDOC. The procedure may pump the message queue; it must not delete the context.
using ABORTPROC = BOOL (*)(HDC dc, int code);

// A printer context for driver ("TTY", "PDF", "CUPS"; any case), device and port (either may
// be null). Returns null for an unknown driver, a port that names no usable file, or a CUPS
// queue that does not exist. initData is not used (no driver takes settings that way).
HDC CreateDC(const char* driver, const char* device, const char* port, const void* initData);
// Deletes a context made by CreateDC, aborting a document still open on it. FALSE, and
// nothing done, for any other context.
BOOL DeleteDC(HDC dc);

// The `[windows] device=` value for a new WIN.INI: the CUPS default queue when there is one
// ("queue,CUPS,CUPS:"), otherwise a PDF printer writing veldram.pdf in the user's documents
// directory as seen through the Z: drive (or in the Windows directory when that path cannot
// be written as a DOS path). Called by the code that creates a prefix's WIN.INI, which may
// run on a helper thread while Qt starts.
std::string DefaultPrinterDevice();

// For tests: a driver of their own under a name of their own, tried before the built-in
// ones. The factory returns a new context or null; the name is kept, not copied.
using PrinterDriverFactory = HDC (*)(const char* device, const char* port);
void RegisterPrinterDriver(const char* name, PrinterDriverFactory factory);
