// The setup information reader over a byte buffer, and its queries. Reading a file from disk
// lives in setupload.cpp, so that this file builds alone.
#include "install/setupinfo.h"

#include <cstring>
#include <string>
#include <vector>

struct SetupInfo {
    // The image followed by two guard NULs, so that a walk that somehow starts on the end
    // mark's byte 26 still meets a line end and an empty line.
    std::vector<char> bytes;
    std::size_t imageLength = 0;
};

// ===== The current image =====
static SetupInfo* currentImage = nullptr;

namespace {

constexpr char kEndOfFile = 26;
constexpr std::size_t kGuardBytes = 2;

bool IsLineSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsTrimmed(char c)
{
    return IsLineSpace(c) || c == '"';
}

void ClearOutput(char* out, std::size_t outSize)
{
    if (out && outSize > 0)
        out[0] = '\0';
}

// The length of text[0, length) without its trailing spaces, tabs, line ends and quotes.
std::size_t TrimmedLength(const char* text, std::size_t length)
{
    while (length > 0 && IsTrimmed(text[length - 1]))
        --length;
    return length;
}

// Copies [begin, end) into out, cut to the buffer.
void CopyCut(const char* begin, const char* end, char* out, std::size_t outSize)
{
    if (!out || outSize == 0)
        return;
    std::size_t length = std::size_t(end - begin);
    if (length > outSize - 1)
        length = outSize - 1;
    std::memmove(out, begin, length);
    out[length] = '\0';
}

// One pass over the file's bytes. The final byte of the file is never taken (the reader stops
// as soon as its position reaches the length).
std::vector<char> BuildImage(const char* bytes, std::size_t length)
{
    const std::size_t n = length > 0 ? length - 1 : 0;
    std::vector<char> image;
    image.reserve(n + 64);
    bool quoted = false;
    std::size_t i = 0;
    while (i < n) {
        const char c = bytes[i];
        switch (c) {
        case ' ':
        case '\t':
            if (quoted)
                image.push_back(c);
            ++i;
            break;
        case '\r':
            ++i;
            break;
        case '"':
            image.push_back(c);
            quoted = !quoted;
            ++i;
            break;
        case ';':
            // A comment runs to the line end even inside quotes; the byte that ends it is
            // handled as usual.
            while (i < n && bytes[i] != '\n' && bytes[i] != '\r' && bytes[i] != '\0'
                   && bytes[i] != kEndOfFile)
                ++i;
            break;
        case '\n':
            ++i;
            while (i < n && IsLineSpace(bytes[i]))
                ++i;
            if (i >= n)
                break;
            // Before a comment line the line end is taken again where the comment ends.
            if (bytes[i] != ';') {
                image.push_back('\0');
                if (bytes[i] == '[')
                    image.push_back('\0');
            }
            quoted = false;
            break;
        default:
            image.push_back(c);
            ++i;
            break;
        }
    }
    image.push_back('\0');
    image.push_back('\0');
    image.push_back(kEndOfFile);
    return image;
}

// Moves from a line to the first byte after its ending NUL, or to a byte 26 inside it.
const char* SkipLine(const char* p)
{
    while (*p != '\0' && *p != kEndOfFile)
        ++p;
    return p;
}

} // namespace

SetupInfo* SetupInfoFromBytes(const char* bytes, std::size_t length)
{
    auto* info = new SetupInfo;
    info->bytes = BuildImage(bytes, length);
    info->imageLength = info->bytes.size();
    info->bytes.insert(info->bytes.end(), kGuardBytes, '\0');
    if (!currentImage)
        currentImage = info;
    return info;
}

void FreeSetupInfo(SetupInfo* image)
{
    if (image == currentImage)
        currentImage = nullptr;
    delete image;
}

const char* SetupInfoBytes(const SetupInfo* image, std::size_t* length)
{
    if (length)
        *length = image ? image->imageLength : 0;
    return image ? image->bytes.data() : nullptr;
}

SetupInfo* CurrentSetupInfo()
{
    return currentImage;
}

int NameCompare(const char* a, const char* b, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (x == 0 || y == 0)
            return x == y ? 0 : (x < y ? -1 : 1);
        const unsigned char fx = x | 0x20;
        const unsigned char fy = y | 0x20;
        if (fx != fy)
            return fx < fy ? -1 : 1;
    }
    return 0;
}

