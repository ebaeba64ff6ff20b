// Program Manager's group store and command language; see progman_groups.h.
#include "platform/progman/progman_groups.h"

#include "platform/profile.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// ===== The store =====
struct Store {
    // The order counts: a group's position is the index that ExecuteProgmanCommand reports, and
    // position plus one is its GroupN number when saved.
    std::vector<ProgmanGroup> groups;
    // An index into groups, or -1. It is where additem puts its items; creategroup also moves it
    // to a group that already exists, and loading sets it back to -1.
    int current = -1; // the group created last
};
Store store;

constexpr const char* kIni = "progman.ini";
constexpr std::size_t kMaxName = 127;
// Both limits stay below the 512 bytes that Read can take in.
constexpr std::size_t kMaxField = 255;

std::string Lower(std::string_view s)
{
    std::string out(s);
    // The cast matters for bytes above 127, which as negative chars would be outside what tolower
    // accepts.
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool SameName(const std::string& a, const std::string& b)
{
    return Lower(a) == Lower(b);
}

// May leave i at the end of the text, so callers test the bound before they look at text[i].
void SkipBlanks(std::string_view text, std::size_t& i)
{
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
}

// Removes spaces and tabs only; a line break inside an unquoted argument stays, and Printable then
// refuses it.
std::string Trim(std::string_view s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t'))
        --b;
    return std::string(s.substr(a, b - a));
}

// A text fit for a name or a field: no control characters, not over-long.
bool Printable(const std::string& s, std::size_t limit)
{
    // The limit counts bytes, not characters.
    if (s.size() > limit)
        return false;
    for (unsigned char c : s)
        if (c < 32 || c == 127)
            return false;
    return true;
}

// The index of the first group of that name in any case, or -1.
int FindGroup(const std::string& name)
{
    for (std::size_t i = 0; i < store.groups.size(); ++i)
        if (SameName(store.groups[i].name, name))
            return int(i);
    return -1;
}

// A group file name of eight letters or digits at most, unused by the other groups.
std::string GroupFileName(const std::string& name)
{
    // "Main Tools 2" becomes "MAINTOOL": blanks and signs are dropped and the rest is cut at
    // eight.
    std::string base;
    for (unsigned char c : name)
        if (std::isalnum(c) && base.size() < 8)
            base += char(std::toupper(c));
    if (base.empty())
        base = "GROUP";
    // The plain name is tried first, then numbered ones until one is free; the loop ends because
    // the store holds a finite number of groups.
    for (int n = 0;; ++n) {
        std::string candidate = base;
        if (n > 0) {
            const std::string digits = std::to_string(n);
            // The base gives up its last characters to make room for the number: MAINTOOL becomes
            // MAINTOO1, then MAINTO10 at ten, while a short base such as GAMES simply becomes
            // GAMES1.
            candidate = base.substr(0, 8 - std::min<std::size_t>(digits.size(), 7)) + digits;
        }
        candidate += ".GRP";
        bool used = false;
        // Compared without regard to case, as DOS file names are.
        for (const ProgmanGroup& g : store.groups)
            used = used || SameName(g.file, candidate);
        if (!used)
            return candidate;
    }
}

// A missing key and an empty value both come back as "", and the callers treat them alike.
std::string Read(const char* section, const char* key, const std::string& file)
{
    char value[512];
    GetPrivateProfileString(section, key, "", value, int(sizeof value), file.c_str());
    return value;
}

} // namespace

