// The bytes of a macro file holding the given macros, written as the file's layout says, for
// tests that lay out a prefix or compare what a save wrote.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

inline std::string MacroFileImage(const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& macros)
{
    std::string file("VELDRAM MACROS\0", 15);
    for (const auto& [name, steps] : macros) {
        std::string field = name;
        field.resize(48, '\0');
        file += field;
        file.push_back(char(steps.size() & 0xFF));
        file.push_back(char(steps.size() >> 8));
        file.append(steps.begin(), steps.end());
    }
    return file;
}
