// The macro dialogs: Macro Recorder "STARTREC", Play Macro "PLAYREC", View Macro "VIEWMAC",
// Build conditional "BUILD", Assign Macro "ASSIGNMACRO", Assign Key "ASSIGNKEY", Delete
// Macro "DELETEREC" and, beside them, Export Macros "EXPORTMAC". Positions and sizes in dialog units; OK, Cancel and Help take the
// standard faces of their ids.
#include "calc/macros/macro_dialogs.h"
#include "platform/user/resources.h"

namespace {

// Without WS_VISIBLE, a modeless window made from such a template needs a ShowWindow call, while a
// modal dialog is shown by the system.
constexpr DWORD DIALOG_STYLE = WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD BUTTON = BS_PUSHBUTTON | WS_TABSTOP;
// The button that Enter presses. ASSIGNMACRO and DELETEREC give their OK button the plain style
// instead, and VIEWMAC has no OK button, so those three mark no default.
constexpr DWORD DEFAULT_BUTTON = BS_DEFPUSHBUTTON | WS_TABSTOP;
// LBS_SORT orders the rows by text, so a row's index says nothing about the macro's slot.
// LBS_NOTIFY makes the list report selection changes and double clicks to the dialog.
constexpr DWORD NAME_LIST = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;

// Each item reads id, class, text, style, x, y, width, height; -1 marks controls that need no id
// of their own. The edit field comes before the list and is thus the first tab stop, and
// ES_AUTOHSCROLL lets a name longer than the field be typed.
const DialogResource startRec{DialogTemplate{
    .name = "STARTREC",
    .className = "bordlg",
    .caption = "Macro Recorder",
    .style = DIALOG_STYLE,
    .x = 40, .y = 30, .cx = 194, .cy = 112,
    .items =
        {
            {-1, "BorShade", "", BSS_GROUP, 5, 6, 132, 102},
            {104, "EDIT", "", ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 10, 127, 10},
            {101, "LISTBOX", "", NAME_LIST, 8, 24, 126, 78},
            {-1, "BorShade", "", BSS_VDIP, 143, 0, 2, 112},
            {IDOK, "BorBtn", "", DEFAULT_BUTTON, 150, 9, 32, 20},
            {IDCANCEL, "BorBtn", "", BUTTON, 150, 43, 32, 20},
            {IDHELP, "BorBtn", "", BUTTON, 150, 78, 32, 20},
        },
}};

// The frame spans 6 to 137 across and 6 to 110 down around a list spanning 9 to 134 and 10 to 107,
// so the two must be resized together.
const DialogResource playRec{DialogTemplate{
    .name = "PLAYREC",
    .className = "bordlg",
    .caption = "Play Macro",
    .style = DIALOG_STYLE,
    .x = 40, .y = 30, .cx = 196, .cy = 115,
    .items =
        {
            {-1, "BorShade", "", BSS_GROUP, 6, 6, 131, 104},
            {101, "LISTBOX", "", NAME_LIST, 9, 10, 125, 97},
            {-1, "BorShade", "", BSS_VDIP, 145, 0, 2, 115},
            {IDOK, "BorBtn", "", DEFAULT_BUTTON, 153, 10, 32, 20},
            {IDCANCEL, "BorBtn", "", BUTTON, 153, 45, 32, 20},
            {IDHELP, "BorBtn", "", BUTTON, 153, 79, 32, 20},
        },
}};

// List 104 has no LBS_SORT, so its rows stay in the order they are added, and no LBS_NOTIFY, so it
// reports no clicks. Copy sits on screen between the Cancel and Print buttons, from 42 to 62,
// although it comes last in the items.
const DialogResource viewMac{DialogTemplate{
    .name = "VIEWMAC",
    .className = "bordlg",
    .caption = "View Macro",
    .style = DIALOG_STYLE,
    .x = 30, .y = 20, .cx = 223, .cy = 157,
    .items =
        {
            {-1, "BorShade", "", BSS_GROUP, 5, 6, 162, 46},
            {101, "LISTBOX", "", NAME_LIST, 8, 10, 156, 38},
            {-1, "BorShade", "", BSS_GROUP, 5, 57, 162, 96},
            {104, "LISTBOX", "", WS_VSCROLL | WS_BORDER | WS_TABSTOP, 8, 61, 156, 88},
            {-1, "BorShade", "", BSS_VDIP, 173, 0, 2, 157},
            {IDCANCEL, "BorBtn", "", BUTTON, 180, 18, 32, 20},
            {102, "BorBtn", "Print", BUTTON, 180, 67, 32, 20},
            {IDHELP, "BorBtn", "", BUTTON, 180, 113, 32, 20},
            // Beside the dialog's own buttons, last in the tab order.
            {VIEW_MACRO_COPY_ID, "BorBtn", "Copy", BUTTON, 180, 42, 32, 20},
        },
}};

// An automatic radio button clears the others of its group when clicked. A group runs from one
// control with WS_GROUP to the next one that has it.
constexpr DWORD RADIO = BS_AUTORADIOBUTTON | WS_TABSTOP;

// WS_GROUP on 102 opens the radio group and on the Register label closes it, so all six conditions
// exclude one another; another WS_GROUP between them would split the choice. The items follow the
// screen layout, but the ids follow the order of CONDITION_TEXTS: id minus 101 is the index there,
// so 104 gives 3, which is ">=". List 107 is unsorted and keeps its rows in the order they are
// added.
const DialogResource build{DialogTemplate{
    .name = "BUILD",
    .className = "bordlg",
    .caption = "Build conditional",
    .style = DIALOG_STYLE,
    .x = 40, .y = 20, .cx = 185, .cy = 160,
    .items =
        {
            {-1, "BorShade", "", BSS_GROUP, 8, 7, 64, 110},
            {-1, "BorShade", "", BSS_GROUP, 77, 7, 102, 110},
            {112, "STATIC", "IF", SS_LEFT, 10, 9, 12, 8},
            {102, "BorRadio", "x<=", RADIO | WS_GROUP, 14, 22, 25, 10},
            {104, "BorRadio", "x>=", RADIO, 14, 35, 25, 10},
            {106, "BorRadio", "x<>", RADIO, 14, 48, 25, 10},
            {101, "BorRadio", "x <", RADIO, 41, 22, 23, 10},
            {103, "BorRadio", "x >", RADIO, 41, 35, 22, 10},
            {105, "BorRadio", "x =", RADIO, 41, 48, 23, 10},
            {109, "STATIC", "Register", SS_LEFT | WS_GROUP, 10, 77, 29, 8},
            {108, "EDIT", "", ES_LEFT | WS_BORDER | WS_TABSTOP, 40, 75, 28, 12},
            {-1, "STATIC", "GOTO", SS_LEFT, 10, 96, 29, 8},
            {110, "EDIT", "", ES_LEFT | WS_BORDER | WS_TABSTOP, 40, 94, 28, 12},
            {107, "LISTBOX", "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 82, 12, 92, 101},
            {-1, "BorShade", "", BSS_HDIP, 0, 122, 185, 2},
            {IDOK, "BorBtn", "OK", DEFAULT_BUTTON, 20, 129, 32, 20},
            {IDCANCEL, "BorBtn", "", BUTTON, 73, 129, 32, 20},
            {IDHELP, "BorBtn", "", BUTTON, 127, 129, 32, 20},
        },
}};

// CBS_DROPDOWNLIST allows only a choice from the list, with no free typing. CBS_SORT orders the
// entries by text, so an entry's index is not the order in which it was added.
constexpr DWORD KEY_LIST = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP;

// Seven rows, each a button and a combo box whose ids differ by 100. Row n, counted from 0, has
// ids 601 + n and 701 + n at y = 9 + 20n: D is row 3, with 604, 704 and y 69. The combo height of
// 71 includes the dropped list, so it may exceed the row spacing of 20.
const DialogResource assignMacro{DialogTemplate{
    .name = "ASSIGNMACRO",
    .className = "bordlg",
    .caption = "Assign Macro",
    .style = DIALOG_STYLE,
    .x = 20, .y = 20, .cx = 248, .cy = 152,
    .items =
        {
            {601, "BorBtn", "A", BUTTON, 9, 9, 22, 13},
            {701, "COMBOBOX", "", KEY_LIST, 40, 9, 152, 71},
            {602, "BorBtn", "B", BUTTON, 9, 29, 22, 13},
            {702, "COMBOBOX", "", KEY_LIST, 40, 29, 152, 71},
            {603, "BorBtn", "C", BUTTON, 9, 49, 22, 13},
            {703, "COMBOBOX", "", KEY_LIST, 40, 49, 152, 71},
            {604, "BorBtn", "D", BUTTON, 9, 69, 22, 13},
            {704, "COMBOBOX", "", KEY_LIST, 40, 69, 152, 71},
            {605, "BorBtn", "E", BUTTON, 9, 89, 22, 13},
            {705, "COMBOBOX", "", KEY_LIST, 40, 89, 152, 71},
            {606, "BorBtn", "F", BUTTON, 9, 109, 22, 13},
            {706, "COMBOBOX", "", KEY_LIST, 40, 109, 152, 71},
            {607, "BorBtn", "G", BUTTON, 9, 129, 22, 13},
            {707, "COMBOBOX", "", KEY_LIST, 40, 129, 152, 71},
            {-1, "BorShade", "", BSS_VDIP, 200, 0, 2, 152},
            {IDOK, "BorBtn", "", BUTTON, 206, 17, 32, 20},
            {IDCANCEL, "BorBtn", "", BUTTON, 206, 63, 32, 20},
            {IDHELP, "BorBtn", "", BUTTON, 206, 109, 32, 20},
        },
}};

// The limit of three characters is only stated in the label; the template itself sets none on the
// edit field. ES_OEMCONVERT keeps typed characters to those that survive conversion to the OEM
// character set and back.
const DialogResource assignKey{DialogTemplate{
    .name = "ASSIGNKEY",
    .className = "bordlg",
    .caption = "Assign Key",
    .style = DIALOG_STYLE,
    .x = 60, .y = 40, .cx = 142, .cy = 92,
    .items =
        {
            {-1, "BorShade", "", BSS_GROUP, 20, 10, 114, 40},
            {-1, "STATIC", "Enter up to three characters for the macro key.", SS_LEFT, 24, 14, 106, 17},
            {101, "EDIT", "", ES_LEFT | ES_OEMCONVERT | WS_BORDER | WS_TABSTOP, 107, 33, 18, 12},
            {-1, "BorShade", "", BSS_HDIP, 0, 57, 142, 2},
            {IDOK, "BorBtn", "", DEFAULT_BUTTON, 6, 62, 32, 20},
            {IDCANCEL, "BorBtn", "", BUTTON, 52, 62, 32, 20},
            {IDHELP, "BorBtn", "", BUTTON, 98, 62, 32, 20},
        },
}};

// Delete has an id of its own, 102, apart from OK. Control ids are unique only within one dialog:
// 102 is also Print in VIEWMAC and a radio button in BUILD.
const DialogResource deleteRec{DialogTemplate{
    .name = "DELETEREC",
    .className = "bordlg",
    .caption = "Delete Macro",
    .style = DIALOG_STYLE,
    .x = 40, .y = 30, .cx = 197, .cy = 131,
    .items =
        {
            {-1, "BorShade", "", BSS_GROUP, 7, 5, 134, 123},
            {101, "LISTBOX", "", NAME_LIST, 10, 9, 128, 117},
            {-1, "BorShade", "", BSS_VDIP, 148, 0, 2, 131},
            {IDOK, "BorBtn", "", BUTTON, 154, 8, 32, 20},
            {102, "BorBtn", "Delete", BUTTON, 154, 38, 32, 20},
            {IDCANCEL, "BorBtn", "", BUTTON, 154, 69, 32, 20},
            {IDHELP, "BorBtn", "", BUTTON, 154, 100, 32, 20},
        },
}};

// Laid out like PLAYREC, but All takes the place of Cancel at y 45 and Cancel that of Help at 79,
// so there is no Help button. NAME_LIST has no multiple-selection style, so the list holds one
// chosen name at a time.
const DialogResource exportMac{DialogTemplate{
    .name = "EXPORTMAC",
    .className = "bordlg",
    .caption = "Export Macros",
    .style = DIALOG_STYLE,
    .x = 40, .y = 30, .cx = 196, .cy = 115,
    .items =
        {
            {-1, "BorShade", "", BSS_GROUP, 6, 6, 131, 104},
            {101, "LISTBOX", "", NAME_LIST, 9, 10, 125, 97},
            {-1, "BorShade", "", BSS_VDIP, 145, 0, 2, 115},
            {IDOK, "BorBtn", "", DEFAULT_BUTTON, 153, 10, 32, 20},
            {EXPORT_ALL_ID, "BorBtn", "All", BUTTON, 153, 45, 32, 20},
            {IDCANCEL, "BorBtn", "", BUTTON, 153, 79, 32, 20},
        },
}};

} // namespace
