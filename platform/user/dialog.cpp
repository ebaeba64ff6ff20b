// Dialogs: building a dialog from its template in dialog units, the modal loop and the
// modeless form, the dialog keyboard (IsDialogMessage), the default dialog handling, the
// dialog item helpers and the message box.
#include "platform/user/private/controls.h"
#include "platform/user/qt/window_records.h"
#include "platform/user/session.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace plat {
namespace {

int MulDiv(int v, int num, int den)
{
    long long p = 1LL * v * num;
    return int(p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den));
}

std::vector<HWND> Controls(HWND dialog)
{
    WindowRec* w = Find(dialog);
    return w ? w->children : std::vector<HWND>{};
}

bool Usable(HWND h)
{
    WindowRec* w = Find(h);
    return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// Whether the control at this place of the dialog's order is a tab stop. A group of radio
// buttons that holds a tab stop is one stop, at its checked button (its first while none is
// checked): the arrow keys move inside the group, so Tab leaves it at once.
bool IsTabStop(const std::vector<HWND>& all, int i)
{
    HWND c = all[size_t(i)];
    WindowRec* w = Find(c);
    if (!w || !Usable(c))
        return false;
    if (!IsRadio(*w))
        return (w->style & WS_TABSTOP) != 0;
    bool stop = false;
    HWND first = nullptr, checked = nullptr;
    const int start = GroupStartIndex(all, i);
    for (int j = start; j < int(all.size()); ++j) {
        WindowRec* r = Find(all[size_t(j)]);
        if (!r || (j > start && (r->style & WS_GROUP)))
            break;
        if (!IsRadio(*r) || !Usable(all[size_t(j)]))
            continue;
        stop = stop || (r->style & WS_TABSTOP);
        if (!first)
            first = all[size_t(j)];
        if (!checked && r->check)
            checked = all[size_t(j)];
    }
    return stop && c == (checked ? checked : first);
}

// Return on a notifying list box with a selection does what a double-click on that item does,
// where the dialog gives the double-click a meaning: its procedure takes the notification. In
// any other dialog Return presses the default button, as it always does.
bool ReturnAsDoubleClick(HWND dialog, HWND focus)
{
    WindowRec* f = Find(focus);
    if (!f || f->cls->kind != Kind::ListBox || !(f->style & LBS_NOTIFY) || f->current < 0 || f->parent != dialog)
        return false;
    return SendMessage(dialog, WM_COMMAND, WPARAM(f->id), LPARAM(MAKELONG(WORD(HandleValue(focus)), WORD(LBN_DBLCLK)))) != 0;
}

// The dialog font's base units: the average width of the letters and the line height, as
// Windows measures them for dialog units, of the face the layouts were fitted to (the drawn face
// is narrower, as the Windows fonts the templates were made for).
void BaseUnits(HFONT font, int& x, int& y)
{
    QFontMetrics fm(Realise(font).layoutFont);
    int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    x = std::max(1, (width / 26 + 1) / 2);
    y = std::max(1, fm.height());
}

// The dialog manager's focus: a field it gives the focus to has its whole text selected, so
// what the person types replaces it.
void FocusControl(HWND c)
{
    if (!c)
        return;
    SetFocus(c);
    if (KindOf(c) == Kind::Edit)
        SendMessage(c, EM_SETSEL, 0, LPARAM(MAKELONG(0, 0xFFFF)));
}

HWND Build(const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param, bool modal)
{
    HFONT font = nullptr;
    if (t.pointSize > 0) {
        LOGFONT lf;
        lf.lfHeight = -MulDiv(t.pointSize, 96, 72);
        lf.lfWeight = FW_NORMAL;
        std::strncpy(lf.lfFaceName, t.faceName ? t.faceName : "Helv", LF_FACESIZE - 1);
        font = CreateFontIndirect(&lf);
    }
    int bx = 4, by = 8;
    BaseUnits(font, bx, by);
    const char* cls = t.className && *t.className ? t.className : "#32770";
    DWORD style = (t.style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
    HWND dlg = CreateWindowEx(0, cls, t.caption ? t.caption : "", style, 0, 0, 0, 0, owner, nullptr, nullptr, nullptr);
    if (!dlg) {
        DeleteObject(font);
        return nullptr;
    }
    WindowRec* w = Find(dlg);
    w->isDialog = true;
    w->modal = modal;
    w->dlgProc = proc;
    w->dialogFont = font;
    w->font = font;
    w->baseX = bx;
    w->baseY = by;
    if (w->extra.size() < 12)
        w->extra.resize(12, 0);
    if ((t.style & DS_SYSMODAL) && w->frameWidget)
        w->frameWidget->setWindowFlag(Qt::WindowStaysOnTopHint, true);

    // Placement: the template's position is relative to the owner's client area.
    POINT origin{0, 0};
    if (owner && !(t.style & DS_ABSALIGN))
        ClientToScreen(owner, &origin);
    int cx = MulDiv(t.cx, bx, 4), cy = MulDiv(t.cy, by, 8);
    SetWindowPos(dlg, nullptr, origin.x + MulDiv(t.x, bx, 4), origin.y + MulDiv(t.y, by, 8),
                 cx + w->frame.left + w->frame.right, cy + w->frame.top + w->frame.bottom, SWP_NOZORDER | SWP_NOACTIVATE);

    HWND firstTab = nullptr;
    for (const DialogItemTemplate& item : t.items) {
        DWORD s = item.style | WS_CHILD | WS_VISIBLE;
        HWND c = CreateWindowEx(0, item.className, item.text, s, MulDiv(item.x, bx, 4), MulDiv(item.y, by, 8),
                                MulDiv(item.cx, bx, 4), MulDiv(item.cy, by, 8), dlg,
                                ControlId(item.id & 0xFFFF), nullptr, nullptr);
        if (!c)
            continue;
        if (font)
            SendMessage(c, WM_SETFONT, WPARAM(font), FALSE);
        if (!firstTab && (s & WS_TABSTOP) && !(s & WS_DISABLED))
            firstTab = c;
        if (!w->defId && KindOf(c) == Kind::Button && (s & 0x0F) == BS_DEFPUSHBUTTON)
            w->defId = item.id;
    }
    if (!w->defId)
        w->defId = IDOK;
    NameControlsByTheirLabels(Controls(dlg));
    HWND h = dlg;
    BOOL focus = proc ? proc(dlg, WM_INITDIALOG, WPARAM(firstTab), param) : TRUE;
    if (!Find(h))
        return nullptr;
    // The first tab stop as the procedure left the dialog: a radio group's is its checked button.
    if (focus)
        FocusControl(GetNextDlgTabItem(dlg, nullptr, FALSE));
    return dlg;
}

int RunModal(const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param)
{
    // With the display gone nobody could answer: the dialog fails as one that cannot open.
    if (DisplayLost())
        return -1;
    HWND focusBefore = GetFocus();
    HWND dlg = Build(t, owner, proc, param, true);
    if (!dlg)
        return -1;
    bool disabled = owner && IsWindowEnabled(owner);
    if (disabled)
        EnableWindow(owner, FALSE);
    WindowRec* w = Find(dlg);
    if (!w->ended) {
        ShowWindow(dlg, SW_SHOWNORMAL);
        RunDialogHook(t, dlg);
    }
    MSG msg;
    while ((w = Find(dlg)) && !w->ended) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // The quit message belongs to the outer loop: hand it back and stop.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        if (!IsDialogMessage(dlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    int result = w ? w->result : -1;
    if (disabled && Find(owner))
        EnableWindow(owner, TRUE);
    if (Find(dlg))
        DestroyWindow(dlg);
    // The keyboard goes back where it was before the dialog, or to the owner.
    if (focusBefore && IsWindow(focusBefore) && IsWindowEnabled(focusBefore))
        SetFocus(focusBefore);
    else if (owner && IsWindow(owner))
        SetFocus(owner);
    if (owner && IsWindow(owner) && IsWindowVisible(owner))
        SetActiveWindow(owner);
    return result;
}

void PressButton(HWND dialog, HWND button)
{
    WindowRec* b = Find(button);
    if (!b)
        return;
    if (IsPushButton(*b)) {
        SendMessage(dialog, WM_COMMAND, WPARAM(b->id), LPARAM(MAKELONG(WORD(HandleValue(button)), WORD(BN_CLICKED))));
    } else {
        SetFocus(button);
        ClickButton(button, true);
    }
}

bool HandleMnemonic(HWND dialog, unsigned char c)
{
    char s[2] = {char(c), 0};
    AnsiLower(s);
    std::vector<HWND> all = Controls(dialog);
    for (size_t i = 0; i < all.size(); ++i) {
        WindowRec* w = Find(all[i]);
        if (!w || !Usable(all[i]) || AccessLetter(ShownText(*w)) != static_cast<unsigned char>(s[0]))
            continue;
        if (w->cls->kind == Kind::Static) {
            // A label gives the focus to the control after it.
            for (size_t j = i + 1; j < all.size(); ++j)
                if (Usable(all[j]) && KindOf(all[j]) != Kind::Static && KindOf(all[j]) != Kind::Shade) {
                    SetFocus(all[j]);
                    if (KindOf(all[j]) == Kind::Edit)
                        SendMessage(all[j], EM_SETSEL, 0, LPARAM(MAKELONG(0, 0xFFFF)));
                    break;
                }
            return true;
        }
        if (w->cls->kind == Kind::Button) {
            PressButton(dialog, all[i]);
            return true;
        }
        SetFocus(all[i]);
        return true;
    }
    return false;
}

BOOL MessageBoxProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND) {
        int id = int(LOWORD(DWORD(wParam)));
        if (GetDlgItem(dlg, id))
            EndDialog(dlg, id);
        return TRUE;
    }
    return FALSE;
}

} // namespace

