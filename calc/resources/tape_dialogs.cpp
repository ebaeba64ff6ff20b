// Dialog templates of the tape: the tape window "TAPE" (View ▸ Tape) and "TAPESAVE", its
// Save As dialog, in dialog units.
#include "calc/tape/tape_window.h"
#include "platform/user/resources.h"

namespace {

// Builds two dialog templates as plain data and hands each to a DialogResource at namespace scope,
// so both are made during static initialization. The push-button style is shared by the tape
// window's button row and the save dialog's Cancel, so a change to it reaches both dialogs. The
// order of the items is also the tab order, so moving an entry changes how the keyboard walks the
// dialog.
constexpr DWORD kButtonStyle = BS_PUSHBUTTON | WS_TABSTOP;
// There is no LBS_SORT, so rows keep the order they are added in, as a tape needs.
constexpr DWORD kListStyle = LBS_NOTIFY | LBS_HASSTRINGS | WS_VSCROLL | WS_BORDER | WS_TABSTOP;

DialogTemplate TapeTemplate()
{
    // The buttons stand 2 units apart and the last ends at 166 + 30 = 196, the list's right edge
    // (4 + 192), so widening one means moving those after it. Clear has the mnemonic L because
    // Copy already uses C.
    return {
        .name = "TAPE",
        .className = "bordlg",
        .caption = "Tape",
        .style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
        .pointSize = 8,
        .faceName = "Helv",
        .x = 0, .y = 0, .cx = 200, .cy = 170,
        .items = {
            {.id = TAPE_LIST_ID, .className = "LISTBOX", .style = kListStyle, .x = 4, .y = 4, .cx = 192, .cy = 142},
            {.id = TAPE_COPY_ID, .className = "BorBtn", .text = "&Copy", .style = kButtonStyle, .x = 4, .y = 150, .cx = 30, .cy = 15},
            {.id = TAPE_COPY_ALL_ID, .className = "BorBtn", .text = "Copy &All", .style = kButtonStyle, .x = 36, .y = 150, .cx = 30, .cy = 15},
            {.id = TAPE_SAVE_ID, .className = "BorBtn", .text = "&Save As...", .style = kButtonStyle, .x = 68, .y = 150, .cx = 32, .cy = 15},
            {.id = TAPE_PRINT_ID, .className = "BorBtn", .text = "&Print", .style = kButtonStyle, .x = 102, .y = 150, .cx = 30, .cy = 15},
            {.id = TAPE_CLEAR_ID, .className = "BorBtn", .text = "C&lear", .style = kButtonStyle, .x = 134, .y = 150, .cx = 30, .cy = 15},
            {.id = TAPE_CLOSE_ID, .className = "BorBtn", .text = "Close", .style = kButtonStyle, .x = 166, .y = 150, .cx = 30, .cy = 15},
        },
    };
}

DialogTemplate SaveTapeTemplate()
{
    // The label must stay right before the edit field: its mnemonic Alt+N moves the focus to the
    // next control that accepts it.
    return {
        .name = "TAPESAVE",
        .className = "bordlg",
        .caption = "Save Tape As",
        .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
        .pointSize = 8,
        .faceName = "Helv",
        .x = 20, .y = 30, .cx = 190, .cy = 72,
        .items = {
            {.className = "STATIC", .text = "File &name (a name ending in .CSV saves expression and result columns):", .style = SS_LEFT, .x = 6, .y = 6, .cx = 178, .cy = 18},
            {.id = TAPE_SAVE_NAME_ID, .className = "EDIT", .style = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, .x = 6, .y = 26, .cx = 178, .cy = 12},
            {.id = IDOK, .className = "BorBtn", .text = "OK", .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 40, .y = 46, .cx = 40, .cy = 18},
            {.id = IDCANCEL, .className = "BorBtn", .text = "Cancel", .style = kButtonStyle, .x = 110, .y = 46, .cx = 40, .cy = 18},
        },
    };
}

const DialogResource tape{TapeTemplate()};
const DialogResource saveTape{SaveTapeTemplate()};

} // namespace
