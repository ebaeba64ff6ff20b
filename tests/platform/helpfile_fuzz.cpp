// Fuzzes the help-file reader: any bytes give a parsed file or an error, never a crash, and a
// parsed file's links and contents always name topics of it.
#include "platform/programs/winhelp/helpfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    HelpFile file;
    std::string error;
    if (ParseHelpFile(std::string_view(reinterpret_cast<const char*>(data), size), &file, &error)) {
        if (!FindHelpTopic(file, file.contents))
            std::abort();
        for (const HelpTopic& topic : file.topics)
            for (const HelpParagraph& p : topic.paragraphs)
                for (const HelpSpan& s : p.spans)
                    if (s.link >= 0 && !FindHelpTopic(file, s.link))
                        std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
