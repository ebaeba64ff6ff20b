// The macros as text in the window: View Macro's Copy, and the Macro menu's Export..., Import...
// and Paste beside the menu's own commands. The text is that of macro_text.h.
//
// Import and Paste put the macros into the table as ImportMacros does and save the macro file
// at once (under its lock and with its merge, as the end of a recording does); a text with a
// line that is no step, or with more new names than the table has room for, is told in a
// message box and changes nothing. While a macro is recorded or plays they only beep.
#pragma once

#include "calc/macros/macro_store.h"
#include "platform/windows.h"

// The macro's text on the clipboard (in the Windows character set, lines ended by CR LF).
void CopyMacroText(HWND owner, const Macro& macro);

void ExportMacrosCommand();
void ImportMacrosCommand();
void PasteMacrosCommand();
