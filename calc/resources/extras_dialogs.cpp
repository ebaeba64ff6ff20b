// Dialog templates of the Extras menu: "CONSTANTS" and "CONVERSIONS", in dialog units. They
// register themselves when the program links this library's objects.
#include "calc/extras/extras_dialogs.h"

#include "platform/user/resources.h"

namespace {

// The list and both buttons are tab stops, so that Tab walks the window from the keyboard.
constexpr DWORD kListStyle = LBS_NOTIFY | LBS_SORT | LBS_HASSTRINGS | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
// BS_PUSHBUTTON and not BS_DEFPUSHBUTTON: neither of the two templates marks a default button.
constexpr DWORD kButtonStyle = BS_PUSHBUTTON | WS_TABSTOP;
// WS_VISIBLE shows the window as soon as it is created, without a separate ShowWindow call.
constexpr DWORD kDialogStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;

// Items are created in this order, which is also the tab order: list, Close, Help. The frames are
// separate controls that must be moved together with what they surround: the list spans 9 to 139
// across and 33 to 92 down, inside a frame spanning 5 to 143 and 29 to 94.
DialogTemplate KonstantsTemplate() {
    return {
        .name = "CONSTANTS",
        .className = "bordlg",
        .caption = "Constants",
        .style = kDialogStyle,
        .pointSize = 8,
        .faceName = "Helv",
        .x = 59, .y = 65, .cx = 147, .cy = 139,
        .items = {
            {.id = 104, .className = "BorShade", .style = BSS_GROUP, .x = 5, .y = 7, .cx = 137, .cy = 15},
            {.id = KONSTANT_VALUE_ID, .className = "STATIC", .style = SS_CENTER, .x = 9, .y = 10, .cx = 128, .cy = 9},
            {.id = 102, .className = "BorShade", .style = BSS_GROUP, .x = 5, .y = 29, .cx = 138, .cy = 65},
            {.id = EXTRAS_LIST_ID, .className = "LISTBOX", .style = kListStyle, .x = 9, .y = 33, .cx = 130, .cy = 59},
            {.id = 103, .className = "BorShade", .style = BSS_HDIP, .x = 0, .y = 100, .cx = 147, .cy = 2},
            {.id = EXTRAS_CLOSE_ID, .className = "BorBtn", .text = "Close", .style = kButtonStyle, .x = 23, .y = 107, .cx = 37, .cy = 22},
            {.id = EXTRAS_HELP_ID, .className = "BorBtn", .style = kButtonStyle, .x = 91, .y = 107, .cx = 36, .cy = 25},
        },
    };
}

// The list and both buttons have the same ids as in the template above; only the text field has
// its own. The dividing line is as wide as the dialog, 153, so a change of the dialog's cx has to
// be made there too.
DialogTemplate ConversionsTemplate() {
    return {
        .name = "CONVERSIONS",
        .className = "bordlg",
        .caption = "Conversions",
        .style = kDialogStyle,
        .pointSize = 8,
        .faceName = "Helv",
        .x = 64, .y = 56, .cx = 153, .cy = 152,
        .items = {
            {.id = 104, .className = "BorShade", .style = BSS_GROUP, .x = 6, .y = 3, .cx = 142, .cy = 11},
            {.id = CONVERSION_REST_ID, .className = "STATIC", .style = SS_CENTER, .x = 8, .y = 5, .cx = 138, .cy = 8},
            {.id = 102, .className = "BorShade", .style = BSS_GROUP, .x = 6, .y = 17, .cx = 142, .cy = 87},
            {.id = EXTRAS_LIST_ID, .className = "LISTBOX", .style = kListStyle, .x = 9, .y = 20, .cx = 136, .cy = 82},
            {.id = 103, .className = "BorShade", .style = BSS_HDIP, .x = 0, .y = 112, .cx = 153, .cy = 2},
            {.id = EXTRAS_CLOSE_ID, .className = "BorBtn", .text = "Close", .style = kButtonStyle, .x = 21, .y = 120, .cx = 36, .cy = 23},
            {.id = EXTRAS_HELP_ID, .className = "BorBtn", .style = kButtonStyle, .x = 95, .y = 120, .cx = 37, .cy = 25},
        },
    };
}

// No code here refers to these two objects: constructing them at program start is their whole
// effect. If the linker leaves this object file out, both dialogs are missing at run time.
const DialogResource konstants{KonstantsTemplate()};
const DialogResource conversions{ConversionsTemplate()};

} // namespace
