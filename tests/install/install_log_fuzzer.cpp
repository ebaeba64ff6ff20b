// Feeds arbitrary bytes to the install log's reader: a text it takes comes back the same
// through the writer, holds no more records than the bound, and its paths can be compared
// with the directory it names.
#include "install/install_log.h"
#include "platform/kernel/dos.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    InstallLog log;
    if (!ParseInstallLog(text, &log))
        return 0;
    if (log.records.size() > kMaxInstallLogRecords)
        std::abort();
    InstallLog again;
    if (!log.directory.empty() && (!ParseInstallLog(FormatInstallLog(log), &again) || !(again == log)))
        std::abort();
    for (const LogRecord& record : log.records)
        DosPathWithin(log.directory, record.first);
    return 0;
}