bool ParseProgmanCommands(std::string_view text, std::vector<ProgmanCommand>* commands)
{
    // Filled as parsing goes on, so after a false result it may hold the commands before the
    // error; the caller must not run them.
    commands->clear();
    std::size_t i = 0;
    SkipBlanks(text, i);
    // An empty or blank text is refused, so success means at least one command.
    if (i >= text.size())
        return false;
    while (i < text.size()) {
        if (text[i] != '[')
            return false;
        ++i;
        SkipBlanks(text, i);
        ProgmanCommand command;
        while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
            command.name += char(std::tolower(static_cast<unsigned char>(text[i++])));
        if (command.name.empty())
            return false;
        SkipBlanks(text, i);
        // The parentheses are optional: [ExitProgman] has no arguments, but [ExitProgman()] has
        // one empty argument.
        if (i < text.size() && text[i] == '(') {
            ++i;
            for (;;) {
                SkipBlanks(text, i);
                std::string arg;
                if (i < text.size() && text[i] == '"') {
                    ++i;
                    // Everything up to the next quote is taken as it stands, blanks included;
                    // there is no escape for a quote inside.
                    while (i < text.size() && text[i] != '"')
                        arg += text[i++];
                    if (i >= text.size())
                        return false;
                    ++i;
                    SkipBlanks(text, i);
                } else {
                    // Stops at any character with a meaning of its own. Only a comma or a closing
                    // parenthesis is accepted after it, so a stray bracket or quote makes the
                    // block malformed.
                    std::size_t start = i;
                    while (i < text.size() && text[i] != ',' && text[i] != ')' && text[i] != '[' && text[i] != ']'
                           && text[i] != '(' && text[i] != '"')
                        ++i;
                    arg = Trim(text.substr(start, i - start));
                }
                command.args.push_back(arg);
                if (i >= text.size())
                    return false;
                // Another argument always follows a comma, if only an empty one: (a,,b) gives
                // three arguments and (a,) gives two.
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
        // Allows blanks or line breaks between commands and after the last one.
        SkipBlanks(text, i);
    }
    return true;
}

// Gives the live store, not a copy; references to single groups do not outlast a creategroup that
// makes the vector grow.
std::vector<ProgmanGroup>& ProgmanGroups()
{
    return store.groups;
}

void ResetProgmanGroups()
{
    store = {};
}

void LoadProgmanGroups()
{
    // Starts afresh, so loading twice does not double the groups, and additem needs a new
    // creategroup first.
    store = {};
    // Reading stops at the first number without an entry, so the GroupN keys must run on without a
    // gap.
    for (int n = 1; n < 1000; ++n) {
        const std::string key = "Group" + std::to_string(n);
        const std::string file = Read("Groups", key.c_str(), kIni);
        if (file.empty())
            break;
        ProgmanGroup group;
        group.file = file;
        group.name = Read("Group", "Name", file);
        if (group.name.empty())
            continue;
        // A Count that is missing or not a number reads as 0 and gives a group without items.
        const int count = std::atoi(Read("Group", "Count", file).c_str());
        // The cap of 1000 bounds the work when the file holds a huge Count.
        for (int i = 1; i <= count && i <= 1000; ++i) {
            const std::string section = "Item" + std::to_string(i);
            ProgmanItem item;
            item.title = Read(section.c_str(), "Title", file);
            item.command = Read(section.c_str(), "Command", file);
            item.iconFile = Read(section.c_str(), "IconFile", file);
            item.iconIndex = std::atoi(Read(section.c_str(), "IconIndex", file).c_str());
            group.items.push_back(item);
        }
        store.groups.push_back(group);
    }
}

bool SaveProgmanGroups()
{
    bool ok = true;
    for (std::size_t g = 0; g < store.groups.size(); ++g) {
        const ProgmanGroup& group = store.groups[g];
        const char* file = group.file.c_str();
        // The write stands before && ok so that it is carried out even after an earlier one
        // failed; the result is true only if all succeeded.
        ok = WritePrivateProfileString("Group", "Name", group.name.c_str(), file) && ok;
        // Loading reads no item section beyond this number.
        ok = WritePrivateProfileString("Group", "Count", std::to_string(group.items.size()).c_str(), file) && ok;
        for (std::size_t i = 0; i < group.items.size(); ++i) {
            const std::string section = "Item" + std::to_string(i + 1);
            const ProgmanItem& item = group.items[i];
            ok = WritePrivateProfileString(section.c_str(), "Title", item.title.c_str(), file) && ok;
            ok = WritePrivateProfileString(section.c_str(), "Command", item.command.c_str(), file) && ok;
            ok = WritePrivateProfileString(section.c_str(), "IconFile", item.iconFile.c_str(), file) && ok;
            ok = WritePrivateProfileString(section.c_str(), "IconIndex", std::to_string(item.iconIndex).c_str(), file) && ok;
        }
        const std::string key = "Group" + std::to_string(g + 1);
        // Numbered by position from 1, which gives the gapless run that LoadProgmanGroups relies
        // on.
        ok = WritePrivateProfileString("Groups", key.c_str(), file, kIni) && ok;
    }
    return ok;
}

// Both outputs are set to "nothing" before any check, so a refused command reports no effect and
// no group.
bool ExecuteProgmanCommand(const ProgmanCommand& command, ProgmanEffect* effect, int* group)
{
    *effect = ProgmanEffect::None;
    *group = -1;
    const std::vector<std::string>& args = command.args;
    if (command.name == "creategroup") {
        if (args.empty() || args.size() > 2 || args[0].empty() || !Printable(args[0], kMaxName))
            return false;
        // A name already in use, in any case, does not make a second group: the existing one keeps
        // its items and becomes current.
        int index = FindGroup(args[0]);
        if (index < 0) {
            ProgmanGroup created;
            created.name = args[0];
            // Chosen before the group joins the store, so it is compared with the other groups'
            // files only.
            created.file = GroupFileName(args[0]);
            store.groups.push_back(created);
            index = int(store.groups.size()) - 1;
        }
        store.current = index;
        *group = index;
        *effect = ProgmanEffect::Show;
        return true;
    }
    if (command.name == "additem") {
        if (args.empty() || args.size() > 8 || args[0].empty() || store.current < 0)
            return false;
        // Every argument is checked, including those that are not stored.
        for (const std::string& arg : args)
            if (!Printable(arg, kMaxField))
                return false;
        ProgmanItem item;
        item.command = args[0];
        item.title = args.size() > 1 ? args[1] : "";
        // Without a title the file part of the command is shown: C:\GAMES\CHESS.EXE gives
        // CHESS.EXE.
        if (item.title.empty()) {
            const std::size_t cut = item.command.find_last_of("\\/:");
            item.title = cut == std::string::npos ? item.command : item.command.substr(cut + 1);
        }
        item.iconFile = args.size() > 2 ? args[2] : "";
        if (args.size() > 3 && !args[3].empty()) {
            char* end = nullptr;
            const long index = std::strtol(args[3].c_str(), &end, 10);
            // Text after the digits ("3x") or no digits at all leaves *end on a character and is
            // refused. A number too large for long is clamped by strtol and then fails the range
            // test.
            if (*end != '\0' || index < 0 || index > 9999)
                return false;
            item.iconIndex = int(index);
        }
        // Reached only when every check has passed, so a refused additem leaves the group as it
        // was.
        store.groups[std::size_t(store.current)].items.push_back(item);
        *group = store.current;
        return true;
    }
    if (command.name == "showgroup") {
        if (args.size() != 2 || args[0].empty())
            return false;
        const int index = FindGroup(args[0]);
        char* end = nullptr;
        const long show = std::strtol(args[1].c_str(), &end, 10);
        // The test for an empty argument is needed because strtol reads "" as 0 with *end at the
        // NUL, which would pass as a valid number.
        if (index < 0 || args[1].empty() || *end != '\0' || show < 0 || show > 10)
            return false;
        store.groups[std::size_t(index)].showCommand = int(show);
        *group = index;
        *effect = ProgmanEffect::Show;
        return true;
    }
    if (command.name == "exitprogman") {
        // One argument is allowed because empty parentheses parse as a single empty argument.
        // Closing the window is left to the caller.
        if (args.size() > 1)
            return false;
        *effect = ProgmanEffect::Exit;
        return true;
    }
    // An unknown command fails, which ends the block in AnswerExecute.
    return false;
}
