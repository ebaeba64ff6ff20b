// The process-wide registry of resource tables: dialog templates, menus, strings and icons.
#include "platform/user/qt/window_records.h"

#include <deque>
#include <map>
#include <memory>
#include <algorithm>
#include <cstring>

namespace plat {
namespace {

// Turns a resource's name or number into one text key and files a deep copy of each registered
// table under it. Dialog, menu and icon lookups build the same key and return a pointer into the
// registry, or null when nothing is filed there. Strings go by numeric id instead and are copied
// out to the caller's buffer. All of it shares the one registry behind Reg(), which takes no lock.
std::string Key(LPCSTR name) { return ResourceKey(name); }

} // namespace

std::string ResourceKey(LPCSTR name)
{
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
    std::string k = name;
    // The cast matters: tolower is undefined for a negative char, which a letter beyond ASCII can
    // be.
    for (char& c : k)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // "#12" names resource 12, as in Windows.
    if (k.size() > 1 && k[0] == '#' && k.find_first_not_of("0123456789", 1) == std::string::npos)
        return "#" + std::to_string(std::stoul(k.substr(1)) & 0xFFFF);
    return k;
}

namespace {

// Templates keep their own copies of every text, so the registered tables need not outlive
// the call that registered them.
struct StoredDialog {
    DialogTemplate t;
    std::deque<std::string> texts; // stable: the template points into it
};

struct Registry {
    std::map<std::string, std::unique_ptr<StoredDialog>> dialogs;
    std::map<std::string, MenuTemplate> menus;
    std::map<UINT, std::string> strings;
    std::map<std::string, IconTemplate> icons;
    // Held by pointer so that growth of the vector never moves a string whose c_str() a template
    // holds. Entries are never removed, so texts of replaced menus and icons stay too.
    std::vector<std::unique_ptr<std::string>> keep; // texts of menus and icons
};

Registry& Reg()
{
    static Registry r;
    return r;
}

// Null becomes an empty text here, unlike in RegisterDialogTemplate, where null stays null.
const char* Keep(const char* s)
{
    Reg().keep.push_back(std::make_unique<std::string>(s ? s : ""));
    return Reg().keep.back()->c_str();
}

void KeepItems(std::vector<MenuItemTemplate>& items)
{
    for (MenuItemTemplate& i : items) {
        i.text = Keep(i.text);
        KeepItems(i.items);
    }
}

} // namespace

const MenuTemplate* FindMenuTemplate(LPCSTR name)
{
    auto it = Reg().menus.find(Key(name));
    return it == Reg().menus.end() ? nullptr : &it->second;
}

const IconTemplate* FindIconTemplate(LPCSTR name)
{
    auto it = Reg().icons.find(Key(name));
    return it == Reg().icons.end() ? nullptr : &it->second;
}

} // namespace plat

using namespace plat;

void RegisterDialogTemplate(const DialogTemplate& d)
{
    auto s = std::make_unique<StoredDialog>();
    s->t = d;
    auto keep = [&](const char*& p) {
        if (!p)
            return;
        s->texts.emplace_back(p);
        p = s->texts.back().c_str();
    };
    keep(s->t.name);
    keep(s->t.className);
    keep(s->t.caption);
    keep(s->t.faceName);
    for (DialogItemTemplate& i : s->t.items) {
        keep(i.className);
        keep(i.text);
    }
    std::string key = d.name ? Key(d.name) : Key(MAKEINTRESOURCE(d.number));
    // Replacing an entry destroys the earlier StoredDialog with its texts, so a pointer
    // FindDialogTemplate returned for it must not be used after this.
    Reg().dialogs[key] = std::move(s);
}

const DialogTemplate* FindDialogTemplate(LPCSTR name)
{
    if (!name)
        return nullptr;
    auto it = Reg().dialogs.find(Key(name));
    return it == Reg().dialogs.end() ? nullptr : &it->second->t;
}

void RegisterMenuTemplate(const MenuTemplate& m)
{
    MenuTemplate copy = m;
    copy.name = Keep(m.name);
    KeepItems(copy.items);
    Reg().menus[Key(m.name)] = std::move(copy);
}

void RegisterStringTable(const std::vector<StringTableEntry>& strings)
{
    // Tables merge id by id: a later one replaces only the ids it lists.
    for (const StringTableEntry& e : strings)
        Reg().strings[e.id] = e.text ? e.text : "";
}

void RegisterIconTemplate(const IconTemplate& icon)
{
    IconTemplate copy = icon;
    copy.name = Keep(icon.name);
    for (const char*& row : copy.rows)
        row = Keep(row);
    Reg().icons[Key(icon.name)] = std::move(copy);
}

int LoadString(HINSTANCE, UINT id, char* buffer, int max)
{
    if (!buffer || max <= 0)
        return 0;
    buffer[0] = '\0';
    auto it = Reg().strings.find(id);
    if (it == Reg().strings.end())
        return 0;
    // One byte is reserved for the terminator: with max 5, "Hello!" gives n = 4 and the buffer
    // holds "Hell".
    int n = std::min<int>(max - 1, int(it->second.size()));
    std::memcpy(buffer, it->second.data(), size_t(n));
    buffer[n] = '\0';
    return n;
}
