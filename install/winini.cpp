// WIN.INI sections and the progman.ini window placement.
#include "install/winini.h"

#include "install/install_log.h"
#include "install/setupinfo.h"
#include "install/setupstate.h"
#include "install/shell.h"
#include "platform/kernel/profile.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// Copies the setup file's list of WIN.INI sections into WIN.INI, and separately works out and
// stores a window placement. WriteWinIniSections walks the list line by line; a line either yields
// the installation directory or leads to a second setup section, whose entries pass through
// CopiedValue. Each key goes to the install log before it is written. Fields are cut to fixed
// buffers.
constexpr std::size_t kSourceSize = 128;  // field 1: 127 characters
constexpr std::size_t kTargetSize = 64;   // field 2: 63 characters
constexpr std::size_t kKeySize = 32;      // keys: 31 characters
constexpr std::size_t kValueSize = 128;   // values: 127 characters

// The value of a key=value line: after the first "=", past spaces and tabs and one opening
// double quote; a closing double quote (with any spaces or tabs after it) ends it.
void CopiedValue(const char* line, char* value, std::size_t valueSize)
{
    // Needs a line with "=", as strchr gives null without one; the caller first skips entries for
    // which GetField yields no key.
    const char* begin = std::strchr(line, '=') + 1;
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    if (*begin == '"')
        ++begin;
    const char* end = begin + std::strlen(begin);
    // The end moves back only when a closing quote is found: "x "  with trailing blanks gives x
    // and one space, while unquoted x followed by two spaces keeps both.
    const char* back = end;
    while (back > begin && (back[-1] == ' ' || back[-1] == '\t'))
        --back;
    if (back > begin && back[-1] == '"')
        end = back - 1;
    std::size_t length = std::size_t(end - begin);
    // A longer value is cut without notice, leaving room for the terminator.
    if (length > valueSize - 1)
        length = valueSize - 1;
    std::memcpy(value, begin, length);
    value[length] = '\0';
}

} // namespace

void WriteWinIniSections()
{
    for (const char* line = FindSection(nullptr, kWinIniSections); line; line = NextLine(line)) {
        char source[kSourceSize];
        char target[kTargetSize];
        GetField(line, 1, source, sizeof source);
        GetField(line, 2, target, sizeof target);
        if (strcasecmp(source, "MAIN.SECTION") == 0) {
            LogWinIniKey(target, "Dir");
            WriteProfileString(target, "Dir", DestDir);
            continue;
        }
        for (const char* entry = FindSection(nullptr, source); entry; entry = NextLine(entry)) {
            char key[kKeySize];
            // An empty key must not reach the profile call or the log.
            if (!GetField(entry, 0, key, sizeof key) || key[0] == '\0')
                continue;
            char value[kValueSize];
            CopiedValue(entry, value, sizeof value);
            LogWinIniKey(target, key);
            WriteProfileString(target, key, value);
        }
    }
}

void FormatProgmanWindow(int width, int height, char* text, int size)
{
    // The third and fourth numbers are the right and bottom edges, not a size. Division drops the
    // remainder: 1024 x 768 gives "102 76 922 616 1".
    std::snprintf(text, std::size_t(size), "%d %d %d %d 1", width / 10, height / 10,
                  width - width / 10, height - 2 * (height / 10));
}

void WriteProgmanWindowSetting()
{
    int width = 0;
    int height = 0;
    Shell().GetScreenSize(&width, &height);
    char text[64];
    FormatProgmanWindow(width, height, text, sizeof text);
    WritePrivateProfileString("Settings", "Window", text, "progman.ini");
}