const char* FindSection(const SetupInfo* image, const char* name)
{
    if (!image)
        image = currentImage;
    if (!image || !name)
        return nullptr;
    const std::size_t nameLength = std::strlen(name);
    const char* p = image->bytes.data();
    while (*p != kEndOfFile) {
        if (*p == '[' && NameCompare(p + 1, name, nameLength) == 0 && p[1 + nameLength] == ']') {
            const char* first = SkipLine(p);
            if (*first == kEndOfFile)
                return nullptr;
            while (*first == '\0')
                ++first;
            if (*first == '[' || *first == kEndOfFile)
                return nullptr;
            return first;
        }
        p = SkipLine(p);
        if (*p == kEndOfFile)
            break;
        while (*p == '\0')
            ++p;
    }
    return nullptr;
}

const char* NextLine(const char* line)
{
    if (!line)
        return nullptr;
    const char* p = line;
    for (;;) {
        while (*p != '\0')
            ++p;
        if (p[1] != ' ')
            break;
        ++p;
    }
    ++p;
    return *p == '\0' ? nullptr : p;
}

int CountLines(const char* line)
{
    int count = 0;
    for (const char* p = line; p; p = NextLine(p))
        ++count;
    return count;
}

bool GetKeyValue(const char* firstLine, const char* key, char* out, std::size_t outSize)
{
    ClearOutput(out, outSize);
    if (!key)
        return false;
    const std::size_t keyLength = std::strlen(key);
    for (const char* line = firstLine; line; line = NextLine(line)) {
        if (NameCompare(line, key, keyLength) != 0)
            continue;
        const char* p = line + keyLength;
        while (IsLineSpace(*p))
            ++p;
        if (*p != '=')
            continue;
        const char* value = p + 1;
        const char* end = value + std::strlen(value);

        bool quoted = false;
        bool isList = false;
        for (const char* q = value; q < end; ++q) {
            if (*q == '"')
                quoted = !quoted;
            else if (!quoted && (*q == '=' || *q == ','))
                isList = true;
        }
        if (!isList) {
            while (value < end && IsTrimmed(*value))
                ++value;
        }
        CopyCut(value, end, out, outSize);
        // Trimmed after the cut, so that a value cut short in the middle of its blanks
        // loses them too.
        if (!isList && out && outSize > 0)
            out[TrimmedLength(out, std::strlen(out))] = '\0';
        return true;
    }
    return false;
}

bool GetSectionKey(const SetupInfo* image, const char* section, const char* key, char* out,
                   std::size_t outSize)
{
    ClearOutput(out, outSize);
    const char* first = FindSection(image, section);
    if (!first)
        return false;
    return GetKeyValue(first, key, out, outSize);
}

bool GetField(const char* text, int n, char* out, std::size_t outSize)
{
    if (!text || n < 0)
        return false;
    const char* firstSeparator = std::strpbrk(text, "=,");
    bool oddQuotes = false;
    if (firstSeparator) {
        for (const char* q = text; q < firstSeparator; ++q)
            if (*q == '"')
                oddQuotes = !oddQuotes;
    }
    const bool hasKey = firstSeparator && *firstSeparator == '=';

    const char* start = text;
    if (n == 0) {
        if (!hasKey)
            return false;
    } else {
        if (hasKey && !oddQuotes)
            start = firstSeparator + 1;
        bool quoted = false;
        for (int separators = n - 1; separators > 0; ++start) {
            if (*start == '\0') {
                ClearOutput(out, outSize);
                return false;
            }
            if (*start == '"')
                quoted = !quoted;
            else if (!quoted && (*start == '=' || *start == ','))
                --separators;
        }
    }

    while (IsLineSpace(*start))
        ++start;
    std::size_t length = 0;
    const std::size_t room = (out && outSize > 0) ? outSize - 1 : 0;
    bool quoted = false;
    for (const char* p = start; *p != '\0'; ++p) {
        if (*p == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (*p == '=' || *p == ','))
            break;
        if (length < room)
            out[length++] = *p;
    }
    // Trimmed after the cut, as GetKeyValue does.
    if (out && outSize > 0)
        out[TrimmedLength(out, length)] = '\0';
    return true;
}

bool LookupDottedName(const char* text, char* out, std::size_t outSize)
{
    if (!text) {
        ClearOutput(out, outSize);
        return false;
    }
    const std::string name = text;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        ClearOutput(out, outSize);
        return false;
    }
    const std::string section = name.substr(0, dot);
    const std::string key = name.substr(dot + 1);
    return GetSectionKey(nullptr, section.c_str(), key.c_str(), out, outSize);
}

std::int32_t ReadDecimal(const char* text)
{
    if (!text)
        return 0;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    std::uint32_t value = 0;
    while (*p >= '0' && *p <= '9')
        value = value * 10u + std::uint32_t(*p++ - '0');
    if (negative)
        value = 0u - value;
    return static_cast<std::int32_t>(value);
}
