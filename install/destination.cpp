// The destination directory's form.
#include "install/destination.h"

#include "install/setupstate.h"
#include "platform/kernel/dos.h"

#include <cctype>
#include <cstring>
#include <string_view>

// Judges a destination by its text alone, without touching the disk: first the drive prefix and
// length, then each name between backslashes.
bool IsValidDestination(const char* text)
{
    const std::size_t length = std::strlen(text);
    const char drive = char(std::toupper(static_cast<unsigned char>(text[0])));
    // The upper limit leaves room for the terminator in a buffer of kDirSize.
    if (length < 3 || length > kDirSize - 1 || drive < 'A' || drive > 'Z' || text[1] != ':' || text[2] != '\\')
        return false;
    for (const char* name = text + 3; *name != '\0';) {
        const char* end = std::strchr(name, '\\');
        const std::string_view part(name, end ? std::size_t(end - name) : std::strlen(name));
        // "C:\A\\B" yields an empty name and is refused; "C:\A\" is not, since the loop stops at
        // the terminator after its last backslash.
        if (part.empty() || part == "." || part == ".." || part.front() == ' ' || part.back() == ' ')
            return false;
        for (char c : part)
            if ((c != '.' && !IsDosNameCharacter(c)) || static_cast<unsigned char>(c) >= 0x80)
                return false;
        if (!end)
            break;
        name = end + 1;
    }
    return true;
}

bool HoldsCodePageLetters(const char* text)
{
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) >= 0x80)
            return true;
    return false;
}
