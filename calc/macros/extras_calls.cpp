/*
 * Holds the process's single table of extras calls, null until filled.
 */
#include "calc/macros/extras_calls.h"

MacroExtrasCalls& ExtrasCalls()
{
    static MacroExtrasCalls calls;
    return calls;
}
