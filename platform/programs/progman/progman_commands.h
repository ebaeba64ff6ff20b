// Program Manager's DDE command language: the text of an execute block parsed into commands.
//
// Pure (no file, window or platform state), so that the parser can be fuzzed on its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ProgmanCommand {
    std::string name;  // in lower case
    std::vector<std::string> args;
};

// Parses "[name(arg,...)][name(...)]...": blanks around the parts are allowed; an argument in
// double quotes runs to the next double quote and may hold commas, brackets, parentheses and
// blanks. False for anything else (nothing is then carried out).
bool ParseProgmanCommands(std::string_view text, std::vector<ProgmanCommand>* commands);
