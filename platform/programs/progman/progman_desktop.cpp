// Starting items and the desktop's menu; see progman_desktop.h.
#include "platform/programs/progman/progman_desktop.h"

#include "platform/kernel/codepage.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/exec.h"
#include "platform/programs/progman/progman_groups.h"
#include "platform/user/qt/window_records.h"
#include "platform/windows.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unordered_map>

extern char** environ;

namespace {

std::string Upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return out;
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return out;
}

// The program (or document) an item's command line names: the whole line when it names a
// file (a document's path may hold blanks), else its first word.
std::string ProgramPart(const ProgmanItem& item)
{
    std::string host;
    struct stat st;
    if (DosToHostPath(item.command.c_str(), &host) == DOS_OK && ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return item.command;
    const std::vector<std::string> words = SplitCommandLine(item.command);
    return words.empty() ? std::string() : words.front();
}

// The prefix as one spelling of it: a prefix reached through a link or a relative
// VELDRAM_PREFIX is still the same prefix, with the same entries.
std::string CanonicalPrefix()
{
    const std::string prefix = DosPrefixDirectory();
    char* real = prefix.empty() ? nullptr : ::realpath(prefix.c_str(), nullptr);
    const std::string canonical = real ? real : prefix;
    std::free(real);
    return canonical;
}

// The base directory of an XDG variable: its value when absolute, else ~/fallback.
std::string XdgDirectory(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/" + fallback;
}

bool MakeDirectories(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

bool SameContent(const std::string& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    std::string held;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && std::size_t(st.st_size) == text.size()) {
        held.resize(text.size());
        if (::read(fd, held.data(), held.size()) != ssize_t(held.size()))
            held.clear();
    }
    ::close(fd);
    return !held.empty() && held == text;
}

// True when the file was written.
bool WriteIfChanged(const std::string& path, const std::string& text)
{
    return !SameContent(path, text) && HostWriteFileAtomic(path, text);
}

// Removes the files of directory whose names start with `start` and end with `end` and are
// not wanted. True when one went.
bool RemoveUnwanted(const std::string& directory, const std::string& start, const std::string& end,
                    const std::set<std::string>& wanted)
{
    DIR* dir = ::opendir(directory.c_str());
    if (!dir)
        return false;
    std::vector<std::string> gone;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > start.size() + end.size() && name.compare(0, start.size(), start) == 0
            && name.compare(name.size() - end.size(), end.size(), end) == 0 && !wanted.count(name))
            gone.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : gone)
        ::unlink((directory + "/" + name).c_str());
    return !gone.empty();
}

// update-desktop-database refreshes the desktop's cache of entries; it is optional.
void UpdateDesktopDatabase(const std::string& applications)
{
    const std::string tool = FindProgramOnPath("update-desktop-database");
    if (tool.empty())
        return;
    std::string quiet = "-q";
    std::string directory = applications;
    char* argv[] = {const_cast<char*>(tool.c_str()), quiet.data(), directory.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    if (posix_spawn(&child, tool.c_str(), &actions, nullptr, argv, environ) == 0)
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    posix_spawn_file_actions_destroy(&actions);
}

// The theme's standard names for what an item is, for a program that carries no icon of its
// own, a help file and a document.
const char* ThemeIcon(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Help: return "help-browser";
    case ItemKind::Document: return "text-x-generic";
    default: return "application-x-executable";
    }
}

// The sizes of the hicolor theme that desktops look for an application's icon in.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Installs a program's own icon into the hicolor theme under $XDG_DATA_HOME/icons at every
// size, and returns its name; the theme's generic name when the program carries none.
std::string InstallProgramIcon(const ProgmanItem& item, const std::string& identity, const std::string& icons,
                               std::set<std::string>* wanted)
{
    const std::string program = ProgramPart(item);
    const std::string file = ProgramIconFile(program.c_str());
    const QImage image = file.empty() ? QImage() : plat::IconImage(ExtractIcon(nullptr, program.c_str(), 0));
    if (image.isNull())
        return ThemeIcon(ItemKind::Program);
    // Named after the icon file itself, so two programs of the same name in two directories
    // keep their own icons.
    const std::size_t slash = file.rfind('/');
    std::string stem;
    for (char c : Lower(file.substr(slash + 1, file.rfind('.') - slash - 1)))
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            stem += c;
    const std::string name = identity + "-" + stem + "-" + DesktopIdentity(file).substr(std::string("veldram-").size(), 8);
    if (wanted->insert(name + ".png").second) {
        for (int size : kIconSizes) {
            // The icon is pixel art: enlarged, its pixels stay sharp; reduced, they are blended.
            const QImage scaled = image.scaled(size, size, Qt::KeepAspectRatio,
                                               size < image.width() ? Qt::SmoothTransformation : Qt::FastTransformation);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            const std::string directory = icons + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
            if (scaled.save(&buffer, "PNG") && MakeDirectories(directory))
                WriteIfChanged(directory + "/" + name + ".png", std::string(png.constData(), std::size_t(png.size())));
        }
    }
    return name;
}

