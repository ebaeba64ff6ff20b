// Printer contexts: choosing a driver, the document escapes every driver shares, ports, and
// the default printer of a new WIN.INI.
#include "platform/print/qt/print_driver.h"
#include "platform/kernel/dos.h"
#include "platform/user/qt/window_records.h"
#include "platform/user/winuser.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cctype>
#include <set>
#include <strings.h>
#include <vector>

// ---- Printer state: the drivers that tests add, and the contexts CreateDC made ----------

namespace {

struct ExtraDriver {
    const char* name;
    PrinterDriverFactory factory;
};

std::vector<ExtraDriver>& ExtraDrivers()
{
    static std::vector<ExtraDriver> drivers;
    return drivers;
}

std::set<HDC>& CreatedContexts()
{
    static std::set<HDC> contexts;
    return contexts;
}

} // namespace

// ---- The document escapes ---------------------------------------------------------------

bool PrinterDC::Drawing()
{
    if (open_)
        pageDrawn_ = true;
    return open_;
}

void PrinterDC::Abandon()
{
    if (open_)
        CancelDocument();
    open_ = false;
}

int PrinterDC::DoEscape(int escape, int inCount, const void* in, void* out)
{
    switch (escape) {
    case SETABORTPROC:
        abortProc_ = in ? *static_cast<const ABORTPROC*>(in) : nullptr;
        return 1;
    case STARTDOC: {
        if (open_)
            return SP_ERROR;
        const char* name = static_cast<const char*>(in);
        int length = 0;
        while (name && length < inCount && name[length])
            ++length;
        if (!BeginDocument(plat::AnsiToQt(std::string(name ? name : "", size_t(length)))))
            return SP_ERROR;
        open_ = true;
        pageDrawn_ = false;
        return 1;
    }
    case NEWFRAME:
        if (!open_)
            return SP_ERROR;
        // The application's chance to cancel, and to keep its windows alive while we work.
        if (abortProc_ && !abortProc_(this, 0)) {
            Abandon();
            return SP_APPABORT;
        }
        EmitPage();
        pageDrawn_ = false;
        return 1;
    case ENDDOC: {
        if (!open_)
            return SP_ERROR;
        // A page drawn but never ended still goes out rather than being lost.
        if (pageDrawn_)
            EmitPage();
        open_ = false;
        if (FinishDocument())
            return 1;
        // The program does not look at this result; a printout lost without a word would
        // leave the user waiting for it.
        MessageBox(nullptr, FailureText().c_str(), "Printer", MB_OK | MB_ICONEXCLAMATION);
        return SP_OUTOFDISK;
    }
    case GETPHYSPAGESIZE:
        if (!out)
            return SP_ERROR;
        *static_cast<POINT*>(out) = PhysicalPageSize();
        return 1;
    default:
        return 0;
    }
}

// ---- Contexts -----------------------------------------------------------------------------

void RegisterPrinterDriver(const char* name, PrinterDriverFactory factory)
{
    ExtraDrivers().push_back({name, factory});
}

HDC CreateDC(const char* driver, const char* device, const char* port, const void*)
{
    if (!driver)
        return nullptr;
    HDC dc = nullptr;
    auto extra = std::find_if(ExtraDrivers().begin(), ExtraDrivers().end(),
                              [&](const ExtraDriver& d) { return strcasecmp(d.name, driver) == 0; });
    if (extra != ExtraDrivers().end())
        dc = extra->factory(device, port);
    else if (strcasecmp(driver, "TTY") == 0)
        dc = MakeTtyPrinter(device, port).release();
    else if (strcasecmp(driver, "PDF") == 0)
        dc = MakePdfPrinter(device, port).release();
    else if (strcasecmp(driver, "CUPS") == 0)
        dc = MakeCupsPrinter(device, port).release();
    if (dc)
        CreatedContexts().insert(dc);
    return dc;
}

BOOL DeleteDC(HDC dc)
{
    if (!CreatedContexts().erase(dc))
        return FALSE;
    if (auto* printer = dynamic_cast<PrinterDC*>(dc))
        printer->Abandon();
    delete dc;
    return TRUE;
}

std::string FileFailureText(const std::string& dosPath)
{
    return "Cannot write the printout to " + dosPath + ".";
}

// ---- Ports ------------------------------------------------------------------------

