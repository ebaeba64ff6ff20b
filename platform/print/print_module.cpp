// The painted printers' module: PRINTERS.DRV (print_painted.cpp) holds the PDF and CUPS drivers
// and is what maps Qt's print support into the process, so it is loaded at the first print job
// that needs it, not at start. It is looked for beside the running program (the build tree and
// an installed calculator's directory), then where an installed tree keeps loadable modules
// relative to its programs; no other place, so a program never loads a module it was not
// shipped with.
#include "platform/print/qt/print_driver.h"
#include "platform/kernel/dos.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

namespace {

using FileMaker = PrinterDC* (*)(const char* file);
using QueueMaker = PrinterDC* (*)(const char* device);

// ---- The module, once loaded -----------------------------------------------------------
struct PaintedModule {
    bool tried = false;
    FileMaker pdf = nullptr;
    QueueMaker cups = nullptr;
};

const PaintedModule& Painted()
{
    static PaintedModule module;
    if (module.tried)
        return module;
    module.tried = true;
    const std::string dir = HostProgramDirectory();
    if (dir.empty())
        return module;
    std::string failure;
    for (const std::string& path : {dir + "/" PRINT_MODULE, dir + "/" MODULES_FROM_PROGRAMS "/" PRINT_MODULE}) {
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            if (failure.empty() && access(path.c_str(), F_OK) == 0)
                failure = dlerror();
            continue;
        }
        module.pdf = reinterpret_cast<FileMaker>(dlsym(handle, "VeldramPdfPrinter"));
        module.cups = reinterpret_cast<QueueMaker>(dlsym(handle, "VeldramCupsPrinter"));
        return module;
    }
    // The user is told that the job cannot start; this says why, for whoever looks.
    std::fprintf(stderr, "The printer drivers %s cannot be loaded: %s\n", PRINT_MODULE,
                 failure.empty() ? ("it is not in " + dir).c_str() : failure.c_str());
    return module;
}

} // namespace

std::unique_ptr<PrinterDC> MakePdfPrinter(const char*, const char* port)
{
    std::optional<std::string> file = PortFile(port, ".PDF");
    if (!file)
        return nullptr;
    FileMaker make = Painted().pdf;
    return std::unique_ptr<PrinterDC>(make ? make(file->c_str()) : nullptr);
}

std::unique_ptr<PrinterDC> MakeCupsPrinter(const char* device, const char*)
{
    if (!device || !*device)
        return nullptr;
    QueueMaker make = Painted().cups;
    return std::unique_ptr<PrinterDC>(make ? make(device) : nullptr);
}
