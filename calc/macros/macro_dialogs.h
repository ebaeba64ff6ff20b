// The macro dialogs and the Macro menu commands that open them: Macro Recorder ("STARTREC"),
// Play Macro ("PLAYREC"), View Macro ("VIEWMAC"), Build conditional ("BUILD"), Assign Macro
// ("ASSIGNMACRO") with Assign Key ("ASSIGNKEY"), and Delete Macro ("DELETEREC").
//
// Owns the dialogs' working state: the name chosen in the last dialog and the caption being
// edited. Everything runs on the message-loop thread, inside the command that opened the
// dialog; the templates are in calc/resources/macro_dialogs.cpp.
#pragma once

#include "calc/macros/macro_store.h"
#include "platform/windows.h"

// The View Macro dialog's Copy button: the macro's text on the clipboard.
inline constexpr int VIEW_MACRO_COPY_ID = 105;
// The Export Macros dialog ("EXPORTMAC"): its list of names is 101, OK exports the chosen
// macro, this button all of them.
inline constexpr int EXPORT_ALL_ID = 103;

// The names of all macros into a list box.
void AddMacroNames(HWND list);
// The text of the list's selected entry into `name` (at most 47 characters); false when
// nothing is selected.
bool SelectedName(HWND list, char* name);

// The dialog procedures.
BOOL NewRecordingDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SelectRecordingDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SelectViewDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL BuildConditionalDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL AssignMacroDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL AssignMacroKeyDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL DeleteRecordingDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The commands: each shows its dialog owned by the main window and acts on its result.
void RecordCommand(); // 407: the Macro Recorder, then the recording
void PlayCommand();   // 409: Play Macro, then the playback
void ViewCommand();   // 416
void AssignCommand(); // 421
void DeleteCommand(); // 415
// KEY_TEST while recording: the Build conditional dialog completes the test step.
void BuildConditional();

// The View Macro dialog's Print button: prints the macro's listing, owned by `owner`. Filled
// by the printing of listings; while empty, Print does nothing.
using PrintMacroCall = void (*)(HWND owner, Macro& macro);
PrintMacroCall& PrintMacroListing();