namespace {

// LPT1: .. LPT9:, COM1: .. COM4: and PRN, with or without the colon, in any case.
bool IsDeviceName(const std::string& port)
{
    std::string p;
    for (char c : port)
        p += char(std::toupper(static_cast<unsigned char>(c)));
    if (!p.empty() && p.back() == ':')
        p.pop_back();
    if (p == "PRN")
        return true;
    if (p.size() == 4 && p.compare(0, 3, "LPT") == 0)
        return p[3] >= '1' && p[3] <= '9';
    if (p.size() == 4 && p.compare(0, 3, "COM") == 0)
        return p[3] >= '1' && p[3] <= '4';
    return false;
}

} // namespace

std::optional<std::string> PortFile(const char* port, const char* extension)
{
    std::string dosPath = port && *port ? port : "LPT1:";
    if (IsDeviceName(dosPath)) {
        char windows[DOS_MAX_PATH];
        if (!GetWindowsDirectory(windows, sizeof windows))
            return std::nullopt;
        std::string name = dosPath.back() == ':' ? dosPath.substr(0, dosPath.size() - 1) : dosPath;
        for (char& c : name)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        dosPath = std::string(windows) + "\\" + name + extension;
    }
    // Fixed now, so that a later change of directory does not move the output.
    char full[DOS_MAX_PATH];
    std::string host;
    if (DosFullPath(dosPath.c_str(), full, sizeof full) != DOS_OK || DosToHostPath(full, &host) != DOS_OK)
        return std::nullopt;
    return std::string(full);
}

// ---- The printer of a new WIN.INI -----------------------------------------------------------

std::string ChooseDefaultPrinterDevice(const std::string& queue, const std::vector<std::string>& places)
{
    // The entry is read back into an 80-character buffer and split at commas.
    constexpr size_t kEntryLimit = 80;
    if (!queue.empty() && queue.find(',') == std::string::npos) {
        std::string entry = queue + ",CUPS,CUPS:";
        if (entry.size() <= kEntryLimit)
            return entry;
    }
    for (const std::string& place : places) {
        QDir dir(QString::fromStdString(place));
        if (place.empty() || !dir.exists())
            continue;
        char dosPath[DOS_MAX_PATH];
        if (HostToDosPath(dir.absoluteFilePath(QStringLiteral("veldram.pdf")).toStdString(), dosPath, sizeof dosPath) !=
            DOS_OK)
            continue;
        std::string entry = std::string("PDF,PDF,") + dosPath;
        if (entry.size() <= kEntryLimit)
            return entry;
    }
    char windows[DOS_MAX_PATH] = "C:\\WINDOWS";
    GetWindowsDirectory(windows, sizeof windows);
    return std::string("PDF,PDF,") + windows + "\\VELDRAM.PDF";
}

std::string LpoptionsDefaultQueue(std::string_view text)
{
    std::string queue;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos || line.size() - start < 8 ||
            strncasecmp(line.data() + start, "Default", 7) != 0 || (line[start + 7] != ' ' && line[start + 7] != '\t'))
            continue;
        line.remove_prefix(start + 8);
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        // The name ends at white space or at the "/" of an instance.
        queue = std::string(line.substr(0, std::min(line.find_first_of(" \t\r/"), line.size())));
    }
    return queue;
}

namespace {

std::string FileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(1 << 20).toStdString();
}

// The queue CUPS prints to by default, as its client configuration names it: LPDEST or
// PRINTER, else the user's lpoptions, else the system's. Qt's print support would also ask
// the print server; loading it and asking cost a new prefix's first start about a third.
// The environment is read through Qt, which guards it against Qt's own changes while it starts.
std::string CupsDefaultQueue()
{
    for (const char* variable : {"LPDEST", "PRINTER"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty())
            return value.toStdString();
    }
    for (const QString& path : {QDir::homePath() + QStringLiteral("/.cups/lpoptions"), QStringLiteral("/etc/cups/lpoptions")}) {
        std::string queue = LpoptionsDefaultQueue(FileText(path));
        if (!queue.empty())
            return queue;
    }
    return {};
}

} // namespace

std::string DefaultPrinterDevice()
{
    // Where the user keeps documents, else the home directory, else the Windows directory.
    return ChooseDefaultPrinterDevice(CupsDefaultQueue(),
                                      {QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString(),
                                       QDir::homePath().toStdString()});
}
