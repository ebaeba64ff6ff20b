// Resources as C++ tables: dialog templates, menus, string tables and icons.
//
// Qt-free. A program's resource files describe their tables with these types and register
// them, either explicitly (Register...) before the first use or with a static registration
// object at namespace scope:
//
//     static const DialogResource about{{.name = "AboutBox", .className = "bordlg", ...}};
//
// The registry is process-wide; names compare without regard to case; a later registration
// of the same name or number replaces the earlier one. Lookups come from DialogBox,
// CreateDialog, LoadMenu, RegisterClass (the class menu), LoadString and LoadIcon.
// Registration may happen during static initialisation (the registry is constructed on first
// use); registered tables are copied, so the argument need not outlive the call.
#pragma once

#include "platform/user/winuser.h"

#include <string>
#include <vector>

// One control of a dialog template. Position and size are in dialog units: x units of a
// quarter of the dialog font's average character width, y units of an eighth of its height.
struct DialogItemTemplate {
    int id = -1;                   // -1: no id (static texts)
    const char* className = "";    // "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "BorBtn", "BorShade", "BorRadio" or a registered class
    const char* text = "";         // window text; for an SS_ICON static, the icon's resource name
    DWORD style = 0;               // WS_CHILD | WS_VISIBLE are always added
    int x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
    const char* name = nullptr;    // the name, or null for a numbered template
    int number = 0;                // the number when name is null
    const char* className = nullptr; // null or "bordlg" (the custom grey dialog) or a registered class
    const char* caption = "";
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    int pointSize = 8;             // the dialog font; 0: the system font
    const char* faceName = "Helv";
    int x = 0, y = 0, cx = 0, cy = 0; // relative to the owner's client area; cx, cy the client size
    std::vector<DialogItemTemplate> items = {};
};

// A menu item: a command (id, text), a separator (MF_SEPARATOR) or a popup (MF_POPUP with
// items). flags may add MF_CHECKED, MF_GRAYED, MF_HELP. Texts carry & before the access letter
// and may have "\t" and a shortcut's name after it.
struct MenuItemTemplate {
    const char* text = "";
    UINT id = 0;
    UINT flags = MF_STRING;
    std::vector<MenuItemTemplate> items = {};
};

struct MenuTemplate {
    const char* name = "";
    std::vector<MenuItemTemplate> items; // the menu bar's popups and items
};

struct StringTableEntry {
    UINT id;
    const char* text;
};

// An icon as rows of characters, one a pixel: '0'-'9', 'a'-'f' the 16 VGA colours (0 black,
// 7 light grey, 8 dark grey, 9 to f the bright colours, f white), '.' transparent.
struct IconTemplate {
    const char* name = "";
    std::vector<const char*> rows;
};

void RegisterDialogTemplate(const DialogTemplate& dialog);
void RegisterMenuTemplate(const MenuTemplate& menu);
void RegisterStringTable(const std::vector<StringTableEntry>& strings);
void RegisterIconTemplate(const IconTemplate& icon);

// The registered template by name or MAKEINTRESOURCE number, or null.
const DialogTemplate* FindDialogTemplate(LPCSTR name);

// Static registration helpers.
struct DialogResource {
    explicit DialogResource(const DialogTemplate& d) { RegisterDialogTemplate(d); }
};
struct MenuResource {
    explicit MenuResource(const MenuTemplate& m) { RegisterMenuTemplate(m); }
};
struct StringTableResource {
    explicit StringTableResource(const std::vector<StringTableEntry>& s) { RegisterStringTable(s); }
};
struct IconResource {
    explicit IconResource(const IconTemplate& i) { RegisterIconTemplate(i); }
};
