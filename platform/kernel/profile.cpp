// Profiles over INI files; see profile.h.
#include "platform/kernel/profile.h"

#include "platform/kernel/dos.h"

#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

// ---- The line model of an INI text ---------------------------------------------------------

enum class LineKind { Other, Section, Key };

// Reads and edits INI texts as lists of lines, and carries them from and to disk. SplitLines cuts
// a text into entries whose offsets and views point into it, so the text must outlive them;
// FindSection then gives the range of one section, on which lookups, key lists and edits work. The
// reading calls load the file anew and let GetFromText choose between value, list and default. A
// write checks the entry, locks the directory, reads the file, has IniEdit build the new text, and
// replaces the file only if that is needed.
struct IniLine {
    std::size_t begin = 0; // offset of the line in the text
    std::size_t end = 0;   // offset after its line end
    std::size_t contentEnd = 0; // offset of its line end
    LineKind kind = LineKind::Other;
    std::string_view name;  // section name or key, trimmed
    std::string_view value; // value of a key line, trimmed
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Folds ASCII letters only, whatever the locale; other bytes must be equal. IniParseSections folds
// in the same way, so the two agree on which names are the same.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z')
            x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<unsigned char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// The lines cover the text without gaps, so IniEdit can copy untouched ones byte for byte. For
// "K=V\r\n" at offset 0, contentEnd is 3 and end is 5. A last line with neither CR nor LF has the
// two equal, which IniEdit tests for.
std::vector<IniLine> SplitLines(std::string_view text)
{
    std::vector<IniLine> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        IniLine line;
        line.begin = pos;
        std::size_t nl = text.find('\n', pos);
        line.end = nl == std::string_view::npos ? text.size() : nl + 1;
        line.contentEnd = nl == std::string_view::npos ? text.size() : nl;
        if (line.contentEnd > line.begin && text[line.contentEnd - 1] == '\r')
            --line.contentEnd;
        std::string_view content = Trim(text.substr(line.begin, line.contentEnd - line.begin));
        if (!content.empty() && content.front() == '[') {
            line.kind = LineKind::Section;
            std::string_view inner = content.substr(1);
            std::size_t close = inner.find(']');
            line.name = Trim(close == std::string_view::npos ? inner : inner.substr(0, close));
        } else if (!content.empty() && content.front() != ';') {
            // The first "=" divides, so "A=B=C" is key A with value "B=C". A line without one
            // stays Other: lookups pass over it.
            std::size_t eq = content.find('=');
            if (eq != std::string_view::npos) {
                line.kind = LineKind::Key;
                line.name = Trim(content.substr(0, eq));
                line.value = Trim(content.substr(eq + 1));
            }
        }
        lines.push_back(line);
        pos = line.end;
    }
    return lines;
}

// The lines of the first section named `section`: [first, last) indexes after its header.
bool FindSection(const std::vector<IniLine>& lines, std::string_view section, std::size_t* header,
                 std::size_t* first, std::size_t* last)
{
    // The first matching header wins, and a later section of the same name is not joined to it.
    // *last is the next header or the end of the text, and equals *first when no lines follow the
    // header. On false the outputs are not set.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == LineKind::Section && SameName(lines[i].name, section)) {
            std::size_t j = i + 1;
            while (j < lines.size() && lines[j].kind != LineKind::Section)
                ++j;
            *header = i;
            *first = i + 1;
            *last = j;
            return true;
        }
    }
    return false;
}

std::string_view Unquote(std::string_view v)
{
    // The size test keeps a lone quote from serving as both ends. Blanks inside the quotes
    // survive, because trimming came before.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        return v.substr(1, v.size() - 2);
    return v;
}

// The first line feed decides for the whole text; a text without one, such as a new file, gets CR
// LF.
std::string LineEndOf(std::string_view text)
{
    std::size_t nl = text.find('\n');
    if (nl != std::string_view::npos && (nl == 0 || text[nl - 1] != '\r'))
        return "\n";
    return "\r\n";
}

// Copies a result into the caller's buffer with the profile truncation rules.
int CopyOut(std::string_view s, char* out, int size)
{
    if (!out || size <= 0)
        return 0;
    std::size_t n = s.size() < std::size_t(size - 1) ? s.size() : std::size_t(size - 1);
    std::memcpy(out, s.data(), n);
    out[n] = '\0';
    return int(n);
}

