// The installer's string table and dialog templates, in dialog units.
#include "install/resources/setup_resources.h"

#include "install/shell.h"
#include "platform/user/resources.h"

namespace {

// Shared by the three modal dialogs. WS_VISIBLE makes them appear without a ShowWindow call; the
// progress template leaves it out because OpenProgressDialog shows that window itself.
constexpr DWORD kDialogStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
// ES_AUTOHSCROLL lets the text run past the visible field. A dialog unit is a quarter of an
// average character wide, so the 152 units of the destination field show about 38 characters,
// while a directory may have 64.
constexpr DWORD kEditStyle = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;

// Not all of these are messages: "disks", for example, is the section name DiskPromptDlg looks up,
// so changing it breaks the lookup. Entries from 20000 up are found by FormatCopyError as 20000
// plus the error code: 5 gives "Access denied", 7 has no entry and becomes "DOS Error #7", and 40
// has none either but lies above 32, so it gets the network text. That function loads its texts
// into 128-byte buffers, so they should stay within 127 characters, and the low space note needs
// its final line break because the path follows it directly.
const std::vector<StringTableEntry> kStrings = {
    {IDS_COPYING, "Copying %s"},
    {IDS_COPYING_FILES, "Setup is copying files..."},
    {IDS_DISKS_SECTION, "disks"},
    {IDS_COPY_SECTION, "app.copy.appstuff"},
    {IDS_GROUPS_SECTION, "progman.groups"},
    {IDS_LOW_SPACE_NOTE, "Insufficient disk space; exit Setup and delete one or more files to increase available disk space.\n"},
    {IDS_NO_SETUP_FILE, "Cannot find the SETUP.INF file necessary to run Setup; check to ensure that the file is on the default path."},
    {IDS_NO_MEMORY, "Insufficient memory to run Setup; close one or more Windows applications to increase available memory and try again."},
    {IDS_BUILDING_GROUPS, "Building Program Manager Groups..."},
    {IDS_CONFIRM_EXIT, "Application installation is not yet complete.\nAre you sure you want to exit Install ?"},
    {IDS_INSTALL_ERROR, "Install Error"},
    {IDS_NEEDED_SPACE, "needed.space.minspace"},
    {IDS_SETUP_FILE, "appsetup.inf"},
    {IDS_DEFAULT_DIR, "data.defdir"},
    {IDS_COMPLETE, "Application installation complete."},
    {IDS_INCOMPLETE, "Application installation is not complete."},
    {IDS_FILES_NOT_COPIED, "These files were not copied:"},
    {IDS_ENTRIES_NOT_CREATED, "These Program Manager groups and items were not created:"},
    {IDS_MORE_NAMES, "and %d more"},
    {IDS_BAD_DESTINATION, "Setup cannot use this directory. Type a full path such as C:\\VELDRAM, at most 64 characters, without  \" * + , : ; < = > ? [ ] |"},
    {IDS_ROLLED_BACK, "Setup was stopped. The files it had copied were removed again; what was there before is as it was."},
    {IDS_NOT_ROLLED_BACK, "Setup was stopped. It removed the files it had copied, but for these:"},
    {IDS_ACCENTED_DESTINATION, "Setup cannot use this directory: its names may not hold accented letters such as \xC9; type them with A to Z."},
    {IDS_DOS_ERROR, "DOS Error #%d"},
    {20002, "File not found; unable to copy file"},
    {20003, "Path not found; unable to copy file"},
    {20004, "Too many open files"},
    {20005, "Access denied; unable to copy file"},
    {20008, "Insufficient memory"},
    {20015, "Disk drive invalid"},
    {20029, "Write error; unable to copy file"},
    {IDS_NETWORK_ERROR, "Network error; unable to copy file"},
};

// The order of the items is also the tab order: the directory field, OK, then Cancel. Ids need to
// be unique only within one template; 105 is a line of text here and the picture in the disk
// prompt.
DialogTemplate DestinationTemplate()
{
    return {
        .number = DLG_DESTINATION,
        .className = "bordlg",
        .caption = "dialog.caption",
        .style = kDialogStyle,
        .x = 15, .y = 34, .cx = 234, .cy = 133,
        .items = {
            {.id = 103, .className = "STATIC", .text = "Setup will install an application into the following directory, which it will create on your hard disk.", .x = 24, .y = 16, .cx = 200, .cy = 16},
            {.id = 104, .className = "STATIC", .text = "If you want to install the application in a different directory and/or drive, type the name of the directory.", .x = 24, .y = 36, .cx = 192, .cy = 16},
            {.id = 105, .className = "STATIC", .text = "Click OK to begin the installation.", .x = 24, .y = 56, .cx = 162, .cy = 8},
            {.id = 107, .className = "STATIC", .text = "Copy to:", .x = 24, .y = 70, .cx = 30, .cy = 8},
            {.id = IDC_DEST_EDIT, .className = "EDIT", .style = kEditStyle | ES_UPPERCASE, .x = 58, .y = 68, .cx = 152, .cy = 12},
            {.id = IDOK, .className = "BorBtn", .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 46, .y = 99, .cx = 37, .cy = 26},
            {.id = IDCANCEL, .className = "BorBtn", .style = BS_PUSHBUTTON | WS_TABSTOP, .x = 149, .y = 101, .cx = 35, .cy = 24},
            {.id = 106, .className = "BorShade", .style = BSS_GROUP, .x = 9, .y = 6, .cx = 216, .cy = 78},
            {.id = 108, .className = "BorShade", .style = BSS_HDIP, .x = 0, .y = 90, .cx = 234, .cy = 2},
        },
    };
}

// Control 12 of the disk prompt is a separator line; the label it receives is also shown in
// a line of text of its own under the request, so the user sees which disk is wanted.
DialogTemplate DiskPromptTemplate()
{
    // The directory field has no ES_UPPERCASE, unlike the destination's, because
    // TypedDiskDirectory also accepts a host path beginning with "/", where changing the case
    // could name another directory. SS_NOPREFIX shows an "&" in a disk label as it is instead of
    // underlining the next letter. The SS_ICON item's text is the name of the picture to show, so
    // it has to match the name given in DiskIcon.
    return {
        .number = DLG_DISK_PROMPT,
        .className = "bordlg",
        .caption = "dialog.caption",
        .style = kDialogStyle,
        .x = 42, .y = 43, .cx = 182, .cy = 89,
        .items = {
            {.id = IDC_DISK_DIR, .className = "EDIT", .style = kEditStyle, .x = 8, .y = 30, .cx = 167, .cy = 12},
            {.id = 110, .className = "STATIC", .text = "Setup needs the following disk", .x = 48, .y = 12, .cx = 107, .cy = 12},
            {.id = IDC_DISK_LABEL_TEXT, .className = "STATIC", .style = SS_NOPREFIX, .x = 48, .y = 20, .cx = 125, .cy = 8},
            {.id = 105, .className = "STATIC", .text = "Disk", .style = SS_ICON, .x = 11, .y = 7, .cx = 18, .cy = 20},
            {.id = 13, .className = "BorShade", .style = BSS_GROUP, .x = 4, .y = 4, .cx = 174, .cy = 45},
            {.id = IDOK, .className = "BorBtn", .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 34, .y = 60, .cx = 36, .cy = 26},
            {.id = IDCANCEL, .className = "BorBtn", .style = BS_PUSHBUTTON | WS_TABSTOP, .x = 110, .y = 60, .cx = 37, .cy = 25},
            {.id = IDC_DISK_LABEL, .className = "BorShade", .style = BSS_HDIP, .x = 0, .y = 54, .cx = 182, .cy = 2},
        },
    };
}

DialogTemplate CopyErrorTemplate()
{
    // The message field has room for the error text, the optional low space note and the path;
    // SS_NOPREFIX keeps an "&" in a file name visible. CopyErrorDlg ends the dialog only for the
    // three button ids, with 2 for Retry, 1 for Ignore and 0 for Abort; any other command leaves
    // it open. Ids 4001 to 4003 are also status lines in the progress dialog, so they mean
    // something only together with the right window.
    return {
        .number = DLG_COPY_ERROR,
        .className = "bordlg",
        .caption = "File Copy Error",
        .style = kDialogStyle,
        .x = 52, .y = 67, .cx = 182, .cy = 92,
        .items = {
            {.id = IDC_ERROR_TEXT, .className = "STATIC", .style = SS_CENTER | SS_NOPREFIX, .x = 11, .y = 9, .cx = 158, .cy = 36},
            {.id = 4002, .className = "BorShade", .style = BSS_GROUP, .x = 6, .y = 4, .cx = 167, .cy = 45},
            {.id = IDRETRY, .className = "BorBtn", .style = BS_PUSHBUTTON | WS_TABSTOP, .x = 19, .y = 61, .cx = 38, .cy = 25},
            {.id = IDIGNORE, .className = "BorBtn", .style = BS_PUSHBUTTON | WS_TABSTOP, .x = 73, .y = 61, .cx = 37, .cy = 25},
            {.id = IDABORT, .className = "BorBtn", .style = BS_PUSHBUTTON | WS_TABSTOP, .x = 126, .y = 61, .cx = 36, .cy = 27},
            {.id = 4003, .className = "BorShade", .style = BSS_HDIP, .x = 0, .y = 55, .cx = 182, .cy = 2},
        },
    };
}

DialogTemplate ProgressTemplate()
{
    // The "stext" and "PRO" controls need RegisterProgressClasses to have run, since a dialog is
    // not created when one of its control classes is unknown. The status lines must keep the
    // consecutive ids 4001 to 4004, because ProgressDlg clears them in a loop over that range.
    // They are 10 units high and 10 apart, so the last ends at 48, inside the group frame that
    // ends at 4 + 47 = 51.
    return {
        .number = DLG_PROGRESS,
        .className = "bordlg",
        .caption = "dialog.caption",
        .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
        .x = 23, .y = 31, .cx = 201, .cy = 136,
        .items = {
            {.id = 4001, .className = "stext", .x = 6, .y = 8, .cx = 189, .cy = 10},
            {.id = 4002, .className = "stext", .x = 6, .y = 18, .cx = 189, .cy = 10},
            {.id = 4003, .className = "stext", .x = 6, .y = 28, .cx = 189, .cy = 10},
            {.id = 4004, .className = "stext", .x = 6, .y = 38, .cx = 189, .cy = 10},
            {.id = IDC_PROGRESS_BAR, .className = "PRO", .x = 10, .y = 73, .cx = 180, .cy = 15},
            {.id = IDC_PROGRESS_EXIT_NOTE, .className = "STATIC", .text = "Press F3 to exit Install.", .x = 12, .y = 61, .cx = 177, .cy = 9},
            {.id = IDCANCEL, .className = "BorBtn", .style = BS_PUSHBUTTON, .x = 86, .y = 106, .cx = 37, .cy = 24},
            {.id = 402, .className = "BorShade", .style = BSS_GROUP, .x = 4, .y = 4, .cx = 193, .cy = 47},
            {.id = 403, .className = "BorShade", .style = BSS_GROUP, .x = 4, .y = 56, .cx = 193, .cy = 37},
            {.id = 404, .className = "BorShade", .style = BSS_HDIP, .x = 0, .y = 99, .cx = 201, .cy = 2},
        },
    };
}

// The disk prompt's picture: a 3.5" diskette, 16 x 16.
IconTemplate DiskIcon()
{
    // Each string is one line of the picture and each character one pixel, so an edit has to keep
    // 16 rows of 16 characters. The disk prompt finds the picture by its name.
    return {
        .name = "Disk",
        .rows = {
            "0000000000000000",
            "0888777777778800",
            "0888700000078880",
            "0888700007078880",
            "0888700007078880",
            "0888777777778880",
            "0888888888888880",
            "0888888888888880",
            "08ffffffffffff80",
            "08f0000000000f80",
            "08ffffffffffff80",
            "08f0000000000f80",
            "08ffffffffffff80",
            "08f0000000000f80",
            "08ffffffffffff80",
            "0000000000000000",
        },
    };
}

} // namespace

// Has to run before the first text is loaded or dialog opened. It must not be called from the
// initialiser of a global object in another source file: kStrings is itself built during start-up,
// in no guaranteed order relative to other files, and might still be empty then.
void RegisterSetupResources()
{
    RegisterStringTable(kStrings);
    RegisterDialogTemplate(DestinationTemplate());
    RegisterDialogTemplate(DiskPromptTemplate());
    RegisterDialogTemplate(CopyErrorTemplate());
    RegisterDialogTemplate(ProgressTemplate());
    RegisterIconTemplate(DiskIcon());
}