std::string GroupBase(const ProgmanGroup& group)
{
    const std::size_t dot = group.file.find('.');
    return Lower(group.file.substr(0, dot));
}

// Where the desktop's menus file an item (its main category first): this system's calculator
// among the calculators, help files and documents (read-me files, mostly) among the
// documentation, any other program among the utilities.
const char* Categories(const ProgmanItem& item, ItemKind kind)
{
    if (kind != ItemKind::Program)
        return "Utility;Documentation;";
    const std::string program = ProgramPart(item);
    const std::string name = Upper(program.substr(program.find_last_of("\\/:") + 1));
    return name == "VELDRAM.EXE" || name == "VELDRAM" ? "Utility;Calculator;" : "Utility;";
}

// The class of the windows the entry's command opens, by which the desktop ties them to the
// entry: Qt names it after the executable's file name, for the programs and for the help
// viewer. A document's application is the desktop's choice, unknown here.
std::string WindowClass(const std::vector<std::string>& argv, ItemKind kind)
{
    if (kind == ItemKind::Document || argv.size() < 3)
        return {};
    return argv[2].substr(argv[2].rfind('/') + 1);
}

std::string ApplicationEntry(const ProgmanGroup& group, const ProgmanItem& item, const std::string& exec,
                             const std::string& icon, const char* categories, const std::string& windowClass)
{
    // The title again, with the group it comes from (the Name alone would say the same).
    const std::string comment = item.title + " (" + group.name + " group)";
    return "[Desktop Entry]\nType=Application\nVersion=1.0\nName=" + DesktopStringValue(item.title)
           + "\nComment=" + DesktopStringValue(comment) + "\nExec=" + exec + "\nIcon=" + icon + "\nTerminal=false\n"
           + "Categories=" + categories + "\n" + (windowClass.empty() ? "" : "StartupWMClass=" + windowClass + "\n");
}

std::string DirectoryEntry(const ProgmanGroup& group)
{
    return "[Desktop Entry]\nType=Directory\nVersion=1.0\nName=" + DesktopStringValue(group.name)
           + "\nIcon=folder\n";
}

// Menu names and file names are plain ASCII here, so they need no XML escapes.
std::string MergeFile(const std::vector<std::pair<std::string, std::vector<std::string>>>& menus)
{
    std::string text = "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
                       "<Menu>\n  <Name>Applications</Name>\n";
    for (const auto& [menu, entries] : menus) {
        text += "  <Menu>\n    <Name>" + menu + "</Name>\n    <Directory>" + menu + ".directory</Directory>\n    <Include>\n";
        for (const std::string& entry : entries)
            text += "      <Filename>" + entry + "</Filename>\n";
        text += "    </Include>\n  </Menu>\n";
    }
    return text + "</Menu>\n";
}

} // namespace

ItemKind ItemKindOf(const ProgmanItem& item)
{
    const std::string program = ProgramPart(item);
    const std::size_t name = program.find_last_of("\\/:");
    const std::size_t dot = program.find_last_of('.');
    if (dot == std::string::npos || (name != std::string::npos && dot < name))
        return ItemKind::Program;
    const std::string extension = Upper(program.substr(dot + 1));
    if (extension == "HLP")
        return ItemKind::Help;
    if (extension == "EXE" || extension == "COM" || extension == "BAT" || extension == "PIF")
        return ItemKind::Program;
    return ItemKind::Document;
}

HICON ProgmanItemIcon(const ProgmanItem& item)
{
    switch (ItemKindOf(item)) {
    case ItemKind::Help: return LoadIcon(nullptr, IDI_QUESTION);
    case ItemKind::Document: return LoadIcon(nullptr, IDI_ASTERISK);
    default:
        if (HICON own = ExtractIcon(nullptr, ProgramPart(item).c_str(), 0))
            return own;
        return LoadIcon(nullptr, IDI_APPLICATION);
    }
}

bool StartProgmanItem(const ProgmanItem& item)
{
    switch (ItemKindOf(item)) {
    case ItemKind::Help: return WinHelpFile(ProgramPart(item).c_str(), HELP_INDEX, 0, nullptr);
    case ItemKind::Document: return OpenDocument(ProgramPart(item).c_str()) > 31;
    default: return WinExec(item.command.c_str(), 1) > 31;
    }
}

namespace {

// The command line of the item as the desktop would run it, in host bytes.
bool ItemHostCommand(const ProgmanItem& item, std::vector<std::string>* argv)
{
    std::vector<std::string> command;
    switch (ItemKindOf(item)) {
    case ItemKind::Help:
        if (!HelpViewerCommand(ProgramPart(item).c_str(), HELP_INDEX, 0, &command))
            return false;
        break;
    case ItemKind::Document:
        // The default application needs nothing of the prefix.
        return DocumentOpenCommand(ProgramPart(item).c_str(), argv);
    default:
        if (ResolveCommandLine(item.command.c_str(), &command) != 0)
            return false;
        break;
    }
    // Our programs find their prefix through VELDRAM_PREFIX; the desktop's environment may
    // name another one, or none.
    const std::string env = FindProgramOnPath("env");
    *argv = {env.empty() ? std::string("env") : env, "VELDRAM_PREFIX=" + CanonicalPrefix()};
    argv->insert(argv->end(), command.begin(), command.end());
    return true;
}

} // namespace

