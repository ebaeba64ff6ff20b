// Program Manager's command language; see progman_commands.h.
#include "platform/programs/progman/progman_commands.h"

#include <cctype>

namespace {

// Leaves i at text.size() when only blanks remain, so callers check the range again before reading
// text[i].
void SkipBlanks(std::string_view text, std::size_t& i)
{
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
}

std::string Trim(std::string_view s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t'))
        --b;
    return std::string(s.substr(a, b - a));
}

} // namespace

// Works in one pass, with i as the shared cursor. Each command is appended as soon as its ']' is
// read, so a false result can leave earlier commands in the vector; callers must check the result
// before using it.
bool ParseProgmanCommands(std::string_view text, std::vector<ProgmanCommand>* commands)
{
    commands->clear();
    std::size_t i = 0;
    SkipBlanks(text, i);
    if (i >= text.size())
        return false;
    while (i < text.size()) {
        if (text[i] != '[')
            return false;
        ++i;
        SkipBlanks(text, i);
        ProgmanCommand command;
        // The name ends at the first other character: "[Add-Item]" reads "add", then fails at '-'
        // because neither '(' nor ']' follows.
        while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
            command.name += char(std::tolower(static_cast<unsigned char>(text[i++])));
        if (command.name.empty())
            return false;
        SkipBlanks(text, i);
        if (i < text.size() && text[i] == '(') {
            ++i;
            // Each pass stores one argument, then needs ',' or ')'. So "()" gives one empty
            // argument, not none, and "(a,)" gives "a" and an empty one.
            for (;;) {
                SkipBlanks(text, i);
                std::string arg;
                if (i < text.size() && text[i] == '"') {
                    ++i;
                    while (i < text.size() && text[i] != '"')
                        arg += text[i++];
                    if (i >= text.size())
                        return false;
                    ++i;
                    SkipBlanks(text, i);
                } else {
                    std::size_t start = i;
                    // Stopping at brackets and quotes as well makes input such as (a"b") fail
                    // below, since only ',' or ')' may follow an argument.
                    while (i < text.size() && text[i] != ',' && text[i] != ')' && text[i] != '[' && text[i] != ']'
                           && text[i] != '(' && text[i] != '"')
                        ++i;
                    arg = Trim(text.substr(start, i - start));
                }
                command.args.push_back(arg);
                if (i >= text.size())
                    return false;
                if (text[i] == ',') {
                    ++i;
                    continue;
                }
                if (text[i] == ')') {
                    ++i;
                    break;
                }
                return false;
            }
            SkipBlanks(text, i);
        }
        if (i >= text.size() || text[i] != ']')
            return false;
        ++i;
        commands->push_back(std::move(command));
        SkipBlanks(text, i);
    }
    return true;
}
