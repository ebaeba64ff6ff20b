#include "calc/macros/macro_text_commands.h"

#include "calc/engine/engine.h"
#include "calc/macros/data_files.h"
#include "calc/macros/macro_dialogs.h"
#include "calc/macros/macro_file.h"
#include "calc/macros/macro_text.h"
#include "calc/window/app.h"
#include "calc/window/dialogs/dialogs.h"
#include "calc/window/main_window.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/dos.h"

#include <cstdio>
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

// Reads the text (UTF-8) and puts its macros into the table and the macro file. `source`
// names it in the Windows character set.
void ImportText(const std::string& text, const std::string& source)
{
    std::vector<TextMacro> macros;
    std::string error;
    if (!ReadMacroText(text, codepage::AnsiToUtf8(source).c_str(), macros, error)) {
        // The message box shows the Windows character set; a line that is no UTF-8 shows as it is.
        std::string shown;
        if (!Utf8ToAnsiText(error, shown))
            shown = error;
        Tell(shown + "\n\nNo macro was imported.");
        return;
    }
    switch (ImportMacros(macros)) {
    case ImportResult::Imported: SaveMacroFile(); break;
    case ImportResult::TableFull:
        Tell("The calculator holds at most 100 macros; there is no room for the new ones of " + source +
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

// The file choices of Export and Import.
constexpr char FILE_FILTER[] = "Macro text (*.TXT)\0*.TXT\0All files (*.*)\0*.*\0";

// The chosen file's DOS path, or false when the person cancelled (a path too long is told).
bool ChooseFile(bool save, const char* title, char (&path)[DOS_MAX_PATH])
{
    OPENFILENAME ofn;
    ofn.hwndOwner = App().mainWindow;
    ofn.lpstrFilter = FILE_FILTER;
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    ofn.lpstrDefExt = "TXT";
    const BOOL chosen = save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn);
    if (!chosen && CommDlgExtendedError() == FNERR_BUFFERTOOSMALL)
        Tell("The path of the file chosen is longer than the calculator's paths can be.");
    return chosen;
}

// The Export Macros dialog's choice: a slot, or -1 for all.
int exportChoice = -1;

BOOL ExportMacrosDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND names = GetDlgItem(dialog, 101);
    if (message == WM_INITDIALOG) {
        AddMacroNames(names);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = GET_WM_COMMAND_ID(wParam, lParam);
    char name[MACRO_NAME_SIZE] = {};
    if (id == IDOK || (id == 101 && GET_WM_COMMAND_CMD(wParam, lParam) == LBN_DBLCLK)) {
        // OK with no name chosen asks for one.
        if (!SelectedName(names, name) || FindMacro(name) < 0) {
            if (id == IDOK)
                MessageBeep(0);
            return TRUE;
        }
        exportChoice = FindMacro(name);
        EndDialog(dialog, 1);
        return TRUE;
    }
    switch (id) {
    case EXPORT_ALL_ID:
        exportChoice = -1;
        EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return FALSE;
    }
}

} // namespace

void ExportMacrosCommand()
{
    if (Busy())
        return;
    if (ModalDialog(App().instance, "EXPORTMAC", App().mainWindow, ExportMacrosDlg) != 1)
        return;
    // The file offered is named after the macro, in the letters and digits of a DOS name.
    std::string offered;
    if (const Macro* macro = MacroAt(exportChoice))
        for (const char* c = macro->name; *c && offered.size() < 8; ++c)
            if ((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9'))
                offered += *c;
    char path[DOS_MAX_PATH];
    std::snprintf(path, sizeof path, "%s.TXT", offered.empty() ? "MACROS" : offered.c_str());
    if (!ChooseFile(true, "Export Macros", path))
        return;
    const std::string text = exportChoice >= 0 ? MacroText(*MacroAt(exportChoice)) : TableText();
    if (!WriteDataFile(path, text))
        Tell(std::string("The macros could not be written to ") + path + ".");
}

void ImportMacrosCommand()
{
    if (Busy())
        return;
    char path[DOS_MAX_PATH] = "";
    if (!ChooseFile(false, "Import Macros", path))
        return;
    std::string text;
    if (!ReadDataFile(path, text, MAX_MACRO_TEXT + 1)) {
        Tell(std::string(path) + " could not be read.");
        return;
    }
    if (text.size() > MAX_MACRO_TEXT) {
        Tell(std::string(path) + " is too large for a macro text.");
        return;
    }
    ImportText(text, path);
}

void CopyMacroText(HWND owner, const Macro& macro)
{
    PutClipboardText(owner, ClipboardText(MacroText(macro)));
}

void PasteMacrosCommand()
{
    if (Busy())
        return;
    std::string text;
    if (OpenClipboard(App().mainWindow)) {
        if (HANDLE block = GetClipboardData(CF_TEXT)) {
            if (const char* p = static_cast<const char*>(GlobalLock(block))) {
                text = codepage::AnsiToUtf8(p);
                GlobalUnlock(block);
            }
        }
        CloseClipboard();
    }
    ImportText(text, "the clipboard");
}
