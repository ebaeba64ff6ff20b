// How Program Manager's items start, and the desktop's menu kept as a mirror of its groups.
//
// Starting: an item whose program is a help file opens in the help viewer, one whose program
// is a document (an extension other than EXE, COM, BAT or PIF) opens with the desktop's
// default application, and anything else is started as WinExec starts it. The desktop's menu
// runs the very same command lines.
//
// The mirror, following the freedesktop Desktop Entry and Desktop Menu specifications: one
// application entry per item in $XDG_DATA_HOME/applications, one directory entry per group in
// $XDG_DATA_HOME/desktop-directories and one merge file in
// $XDG_CONFIG_HOME/menus/applications-merged that makes each group a submenu; a program that
// carries an icon (see ExtractIcon) has it installed in the hicolor theme under
// $XDG_DATA_HOME/icons at the usual sizes, and help files and documents get the theme's
// standard help and text icons. Each entry is UTF-8 throughout (titles and group names are
// converted from the code page), names the item's title with its group as its Comment, files
// itself under Categories by what it starts, and names the class of the windows it opens
// (StartupWMClass). Every file name
// starts with the prefix's identity, so that the groups of two prefixes never meet. Owns no
// state: each sync compares the files on disk with the groups, writes what differs
// atomically and removes this prefix's files that no group wants any more.
#pragma once

#include "platform/user/winuser.h"

#include <string>
#include <string_view>
#include <vector>

struct ProgmanGroup;
struct ProgmanItem;

enum class ItemKind { Program, Help, Document };
ItemKind ItemKindOf(const ProgmanItem& item);

// The icon Program Manager shows for the item: its program's own (see ExtractIcon), else the
// system's sign for a program, a help file or a document.
HICON ProgmanItemIcon(const ProgmanItem& item);

// Starts the item as a double-click does. True once it is running (or, for a document, once
// the default application has been asked).
bool StartProgmanItem(const ProgmanItem& item);

// The command line the desktop runs for the item: argv[0] an absolute program path (or a bare
// name found on PATH). False when the item cannot be started, or when a host path in it is no
// UTF-8 (an entry cannot name it).
bool ItemDesktopCommand(const ProgmanItem& item, std::vector<std::string>* argv);

// Brings the desktop's menu in step with the groups, then, when an entry changed, runs
// update-desktop-database if it is installed. Failures are silent: the menu is a convenience, Program Manager's own files
// hold the groups.
void SyncDesktopMenu(const std::vector<ProgmanGroup>& groups);

// ---- Pure parts --------------------------------------------------------------------------

// "veldram-" and 16 hexadecimal digits naming the prefix directory.
std::string DesktopIdentity(std::string_view prefixDirectory);
// An Exec value: each argument quoted where the Desktop Entry rules reserve a character in it,
// "%" doubled, then escaped as a string value.
std::string DesktopExecValue(const std::vector<std::string>& argv);
// A string value (Name, Comment): the ANSI text in UTF-8 with the Desktop Entry escapes.
std::string DesktopStringValue(std::string_view ansi);
