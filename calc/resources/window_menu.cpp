// The calculator's menu bar "VeldramMenu": the class menu of the main window. The command ids
// are those MainWndProc handles.
#include "platform/resources.h"

namespace {

const MenuResource veldramMenu{MenuTemplate{
    "VeldramMenu",
    {
        {"&Edit", 0, MF_POPUP, {{"&Copy", 400}}},
        {"&View",
         0,
         MF_POPUP,
         {
             {"&Binary", 401},
             {"&Octal", 402},
             {"&Decimal", 403},
             {"&Hex", 404},
             {"&Engineering", 405},
             {"&Scientific", 406, MF_STRING | MF_CHECKED},
         }},
        {"&Extras", 0, MF_POPUP, {{"&Konstants...", 413}, {"&Conversions...", 414}}},
        {"&Macro",
         0,
         MF_POPUP,
         {
             {"&Record...", 407},
             {"&Stop Recording", 408, MF_STRING | MF_GRAYED},
             {"", 0, MF_SEPARATOR},
             {"&Assign...", 421},
             {"&Play...", 409},
             {"&View...", 416},
             {"&Delete...", 415},
         }},
        {"&Help",
         0,
         MF_POPUP,
         {
             {"&Keyboard", 417},
             {"&Macros", 418},
             {"&Functions", 419},
             {"", 0, MF_SEPARATOR},
             {"&About...", 412},
         }},
    },
}};

} // namespace
