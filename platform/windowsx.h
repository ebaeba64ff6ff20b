// Typed message-cracker wrappers for call sites: each sends one control message with its
// parameters packed the Windows way, so callers never pack wParam and lParam by hand.
// Qt-free, header-only; they may be called wherever SendMessage may.
#pragma once

#include "platform/user/winuser.h"

// WM_COMMAND's parts (Windows 3.x packing: control in the low word of lParam, code in the high).
inline int GET_WM_COMMAND_ID(WPARAM wp, LPARAM) { return int(LOWORD(DWORD(wp))); }
// The code sits in bits 16 to 31 of lParam: 0x00030015 gives code 3 here and control value 0x15 in
// the reader below. The unused wParam keeps one parameter list for the three readers.
inline UINT GET_WM_COMMAND_CMD(WPARAM, LPARAM lp) { return HIWORD(DWORD(lp)); }
// Just 16 bits of the handle's value travel in the message, so a control is found again if its
// value fits a word.
inline HWND GET_WM_COMMAND_HWND(WPARAM, LPARAM lp) { return HandleFromValue(LOWORD(DWORD(lp))); }
// The inverse of the two readers above: the control and code packed here come back from them. The
// command's identifier is not in it; that belongs in wParam.
inline LPARAM MAKE_WM_COMMAND_LPARAM(HWND control, UINT code)
{
    // MAKELONG takes the low word first. The WORD casts drop higher bits, so a handle value of
    // 0x12345 would travel as 0x2345.
    return LPARAM(MAKELONG(WORD(HandleValue(control)), WORD(code)));
}

// By the Windows rules the control does not take over the font: the caller keeps it alive while
// the control uses it and deletes it afterwards.
inline void SetWindowFont(HWND hwnd, HFONT font, BOOL redraw)
{
    SendMessage(hwnd, WM_SETFONT, WPARAM(font), LPARAM(redraw));
}
// By the Windows rules a null answer means that the control draws with the system font.
inline HFONT GetWindowFont(HWND hwnd) { return reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT, 0, 0)); }

// Buttons.
inline int Button_GetCheck(HWND b) { return int(SendMessage(b, BM_GETCHECK, 0, 0)); }
inline void Button_SetCheck(HWND b, int check) { SendMessage(b, BM_SETCHECK, WPARAM(check), 0); }
inline void Button_SetStyle(HWND b, DWORD style, BOOL redraw) { SendMessage(b, BM_SETSTYLE, style, redraw); }
inline BOOL Button_SetText(HWND b, LPCSTR text) { return SetWindowText(b, text); }

// Static controls.
inline BOOL Static_SetText(HWND s, LPCSTR text) { return SetWindowText(s, text); }
// By the Windows rules the answer is the icon shown before, or null if there was none.
inline HICON Static_SetIcon(HWND s, HICON icon)
{
    return reinterpret_cast<HICON>(SendMessage(s, STM_SETICON, WPARAM(icon), 0));
}

// Edit fields.
inline void Edit_LimitText(HWND e, int limit) { SendMessage(e, EM_LIMITTEXT, WPARAM(limit), 0); }
inline BOOL Edit_Undo(HWND e) { return BOOL(SendMessage(e, EM_UNDO, 0, 0)); }
inline BOOL Edit_CanUndo(HWND e) { return BOOL(SendMessage(e, EM_CANUNDO, 0, 0)); }
inline void Edit_EmptyUndoBuffer(HWND e) { SendMessage(e, EM_EMPTYUNDOBUFFER, 0, 0); }
// Both ends share lParam, start in the low word: 3 and 7 become 0x00070003. An end of -1 travels
// as 0xFFFF, and positions above 65535 wrap around.
inline void Edit_SetSel(HWND e, int start, int end) { SendMessage(e, EM_SETSEL, 0, LPARAM(MAKELONG(WORD(start), WORD(end)))); }
// The answer is packed as Edit_SetSel packs it: LOWORD is the start, HIWORD the position after the
// last selected character.
inline DWORD Edit_GetSel(HWND e) { return DWORD(SendMessage(e, EM_GETSEL, 0, 0)); }
// With nothing selected, the text is inserted at the caret.
inline void Edit_ReplaceSel(HWND e, LPCSTR text) { SendMessage(e, EM_REPLACESEL, 0, LPARAM(text)); }
inline int Edit_GetLineCount(HWND e) { return int(SendMessage(e, EM_GETLINECOUNT, 0, 0)); }
inline BOOL Edit_GetModify(HWND e) { return BOOL(SendMessage(e, EM_GETMODIFY, 0, 0)); }
inline void Edit_SetModify(HWND e, BOOL modified) { SendMessage(e, EM_SETMODIFY, WPARAM(modified), 0); }
inline BOOL Edit_SetText(HWND e, LPCSTR text) { return SetWindowText(e, text); }
// max counts the terminating null, so a buffer of 20 takes at most 19 characters.
inline int Edit_GetText(HWND e, char* buffer, int max) { return GetWindowText(e, buffer, max); }
inline BOOL Edit_Enable(HWND e, BOOL enable) { return EnableWindow(e, enable); }

