// Program Manager's groups and its DDE command language.
//
// Owns: the group store (every group with its items, the group created last) and its files in
// the Windows directory: progman.ini [Groups] GroupN=<file>, and one group file each, an INI
// text with [Group] Name, Count and [ItemN] Title, Command, IconFile, IconIndex.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ProgmanItem {
    std::string title;
    std::string command;
    std::string iconFile;
    int iconIndex = 0;
};

struct ProgmanGroup {
    std::string name;
    std::string file;  // the group file's name in the Windows directory
    std::vector<ProgmanItem> items;
    int showCommand = 1;
};

struct ProgmanCommand {
    std::string name;  // in lower case
    std::vector<std::string> args;
};

// Parses "[name(arg,...)][name(...)]...": blanks around the parts are allowed; an argument in
// double quotes may hold commas, brackets and parentheses. False for anything else (nothing
// is then carried out).
bool ParseProgmanCommands(std::string_view text, std::vector<ProgmanCommand>* commands);

// The group store.
std::vector<ProgmanGroup>& ProgmanGroups();
// Reads the groups named in progman.ini; groups whose file is missing are left out.
void LoadProgmanGroups();
// Writes progman.ini's [Groups] and every group file.
bool SaveProgmanGroups();
// Forgets every group (tests).
void ResetProgmanGroups();

// What a command asks for, besides the store's changes.
enum class ProgmanEffect { None, Show, Exit };

// Carries out one command. False when it is unknown, its arguments are wrong, or it cannot be
// done (an item with no group created). *effect says what the window must do; *group the
// index of the group concerned.
bool ExecuteProgmanCommand(const ProgmanCommand& command, ProgmanEffect* effect, int* group);
