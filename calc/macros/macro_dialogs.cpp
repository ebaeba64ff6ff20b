/*
 * Runs the modal dialogs of the macro commands and turns the choices made in them into recordings,
 * playbacks, listings, conditional steps, key bindings and deletions. The record and play
 * procedures leave the chosen name in one shared state, and their commands act on it after the
 * dialog has returned 1. The view, assign and delete procedures do their work themselves, so their
 * commands ignore the result. Macros are picked by name rather than by slot number, and a name is
 * looked up again in the store when it is used.
 */
#include "calc/macros/macro_dialogs.h"

#include "calc/engine/engine.h"
#include "calc/macros/conditional.h"
#include "calc/macros/macro_keys.h"
#include "calc/macros/macro_shell.h"
#include "calc/macros/macro_text_commands.h"
#include "calc/macros/player.h"
#include "calc/macros/recorder.h"
#include "calc/macros/step_text.h"
#include "calc/window/app.h"
#include "calc/window/dialogs/dialogs.h"
#include "platform/kernel/exec.h"

#include <cstdio>
#include <cstring>

namespace {

// Ids are unique only within one template: 101, 102 and 104 name different controls in different
// dialogs, so a constant is valid only with the dialog it belongs to.
constexpr int ID_NAME_LIST = 101;
constexpr int ID_NAME_FIELD = 104;   // Macro Recorder
constexpr int ID_STEP_LIST = 104;    // View Macro
constexpr int ID_PRINT = 102;        // View Macro
constexpr int ID_DELETE = 102;       // Delete Macro
constexpr int ID_FIRST_RADIO = 101;  // Build conditional: 101 "x <" to 106 "x<>"
constexpr int ID_LAST_RADIO = 106;
constexpr int ID_EQUAL_RADIO = 105;
constexpr int ID_CONDITION_LIST = 107;
constexpr int ID_REGISTER_FIELD = 108;
constexpr int ID_TARGET_FIELD = 110;
// Key k, counted from 0, owns button 601 + k and list 701 + k, so both series must stay
// consecutive in the template.
constexpr int ID_FIRST_KEY_BUTTON = 601; // Assign Macro: 601 + k and 701 + k
constexpr int ID_FIRST_KEY_LIST = 701;
constexpr int ID_CAPTION_FIELD = 101;    // Assign Key

// ---- Dialog state ----
struct DialogState {
    char chosenName[MACRO_NAME_SIZE] = {};
    char caption[MACRO_KEY_CAPTION_SIZE] = {}; // the Assign Key dialog's caption, in and out
};

// One instance is enough because the dialogs are modal. Assign Key, which opens above Assign
// Macro, shares only the caption with it.
DialogState state;

void Help(DWORD context)
{
    ShowHelp(App().mainWindow, InstallPath("\\VELDRAM.HLP"), HELP_CONTEXT, context);
}

int RunDialog(const char* templateName, HWND owner, DLGPROC procedure)
{
    // The owner is a parameter because Assign Key belongs to the Assign Macro dialog, while the
    // others belong to the main window.
    return ModalDialog(App().instance, templateName, owner, procedure);
}

void FillListing(HWND list, Macro& macro)
{
    // One item is added per listing line, in order; Build Conditional later turns an item's index
    // into a target number.
    for (const std::string& line : MacroListing(macro))
        ListBox_AddString(list, line.c_str());
}

} // namespace

void AddMacroNames(HWND list)
{
    // Empty slots are skipped, so an item's index in the list is not its slot number and must not
    // be used as one.
    for (const auto& slot : Macros().slots) {
        if (slot)
            ListBox_AddString(list, slot->name);
    }
}

bool SelectedName(HWND list, char* name)
{
    int index = ListBox_GetCurSel(list);
    // The length is checked before the copy because the list box copies the whole text without
    // knowing the buffer's size. The caller's buffer needs MACRO_NAME_SIZE characters; when the
    // result is false it keeps its earlier content.
    if (index == LB_ERR || ListBox_GetTextLen(list, index) >= MACRO_NAME_SIZE)
        return false;
    ListBox_GetText(list, index, name);
    return true;
}

PrintMacroCall& PrintMacroListing()
{
    // The pointer stays null until someone assigns through the returned reference, so callers test
    // it before printing.
    static PrintMacroCall call = nullptr;
    return call;
}

// ---- Macro Recorder ------------------------------------------------------------------------