unsigned char AccessLetter(const std::string& t)
{
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i] != '&')
            continue;
        if (t[i + 1] == '&') {
            ++i;
            continue;
        }
        char s[2] = {t[i + 1], 0};
        AnsiLower(s);
        return static_cast<unsigned char>(s[0]);
    }
    return 0;
}

LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefDlgProc(hwnd, message, wParam, lParam);
}

} // namespace plat

using namespace plat;

// The dialog classes' window procedure: the dialog procedure first, then the default handling.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRec* w = Find(dialog);
    if (!w)
        return 0;
    if (w->dlgProc && message != WM_NCCREATE && message != WM_CREATE) {
        SetWindowLong(dialog, DWL_MSGRESULT, 0);
        BOOL handled = w->dlgProc(dialog, message, wParam, lParam);
        if (handled) {
            WindowRec* still = Find(dialog);
            LONG r = still ? GetWindowLong(dialog, DWL_MSGRESULT) : 0;
            return r ? r : handled;
        }
        w = Find(dialog);
        if (!w)
            return 0;
    }
    switch (message) {
    case WM_CLOSE:
        // Closing from the system menu presses Cancel.
        SendMessage(dialog, WM_COMMAND, IDCANCEL, LPARAM(MAKELONG(WORD(HandleValue(GetDlgItem(dialog, IDCANCEL))), 0)));
        return 0;
    case DM_GETDEFID: return LRESULT(MAKELONG(WORD(w->defId), WORD(DC_HASDEFID)));
    case DM_SETDEFID: {
        HWND old = GetDlgItem(dialog, w->defId);
        HWND now = GetDlgItem(dialog, int(wParam));
        if (old && KindOf(old) == Kind::Button && (GetWindowLong(old, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON)
            SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (now && KindOf(now) == Kind::Button && (GetWindowLong(now, GWL_STYLE) & 0x0F) == BS_PUSHBUTTON)
            SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        w->defId = int(wParam);
        return TRUE;
    }
    case WM_NEXTDLGCTL:
        if (lParam)
            FocusControl(HandleFromValue(wParam));
        else
            FocusControl(GetNextDlgTabItem(dialog, GetFocus(), wParam ? TRUE : FALSE));
        return 0;
    case WM_NCDESTROY:
        if (w->dialogFont) {
            DeleteObject(w->dialogFont);
            w->dialogFont = nullptr;
        }
        return 0;
    default: return DefWindowProc(dialog, message, wParam, lParam);
    }
}

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc)
{
    return DialogBoxParam(instance, templateName, owner, proc, 0);
}

