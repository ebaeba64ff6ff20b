// Program Manager's groups and the commands that change them.
//
// Owns: the group store (every group with its items, the group created last, the group created
// or shown last, the files of deleted groups still to remove, a change count) and its files in
// the Windows directory: progman.ini [Groups] GroupN=<file>, and one group file each, an INI
// text with [Group] Name, Count and [ItemN] Title, Command, IconFile, IconIndex. Loading and
// saving take time linear in the items: each file is read or written whole, once.
#pragma once

#include "platform/programs/progman/progman_commands.h"

#include <string>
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
    bool unsaved = false; // its file does not hold what the store holds
};

// The group store.
std::vector<ProgmanGroup>& ProgmanGroups();
// Reads the groups named in progman.ini; groups whose file is missing or names no group are
// left out, and so are items whose section is missing.
void LoadProgmanGroups();
// Writes the group files that changed, removes those of deleted groups and rewrites
// progman.ini's [Groups] when the list changed. False when a file could not be written (it is
// tried again at the next save).
bool SaveProgmanGroups();
// Forgets every group (tests).
void ResetProgmanGroups();
// Counts every change to the store, so that its mirrors (the window, the desktop's menu) can
// tell whether they are behind.
unsigned ProgmanChangeCount();

// What a command asks for, besides the store's changes.
enum class ProgmanEffect { None, Show, Exit };

// Carries out one command: creategroup, additem, showgroup, deletegroup, deleteitem,
// exitprogman. An additem whose title (without regard to case) an item of the group has
// already replaces that item's command and icon in its place, so a program installed twice
// has one item, and one desktop entry. False when it is unknown, its arguments are wrong, or it cannot be done (an
// item with no group created, a group or item of that name not there). *effect says what the
// window must do; *group the index of the group concerned (-1 for none).
bool ExecuteProgmanCommand(const ProgmanCommand& command, ProgmanEffect* effect, int* group);
