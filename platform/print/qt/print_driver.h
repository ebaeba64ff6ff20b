// Inside the printer drivers: the document state machine that every driver shares, and the
// makers of the three built-in drivers. Only the printer sources include this.
#pragma once

#include "platform/print/printer.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Owns one context's document state: the abort procedure, whether a document is open, and
// whether the page being drawn holds anything yet. The escapes are answered here; a driver
// supplies the spooling steps below and draws only while Drawing() holds.
class PrinterDC : public DeviceContext {
public:
    int DoEscape(int escape, int inCount, const void* in, void* out) final;
    // Throws away a document still open; DeleteDC calls it before deleting the context.
    void Abandon();

protected:
    // Opens a document; false if it cannot be spooled.
    virtual bool BeginDocument(const QString& name) = 0;
    // Adds the page drawn so far (possibly blank) to the spooled document.
    virtual void EmitPage() = 0;
    // Sends the spooled document to the port and forgets it.
    virtual bool FinishDocument() = 0;
    // What the user is told when FinishDocument fails, as Print Manager would have told them.
    virtual std::string FailureText() const = 0;
    // Forgets the spooled document.
    virtual void CancelDocument() = 0;
    virtual POINT PhysicalPageSize() = 0;

    // True while a document is open; drawing outside one goes nowhere. Every drawing
    // primitive asks first, and so marks the current page as holding something.
    bool Drawing();

private:
    ABORTPROC abortProc_ = nullptr;
    bool open_ = false;
    bool pageDrawn_ = false;
};

// The failure text of the drivers that write a file.
std::string FileFailureText(const std::string& dosPath);

// The full DOS path of the file a document for `port` is written to; extension (".PRN",
// ".PDF") is given to the device names. Nothing when the port is no usable DOS path.
std::optional<std::string> PortFile(const char* port, const char* extension);

// The rule of DefaultPrinterDevice: the CUPS queue ("" for none) when it fits an entry,
// else veldram.pdf in the first of the host directories `places` that exists and has a DOS
// path short enough, else VELDRAM.PDF in the Windows directory.
std::string ChooseDefaultPrinterDevice(const std::string& queue, const std::vector<std::string>& places);

// The queue that the last "Default" line of a CUPS lpoptions file names (its instance cut
// off), "" for none.
std::string LpoptionsDefaultQueue(std::string_view text);

std::unique_ptr<PrinterDC> MakeTtyPrinter(const char* device, const char* port);
std::unique_ptr<PrinterDC> MakePdfPrinter(const char* device, const char* port);
std::unique_ptr<PrinterDC> MakeCupsPrinter(const char* device, const char* port);
