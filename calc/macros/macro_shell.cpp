#include "calc/macros/macro_shell.h"

MacroShell& Shell()
{
    static MacroShell shell;
    return shell;
}
