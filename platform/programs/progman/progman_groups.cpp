// Program Manager's group store and command language; see progman_groups.h.
#include "platform/programs/progman/progman_groups.h"

#include "platform/kernel/dos.h"
#include "platform/kernel/profile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// ===== The store =====
struct Store {
    std::vector<ProgmanGroup> groups;
    // An index into groups, -1 for none. A load or reset puts it back to -1, and showgroup does
    // not set it, so additem is refused until a creategroup has run.
    int current = -1; // the group created last: additem's
    // Moves with showgroup while current stays. After creategroup A and showgroup B, deleteitem
    // works on B but additem still adds to A.
    int active = -1;  // the group created or shown last: deleteitem's
    std::vector<std::string> deletedFiles;
    bool listUnsaved = false; // progman.ini's [Groups] is behind
    // Only ever raised, even by a reset or a load, so a mirror can compare it with the count it
    // last saw.
    unsigned changes = 0;
};
Store store;

constexpr const char* kIni = "progman.ini";
constexpr std::size_t kMaxName = 127;
constexpr std::size_t kMaxField = 255;

std::string Lower(std::string_view s)
{
    std::string out(s);
    // The cast matters: tolower is undefined for negative values, which bytes above 127 are where
    // char is signed.
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The one comparison used for group names, item titles and group file names, so "Games" and
// "GAMES" count as the same in all three.
bool SameName(const std::string& a, const std::string& b)
{
    return Lower(a) == Lower(b);
}

// A text fit for a name or a field: no control characters, not over-long.
bool Printable(const std::string& s, std::size_t limit)
{
    if (s.size() > limit)
        return false;
    // Bytes from 128 up pass, so accented ANSI letters are kept. An empty text passes too; a
    // command that needs one filled checks that itself.
    for (unsigned char c : s)
        if (c < 32 || c == 127)
            return false;
    return true;
}

// The index holds only until a deletegroup, which moves the later groups down by one.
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
    // Takes the first eight letters and digits in capitals: "Main Group 1" gives MAINGROU.
    std::string base;
    for (unsigned char c : name)
        if (std::isalnum(c) && base.size() < 8)
            base += char(std::toupper(c));
    if (base.empty())
        base = "GROUP";
    for (int n = 0;; ++n) {
        std::string candidate = base;
        if (n > 0) {
            const std::string digits = std::to_string(n);
            // The number takes the place of the tail, so the base never grows past eight: with
            // MAINGROU taken, 1 gives MAINGRO1 and 10 gives MAINGR10. The limit of 7 digits keeps
            // at least one character of the base.
            candidate = base.substr(0, 8 - std::min<std::size_t>(digits.size(), 7)) + digits;
        }
        candidate += ".GRP";
        bool used = false;
        // Only groups now in the store count as users of a name. A new group may therefore get the
        // file of one deleted since the last save, which SaveProgmanGroups allows for.
        for (const ProgmanGroup& g : store.groups)
            used = used || SameName(g.file, candidate);
        if (!used)
            return candidate;
    }
}

// A missing section, a missing key and an empty value all come back as the empty text, so callers
// cannot tell them apart. Section and key names are passed in capitals.
std::string Value(const IniSections& sections, const std::string& section, const char* key)
{
    const auto s = sections.find(section);
    if (s == sections.end())
        return {};
    const auto k = s->second.find(key);
    return k == s->second.end() ? std::string() : k->second;
}

// Sections count from 1 while the vector counts from 0: index 0 is ITEM1, which GroupFileText
// writes as [Item1].
std::string ItemSection(std::size_t index)
{
    return "ITEM" + std::to_string(index + 1);
}

// A group file's whole text. Values are written as they stand: the commands that made them
// let no line break in.
std::string GroupFileText(const ProgmanGroup& group)
{
    // Count lets the loader know how many item sections to look for. showCommand is not written,
    // so a loaded group starts again with its default of 1.
    std::string text = "[Group]\r\nName=" + group.name + "\r\nCount=" + std::to_string(group.items.size()) + "\r\n";
    for (std::size_t i = 0; i < group.items.size(); ++i) {
        const ProgmanItem& item = group.items[i];
        text += "\r\n[Item" + std::to_string(i + 1) + "]\r\nTitle=" + item.title + "\r\nCommand=" + item.command
                + "\r\nIconFile=" + item.iconFile + "\r\nIconIndex=" + std::to_string(item.iconIndex) + "\r\n";
    }
    return text;
}

// Called once for each group added or deleted and each item added, replaced or deleted. Showing a
// group does not count.
void Changed()
{
    ++store.changes;
}

} // namespace

// Hands out the live store, not a copy. References to single groups do not outlast a creategroup
// or deletegroup, and an edit made through this neither raises the change count nor marks a group
// unsaved.
std::vector<ProgmanGroup>& ProgmanGroups()
{
    return store.groups;
}