int DialogBoxParam(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM initParam)
{
    const DialogTemplate* t = FindDialogTemplate(templateName);
    if (!t)
        return -1;
    DialogTemplate copy = *t; // the registry may change while the dialog runs
    return RunModal(copy, owner, proc, initParam);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc)
{
    return CreateDialogParam(instance, templateName, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM initParam)
{
    const DialogTemplate* t = FindDialogTemplate(templateName);
    if (!t)
        return nullptr;
    DialogTemplate copy = *t;
    HWND dlg = Build(copy, owner, proc, initParam, false);
    if (dlg && (copy.style & WS_VISIBLE))
        ShowWindow(dlg, SW_SHOWNORMAL);
    return dlg;
}

BOOL EndDialog(HWND dialog, int result)
{
    WindowRec* w = Find(dialog);
    if (!w || !w->isDialog)
        return FALSE;
    w->ended = true;
    w->result = result;
    if (!w->modal)
        ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

BOOL IsDialogMessage(HWND dialog, MSG* msg)
{
    if (!msg || !Find(dialog))
        return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))
        return FALSE;
    HWND focus = msg->hwnd;
    LRESULT code = SendMessage(focus, WM_GETDLGCODE, msg->wParam, LPARAM(msg));
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
        UINT vk = UINT(msg->wParam);
        bool shift = GetKeyState(VK_SHIFT) < 0;
        if (const KeyInput* k = RecallKey(msg->input))
            shift = (k->modifiers & Qt::ShiftModifier) != 0;
        switch (vk) {
        case VK_TAB:
            if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))
                break;
            FocusControl(GetNextDlgTabItem(dialog, focus == dialog ? nullptr : focus, shift ? TRUE : FALSE));
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS))
                break;
            HWND next = GetNextDlgGroupItem(dialog, focus, (vk == VK_LEFT || vk == VK_UP) ? TRUE : FALSE);
            if (next && next != focus) {
                SetFocus(next);
                if (WindowRec* n = Find(next); n && IsRadio(*n))
                    ClickButton(next, true);
            }
            return TRUE;
        }
        case VK_RETURN: {
            if (code & DLGC_WANTALLKEYS)
                break;
            if (ReturnAsDoubleClick(dialog, focus))
                return TRUE;
            WindowRec* f = Find(focus);
            int id = (f && IsPushButton(*f) && f->parent == dialog) ? f->id : LOWORD(DWORD(SendMessage(dialog, DM_GETDEFID, 0, 0)));
            HWND button = GetDlgItem(dialog, id);
            if (button && !IsWindowEnabled(button)) {
                MessageBeep(0);
                return TRUE;
            }
            SendMessage(dialog, WM_COMMAND, WPARAM(id), LPARAM(MAKELONG(WORD(HandleValue(button)), WORD(BN_CLICKED))));
            return TRUE;
        }
        case VK_ESCAPE: {
            if (code & DLGC_WANTALLKEYS)
                break;
            // As in Windows, Escape sends its command also where the dialog has no such
            // button (the About box ends on it); only a disabled one holds it back.
            int id = Find(dialog)->escapeId;
            HWND button = GetDlgItem(dialog, id);
            if (!button || IsWindowEnabled(button))
                SendMessage(dialog, WM_COMMAND, WPARAM(id), LPARAM(MAKELONG(WORD(HandleValue(button)), WORD(BN_CLICKED))));
            return TRUE;
        }
        default: break;
        }
    }
    if (msg->message == WM_SYSCHAR || (msg->message == WM_CHAR && !(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)))) {
        unsigned char c = static_cast<unsigned char>(msg->wParam);
        if (c > 32 && HandleMnemonic(dialog, c))
            return TRUE;
        if (msg->message == WM_CHAR && KindOf(focus) == Kind::Button)
            return TRUE;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id)
{
    for (HWND c : Controls(dialog))
        if (WindowRec* w = Find(c); w && LOWORD(DWORD(w->id)) == LOWORD(DWORD(id)))
            return c;
    return nullptr;
}

