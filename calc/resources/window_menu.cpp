// The calculator's menu bar "VeldramMenu": the class menu of the main window. The command ids
// are those MainWndProc handles.
#include "calc/tape/tape_commands.h"
#include "calc/window/window_hooks.h"
#include "platform/user/resources.h"

// The commands added beside the menu's own (400 to 421) each have a number of their own.
static_assert(CMD_EXPORT_MACROS > 421 && CMD_IMPORT_MACROS > CMD_EXPORT_MACROS && CMD_PASTE_MACROS > CMD_IMPORT_MACROS
              && CMD_PASTE > CMD_PASTE_MACROS && CMD_TAPE > CMD_PASTE);

namespace {

// Holds the whole menu as nested data: the top-level entries are popups with id 0, and the
// commands sit in their child lists. A command is known by its id and not its place, so Assign can
// carry 421 between 408 and 409. The flags give only the state at loading: Scientific checked and
// Stop Recording grayed, which fits a calculator that starts in scientific mode with no recording
// running. Mnemonics should stay distinct within a popup, which is why Paste in the Macro menu
// uses T: P already belongs to Play.
const MenuResource veldramMenu{MenuTemplate{
    "VeldramMenu",
    {
        {"&Edit", 0, MF_POPUP, {{"&Copy", 400, MF_STRING, {}}, {CMD_PASTE_TEXT, CMD_PASTE, MF_STRING, {}}}},
        {"&View",
         0,
         MF_POPUP,
         {
             {"&Binary", 401, MF_STRING, {}},
             {"&Octal", 402, MF_STRING, {}},
             {"&Decimal", 403, MF_STRING, {}},
             {"&Hex", 404, MF_STRING, {}},
             {"&Engineering", 405, MF_STRING, {}},
             {"&Scientific", 406, MF_STRING | MF_CHECKED, {}},
             {"", 0, MF_SEPARATOR, {}},
             {CMD_TAPE_TEXT, CMD_TAPE, MF_STRING, {}},
         }},
        {"&Extras", 0, MF_POPUP, {{"&Konstants...", 413, MF_STRING, {}}, {"&Conversions...", 414, MF_STRING, {}}}},
        {"&Macro",
         0,
         MF_POPUP,
         {
             {"&Record...", 407, MF_STRING, {}},
             {"&Stop Recording", 408, MF_STRING | MF_GRAYED, {}},
             {"", 0, MF_SEPARATOR, {}},
             {"&Assign...", 421, MF_STRING, {}},
             {"&Play...", 409, MF_STRING, {}},
             {"&View...", 416, MF_STRING, {}},
             {"&Delete...", 415, MF_STRING, {}},
             {"", 0, MF_SEPARATOR, {}},
             {"&Export...", CMD_EXPORT_MACROS, MF_STRING, {}},
             {"&Import...", CMD_IMPORT_MACROS, MF_STRING, {}},
             {"Pas&te", CMD_PASTE_MACROS, MF_STRING, {}},
         }},
        {"&Help",
         0,
         MF_POPUP,
         {
             {"&Keyboard", 417, MF_STRING, {}},
             {"&Macros", 418, MF_STRING, {}},
             {"&Functions", 419, MF_STRING, {}},
             {"", 0, MF_SEPARATOR, {}},
             {"&About...", 412, MF_STRING, {}},
         }},
    },
}};

} // namespace
