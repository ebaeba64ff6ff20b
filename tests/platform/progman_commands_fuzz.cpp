// libFuzzer target for Program Manager's command parser: any bytes parse or are refused without
// a fault, and what parses comes back the same when written again with every argument quoted
// (no argument can hold a double quote, so the quoted form carries everything else).
#include "platform/programs/progman/progman_commands.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<ProgmanCommand> commands;
    if (!ParseProgmanCommands(text, &commands))
        return 0;
    std::string written;
    for (const ProgmanCommand& command : commands) {
        written += "[" + command.name;
        if (!command.args.empty()) {
            written += "(";
            for (std::size_t i = 0; i < command.args.size(); ++i) {
                if (command.args[i].find('"') != std::string::npos)
                    std::abort();
                written += (i ? ",\"" : "\"") + command.args[i] + "\"";
            }
            written += ")";
        }
        written += "]";
    }
    std::vector<ProgmanCommand> again;
    if (!ParseProgmanCommands(written, &again) || again.size() != commands.size())
        std::abort();
    for (std::size_t i = 0; i < again.size(); ++i)
        if (again[i].name != commands[i].name || again[i].args != commands[i].args)
            std::abort();
    return 0;
}