int GetDlgCtrlID(HWND control)
{
    WindowRec* w = Find(control);
    return w ? w->id : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) { return SetWindowText(GetDlgItem(dialog, id), text); }

int GetDlgItemText(HWND dialog, int id, char* buffer, int max)
{
    HWND c = GetDlgItem(dialog, id);
    if (!c) {
        if (buffer && max > 0)
            buffer[0] = '\0';
        return 0;
    }
    return GetWindowText(c, buffer, max);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, isSigned ? "%d" : "%u", isSigned ? int(value) : value);
    return SetDlgItemText(dialog, id, buf);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    char buf[32];
    GetDlgItemText(dialog, id, buf, sizeof buf);
    const char* p = buf;
    while (*p == ' ')
        ++p;
    bool negative = isSigned && *p == '-';
    if (negative)
        ++p;
    long long v = 0;
    bool ok = *p >= '0' && *p <= '9';
    for (; *p >= '0' && *p <= '9'; ++p)
        v = std::min(v * 10 + (*p - '0'), 0xFFFFFFFFLL);
    while (*p == ' ')
        ++p;
    ok = ok && *p == '\0' && (isSigned ? v <= (negative ? 0x80000000LL : 0x7FFFFFFFLL) : v <= 0xFFFFFFFFLL);
    if (translated)
        *translated = ok ? TRUE : FALSE;
    if (!ok)
        return 0;
    return UINT(negative ? -v : v);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND c = GetDlgItem(dialog, id);
    return c ? SendMessage(c, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND c = GetDlgItem(dialog, id);
    if (!c)
        return FALSE;
    SendMessage(c, BM_SETCHECK, check, 0);
    return TRUE;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    for (int id = first; id <= last; ++id)
        if (HWND c = GetDlgItem(dialog, id))
            SendMessage(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND c = GetDlgItem(dialog, id);
    return c ? UINT(SendMessage(c, BM_GETCHECK, 0, 0)) : 0;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> all = Controls(dialog);
    std::vector<HWND> stops;
    for (int i = 0; i < int(all.size()); ++i)
        if (IsTabStop(all, i))
            stops.push_back(all[size_t(i)]);
    if (stops.empty())
        return nullptr;
    auto at = std::find(all.begin(), all.end(), control);
    if (at == all.end())
        return previous ? stops.back() : stops.front();
    // From the control's place in the dialog's order, the next (or previous) tab stop, round.
    int n = int(all.size()), i = int(at - all.begin());
    for (int k = 1; k <= n; ++k) {
        int j = ((previous ? i - k : i + k) % n + n) % n;
        if (IsTabStop(all, j))
            return all[size_t(j)];
    }
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> all = Controls(dialog);
    auto at = std::find(all.begin(), all.end(), control);
    if (at == all.end())
        return nullptr;
    int i = int(at - all.begin());
    int start = GroupStartIndex(all, i);
    int end = start + 1;
    while (end < int(all.size()) && !(GetWindowLong(all[size_t(end)], GWL_STYLE) & WS_GROUP))
        ++end;
    int n = end - start;
    for (int k = 1; k <= n; ++k) {
        int j = start + (((previous ? i - start - k : i - start + k) % n) + n) % n;
        if (Usable(all[size_t(j)]))
            return all[size_t(j)];
    }
    return control;
}

void MapDialogRect(HWND dialog, RECT* rect)
{
    WindowRec* w = Find(dialog);
    if (!w || !rect)
        return;
    rect->left = MulDiv(rect->left, w->baseX, 4);
    rect->right = MulDiv(rect->right, w->baseX, 4);
    rect->top = MulDiv(rect->top, w->baseY, 8);
    rect->bottom = MulDiv(rect->bottom, w->baseY, 8);
}

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    std::string body = text ? text : "";
    std::string title = caption ? caption : "Error";
    int answer = 0;
    if (AnswerMessageBox(owner, body, title, style, answer))
        return answer;

    static const int sets[6][3] = {{IDOK}, {IDOK, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
                                   {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO}, {IDRETRY, IDCANCEL}};
    UINT set = std::min<UINT>(style & 0x0F, 5);
    int count = 0;
    while (count < 3 && sets[set][count])
        ++count;
    int defIndex = std::min<int>(int((style >> 8) & 0x0F), count - 1);
    UINT icon = style & 0xF0;
    const char* iconName = icon == MB_ICONHAND ? "#32513" : icon == MB_ICONQUESTION ? "#32514"
                         : icon == MB_ICONEXCLAMATION ? "#32515" : icon == MB_ICONASTERISK ? "#32516" : nullptr;

    // Lay the box out in the dialog font's units: the text wrapped at about 60 characters.
    LOGFONT lf;
    lf.lfHeight = -11;
    std::strncpy(lf.lfFaceName, "Helv", LF_FACESIZE - 1);
    HFONT measureFont = CreateFontIndirect(&lf);
    int bx = 4, by = 8;
    BaseUnits(measureFont, bx, by);
    QFontMetrics fm(Realise(measureFont).font);
    QRect bounds = fm.boundingRect(QRect(0, 0, 60 * bx, 4000), Qt::TextWordWrap | Qt::AlignLeft, ToQt(body, measureFont));
    DeleteObject(measureFont);
    int textW = MulDiv(bounds.width() + 2, 4, bx) + 1, textH = MulDiv(bounds.height(), 8, by) + 1;
    int iconW = iconName ? 28 : 0;
    int buttonsW = count * 44 - 6;
    // As wide as its caption needs too, so that the window manager shows it whole: the
    // caption in a bold face, and beside it room for the title bar's icon and buttons and
    // their spacing, about six title-bar heights on the desktops' usual themes.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    int captionPx = QFontMetrics(titleFont).horizontalAdvance(AnsiToQt(title)) + 6 * GetSystemMetrics(SM_CYCAPTION);
    int cx = std::max({iconW + textW + 24, buttonsW + 24, MulDiv(captionPx, 4, bx)});
    int textTop = 10, textBlock = std::max(textH, iconName ? 20 : 0);
    DialogTemplate t;
    t.name = "MessageBox"; // what test hooks name it by; not a registered template
    t.className = "bordlg";
    t.caption = title.c_str();
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | ((style & MB_SYSTEMMODAL) ? DS_SYSMODAL : 0);
    t.pointSize = 8;
    t.faceName = "Helv";
    t.cx = cx;
    t.cy = textTop + textBlock + 10 + 24;
    if (iconName)
        t.items.push_back({-1, "STATIC", iconName, SS_ICON, 10, textTop, 20, 20});
    t.items.push_back({-1, "STATIC", body.c_str(), SS_LEFT | SS_NOPREFIX, 12 + iconW, textTop + (textBlock - textH) / 2, textW, textH});
    int x = (cx - buttonsW) / 2;
    for (int i = 0; i < count; ++i, x += 44)
        t.items.push_back({sets[set][i], "BorBtn", "", DWORD(WS_TABSTOP | (i == defIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)),
                           x, textTop + textBlock + 8, 38, 14});
    // Centred on the screen, as Windows places message boxes.
    int width = MulDiv(cx, bx, 4), height = MulDiv(t.cy, by, 8);
    POINT origin{0, 0};
    if (owner)
        ClientToScreen(owner, &origin);
    t.x = MulDiv((GetSystemMetrics(SM_CXSCREEN) - width) / 2 - origin.x, 4, bx);
    t.y = MulDiv((GetSystemMetrics(SM_CYSCREEN) - height) / 3 - origin.y, 8, by);
    // Escape answers Cancel where the box has one, and OK in a box of OK alone.
    struct EscapeSetter {
        static BOOL Proc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
        {
            if (message == WM_INITDIALOG) {
                if (!GetDlgItem(dlg, IDCANCEL) && GetDlgItem(dlg, IDOK) && !GetDlgItem(dlg, IDNO))
                    Find(dlg)->escapeId = IDOK;
                int def = LOWORD(DWORD(SendMessage(dlg, DM_GETDEFID, 0, 0)));
                SetFocus(GetDlgItem(dlg, def));
                return FALSE;
            }
            return MessageBoxProc(dlg, message, wParam, lParam);
        }
    };
    return RunModal(t, owner, EscapeSetter::Proc, 0);
}
