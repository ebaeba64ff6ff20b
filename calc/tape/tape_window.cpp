// The tape window and its Save As dialog.
#include "calc/tape/tape_window.h"

#include "calc/macros/data_files.h"
#include "calc/macros/print_listing.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "calc/tape/tape_text.h"
#include "calc/window/app.h"
#include "calc/window/dialogs/dialogs.h"
#include "calc/window/main_window.h"
#include "platform/kernel/codepage.h"
#include "platform/windowsx.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char PRINT_HEADER[] = "VELDRAM TAPE";
constexpr char CLEAR_QUESTION[] = "Clear the tape? Every entry goes, here and in VELDRAM.TAP.";
constexpr char CLEAR_CAPTION[] = "Tape";
// The order here is the index into Layout::buttons. A button missing from this list would stay
// where the template put it when the window is resized.
constexpr int BUTTON_IDS[] = {TAPE_COPY_ID, TAPE_COPY_ALL_ID, TAPE_SAVE_ID, TAPE_PRINT_ID, TAPE_CLEAR_ID, TAPE_CLOSE_ID};
// Pixels between the window's edge, the list and the row of buttons.
constexpr int MARGIN = 6;

// The row of buttons as the template placed it: each button's left edge and size, kept when
// the window is resized (the row stays at the bottom, the list takes the rest).
struct Layout {
    // In the dialog's client coordinates, one for each of BUTTON_IDS at the same index. Relayout
    // takes left, width and height from them and works out the top afresh.
    RECT buttons[std::size(BUTTON_IDS)] = {};
};

Layout& TheLayout()
{
    static Layout layout;
    return layout;
}

// Looks the list up through App().tapeWindow, so it finds nothing until InitTapeWindow has stored
// the handle.
HWND List() { return GetDlgItem(App().tapeWindow, TAPE_LIST_ID); }

// The viewAppend listener. Rows are added and dropped in step with TapeEntries(), so row n shows
// entry n; Copy relies on that.
void AddToList(const TapeEntry& entry)
{
    HWND list = List();
    if (!list)
        return;
    ListBox_AddString(list, codepage::Utf8ToAnsiShown(TapeLine(entry)).c_str());
    // With 10000 rows shown, a new one makes 10001, so row 0, the oldest, goes.
    while (ListBox_GetCount(list) > int(TAPE_MAX_ENTRIES))
        ListBox_DeleteString(list, 0);
    ListBox_SetCurSel(list, ListBox_GetCount(list) - 1); // the newest in view
}

void FillList()
{
    HWND list = List();
    ListBox_ResetContent(list);
    for (const TapeEntry& entry : TapeEntries())
        ListBox_AddString(list, codepage::Utf8ToAnsiShown(TapeLine(entry)).c_str());
    if (ListBox_GetCount(list) > 0)
        ListBox_SetCurSel(list, ListBox_GetCount(list) - 1);
}

// Copy: the selected entry; Copy All: every entry. Text lines, as the clipboard takes them.
void Copy(HWND dialog, bool all)
{
    // The text comes from the entries and not from the list's rows; the selected row serves only
    // as an index.
    const TapeList& entries = TapeEntries();
    TapeList chosen;
    if (all) {
        chosen = entries;
    } else {
        int selected = ListBox_GetCurSel(List());
        // LB_ERR, no selection, is negative and must be tested before the cast to size_t.
        // Returning here leaves the clipboard as it was.
        if (selected == LB_ERR || std::size_t(selected) >= entries.size())
            return;
        chosen.push_back(entries[std::size_t(selected)]);
    }
    std::string text;
    for (const TapeEntry& entry : chosen)
        text += TapeLine(entry) + "\r\n";
    PutClipboardText(dialog, codepage::Utf8ToAnsiShown(text));
}

// Places the buttons up from the bottom edge, then gives the list what is left. At height 300 with
// buttons 24 high, their top is 300 - 6 - 24 = 270 and the list is 270 - 12 = 258 high, from 6 to
// 264, which leaves the margin of 6 above the row.
void Relayout(HWND dialog, int width, int height)
{
    const Layout& layout = TheLayout();
    int rowTop = height;
    for (std::size_t i = 0; i < std::size(BUTTON_IDS); ++i) {
        const RECT& r = layout.buttons[i];
        int buttonHeight = r.bottom - r.top;
        int top = height - MARGIN - buttonHeight;
        MoveWindow(GetDlgItem(dialog, BUTTON_IDS[i]), r.left, top, r.right - r.left, buttonHeight, TRUE);
        rowTop = std::min(rowTop, top);
    }
    // A window smaller than the margins would give negative sizes, hence the floor of 0.
    MoveWindow(List(), MARGIN, MARGIN, std::max(0, width - 2 * MARGIN), std::max(0, rowTop - 2 * MARGIN), TRUE);
}

void CloseTapeWindow(HWND dialog)
{
    // The listener goes first, so that no new entry is sent to a list being destroyed. The cleared
    // handle then lets OpenTapeWindow make a new window.
    TapeListening().viewAppend = nullptr;
    DestroyWindow(dialog);
    App().tapeWindow = nullptr;
}

