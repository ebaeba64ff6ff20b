// Reading a desktop entry as the desktop does (the freedesktop Desktop Entry rules): a
// key's string value unescaped, and an Exec value split into its arguments by the quoting
// rules, field codes dropped and "%%" made "%". Shared by the suites that check our entries.
#pragma once

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace desktop {

// The keys of the [Desktop Entry] group, values still escaped.
inline std::map<std::string, std::string> ReadEntry(const std::string& path)
{
    std::ifstream in(path);
    std::map<std::string, std::string> keys;
    std::string line;
    bool inGroup = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[')
            inGroup = line == "[Desktop Entry]";
        else if (inGroup && line.find('=') != std::string::npos)
            keys.emplace(line.substr(0, line.find('=')), line.substr(line.find('=') + 1));
    }
    return keys;
}

inline std::string Unescape(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char c = value[++i];
        out += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
    }
    return out;
}

// The arguments of an Exec value; false when its quoting is broken.
inline bool SplitExec(const std::string& value, std::vector<std::string>* argv)
{
    const std::string line = Unescape(value);
    argv->clear();
    std::string arg;
    bool inArg = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ') {
            if (inArg)
                argv->push_back(arg);
            arg.clear();
            inArg = false;
        } else if (c == '"') {
            inArg = true;
            for (++i;; ++i) {
                if (i >= line.size())
                    return false;
                if (line[i] == '"')
                    break;
                if (line[i] == '\\' && i + 1 < line.size() && std::string("\"`$\\").find(line[i + 1]) != std::string::npos)
                    ++i;
                arg += line[i];
            }
        } else if (c == '%' && i + 1 < line.size()) {
            inArg = true;
            if (line[++i] == '%')
                arg += '%';
        } else {
            inArg = true;
            arg += c;
        }
    }
    if (inArg)
        argv->push_back(arg);
    return true;
}

} // namespace desktop
