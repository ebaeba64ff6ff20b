// The cancel dialog "ABortDlg" shown while a macro listing prints: a line saying what is
// going on and the Cancel button (2), whose face comes from the dialog library.
#include "platform/user/resources.h"

namespace {

const DialogResource abortDialog{DialogTemplate{
    .name = "ABortDlg",
    .className = "bordlg",
    .caption = "Print",
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    .pointSize = 8,
    .faceName = "Helv",
    .x = 70,
    .y = 40,
    .cx = 136,
    .cy = 64,
    .items =
        {
            {-1, "STATIC", "Printing the macro listing.", SS_CENTER, 4, 10, 128, 8},
            {-1, "STATIC", "Cancel stops it.", SS_CENTER, 4, 20, 128, 8},
            {IDCANCEL, "BorBtn", "", BS_DEFPUSHBUTTON | WS_TABSTOP, 46, 36, 44, 20},
        },
}};

} // namespace