BOOL NewRecordingDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // The state outlives the dialog, so a name left by an earlier dialog is cleared first.
        state.chosenName[0] = '\0';
        AddMacroNames(GetDlgItem(dialog, ID_NAME_LIST));
        SetFocus(GetDlgItem(dialog, ID_NAME_FIELD));
        // FALSE keeps the focus just set on the name field; TRUE would let the dialog manager give
        // it to its default control.
        return FALSE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (GET_WM_COMMAND_ID(wParam, lParam)) {
    case IDOK:
        // The typed name is cut to MACRO_NAME_SIZE - 1 characters, and an empty field is accepted
        // as the empty name.
        GetDlgItemText(dialog, ID_NAME_FIELD, state.chosenName, MACRO_NAME_SIZE);
        EndDialog(dialog, 1);
        return TRUE;
    case ID_NAME_LIST:
        // A double-click takes the name from the list and ignores what the field holds. The dialog
        // stays open if no name could be read.
        if (GET_WM_COMMAND_CMD(wParam, lParam) == LBN_DBLCLK && SelectedName(GetDlgItem(dialog, ID_NAME_LIST), state.chosenName))
            EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case IDHELP: Help(105); return TRUE;
    default: return FALSE;
    }
}

void RecordCommand()
{
    if (RunDialog("STARTREC", App().mainWindow, NewRecordingDlg) == 1)
        StartRecording(state.chosenName);
}

// ---- Play Macro ----------------------------------------------------------------------------

BOOL SelectRecordingDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        state.chosenName[0] = '\0';
        AddMacroNames(GetDlgItem(dialog, ID_NAME_LIST));
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    int id = GET_WM_COMMAND_ID(wParam, lParam);
    // OK and a double-click share one path. With nothing selected the name is still the empty one
    // set at opening, and playback is asked for under that name.
    if (id == IDOK || (id == ID_NAME_LIST && GET_WM_COMMAND_CMD(wParam, lParam) == LBN_DBLCLK)) {
        SelectedName(GetDlgItem(dialog, ID_NAME_LIST), state.chosenName);
        EndDialog(dialog, 1);
        return TRUE;
    }
    switch (id) {
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case IDHELP: Help(106); return TRUE;
    default: return FALSE;
    }
}

void PlayCommand()
{
    if (RunDialog("PLAYREC", App().mainWindow, SelectRecordingDlg) == 1)
        StartPlayback(state.chosenName);
}

// ---- View Macro ----------------------------------------------------------------------------

BOOL SelectViewDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND names = GetDlgItem(dialog, ID_NAME_LIST);
    if (message == WM_INITDIALOG) {
        state.chosenName[0] = '\0';
        ListBox_ResetContent(names);
        AddMacroNames(names);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (GET_WM_COMMAND_ID(wParam, lParam)) {
    case ID_NAME_LIST:
        if (GET_WM_COMMAND_CMD(wParam, lParam) == LBN_DBLCLK && SelectedName(names, state.chosenName)) {
            HWND steps = GetDlgItem(dialog, ID_STEP_LIST);
            // The old steps are cleared before the lookup, so a name without a macro leaves an
            // empty listing and not the previous macro's steps.
            ListBox_ResetContent(steps);
            if (Macro* macro = MacroAt(FindMacro(state.chosenName)))
                FillListing(steps, *macro);
        }
        return TRUE;
    case VIEW_MACRO_COPY_ID:
        // Without a selection the name stays as the last choice in this dialog left it, or empty
        // right after opening; the lookup result is therefore tested before use.
        SelectedName(names, state.chosenName);
        if (Macro* macro = MacroAt(FindMacro(state.chosenName)))
            CopyMacroText(dialog, *macro);
        return TRUE;
    case ID_PRINT:
        SelectedName(names, state.chosenName);
        // Printing needs both a macro and an installed print call; with either one absent the
        // button does nothing.
        if (Macro* macro = MacroAt(FindMacro(state.chosenName)); macro && PrintMacroListing())
            PrintMacroListing()(App().mainWindow, *macro);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case IDHELP: Help(107); return TRUE;
    default: return FALSE;
    }
}

void ViewCommand()
{
    RunDialog("VIEWMAC", App().mainWindow, SelectViewDlg);
}

// ---- Build conditional ---------------------------------------------------------------------

