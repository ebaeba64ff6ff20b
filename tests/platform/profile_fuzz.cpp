// Fuzzes the INI editing on a byte buffer: the first bytes choose a section, key and value,
// the rest is the file. Whatever the file holds, a write must read back as written and a
// deletion must leave the key missing.
#include "platform/kernel/profile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::size_t a = data[0] % 8 + 1, b = data[1] % 8 + 1, c = data[2] % 8;
    if (size < 3 + a + b + c)
        return 0;
    std::string section(bytes.substr(3, a)), key(bytes.substr(3 + a, b)), value(bytes.substr(3 + a + b, c));
    std::string_view text = bytes.substr(3 + a + b + c);
    if (section.find('\0') != std::string::npos || key.find('\0') != std::string::npos ||
        value.find('\0') != std::string::npos)
        return 0;
    if (!IniEntryAllowed(section.c_str(), key.c_str(), value.c_str()))
        return 0;
    std::string edited = IniEdit(text, section.c_str(), key.c_str(), value.c_str());
    std::string back;
    std::string expected = value;
    while (!expected.empty() && (expected.back() == ' ' || expected.back() == '\t'))
        expected.pop_back();
    while (!expected.empty() && (expected.front() == ' ' || expected.front() == '\t'))
        expected.erase(0, 1);
    if (expected.size() >= 2 && expected.front() == '"' && expected.back() == '"')
        expected = expected.substr(1, expected.size() - 2);
    if (!IniLookup(edited, section, key, &back) || back != expected)
        std::abort();
    std::string removed = IniEdit(edited, section.c_str(), key.c_str(), nullptr);
    if (IniLookup(removed, section, key, &back))
        std::abort();
    IniKeyList(text, section);
    IniSectionList(text);
    return 0;
}
