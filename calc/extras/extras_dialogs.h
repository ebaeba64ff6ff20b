// The two modeless dialogs of the Extras menu: Konstants (template "CONSTANTS") and
// Conversions (template "CONVERSIONS").
//
// Their templates are tables in calc/resources/extras_dialogs.cpp. Each is open at most
// once; its window handle lives in App() (calc/window/app.h) while it is open, for the message
// loop's IsDialogMessage. Both run on the message-loop thread beside the calculator, which
// stays fully usable; a choice made in either takes effect at once and, while a macro is
// recorded, is recorded as a step.
#pragma once

#include "platform/windows.h"

// Control ids shared by the templates and the procedures.
inline constexpr int EXTRAS_LIST_ID = 101;
inline constexpr int KONSTANT_VALUE_ID = 410;
inline constexpr int CONVERSION_REST_ID = 502;
inline constexpr int EXTRAS_CLOSE_ID = 503;
inline constexpr int EXTRAS_HELP_ID = 998;

// Help contexts of the two dialogs in VELDRAM.HLP.
inline constexpr DWORD CONVERSIONS_HELP_CONTEXT = 103;
inline constexpr DWORD KONSTANTS_HELP_CONTEXT = 104;

// ---- Konstants ----
// Menu command 413: brings the open dialog to the top, or creates it.
void OpenKonstantsDialog();
BOOL SelectConstantDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Makes the list's selected konstant current: selectedKonstant, the value text, konstantName.
void SelectKonstantFromList(HWND dialog);
// While recording: the step KEY_SELECT_KONSTANT and the letter of selectedKonstant.
void RecordKonstantSelection();

// ---- Conversions ----
// Menu command 414: brings the open dialog to the top, or creates it.
void OpenConversionsDialog();
BOOL SelectConversionDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Adds the name of every line of the conversions file to the list.
void FillConversionList(HWND dialog);
// Makes the list's selected conversion current: conversionName, conversionFactor, the rest.
void SelectConversionFromList(HWND dialog);
// While recording: the step KEY_LOAD_CONVERSION and conversionFactor as a 10-byte real.
void RecordConversionSelection();
