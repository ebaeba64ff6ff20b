#include "calc/extras/extras_dialogs.h"

#include <cstring>
#include <string>

#include "calc/engine/engine.h"
#include "calc/extras/conversions.h"
#include "calc/extras/conversions_file.h"
#include "calc/extras/extras_state.h"
#include "calc/extras/konstants.h"
#include "calc/macros/recorder.h"
#include "calc/window/app.h"
#include "calc/window/dialogs/dialogs.h"
#include "platform/kernel/exec.h"
#include "platform/windowsx.h"

namespace {

// A list box of the 16-bit system holds at most 32767 items and 64 KB of item text (each
// with its terminator); a conversions file with more lines fills the list that far and no
// further, so that a huge file cannot keep the dialog filling its list for minutes.
constexpr std::size_t kListItemsMax = 32767;
constexpr std::size_t kListTextMax = 65535;

// The longest item text the Konstants dialog reads back from its list.
constexpr int kKonstantTextMax = 63;

// The one instance of a modeless dialog: raised when open, created otherwise.
void OpenModeless(HWND& handle, LPCSTR templateName, DLGPROC procedure) {
    if (handle) {
        BringWindowToTop(handle);
        return;
    }
    handle = ModelessDialog(App().instance, templateName, App().mainWindow, procedure);
}

// Close and the window's close command; Escape (IDCANCEL) is left alone on purpose.
BOOL CloseModeless(HWND dialog, HWND& handle) {
    DestroyWindow(dialog);
    handle = nullptr;
    return TRUE;
}

void ShowDialogHelp(DWORD context) {
    ShowHelp(App().mainWindow, InstallPath("\\VELDRAM.HLP"), HELP_CONTEXT, context);
}

// Copies text into a fixed name field, cut to the field's size.
template <std::size_t N>
void CopyName(char (&field)[N], const char* text) {
    std::strncpy(field, text, N - 1);
    field[N - 1] = '\0';
}

// The text of the list's selected item, or false when nothing is selected or the item is
// longer than maxLength.
bool SelectedItemText(HWND dialog, int maxLength, std::string* text) {
    const HWND list = GetDlgItem(dialog, EXTRAS_LIST_ID);
    const int selection = ListBox_GetCurSel(list);
    if (selection == LB_ERR) return false;
    const int length = ListBox_GetTextLen(list, selection);
    if (length < 0 || length > maxLength) return false;
    text->assign(static_cast<std::size_t>(length) + 1, '\0');
    ListBox_GetText(list, selection, text->data());
    text->resize(std::strlen(text->c_str()));
    return true;
}

// Preselects the first item after item 0 that begins with name (the list wraps to the top);
// an empty name selects nothing.
void Preselect(HWND dialog, const char* name) {
    if (name[0] != '\0') ListBox_SelectString(GetDlgItem(dialog, EXTRAS_LIST_ID), 0, name);
}

} // namespace

// ---- Konstants ---------------------------------------------------------------------------

void OpenKonstantsDialog() { OpenModeless(App().konstantsDialog, "CONSTANTS", SelectConstantDlg); }

BOOL SelectConstantDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        const HWND list = GetDlgItem(dialog, EXTRAS_LIST_ID);
        for (const KonstantEntry& entry : KonstantTable) ListBox_AddString(list, entry.listText);
        Preselect(dialog, Extras().konstantName);
        // Opening makes the preselected konstant current but records nothing.
        SelectKonstantFromList(dialog);
        return FALSE;
    }
    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case EXTRAS_LIST_ID:
            if (GET_WM_COMMAND_CMD(wParam, lParam) != LBN_SELCHANGE) return FALSE;
            SelectKonstantFromList(dialog);
            RecordKonstantSelection();
            return TRUE;
        case EXTRAS_CLOSE_ID:
            return CloseModeless(dialog, App().konstantsDialog);
        case EXTRAS_HELP_ID:
            ShowDialogHelp(KONSTANTS_HELP_CONTEXT);
            return FALSE;
        }
        return FALSE;
    case WM_CLOSE:
        return CloseModeless(dialog, App().konstantsDialog);
    }
    return FALSE;
}

void SelectKonstantFromList(HWND dialog) {
    std::string text;
    if (!SelectedItemText(dialog, kKonstantTextMax, &text)) return;
    for (const KonstantEntry& entry : KonstantTable) {
        if (text != entry.listText) continue;
        Engine().selectedKonstant = entry.letter;
        SetDlgItemText(dialog, KONSTANT_VALUE_ID, entry.valueText);
        CopyName(Extras().konstantName, entry.listText);
        return;
    }
}

void RecordKonstantSelection() {
    if (!Engine().recording) return;
    // A failed first byte ends the recording; the second call then stores nothing.
    RecordKey(KEY_SELECT_KONSTANT);
    RecordKey(static_cast<std::uint8_t>(Engine().selectedKonstant & 0xFF));
}

// ---- Conversions -------------------------------------------------------------------------

void OpenConversionsDialog() { OpenModeless(App().conversionsDialog, "CONVERSIONS", SelectConversionDlg); }

BOOL SelectConversionDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        FillConversionList(dialog);
        Preselect(dialog, Extras().conversionName);
        SelectConversionFromList(dialog);
        return FALSE;
    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case EXTRAS_LIST_ID:
            if (GET_WM_COMMAND_CMD(wParam, lParam) != LBN_SELCHANGE) return FALSE;
            SelectConversionFromList(dialog);
            RecordConversionSelection();
            return TRUE;
        case EXTRAS_CLOSE_ID:
            return CloseModeless(dialog, App().conversionsDialog);
        case EXTRAS_HELP_ID:
            ShowDialogHelp(CONVERSIONS_HELP_CONTEXT);
            return FALSE;
        }
        return FALSE;
    case WM_CLOSE:
        return CloseModeless(dialog, App().conversionsDialog);
    }
    return FALSE;
}

void FillConversionList(HWND dialog) {
    const HWND list = GetDlgItem(dialog, EXTRAS_LIST_ID);
    std::size_t text = 0;
    for (const std::string& name : ReadConversionNames(App().installDir, kListItemsMax)) {
        text += name.size() + 1;
        if (text > kListTextMax || ListBox_AddString(list, name.c_str()) < 0) break; // the list is full
    }
}

void SelectConversionFromList(HWND dialog) {
    std::string text;
    if (!SelectedItemText(dialog, CONVERSION_NAME_SIZE - 1, &text)) return;
    CopyName(Extras().conversionName, text.c_str());
    const std::string rest = LookupConversion(Extras().conversionName);
    // Blanks and tabs at the start are skipped; the line feed at the end stays, and the
    // one-line control shows the first line.
    const std::size_t start = rest.find_first_not_of(" \t");
    SetDlgItemText(dialog, CONVERSION_REST_ID, start == std::string::npos ? "" : rest.c_str() + start);
}

void RecordConversionSelection() {
    if (!Engine().recording) return;
    RecordKey(KEY_LOAD_CONVERSION);
    RecordNumber(Engine().conversionFactor);
}
