// The main window procedure of the calculator (class "CalcClass") and the About dialog.
//
// Owns the drawing objects of the display panel (handed to the engine's PanelObjects) from
// window creation to destruction; every key it takes reaches the engine through
// DispatchWithContext.
#pragma once

#include "platform/windows.h"

#include <cstdint>
#include <string>

LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL About(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Holds a drawing context of the main window as the engine's display context for its
// lifetime, unless one is held already (an outer holder, or a paint in progress); the
// outermost one brings the display's readout for screen readers up to date as it ends. Whoever
// calls into the engine from outside MainWndProc (a modeless dialog showing a value, the
// player resuming a macro) holds one for the call.
class HeldDisplayContext {
public:
    HeldDisplayContext();
    ~HeldDisplayContext();
    HeldDisplayContext(const HeldDisplayContext&) = delete;
    HeldDisplayContext& operator=(const HeldDisplayContext&) = delete;

private:
    HDC obtained_ = nullptr;
};

// Replaces what the clipboard holds with the text (CF_TEXT, in the Windows character set).
void PutClipboardText(HWND owner, const std::string& text);

// Sets the display's readout (what a screen reader reads for the panel) to the display as
// spoken, announcing it when it shows a result; nothing while a playing macro keeps the panel
// quiet.
void UpdateDisplayReadout();

// Hands one key to DispatchKey with the display context held.
void DispatchWithContext(std::uint8_t key);
