// The About dialog "AboutBox": a shaded frame with the program's lines, OK and Register.
#include "platform/user/resources.h"

namespace {

// Describes a fixed-size dialog in which four centred lines, 12 units apart, sit inside a shaded
// group and a dividing line at y 71 sets off the two buttons. A further line needs a taller group,
// and everything below it then moves down. OK is the default button, so Enter presses it.
const DialogResource aboutBox{DialogTemplate{
    .name = "AboutBox",
    .className = "bordlg",
    .caption = "About Veldram",
    .style = WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    .pointSize = 8,
    .faceName = "Helv",
    .x = 58,
    .y = 52,
    .cx = 144,
    .cy = 104,
    .items =
        {
            {213, "BorShade", "", BSS_GROUP, 7, 7, 130, 59},
            {-1, "STATIC", "Veldram 1.3", SS_CENTER, 10, 13, 124, 8},
            {-1, "STATIC", "Programmable Calculator", SS_CENTER, 10, 25, 124, 8},
            {-1, "STATIC", "Free software under the MIT License", SS_CENTER, 10, 37, 124, 8},
            {-1, "STATIC", "Register tells what it allows.", SS_CENTER, 10, 49, 124, 8},
            {214, "BorShade", "", BSS_HDIP, 0, 71, 144, 2},
            {IDOK, "BorBtn", "", BS_DEFPUSHBUTTON | WS_TABSTOP, 22, 76, 32, 20},
            {212, "BorBtn", "Register", BS_PUSHBUTTON | WS_TABSTOP, 89, 76, 33, 21},
        },
}};

} // namespace
