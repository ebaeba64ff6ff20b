// The Program Manager group step.
#include "install/groups.h"

#include "install/install_log.h"
#include "install/outcome.h"
#include "install/paths.h"
#include "install/progress.h"
#include "install/setupinfo.h"
#include "install/setupstate.h"
#include "install/shell.h"
#include "install/winini.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kFieldSize = 128;
constexpr std::size_t kCommandSize = 128;
constexpr std::size_t kAddItemSize = 200;

// A text as one parameter of Program Manager's command language: between double quotes, so
// that its commas, parentheses, brackets and blanks are plain characters up to the closing
// quote. A text holding a double quote cannot be written that way (false).
bool Quote(const char* text, char* out, std::size_t size)
{
    if (std::strchr(text, '"'))
        return false;
    const int length = std::snprintf(out, size, "\"%s\"", text);
    return length >= 0 && std::size_t(length) < size;
}

// Formats a command into a buffer of Program Manager's size and sends it; a command that does
// not fit would arrive cut short as a different command, so it is not sent (false).
bool SendCommand(ProgmanConversation& progman, std::size_t limit, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

bool SendCommand(ProgmanConversation& progman, std::size_t limit, const char* format, ...)
{
    char command[kAddItemSize];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(command, sizeof command, format, args);
    va_end(args);
    if (length < 0 || std::size_t(length) >= limit)
        return false;
    progman.Execute(command);
    return true;
}

bool SendGroupCommand(ProgmanConversation& progman, const char* format, const char* group)
{
    std::string command;
    if (!FormatGroupCommand(format, group, &command))
        return false;
    progman.Execute(command.c_str());
    return true;
}

bool SendAddItem(ProgmanConversation& progman, const char* commandLine, const char* title,
                 const char* icon, int index)
{
    char quotedLine[kAddItemSize];
    char quotedTitle[kAddItemSize];
    // No icon file: nothing between the commas around its place.
    char quotedIcon[kAddItemSize] = "";
    return Quote(commandLine, quotedLine, sizeof quotedLine)
           && Quote(title, quotedTitle, sizeof quotedTitle)
           && (icon[0] == '\0' || Quote(icon, quotedIcon, sizeof quotedIcon))
           && SendCommand(progman, kAddItemSize, "[additem(%s,%s,%s,%d)]", quotedLine, quotedTitle,
                          quotedIcon, index);
}

void AddItems(ProgmanConversation& progman, const char* group)
{
    for (const char* item = FindSection(nullptr, group); item; item = NextLine(item)) {
        char title[kFieldSize];
        char program[kFieldSize];
        char icon[kFieldSize];
        char field[kFieldSize];
        GetField(item, 1, title, sizeof title);
        GetField(item, 2, program, sizeof program);
        GetField(item, 3, icon, sizeof icon);
        const int index = GetField(item, 4, field, sizeof field) ? ReadDecimal(field) : 0;
        // The program's file name in DestDir, then its arguments as they are: a "/" or "\" in
        // an argument ("PROG.EXE /q") is not the program's directory.
        const std::size_t programLength = std::strcspn(program, " \t");
        const char* const arguments = program + programLength;
        char programPath[kFieldSize];
        std::snprintf(programPath, sizeof programPath, "%.*s", int(programLength), program);
        char commandLine[kDirSize + 1 + kFieldSize];
        std::snprintf(commandLine, sizeof commandLine, "%s\\%s%s", DestDir, FileNamePart(programPath), arguments);
        SetProgressText(IDC_PROGRESS_LINE3, "%s", title);
        if (!SendAddItem(progman, commandLine, title, icon, index))
            Outcome().unsentEntries.emplace_back(title);
    }
}

} // namespace

bool FormatGroupCommand(const char* format, const char* group, std::string* command)
{
    char quoted[kCommandSize];
    char text[kCommandSize];
    if (!Quote(group, quoted, sizeof quoted))
        return false;
    const int length = std::snprintf(text, sizeof text, format, quoted);
    if (length < 0 || std::size_t(length) >= kCommandSize)
        return false;
    *command = text;
    return true;
}

bool OpenProgman(ProgmanConversation& progman, const char* group)
{
    if (!progman.HasServer() && !progman.Connect())
        return false;
    if (SendGroupCommand(progman, "[creategroup(%s)]", group))
        return true;
    Outcome().unsentEntries.emplace_back(group);
    return false;
}

bool BuildProgmanGroups(ProgmanConversation& progman)
{
    WriteProgmanWindowSetting();
    InstallerShell& shell = Shell();
    const char* groups = FindSection(nullptr, shell.LoadText(IDS_GROUPS_SECTION));
    if (!groups)
        return false;

    shell.OpenProgressDialog();
    SetProgressText(IDC_PROGRESS_LINE1, "%s", shell.LoadText(IDS_BUILDING_GROUPS));
    SetProgressRange(std::uint32_t(CountLines(groups)));

    char name[kFieldSize];
    for (const char* line = groups; line; line = NextLine(line)) {
        GetField(line, 1, name, sizeof name);
        SetProgressText(IDC_PROGRESS_LINE2, "%s", name);
        if (OpenProgman(progman, name)) {
            LogProgmanGroup(name);
            AddItems(progman, name);
        }
        AdvanceProgress(1);
    }

    // Without a conversation there is nobody to send the closing commands to.
    if (progman.HasServer()) {
        char show[kFieldSize];
        for (const char* line = groups; line; line = NextLine(line)) {
            if (!GetField(line, 2, show, sizeof show) || show[0] == '\0') {
                GetField(line, 1, name, sizeof name);
                SendGroupCommand(progman, "[showgroup(%s,2)]", name);
            }
        }
        for (const char* line = groups; line; line = NextLine(line)) {
            if (GetField(line, 2, show, sizeof show)) {
                GetField(line, 1, name, sizeof name);
                SendGroupCommand(progman, "[creategroup(%s)]", name);
                break;
            }
        }
        progman.EnableServer();
        progman.Execute("[exitprogman(1)]");
        progman.ForgetServer();
    }

    shell.CloseProgressDialog();
    return true;
}