BOOL BuildConditionalDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // Lists the steps of the current macro so that a jump target can be picked by
        // double-clicking it.
        if (Macro* macro = CurrentMacro())
            FillListing(GetDlgItem(dialog, ID_CONDITION_LIST), *macro);
        // Equality is preselected, matching the default that OK starts from.
        CheckRadioButton(dialog, ID_FIRST_RADIO, ID_LAST_RADIO, ID_EQUAL_RADIO);
        Edit_LimitText(GetDlgItem(dialog, ID_REGISTER_FIELD), 2);
        Edit_LimitText(GetDlgItem(dialog, ID_TARGET_FIELD), 3);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (GET_WM_COMMAND_ID(wParam, lParam)) {
    case ID_CONDITION_LIST:
        if (GET_WM_COMMAND_CMD(wParam, lParam) == LBN_DBLCLK) {
            int index = ListBox_GetCurSel(GetDlgItem(dialog, ID_CONDITION_LIST));
            if (index != LB_ERR) {
                char number[16];
                // Targets count from 1 while list indexes count from 0, and they are shown with
                // three digits: index 6 becomes "007".
                std::snprintf(number, sizeof number, "%03d", index + 1);
                SetDlgItemText(dialog, ID_TARGET_FIELD, number);
            }
        }
        return TRUE;
    case IDOK: {
        // The fields hold at most 2 and 3 characters; the buffers take one more to notice a
        // longer text put there some other way.
        char reg[4] = {};
        char target[5] = {};
        GetDlgItemText(dialog, ID_REGISTER_FIELD, reg, sizeof reg);
        GetDlgItemText(dialog, ID_TARGET_FIELD, target, sizeof target);
        ConditionalOperands operands{};
        // Nothing is recorded until both fields pass. Register "5" and target "12" become the
        // digits "05" and "012"; an error keeps the dialog open with the focus on the field
        // concerned.
        ConditionalField error = ParseConditionalFields(reg, target, operands);
        if (error != ConditionalField::None) {
            SetFocus(GetDlgItem(dialog, error == ConditionalField::Register ? ID_REGISTER_FIELD : ID_TARGET_FIELD));
            MessageBeep(0);
            return TRUE;
        }
        std::uint8_t condition = COND_EQUAL;
        // The radio ids run in the order of the condition codes, so the code is the distance from
        // the first id: 101 gives 0, 105 gives 4 and 106 gives 5. If no button is checked, the
        // default above stands.
        for (int id = ID_FIRST_RADIO; id <= ID_LAST_RADIO; ++id) {
            if (IsDlgButtonChecked(dialog, id))
                condition = std::uint8_t(id - ID_FIRST_RADIO);
        }
        if (RecordConditional(condition, operands))
            EndDialog(dialog, 1);
        return TRUE;
    }
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case IDHELP: Help(109); return TRUE;
    default: return FALSE;
    }
}

void BuildConditional()
{
    // Without a recording there is no macro to take the operands, so the dialog is not shown.
    if (!Engine().recording)
        return;
    // Cancel (or a dialog that cannot be shown) leaves no test step without its operands.
    if (RunDialog("BUILD", App().mainWindow, BuildConditionalDlg) != 1)
        WithdrawTestKey();
}

// ---- Assign Macro and Assign Key -----------------------------------------------------------

BOOL AssignMacroKeyDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        HWND field = GetDlgItem(dialog, ID_CAPTION_FIELD);
        // The caption is edited in the keypad's font when there is one; otherwise the dialog's own
        // font stays.
        if (App().keypadFont)
            SetWindowFont(field, App().keypadFont, FALSE);
        // The limit leaves room for the terminator in state.caption, which OK fills from this
        // field.
        Edit_LimitText(field, MACRO_KEY_CAPTION_SIZE - 1);
        Edit_SetText(field, state.caption);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (GET_WM_COMMAND_ID(wParam, lParam)) {
    case IDOK:
        // Only OK writes the caption back; after Cancel the shared state still holds the text
        // passed in.
        GetDlgItemText(dialog, ID_CAPTION_FIELD, state.caption, MACRO_KEY_CAPTION_SIZE);
        EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case IDHELP: Help(110); return TRUE;
    default: return FALSE;
    }
}

// Selects the entry that is exactly the bound name. A prefix search would pick another macro
// whose name merely begins with it (and bind that one at OK) when the bound macro is gone, so
// a key whose macro is not in the list shows no selection and keeps its binding.
static void SelectBoundName(HWND list, const char* name)
{
    char text[MACRO_NAME_SIZE];
    int count = ComboBox_GetCount(list);
    for (int i = 0; i < count; ++i) {
        // The length test comes first because the combo box copies the entry without a bound into
        // text. Of several equal names the first is selected.
        if (ComboBox_GetLBTextLen(list, i) < MACRO_NAME_SIZE && ComboBox_GetLBText(list, i, text) != CB_ERR &&
            std::strcmp(text, name) == 0) {
            ComboBox_SetCurSel(list, i);
            return;
        }
    }
}