// List boxes. Results are indices or LB_ERR (LB_ERRSPACE), as the messages answer.
inline int ListBox_AddString(HWND l, LPCSTR text) { return int(SendMessage(l, LB_ADDSTRING, 0, LPARAM(text))); }
// By the Windows rules an index of -1 appends, and the text stays where it is put even in a sorted
// list.
inline int ListBox_InsertString(HWND l, int index, LPCSTR text)
{
    return int(SendMessage(l, LB_INSERTSTRING, WPARAM(index), LPARAM(text)));
}
inline int ListBox_DeleteString(HWND l, int index) { return int(SendMessage(l, LB_DELETESTRING, WPARAM(index), 0)); }
inline void ListBox_ResetContent(HWND l) { SendMessage(l, LB_RESETCONTENT, 0, 0); }
inline int ListBox_GetCount(HWND l) { return int(SendMessage(l, LB_GETCOUNT, 0, 0)); }
inline int ListBox_GetCurSel(HWND l) { return int(SendMessage(l, LB_GETCURSEL, 0, 0)); }
// An index of -1 clears the selection; by the Windows rules the answer is then LB_ERR although
// nothing failed.
inline int ListBox_SetCurSel(HWND l, int index) { return int(SendMessage(l, LB_SETCURSEL, WPARAM(index), 0)); }
inline int ListBox_GetTextLen(HWND l, int index) { return int(SendMessage(l, LB_GETTEXTLEN, WPARAM(index), 0)); }
// The buffer must hold ListBox_GetTextLen + 1 bytes.
inline int ListBox_GetText(HWND l, int index, char* buffer)
{
    return int(SendMessage(l, LB_GETTEXT, WPARAM(index), LPARAM(buffer)));
}
// The search begins at the item after startAfter and wraps round to the top; -1 searches the whole
// list from its first item. A match becomes the selection.
inline int ListBox_SelectString(HWND l, int startAfter, LPCSTR prefix)
{
    return int(SendMessage(l, LB_SELECTSTRING, WPARAM(startAfter), LPARAM(prefix)));
}
// Searches as ListBox_SelectString does but leaves the selection alone.
inline int ListBox_FindString(HWND l, int startAfter, LPCSTR prefix)
{
    return int(SendMessage(l, LB_FINDSTRING, WPARAM(startAfter), LPARAM(prefix)));
}
// Here the whole text must match, not just its beginning.
inline int ListBox_FindStringExact(HWND l, int startAfter, LPCSTR text)
{
    return int(SendMessage(l, LB_FINDSTRINGEXACT, WPARAM(startAfter), LPARAM(text)));
}
// Returned at full LRESULT width, not cut to int, so that a pointer kept as item data survives. A
// stored -1 looks the same as LB_ERR.
inline LRESULT ListBox_GetItemData(HWND l, int index) { return SendMessage(l, LB_GETITEMDATA, WPARAM(index), 0); }
inline int ListBox_SetItemData(HWND l, int index, LPARAM data)
{
    return int(SendMessage(l, LB_SETITEMDATA, WPARAM(index), data));
}

// Drop-down lists.
inline int ComboBox_AddString(HWND c, LPCSTR text) { return int(SendMessage(c, CB_ADDSTRING, 0, LPARAM(text))); }
inline int ComboBox_InsertString(HWND c, int index, LPCSTR text)
{
    return int(SendMessage(c, CB_INSERTSTRING, WPARAM(index), LPARAM(text)));
}
inline int ComboBox_DeleteString(HWND c, int index) { return int(SendMessage(c, CB_DELETESTRING, WPARAM(index), 0)); }
inline void ComboBox_ResetContent(HWND c) { SendMessage(c, CB_RESETCONTENT, 0, 0); }
inline int ComboBox_GetCount(HWND c) { return int(SendMessage(c, CB_GETCOUNT, 0, 0)); }
inline int ComboBox_GetCurSel(HWND c) { return int(SendMessage(c, CB_GETCURSEL, 0, 0)); }
inline int ComboBox_SetCurSel(HWND c, int index) { return int(SendMessage(c, CB_SETCURSEL, WPARAM(index), 0)); }
inline int ComboBox_GetLBTextLen(HWND c, int index) { return int(SendMessage(c, CB_GETLBTEXTLEN, WPARAM(index), 0)); }
// The buffer must hold ComboBox_GetLBTextLen + 1 bytes; the message carries no size to check
// against.
inline int ComboBox_GetLBText(HWND c, int index, char* buffer)
{
    return int(SendMessage(c, CB_GETLBTEXT, WPARAM(index), LPARAM(buffer)));
}
inline int ComboBox_SelectString(HWND c, int startAfter, LPCSTR prefix)
{
    return int(SendMessage(c, CB_SELECTSTRING, WPARAM(startAfter), LPARAM(prefix)));
}
inline int ComboBox_FindString(HWND c, int startAfter, LPCSTR prefix)
{
    return int(SendMessage(c, CB_FINDSTRING, WPARAM(startAfter), LPARAM(prefix)));
}
inline void ComboBox_LimitText(HWND c, int limit) { SendMessage(c, CB_LIMITTEXT, WPARAM(limit), 0); }
// Kept at full width for the same reason as ListBox_GetItemData.
inline LRESULT ComboBox_GetItemData(HWND c, int index) { return SendMessage(c, CB_GETITEMDATA, WPARAM(index), 0); }
inline int ComboBox_SetItemData(HWND c, int index, LPARAM data)
{
    return int(SendMessage(c, CB_SETITEMDATA, WPARAM(index), data));
}
