/*
 * Builds the keypad's grid of buttons and keeps each one showing the table entry that fits the
 * current mode. Several entries may share a cell and thus one button, so CreateKeypad must run
 * first to store the button and its id in them. The shown field then records which entry holds the
 * button, and RefreshKeypad relabels only the cells where that changes.
 */
#include "calc/window/keypad.h"

#include "calc/engine/engine.h"
#include "calc/window/key_table.h"
#include "calc/window/window_hooks.h"
#include "platform/user/accessible.h"
#include "platform/user/tooltips.h"

#include <cstring>

namespace {

// The entry's caption on its button, and in the tooltip with its keyboard key; its spoken
// name and keyboard key for a screen reader.
void ShowCaption(const KeypadEntry& e)
{
    Button_SetText(e.button, e.label);
    SetWindowToolTip(e.button, KeypadTooltip(e.keyCode, e.label).c_str());
    const KeypadSpeech speech = KeypadAccessibleText(e.keyCode, e.label);
    SetWindowAccessibleName(e.button, speech.name.c_str(), speech.shortcut.c_str());
}

} // namespace

void CreateKeypad(HINSTANCE instance, HWND parent, int layoutBottom, HFONT font)
{
    const int captionHeight = GetSystemMetrics(SM_CYCAPTION);
    static const char* const defaultCaptions[7] = {"A", "B", "C", "D", "E", "F", "G"};
    for (int i = 0; i < 7; ++i) {
        const char* caption = WindowCalls().macroKeyCaption ? WindowCalls().macroKeyCaption(i) : nullptr;
        if (KeypadEntry* e = FindKeypadKey(std::uint8_t(KEY_MACRO_A + i)))
            CopyKeypadCaption(e->label, caption ? caption : defaultCaptions[i]);
    }
    int id = KEYPAD_FIRST_ID;
    for (int column = 0; column < KEYPAD_COLUMNS; ++column) {
        for (int row = 0; row < KEYPAD_ROWS; ++row, ++id) {
            // Cells are 39 by 24 pixels and buttons 36 by 21, which leaves a gap of 3 each way;
            // column 2 starts at 10 + 78 = 88.
            HWND button = CreateWindow("BUTTON", "", WS_CHILD | WS_VISIBLE, 10 + 39 * column,
                                       24 * row + captionHeight + layoutBottom - 3, 36, 21, parent, ControlId(id),
                                       instance, nullptr);
            SetWindowFont(button, font, FALSE);
            for (KeypadEntry* e = KeypadTable; e->modeMask != 0; ++e) {
                if (e->column == column && e->row == row) {
                    e->button = button;
                    e->controlId = std::uint8_t(id);
                }
            }
        }
    }
}

void ApplyKeypadEntry(int index, int enable)
{
    if (index < 0 || index >= KEYPAD_ENTRY_COUNT)
        return;
    const KeypadEntry& e = KeypadTable[index];
    ShowCaption(e);
    // A zero enable disables even an active entry, but a non-zero one cannot enable an inactive
    // entry.
    EnableWindow(e.button, IsKeypadEntryActive(e) && enable != 0);
}

void EnableKeypadKey(std::uint8_t keyCode, int enable)
{
    if (KeypadEntry* e = FindKeypadKey(keyCode))
        ApplyKeypadEntry(int(e - KeypadTable), enable);
}

void UpdateKeypadCell(int column, int row, int enable)
{
    int deactivated = -1;
    bool activated = false;
    for (int i = 0; KeypadTable[i].modeMask != 0; ++i) {
        KeypadEntry& e = KeypadTable[i];
        if (e.column != column || e.row != row)
            continue;
        const bool active = IsKeypadEntryActive(e);
        if (active && e.shown != 1) {
            ApplyKeypadEntry(i, enable);
            e.shown = 1;
            // The old entry came earlier in the table, so the exchange is complete. If the new one
            // comes first, the loop goes on, so that the old one still gets its shown cleared.
            if (deactivated >= 0)
                return;
            activated = true;
        } else if (!active && e.shown == 1) {
            e.shown = 0;
            deactivated = i;
        }
    }
    // Nothing takes the cell over, so the button keeps its last caption but is disabled. Any value
    // other than 1 in shown makes the entry be applied again once it is active.
    if (deactivated >= 0 && !activated) {
        ApplyKeypadEntry(deactivated, enable);
        KeypadTable[deactivated].shown = -1;
    }
}

void RefreshKeypad(int enable)
{
    for (int column = 0; column < KEYPAD_COLUMNS; ++column) {
        for (int row = 0; row < KEYPAD_ROWS; ++row)
            UpdateKeypadCell(column, row, enable);
    }
}

const KeypadEntry* FindKeypadEntry(int controlId)
{
    for (const KeypadEntry* e = KeypadTable; e->modeMask != 0; ++e) {
        // Entries of one cell share a control id, so the display mode decides between them.
        if (e->controlId == controlId && (e->modeMask & Engine().displayMode))
            return e;
    }
    return nullptr;
}

void SetMacroKeyCaption(int index, const char* caption)
{
    if (index < 0 || index > 6)
        return;
    if (KeypadEntry* e = FindKeypadKey(std::uint8_t(KEY_MACRO_A + index))) {
        CopyKeypadCaption(e->label, caption);
        // Only the texts change here; the button stays enabled or disabled as it was.
        ShowCaption(*e);
    }
}
