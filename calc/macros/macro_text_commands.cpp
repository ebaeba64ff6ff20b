#include "calc/macros/macro_text_commands.h"

#include "calc/engine/engine.h"
#include "calc/macros/data_files.h"
#include "calc/macros/macro_file.h"
#include "calc/macros/macro_text.h"
#include "calc/window/app.h"
#include "calc/window/dialogs/dialogs.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The caption of every message box of these commands.
constexpr char CAPTION[] = "Macros as Text";
// A text file is read up to this size; a bigger one is no macro text of this calculator's.
constexpr std::size_t MAX_MACRO_TEXT = 64u << 20;

bool Busy()
{
    if (!Engine().recording && !Engine().macroRunning)
        return false;
    MessageBeep(0);
    return true;
}

void Tell(const std::string& text)
{
    ShowMessageBox(App().mainWindow, text.c_str(), CAPTION, MB_OK | MB_ICONEXCLAMATION);
}

// Reads the text (UTF-8) and puts its macros into the table and the macro file.
void ImportText(const std::string& text, const char* source)
{
    std::vector<TextMacro> macros;
    std::string error;
    if (!ReadMacroText(text, source, macros, error)) {
        Tell(error + "\n\nNo macro was imported.");
        return;
    }
    switch (ImportMacros(macros)) {
    case ImportResult::Imported: SaveMacroFile(); break;
    case ImportResult::TableFull:
        Tell("The calculator holds at most 100 macros; there is no room for the new ones of " + std::string(source) +
             ". Delete some macros first.\n\nNo macro was imported.");
        break;
    case ImportResult::OutOfMemory:
        ShowMessageBox(App().mainWindow, "Insufficient memory", "WARNING", MB_OK | MB_ICONSTOP);
        break;
    }
}

// The text as the clipboard and the window's controls carry it: the Windows character set,
// CR LF line ends. MacroText writes only characters of that set.
std::string ClipboardText(const std::string& utf8)
{
    std::string ansi;
    Utf8ToAnsiText(utf8, ansi);
    std::string text;
    for (char c : ansi) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    return text;
}

} // namespace

void CopyMacroText(HWND owner, const Macro& macro)
{
    const std::string text = ClipboardText(MacroText(macro));
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!block)
        return;
    if (char* p = static_cast<char*>(GlobalLock(block))) {
        std::memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(block);
    }
    if (!OpenClipboard(owner)) {
        GlobalFree(block);
        return;
    }
    EmptyClipboard();
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

void PasteMacrosCommand()
{
    if (Busy())
        return;
    std::string text;
    if (OpenClipboard(App().mainWindow)) {
        if (HANDLE block = GetClipboardData(CF_TEXT)) {
            if (const char* p = static_cast<const char*>(GlobalLock(block))) {
                text = AnsiToUtf8Text(p);
                GlobalUnlock(block);
            }
        }
        CloseClipboard();
    }
    ImportText(text, "the clipboard");
}