void ResetProgmanGroups()
{
    // The count is carried over the wipe. Starting from 0 again, it could meet a number a mirror
    // remembers and hide the change.
    const unsigned changes = store.changes + 1;
    store = {};
    store.changes = changes;
}

unsigned ProgmanChangeCount()
{
    return store.changes;
}

void LoadProgmanGroups()
{
    const unsigned changes = store.changes + 1;
    store = {};
    store.changes = changes;
    std::string text;
    ReadProfileText(kIni, &text);
    const IniSections ini = IniParseSections(text);
    // Reading ends at the first missing or empty GroupN, so an entry after a gap is not reached.
    // Saving numbers the list from 1 without gaps.
    for (std::size_t n = 1;; ++n) {
        const std::string file = Value(ini, "GROUPS", ("GROUP" + std::to_string(n)).c_str());
        if (file.empty())
            break;
        std::string groupText;
        if (!ReadProfileText(file.c_str(), &groupText))
            continue;
        const IniSections sections = IniParseSections(groupText);
        ProgmanGroup group;
        group.file = file;
        group.name = Value(sections, "GROUP", "NAME");
        if (group.name.empty())
            continue;
        // The count is bounded by the sections there are: a damaged count cannot make a
        // group of empty items.
        const long count = std::strtol(Value(sections, "GROUP", "COUNT").c_str(), nullptr, 10);
        // A zero, negative or unreadable count gives no items. The section total includes [Group]
        // itself: Count=5000 with three item sections gives a bound of 4, and the fourth lookup
        // finds nothing.
        const std::size_t bound = count > 0 ? std::min(std::size_t(count), sections.size()) : 0;
        group.items.reserve(bound);
        for (std::size_t i = 0; i < bound; ++i) {
            const std::string section = ItemSection(i);
            // A gap does not end the loop: with Count=3 and only [Item1] and [Item3] there, both
            // are loaded.
            if (sections.find(section) == sections.end())
                continue;
            ProgmanItem item;
            item.title = Value(sections, section, "TITLE");
            item.command = Value(sections, section, "COMMAND");
            item.iconFile = Value(sections, section, "ICONFILE");
            item.iconIndex = std::atoi(Value(sections, section, "ICONINDEX").c_str());
            group.items.push_back(std::move(item));
        }
        // The group goes in with unsaved false, so its file is not rewritten until a command
        // changes it.
        store.groups.push_back(std::move(group));
    }
}

bool SaveProgmanGroups()
{
    // The order is group files, then the list, then removals. One failed write does not stop the
    // other groups; it only makes the result false.
    bool ok = true;
    for (ProgmanGroup& group : store.groups) {
        if (!group.unsaved)
            continue;
        const std::string path = ProfileHostPath(group.file.c_str());
        // The flag stays set when there is no path or the write fails, which is what makes the
        // next save try again.
        group.unsaved = path.empty() || !HostWriteFileAtomic(path, GroupFileText(group));
        ok = ok && !group.unsaved;
    }
    if (store.listUnsaved) {
        // A null key removes the whole section first. Without that, going from three groups to two
        // would leave the old Group3 line behind.
        bool listed = WritePrivateProfileString("Groups", nullptr, nullptr, kIni);
        for (std::size_t g = 0; listed && g < store.groups.size(); ++g) {
            const std::string key = "Group" + std::to_string(g + 1);
            listed = WritePrivateProfileString("Groups", key.c_str(), store.groups[g].file.c_str(), kIni);
        }
        // A list that broke off halfway still counts as behind, so the next save clears the
        // section and writes it from the start.
        store.listUnsaved = !listed;
        ok = ok && listed;
    }
    // A deleted group's file goes once progman.ini no longer names it.
    if (!store.listUnsaved) {
        for (const std::string& file : store.deletedFiles) {
            bool reused = false; // a group created since took the name
            // Say GAMES.GRP was deleted and a new group Games created before this save: the new
            // group has the same file, written just above, and unlinking it would lose the group.
            for (const ProgmanGroup& group : store.groups)
                reused = reused || SameName(group.file, file);
            // Only a group file of our own making goes: a bare name in the Windows directory,
            // never a path that progman.ini may name anywhere else.
            const std::string path = ProfileHostPath(file.c_str());
            if (!reused && !path.empty() && file.find_first_of("\\/:") == std::string::npos)
                ::unlink(path.c_str());
        }
        store.deletedFiles.clear();
    }
    return ok;
}