void InitTapeWindow(HWND dialog)
{
    // Must come before Relayout, FillList and SetFocus, which reach the list through this handle.
    App().tapeWindow = dialog;
    Layout& layout = TheLayout();
    for (std::size_t i = 0; i < std::size(BUTTON_IDS); ++i) {
        RECT r;
        GetWindowRect(GetDlgItem(dialog, BUTTON_IDS[i]), &r);
        POINT topLeft{r.left, r.top};
        POINT bottomRight{r.right, r.bottom};
        // GetWindowRect answers in screen coordinates, but MoveWindow places a child in its
        // parent's client area.
        ScreenToClient(dialog, &topLeft);
        ScreenToClient(dialog, &bottomRight);
        layout.buttons[i] = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    }
    RECT client;
    GetClientRect(dialog, &client);
    Relayout(dialog, client.right, client.bottom);
    // Beside the calculator, on its right, tops level.
    RECT main;
    GetWindowRect(App().mainWindow, &main);
    SetWindowPos(dialog, nullptr, main.right + MARGIN, main.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    FillList();
    // Set after the fill: entries made so far are in the list already, and later ones arrive
    // through AddToList.
    TapeListening().viewAppend = AddToList;
    SetFocus(List());
}

void AskAndClear(HWND dialog)
{
    if (ShowMessageBox(dialog, CLEAR_QUESTION, CLEAR_CAPTION, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    ClearTapeAndFile();
    // ClearTapeAndFile does not call viewAppend, so the rows are emptied here.
    ListBox_ResetContent(List());
}

bool EndsWithCsv(const char* name)
{
    std::size_t length = std::strlen(name);
    if (length < 4)
        return false;
    const char* end = name + length - 4;
    // Setting bit 0x20 turns a capital letter into its small one: 'C' is 0x43 and becomes 0x63,
    // 'c'. "TAPE.CSV" has 8 characters, so end points at index 4, the dot.
    return end[0] == '.' && (end[1] | 0x20) == 'c' && (end[2] | 0x20) == 's' && (end[3] | 0x20) == 'v';
}

} // namespace

void OpenTapeWindow()
{
    if (App().tapeWindow) {
        BringWindowToTop(App().tapeWindow);
        SetFocus(GetDlgItem(App().tapeWindow, TAPE_LIST_ID));
        return;
    }
    // The handle is stored by InitTapeWindow while the dialog is being made, so the result is not
    // needed here.
    ModelessDialog(App().instance, "TAPE", App().mainWindow, TapeDlg);
}

BOOL TapeDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: InitTapeWindow(dialog); return FALSE; // the focus is set
    case WM_SIZE: Relayout(dialog, LOWORD(lParam), HIWORD(lParam)); return TRUE;
    case WM_CLOSE: CloseTapeWindow(dialog); return TRUE;
    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case TAPE_COPY_ID: Copy(dialog, false); return TRUE;
        case TAPE_COPY_ALL_ID: Copy(dialog, true); return TRUE;
        case TAPE_SAVE_ID: ModalDialog(App().instance, "TAPESAVE", dialog, SaveTapeDlg); return TRUE;
        case TAPE_PRINT_ID: PrintTape(dialog); return TRUE;
        case TAPE_CLEAR_ID: AskAndClear(dialog); return TRUE;
        // This id is IDCANCEL, which the dialog manager also sends for Escape.
        case TAPE_CLOSE_ID: CloseTapeWindow(dialog); return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

BOOL SaveTapeDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        HWND name = GetDlgItem(dialog, TAPE_SAVE_NAME_ID);
        // Keeps the typed name within the buffer that IDOK reads it into, 79 characters and the
        // terminating zero.
        Edit_LimitText(name, TAPE_SAVE_NAME_LIMIT);
        SetWindowText(name, InstallPath("\\TAPE.TXT"));
        return TRUE;
    }
    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case IDOK: {
            char name[TAPE_SAVE_NAME_LIMIT + 1] = {};
            GetDlgItemText(dialog, TAPE_SAVE_NAME_ID, name, sizeof name);
            // The dialog ends only after a successful save; otherwise it stays open with the name
            // still in the field to be corrected.
            if (SaveTapeAs(name)) {
                EndDialog(dialog, IDOK);
            } else {
                // The fixed words take 32 characters, so the longest name makes 32 + 79 + 1 = 112
                // bytes of the 179.
                char text[TAPE_SAVE_NAME_LIMIT + 100];
                std::snprintf(text, sizeof text, "The tape could not be saved to %s.", name);
                ShowMessageBox(dialog, text, "WARNING", MB_OK | MB_ICONEXCLAMATION);
                SetFocus(GetDlgItem(dialog, TAPE_SAVE_NAME_ID));
            }
            return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

int SaveTapeAs(const char* dosPath)
{
    // An empty name counts as a failed save, and nothing is written.
    if (dosPath[0] == '\0')
        return 0;
    const TapeList& entries = TapeEntries();
    return WriteDataFile(dosPath, EndsWithCsv(dosPath) ? TapeCsv(entries) : TapeText(entries));
}

void PrintTape(HWND owner)
{
    if (!StartPrintJob(owner))
        return;
    // A line the page end stopped is placed again on the new page.
    auto print = [](const std::string& line) {
        PrintLineResult result = PrintLine(line.c_str());
        if (result == PrintLineResult::PageEnded)
            result = PrintLine(line.c_str());
        return result != PrintLineResult::Stopped;
    };
    // Stopped at any line ends the printing, but EndPrintJob still runs for the job that was
    // started.
    if (print(PRINT_HEADER) && print("")) {
        for (const TapeEntry& entry : TapeEntries())
            if (!print(codepage::Utf8ToAnsiShown(TapeLine(entry))))
                break;
    }
    EndPrintJob(owner);
}