BOOL AssignMacroDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    const MacroKey* keys = MacroKeys();
    if (message == WM_INITDIALOG) {
        for (int k = 0; k < MACRO_KEY_COUNT; ++k) {
            HWND list = GetDlgItem(dialog, ID_FIRST_KEY_LIST + k);
            for (const auto& slot : Macros().slots) {
                if (slot)
                    ComboBox_AddString(list, slot->name);
            }
            // A key without a binding is not searched for, so an entry with an empty name is not
            // selected for it.
            if (keys[k].macroName[0])
                SelectBoundName(list, keys[k].macroName);
            SetDlgItemText(dialog, ID_FIRST_KEY_BUTTON + k, keys[k].caption);
        }
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    int id = GET_WM_COMMAND_ID(wParam, lParam);
    if (id >= ID_FIRST_KEY_BUTTON && id < ID_FIRST_KEY_BUTTON + MACRO_KEY_COUNT) {
        // The button's present text goes to Assign Key through the shared state, and an accepted
        // text comes back to the button alone. The key itself changes at this dialog's OK, so
        // Cancel here also drops captions edited meanwhile.
        GetDlgItemText(dialog, id, state.caption, MACRO_KEY_CAPTION_SIZE);
        if (RunDialog("ASSIGNKEY", dialog, AssignMacroKeyDlg) == 1)
            SetDlgItemText(dialog, id, state.caption);
        return TRUE;
    }
    switch (id) {
    case IDOK:
        for (int k = 0; k < MACRO_KEY_COUNT; ++k) {
            MacroKey& key = MacroKeys()[k];
            HWND list = GetDlgItem(dialog, ID_FIRST_KEY_LIST + k);
            // The entry of a macro recorded under the empty name binds nothing: the key would
            // not play it, and only a key nobody bound keeps the empty binding.
            int index = ComboBox_GetCurSel(list);
            int length = index == CB_ERR ? 0 : ComboBox_GetLBTextLen(list, index);
            // When nothing usable is selected, macroName is left untouched and the key keeps its
            // former binding. The upper limit protects the fixed name field.
            if (length > 0 && length < MACRO_NAME_SIZE)
                ComboBox_GetLBText(list, index, key.macroName);
            GetDlgItemText(dialog, ID_FIRST_KEY_BUTTON + k, key.caption, MACRO_KEY_CAPTION_SIZE);
            // The caption call is optional; when it is set, it receives the key's index and its
            // new caption.
            if (Shell().setMacroKeyCaption)
                Shell().setMacroKeyCaption(k, key.caption);
        }
        // The configuration is written once, after the loop, so that it holds the new bindings and
        // captions of all keys.
        WriteConfiguration();
        EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case IDHELP: Help(110); return TRUE;
    default: return FALSE;
    }
}

void AssignCommand()
{
    RunDialog("ASSIGNMACRO", App().mainWindow, AssignMacroDlg);
}

// ---- Delete Macro --------------------------------------------------------------------------

// The lowest slot of that name that is not marked yet, so that two macros of one name (from a
// file written elsewhere) can both be picked.
static Macro* LowestUnmarked(const char* name)
{
    for (const auto& slot : Macros().slots) {
        if (slot && !slot->markedForDeletion && std::strcmp(slot->name, name) == 0)
            return slot.get();
    }
    return nullptr;
}

BOOL DeleteRecordingDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND names = GetDlgItem(dialog, ID_NAME_LIST);
    if (message == WM_INITDIALOG) {
        state.chosenName[0] = '\0';
        for (const auto& slot : Macros().slots) {
            if (slot) {
                // Marks are cleared at opening, so a mark left from earlier cannot remove a macro
                // at this OK.
                slot->markedForDeletion = 0;
                ListBox_AddString(names, slot->name);
            }
        }
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (GET_WM_COMMAND_ID(wParam, lParam)) {
    case ID_DELETE: {
        // The index is taken while the item is still selected, since it is needed to remove that
        // item after the macro is marked.
        int index = ListBox_GetCurSel(names);
        if (!SelectedName(names, state.chosenName))
            return TRUE;
        if (Macro* macro = LowestUnmarked(state.chosenName)) {
            // Deleting only marks the macro and hides its name; the slot is emptied at OK. With
            // two macros of one name in slots 3 and 7, the first press marks slot 3 and the second
            // slot 7.
            macro->markedForDeletion = 1;
            ListBox_DeleteString(names, index);
        }
        return TRUE;
    }
    case IDOK:
        for (auto& slot : Macros().slots) {
            // Emptying a slot does not move the others, so the remaining macros keep their slot
            // numbers. Pointers to a removed macro must not be used afterwards.
            if (slot && slot->markedForDeletion)
                slot.reset();
        }
        EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL:
        // Cancel takes the marks back, so macros whose names were already removed from the list
        // remain in the store.
        for (auto& slot : Macros().slots) {
            if (slot)
                slot->markedForDeletion = 0;
        }
        EndDialog(dialog, 0);
        return TRUE;
    case IDHELP: Help(108); return TRUE;
    default: return FALSE;
    }
}

void DeleteCommand()
{
    RunDialog("DELETEREC", App().mainWindow, DeleteRecordingDlg);
}
