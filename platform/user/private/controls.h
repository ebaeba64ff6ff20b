// Inside the built-in controls only: what their files share among themselves. The guards of the
// platform's own changes to a widget, the button types, and each control family's helpers that
// the widgets, the window procedure and the keys call. Each is defined in the file named beside
// it; what the rest of the platform asks of the controls is in window_records.h.
#pragma once

#include "platform/user/qt/window_records.h"

#include <QString>

#include <string>

namespace plat {

// ---- The widgets (control_widgets.cpp) -----------------------------------------------------

// Set while the platform changes a widget itself, so the widget's signals are not taken for
// the user's doing.
extern int syncing;

struct Syncing {
    Syncing() { ++syncing; }
    ~Syncing() { --syncing; }
};

struct Redelivering {
    Redelivering() { ++redelivering; }
    ~Redelivering() { --redelivering; }
};

// The bytes as the control's font shows them.
QString DisplayText(const WindowRec& w, const std::string& bytes);

// ---- Buttons (buttons.cpp) -----------------------------------------------------------------

enum class ButtonType { Push, Check, Radio, Group };

DWORD ButtonStyle(const WindowRec& w);
ButtonType TypeOf(const WindowRec& w);
// Shows the record's text, check and default state on the widget.
void SyncButton(WindowRec& w);

// ---- Edit fields (edit_control.cpp) --------------------------------------------------------

bool Multi(const WindowRec& w);
// The field's text as the program's bytes, with CR LF ending the lines of a multiline field.
std::string EditText(const WindowRec& w);
void SetWidgetText(WindowRec& w, const std::string& bytes);
int TextLength(const WindowRec& w);
int SelectedLength(const WindowRec& w);
void InsertText(WindowRec& w, const std::string& bytes);
void TypeChar(WindowRec& w, unsigned char c);
// The edit messages; 0x7FFF0000 for any other.
LRESULT EditMessage(WindowRec& w, UINT message, WPARAM wParam, LPARAM lParam);

// Runs a change of the text as the user's edit: the text before becomes the undo text, and
// EN_UPDATE and EN_CHANGE go to the parent when the text really changed.
template <class F> void UserEdit(WindowRec& w, F change)
{
    HWND h = w.hwnd;
    std::string before = EditText(w);
    {
        Redelivering r;
        Syncing s;
        change();
    }
    WindowRec* now = Find(h);
    if (!now)
        return;
    if (EditText(*now) == before)
        return;
    now->undoText = before;
    now->canUndo = true;
    now->modified = true;
    Redelivering r;
    Notify(h, EN_UPDATE);
    if (Find(h))
        Notify(h, EN_CHANGE);
}

// ---- List boxes and drop-down lists (list_box.cpp) -----------------------------------------

int FindItem(const WindowRec& w, int start, const char* text, bool exact);
LRESULT SetSelection(WindowRec& w, int index);
void UserSelected(HWND h, int row);
// The list box messages, and the combo box's; 0x7FFF0000 for any other.
LRESULT ListMessage(WindowRec& w, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Keys (control_keys.cpp) ---------------------------------------------------------------

void EditKeyDown(WindowRec& w, UINT vk, DWORD input);
void ChooseByKey(WindowRec& w, int index);
void ListKeyDown(WindowRec& w, UINT message, UINT vk);
// The answer to WM_GETDLGCODE.
LRESULT DialogCode(const WindowRec& w);

// ---- Statics (static_control.cpp) ----------------------------------------------------------

QString StaticText(const WindowRec& w);

// ---- Accessibility (accessible.cpp) ---------------------------------------------------------

// Names each edit field, list box and drop-down list of a dialog after the static text just
// before it, as Windows relates a label to the next control (its access letter moves there),
// so a screen reader says what the field is for. A control named already keeps its name.
void NameControlsByTheirLabels(const std::vector<HWND>& controls);

} // namespace plat