// A NUL-separated list (each item followed by NUL), ended by one more NUL. Cut to the
// buffer: the items that fit whole or in part, then the double NUL.
int CopyListOut(const std::string& list, char* out, int size)
{
    if (!out || size <= 0)
        return 0;
    if (size == 1) {
        out[0] = '\0';
        return 0;
    }
    // The items bring their own NULs, so one more makes the double NUL: "A" and "B" take 4 bytes
    // and need a size of 5. With a size of 4, n is 2, so "A" and its NUL are copied and two NULs
    // follow. The count returned includes the NULs of the items.
    if (list.size() + 1 <= std::size_t(size)) {
        std::memcpy(out, list.data(), list.size());
        out[list.size()] = '\0';
        return list.empty() ? 0 : int(list.size());
    }
    std::size_t n = std::size_t(size - 2);
    std::memcpy(out, list.data(), n);
    out[n] = '\0';
    out[n + 1] = '\0';
    return int(n);
}

// A profile that is no regular file, or one larger than any profile, reads as unreadable:
// the defaults are used, and a write leaves it alone.
bool ReadWhole(const std::string& hostPath, std::string* text, bool* missing)
{
    int rc = HostReadFile(hostPath, text, PROFILE_MAX_SIZE);
    *missing = rc == DOS_ERROR_FILE_NOT_FOUND;
    // GetPrivateProfileString ignores the result and relies on an empty text after a failure. A
    // missing file is told apart from other errors because a write may create it, but must leave
    // an unreadable one alone.
    if (rc != DOS_OK)
        text->clear();
    return rc == DOS_OK;
}

int GetFromText(std::string_view text, const char* section, const char* key, const char* def,
                char* out, int size)
{
    // A null section asks for the section list whatever the key is, so it is tested first. def
    // plays no part in the two list forms.
    if (!section)
        return CopyListOut(IniSectionList(text), out, size);
    if (!key)
        return CopyListOut(IniKeyList(text, section), out, size);
    std::string value;
    if (IniLookup(text, section, key, &value))
        return CopyOut(value, out, size);
    std::string_view d = def ? def : "";
    while (!d.empty() && IsBlank(d.back()))
        d.remove_suffix(1);
    return CopyOut(d, out, size);
}

UINT ParseProfileInt(const char* text, int def)
{
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (*p < '0' || *p > '9')
        return UINT(def);
    unsigned long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + unsigned(*p - '0');
        // Where unsigned long has 64 bits, clamping after each digit holds a long number at
        // 0xFFFFFFFF instead of letting it wrap round.
        if (value > 0xFFFFFFFFul)
            value = 0xFFFFFFFFul;
        ++p;
    }
    // Unsigned subtraction is well defined: with a 32-bit UINT, "-5" gives 4294967291, which has
    // the bits of -5.
    return negative ? UINT(0u - UINT(value)) : UINT(value);
}

} // namespace

// ---- Pure editing --------------------------------------------------------------------------

bool IniLookup(std::string_view text, std::string_view section, std::string_view key,
               std::string* value)
{
    std::vector<IniLine> lines = SplitLines(text);
    std::size_t header, first, last;
    if (!FindSection(lines, Trim(section), &header, &first, &last))
        return false;
    for (std::size_t i = first; i < last; ++i) {
        // *value changes only on a match, and a key with an empty value is a match. The first of
        // duplicate keys is taken, the one that IniEdit rewrites.
        if (lines[i].kind == LineKind::Key && SameName(lines[i].name, Trim(key))) {
            value->assign(Unquote(lines[i].value));
            return true;
        }
    }
    return false;
}

IniSections IniParseSections(std::string_view text)
{
    IniSections sections;
    const auto upper = [](std::string_view name) {
        std::string out(name);
        for (char& c : out)
            if (c >= 'a' && c <= 'z')
                c = char(c - 32);
        return out;
    };
    std::unordered_map<std::string, std::string>* current = nullptr;
    for (const IniLine& line : SplitLines(text)) {
        if (line.kind == LineKind::Section) {
            // A repeated section header starts nothing new: the first one's keys win.
            auto [place, added] = sections.try_emplace(upper(line.name));
            // Growth of an unordered_map does not move its elements, so this pointer outlasts
            // later insertions. While it is null, keys are passed over: those of a repeated
            // section and those before the first header.
            current = added ? &place->second : nullptr;
        } else if (line.kind == LineKind::Key && current) {
            current->try_emplace(upper(line.name), Unquote(line.value));
        }
    }
    return sections;
}