bool ExecuteProgmanCommand(const ProgmanCommand& command, ProgmanEffect* effect, int* group)
{
    *effect = ProgmanEffect::None;
    *group = -1;
    // From here each refusal leaves the effect at None, the group at -1 and the store untouched,
    // because the checks of a command come before its first change.
    const std::vector<std::string>& args = command.args;
    if (command.name == "creategroup") {
        if (args.empty() || args.size() > 2 || args[0].empty() || !Printable(args[0], kMaxName))
            return false;
        // Creating a group that exists is no error: it becomes current and active and is shown,
        // with no change counted.
        int index = FindGroup(args[0]);
        if (index < 0) {
            ProgmanGroup created;
            created.name = args[0];
            created.file = GroupFileName(args[0]);
            // A new group has no file yet, so it must be marked even while it is empty.
            created.unsaved = true;
            store.groups.push_back(created);
            index = int(store.groups.size()) - 1;
            store.listUnsaved = true;
            Changed();
        }
        store.current = index;
        store.active = index;
        *group = index;
        *effect = ProgmanEffect::Show;
        return true;
    }
    if (command.name == "additem") {
        if (args.empty() || args.size() > 8 || args[0].empty() || store.current < 0)
            return false;
        for (const std::string& arg : args)
            if (!Printable(arg, kMaxField))
                return false;
        ProgmanItem item;
        item.command = args[0];
        item.title = args.size() > 1 ? args[1] : "";
        if (item.title.empty()) {
            // Without a title the last part of the command serves: C:\GAMES\CHESS.EXE gives
            // CHESS.EXE, extension included.
            const std::size_t cut = item.command.find_last_of("\\/:");
            item.title = cut == std::string::npos ? item.command : item.command.substr(cut + 1);
        }
        item.iconFile = args.size() > 2 ? args[2] : "";
        if (args.size() > 3 && !args[3].empty()) {
            char* end = nullptr;
            const long index = std::strtol(args[3].c_str(), &end, 10);
            // The whole argument must be a number from 0 to 9999, so "12x" is refused. An empty or
            // absent one leaves the index at 0.
            if (*end != '\0' || index < 0 || index > 9999)
                return false;
            item.iconIndex = int(index);
        }
        // An item of the same title is the same item again (a program installed once more):
        // it takes the new command and icon in its place, rather than standing there twice.
        ProgmanGroup& target = store.groups[std::size_t(store.current)];
        const auto same = std::find_if(target.items.begin(), target.items.end(),
                                       [&item](const ProgmanItem& held) { return SameName(held.title, item.title); });
        // The whole item is replaced: the title takes its new spelling, and an icon the command
        // does not name is cleared.
        if (same != target.items.end())
            *same = item;
        else
            target.items.push_back(item);
        target.unsaved = true;
        Changed();
        *group = store.current;
        return true;
    }
    if (command.name == "showgroup") {
        if (args.size() != 2 || args[0].empty())
            return false;
        const int index = FindGroup(args[0]);
        char* end = nullptr;
        const long show = std::strtol(args[1].c_str(), &end, 10);
        // The test for an empty argument is needed: strtol stops at once on it, *end is the
        // terminator, and it would pass as 0.
        if (index < 0 || args[1].empty() || *end != '\0' || show < 0 || show > 10)
            return false;
        store.groups[std::size_t(index)].showCommand = int(show);
        store.active = index;
        *group = index;
        *effect = ProgmanEffect::Show;
        return true;
    }
    if (command.name == "deletegroup") {
        if (args.size() != 1)
            return false;
        const int index = FindGroup(args[0]);
        if (index < 0)
            return false;
        // The file name must be noted before the erase, which destroys the group holding it.
        store.deletedFiles.push_back(store.groups[std::size_t(index)].file);
        store.groups.erase(store.groups.begin() + index);
        // Keeps both indices on their groups after the erase. With group 1 deleted, an index of 1
        // becomes -1, 2 becomes 1, and 0 or -1 stays.
        for (int* kept : {&store.current, &store.active})
            *kept = *kept == index ? -1 : *kept > index ? *kept - 1 : *kept;
        store.listUnsaved = true;
        Changed();
        return true;
    }
    if (command.name == "deleteitem") {
        if (args.size() != 1 || store.active < 0)
            return false;
        ProgmanGroup& target = store.groups[std::size_t(store.active)];
        for (std::size_t i = 0; i < target.items.size(); ++i) {
            if (SameName(target.items[i].title, args[0])) {
                // Only the first item of that title goes. The return below ends the loop, whose
                // positions the erase has shifted.
                target.items.erase(target.items.begin() + std::ptrdiff_t(i));
                target.unsaved = true;
                Changed();
                *group = store.active;
                return true;
            }
        }
        return false;
    }
    if (command.name == "exitprogman") {
        if (args.size() > 1)
            return false;
        *effect = ProgmanEffect::Exit;
        return true;
    }
    return false;
}