bool ItemDesktopCommand(const ProgmanItem& item, std::vector<std::string>* argv)
{
    // An entry is UTF-8 throughout: a host path whose name is not cannot be named in one (the
    // arguments are UTF-8 already, see ResolveCommandLine).
    return ItemHostCommand(item, argv) && std::all_of(argv->begin(), argv->end(), codepage::IsUtf8);
}

void SyncDesktopMenu(const std::vector<ProgmanGroup>& groups)
{
    const std::string prefix = CanonicalPrefix();
    if (prefix.empty())
        return;
    const std::string identity = DesktopIdentity(prefix);
    const std::string data = XdgDirectory("XDG_DATA_HOME", ".local/share");
    const std::string applications = data + "/applications";
    const std::string directories = data + "/desktop-directories";
    const std::string merged = XdgDirectory("XDG_CONFIG_HOME", ".config") + "/menus/applications-merged";
    if (!MakeDirectories(applications) || !MakeDirectories(directories) || !MakeDirectories(merged))
        return;

    const std::string icons = data + "/icons/hicolor";
    std::set<std::string> wantedEntries, wantedDirectories, wantedIcons;
    std::vector<std::pair<std::string, std::vector<std::string>>> menus;
    struct Resolved {
        bool valid = false;
        std::vector<std::string> argv;
        std::string exec;
        std::string icon;
        const char* categories = "";
        std::string windowClass;
    };
    std::unordered_map<std::string, Resolved> commands;
    bool entriesChanged = false;
    for (const ProgmanGroup& group : groups) {
        const std::string menu = identity + "-" + GroupBase(group);
        std::vector<std::string> entries;
        for (std::size_t i = 0; i < group.items.size(); ++i) {
            // Items of one command line share its Exec and icon: each is resolved once a sync
            // (path searches and DOS lookups), which keeps a large group's sync quick.
            auto [known, added] = commands.try_emplace(group.items[i].command);
            Resolved& resolved = known->second;
            if (added && (resolved.valid = ItemDesktopCommand(group.items[i], &resolved.argv))) {
                const ItemKind kind = ItemKindOf(group.items[i]);
                resolved.exec = DesktopExecValue(resolved.argv);
                resolved.icon = kind == ItemKind::Program ? InstallProgramIcon(group.items[i], identity, icons, &wantedIcons)
                                                          : ThemeIcon(kind);
                resolved.categories = Categories(group.items[i], kind);
                resolved.windowClass = WindowClass(resolved.argv, kind);
            }
            if (!resolved.valid)
                continue;
            const std::string name = menu + "-" + std::to_string(i + 1) + ".desktop";
            entriesChanged |= WriteIfChanged(applications + "/" + name,
                                             ApplicationEntry(group, group.items[i], resolved.exec, resolved.icon,
                                                              resolved.categories, resolved.windowClass));
            wantedEntries.insert(name);
            entries.push_back(name);
        }
        WriteIfChanged(directories + "/" + menu + ".directory", DirectoryEntry(group));
        wantedDirectories.insert(menu + ".directory");
        menus.emplace_back(menu, std::move(entries));
    }
    entriesChanged |= RemoveUnwanted(applications, identity + "-", ".desktop", wantedEntries);
    RemoveUnwanted(directories, identity + "-", ".directory", wantedDirectories);
    for (int size : kIconSizes)
        RemoveUnwanted(icons + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps", identity + "-", ".png",
                       wantedIcons);
    const std::string mergeFile = merged + "/" + identity + ".menu";
    if (menus.empty())
        ::unlink(mergeFile.c_str());
    else
        WriteIfChanged(mergeFile, MergeFile(menus));
    // The database maps document types to entries; only a change of entries can change it.
    if (entriesChanged)
        UpdateDesktopDatabase(applications);
}

std::string DesktopIdentity(std::string_view prefixDirectory)
{
    return "veldram-" + HostPathKey(prefixDirectory);
}

std::string DesktopExecValue(const std::vector<std::string>& argv)
{
    std::string line;
    for (const std::string& arg : argv) {
        if (!line.empty())
            line += ' ';
        const bool quote = arg.empty() || arg.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
        if (quote)
            line += '"';
        for (char c : arg) {
            if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
                line += '\\';
            line += c;
            if (c == '%')
                line += '%';
        }
        if (quote)
            line += '"';
    }
    // The Exec key is a string value too: its backslashes are escaped once more.
    std::string value;
    for (char c : line) {
        if (c == '\\')
            value += '\\';
        value += c;
    }
    return value;
}

std::string DesktopStringValue(std::string_view ansi)
{
    std::string out;
    for (std::size_t i = 0; i < ansi.size(); ++i) {
        const char c = ansi[i];
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c == ' ' && i == 0)
            out += "\\s";
        else
            out += c;
    }
    // The escapes are ASCII: converting after them converts the text alone.
    return codepage::AnsiToUtf8(out);
}