std::string IniKeyList(std::string_view text, std::string_view section)
{
    // An absent section and one without keys both give an empty list. Duplicates appear once, in
    // the spelling of the first.
    std::vector<IniLine> lines = SplitLines(text);
    std::size_t header, first, last;
    std::string list;
    if (!FindSection(lines, Trim(section), &header, &first, &last))
        return list;
    std::vector<std::string_view> seen;
    for (std::size_t i = first; i < last; ++i) {
        if (lines[i].kind != LineKind::Key)
            continue;
        bool duplicate = false;
        for (std::string_view s : seen)
            duplicate = duplicate || SameName(s, lines[i].name);
        if (duplicate)
            continue;
        seen.push_back(lines[i].name);
        list.append(lines[i].name);
        list.push_back('\0');
    }
    return list;
}

std::string IniSectionList(std::string_view text)
{
    std::string list;
    for (const IniLine& line : SplitLines(text)) {
        // A repeated header is listed again, unlike a repeated key in IniKeyList.
        if (line.kind == LineKind::Section) {
            list.append(line.name);
            list.push_back('\0');
        }
    }
    return list;
}

bool IniEntryAllowed(const char* section, const char* key, const char* value)
{
    if (!section || Trim(section).empty())
        return false;
    auto breaks = [](const char* s) { return s && std::strpbrk(s, "\r\n") != nullptr; };
    if (breaks(section) || breaks(key) || breaks(value))
        return false;
    if (std::strchr(section, ']'))
        return false;
    if (key) {
        std::string_view k = Trim(key);
        // SplitLines would read a key starting with ";" as a comment and one starting with "[" as
        // a header, and would cut a key at "=". It trims first, so the leading character is tested
        // on the trimmed key.
        if (k.empty() || std::strchr(key, '=') || k.front() == ';' || k.front() == '[')
            return false;
    }
    return true;
}

std::string IniEdit(std::string_view text, const char* section, const char* key, const char* value)
{
    std::vector<IniLine> lines = SplitLines(text);
    std::string eol = LineEndOf(text);
    std::string_view sec = Trim(section);
    std::size_t header, first, last;
    std::string result;

    if (!key) { // delete every section of that name
        std::vector<bool> drop(lines.size(), false);
        std::size_t from = 0;
        while (from < lines.size()) {
            // The search runs on the remaining lines, so header and last count from the position
            // from, not from the start of the text.
            std::vector<IniLine> rest(lines.begin() + long(from), lines.end());
            if (!FindSection(rest, sec, &header, &first, &last))
                break;
            for (std::size_t i = header; i < last; ++i)
                drop[from + i] = true;
            // A section at the end of the file takes the blank line before it, which a write
            // adds when it appends a section there: adding and deleting leave the file as it was.
            const std::size_t before = from + header - 1;
            if (from + last == lines.size() && from + header > 0 && lines[before].kind == LineKind::Other
                && Trim(text.substr(lines[before].begin, lines[before].contentEnd - lines[before].begin)).empty())
                drop[before] = true;
            from += last;
        }
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (!drop[i])
                result.append(text.substr(lines[i].begin, lines[i].end - lines[i].begin));
        return result;
    }

    std::string_view k = Trim(key);
    if (!FindSection(lines, sec, &header, &first, &last)) {
        if (!value)
            return std::string(text);
        result.assign(text);
        // An unfinished last line is ended first, then a blank line is added unless the text
        // already ends in one: "[A]\nx=1" gets two line feeds before "[B]".
        if (!result.empty() && result.back() != '\n')
            result += eol;
        if (!lines.empty() && !Trim(text.substr(lines.back().begin, lines.back().contentEnd - lines.back().begin)).empty())
            result += eol;
        result += "[" + std::string(sec) + "]" + eol + std::string(k) + "=" + value + eol;
        return result;
    }

    // The first key line of the section is rewritten (keeping its spelling of the key),
    // later duplicates dropped so the file says one thing; a new key goes after the last
    // entry of the section, before the blank lines and comments that lead to the next one.
    std::size_t found = lines.size();
    // Starting at the header puts the first key of an empty section right below it. With "[A]",
    // "x=1", "", "; note", "[B]" it moves from 0 to 1.
    std::size_t insertAfter = header;
    for (std::size_t i = first; i < last; ++i) {
        if (lines[i].kind == LineKind::Key && SameName(lines[i].name, k) && found == lines.size())
            found = i;
        if (lines[i].kind != LineKind::Other)
            insertAfter = i;
    }
    if (!value && found == lines.size())
        return std::string(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const IniLine& line = lines[i];
        // The range leaves equal keys in other sections alone. A matching line that is not
        // rewritten enters neither branch below and so drops out; deletion and the removal of
        // duplicates both work this way.
        bool match = i >= first && i < last && line.kind == LineKind::Key && SameName(line.name, k);
        if (!match) {
            result.append(text.substr(line.begin, line.end - line.begin));
        } else if (value && i == found) {
            result += std::string(line.name) + "=" + value;
            if (line.end > line.contentEnd)
                result.append(text.substr(line.contentEnd, line.end - line.contentEnd));
            else if (i + 1 < lines.size())
                result += eol;
        }
        if (value && found == lines.size() && i == insertAfter) {
            // The insertion point can be a last line without a line end; unless it is ended first,
            // the result would be "x=1y=2" on one line.
            if (line.end == line.contentEnd)
                result += eol;
            else if (text[line.end - 1] != '\n')
                result += '\n'; // a file ending in a bare CR: finish that line first
            result += std::string(k) + "=" + value + eol;
        }
    }
    return result;
}

// ---- Files ---------------------------------------------------------------------------------

std::string ProfileHostPath(const char* fileName)
{
    if (!fileName || !*fileName)
        return {};
    std::string dosPath;
    // A colon is enough to make it a path, so "C:A.INI" is not looked for in the Windows
    // directory.
    if (std::strpbrk(fileName, "\\/:")) {
        dosPath = fileName;
    } else {
        char windows[DOS_MAX_PATH];
        if (!GetWindowsDirectory(windows, sizeof windows))
            return {};
        dosPath = std::string(windows) + "\\" + fileName;
    }
    std::string host;
    if (DosToHostPath(dosPath.c_str(), &host) != DOS_OK)
        return {};
    return host;
}

bool ReadProfileText(const char* fileName, std::string* text)
{
    text->clear();
    bool missing = false;
    const std::string host = ProfileHostPath(fileName);
    return !host.empty() && ReadWhole(host, text, &missing);
}

int GetPrivateProfileString(const char* section, const char* key, const char* def, char* out,
                            int size, const char* fileName)
{
    std::string text;
    bool missing;
    std::string host = ProfileHostPath(fileName);
    if (!host.empty())
        ReadWhole(host, &text, &missing);
    return GetFromText(text, section, key, def, out, size);
}

int GetProfileString(const char* section, const char* key, const char* def, char* out, int size)
{
    if (!section) { // WIN.INI has no list of sections through this call
        return CopyOut("", out, size);
    }
    return GetPrivateProfileString(section, key, def, out, size, "WIN.INI");
}

UINT GetPrivateProfileInt(const char* section, const char* key, int def, const char* fileName)
{
    if (!section || !key)
        return UINT(def);
    char buf[64];
    // With an empty default, a missing key, an empty value and an unreadable file all return 0 and
    // give def. A value is cut to 63 characters before it is parsed.
    if (GetPrivateProfileString(section, key, "", buf, sizeof buf, fileName) == 0)
        return UINT(def);
    return ParseProfileInt(buf, def);
}

UINT GetProfileInt(const char* section, const char* key, int def)
{
    return GetPrivateProfileInt(section, key, def, "WIN.INI");
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName)
{
    if (!IniEntryAllowed(section, key, value))
        return FALSE;
    std::string host = ProfileHostPath(fileName);
    if (host.empty())
        return FALSE;
    // The file a link leads to is the one replaced, when it may be (see HostSaveTarget).
    if (HostSaveTarget(host, &host) != DOS_OK)
        return FALSE;
    std::string dir = host.substr(0, host.rfind('/') + 1);
    // The directory is locked because the write replaces the file: a lock on the old file would
    // not hold back a program that opens the new one.
    int dirFd = ::open(dir.empty() ? "/" : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return FALSE;
    while (::flock(dirFd, LOCK_EX) < 0 && errno == EINTR) {
    }
    std::string text;
    bool missing = false;
    BOOL ok = FALSE;
    // The read belongs under the lock. A text read earlier could lack an entry another program has
    // just written, and replacing the file would then undo it.
    if (ReadWhole(host, &text, &missing) || missing) {
        std::string edited = IniEdit(text, section, key, value);
        // An unchanged text is not written, and a deletion in a missing file does not create it;
        // both count as success.
        ok = (edited == text && !missing) || (missing && edited.empty())
                 ? TRUE
                 : BOOL(HostWriteFileAtomic(host, edited));
    }
    ::flock(dirFd, LOCK_UN);
    ::close(dirFd);
    return ok;
}

BOOL WriteProfileString(const char* section, const char* key, const char* value)
{
    return WritePrivateProfileString(section, key, value, "WIN.INI");
}
