// Program Manager: a window showing each group as a group window with its items' icons and
// titles (a double-click or Enter starts the selected item, the arrow keys move), and the DDE
// server of the conversation "PROGMAN"/"PROGMAN".
#include "platform/dde/dde.h"
#include "platform/kernel/exec.h"
#include "platform/kernel/profile.h"
#include "platform/user/resources.h"
#include "platform/programs/progman/progman_desktop.h"
#include "platform/programs/progman/progman_groups.h"
#include "platform/windows.h"
#include "platform/main/winmain.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// ===== Program Manager's window =====
struct ProgmanWindow {
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    bool exitAfterReply = false;
    unsigned mirrored = 0; // the store's change count that the desktop's menu shows
    int group = -1;        // the selected item: its group, and its index there (-1: none)
    int item = -1;
    int scroll = 0;        // pixels of the groups scrolled up out of sight
};
ProgmanWindow pm;

constexpr const char* kClass = "Progman";
constexpr const char* kService = "PROGMAN";

// The group windows: stacked down the client area, each a caption with the group's name over
// a grid of cells, an icon with its title under it.
constexpr int kMargin = 6;
constexpr int kCaption = 20;
constexpr int kCellWidth = 84;
constexpr int kIconSize = 32;
constexpr int kLineHeight = 16;
constexpr int kCellHeight = 6 + kIconSize + 2 * kLineHeight + 4;

const IconResource progmanIcon{IconTemplate{
    "ProgmanIcon",
    {
        "0000000000000000",
        "0444444444444440",
        "0ffffffffffffff0",
        "0f77f77f77f77ff0",
        "0f77f77f77f77ff0",
        "0ffffffffffffff0",
        "0f77f77f77f77ff0",
        "0f77f77f77f77ff0",
        "0ffffffffffffff0",
        "0000000000000000",
    },
}};

int ClientWidth()
{
    RECT client;
    GetClientRect(pm.window, &client);
    return client.right;
}

int Columns()
{
    return std::max(1, (ClientWidth() - 2 * kMargin - 2) / kCellWidth);
}

bool Shown(const ProgmanGroup& group)
{
    return group.showCommand != 2; // a minimised group shows its caption alone
}

int Rows(const ProgmanGroup& group)
{
    if (!Shown(group))
        return 0;
    return std::max(1, int((group.items.size() + std::size_t(Columns()) - 1) / std::size_t(Columns())));
}

// The top of each group window in client coordinates, and one more entry for the bottom.
std::vector<int> GroupTops()
{
    std::vector<int> tops;
    int y = kMargin - pm.scroll;
    for (const ProgmanGroup& group : ProgmanGroups()) {
        tops.push_back(y);
        y += kCaption + Rows(group) * kCellHeight + 2 + kMargin;
    }
    tops.push_back(y);
    return tops;
}

RECT CellRect(const std::vector<int>& tops, int group, int item)
{
    const int column = item % Columns();
    const int row = item / Columns();
    RECT r;
    r.left = kMargin + 1 + column * kCellWidth;
    r.top = tops[std::size_t(group)] + kCaption + row * kCellHeight;
    r.right = r.left + kCellWidth;
    r.bottom = r.top + kCellHeight;
    return r;
}

// The item under a point: true with *group and *item set; a point on a caption selects the
// group with no item.
bool HitTest(int x, int y, int* group, int* item)
{
    const std::vector<int> tops = GroupTops();
    const std::vector<ProgmanGroup>& groups = ProgmanGroups();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (y < tops[g] || y >= tops[g + 1] - kMargin || x < kMargin || x >= ClientWidth() - kMargin)
            continue;
        *group = int(g);
        *item = -1;
        for (std::size_t i = 0; Shown(groups[g]) && i < groups[g].items.size(); ++i) {
            const RECT r = CellRect(tops, int(g), int(i));
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                *item = int(i);
        }
        return true;
    }
    return false;
}

int TextWidth(HDC dc, const std::string& text)
{
    return LOWORD(GetTextExtent(dc, text.c_str(), int(text.size())));
}

// A title too wide for its cell breaks at the last blank that lets its first line fit.
std::vector<std::string> TitleLines(HDC dc, const std::string& title, int width)
{
    if (TextWidth(dc, title) <= width)
        return {title};
    for (std::size_t blank = title.rfind(' '); blank != std::string::npos && blank > 0; blank = title.rfind(' ', blank - 1))
        if (TextWidth(dc, title.substr(0, blank)) <= width)
            return {title.substr(0, blank), title.substr(blank + 1)};
    return {title};
}

// The keyboard's place: a dotted frame around the selected item's title, as Windows marks the
// focus.
void DrawFocusMark(HDC dc, const RECT& r)
{
    HBRUSH dot = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
    for (int x = r.left; x < r.right; x += 2) {
        RECT top{x, r.top, x + 1, r.top + 1}, bottom{x, r.bottom - 1, x + 1, r.bottom};
        FillRect(dc, &top, dot);
        FillRect(dc, &bottom, dot);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        RECT left{r.left, y, r.left + 1, y + 1}, right{r.right - 1, y, r.right, y + 1};
        FillRect(dc, &left, dot);
        FillRect(dc, &right, dot);
    }
    DeleteObject(dot);
}

void PaintGroups(HDC dc)
{
    RECT client;
    GetClientRect(pm.window, &client);
    HBRUSH workspace = CreateSolidBrush(GetSysColor(COLOR_APPWORKSPACE));
    FillRect(dc, &client, workspace);
    DeleteObject(workspace);
    SetBkMode(dc, TRANSPARENT);
    const std::vector<int> tops = GroupTops();
    const std::vector<ProgmanGroup>& groups = ProgmanGroups();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const int top = tops[g];
        const int bottom = tops[g + 1] - kMargin;
        if (bottom < 0 || top > client.bottom)
            continue;
        const bool active = int(g) == pm.group;
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        Rectangle(dc, kMargin, top, client.right - kMargin, bottom);
        RECT caption{kMargin + 1, top + 1, client.right - kMargin - 1, top + kCaption};
        HBRUSH bar = CreateSolidBrush(GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        FillRect(dc, &caption, bar);
        DeleteObject(bar);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT));
        const std::string& name = groups[g].name;
        const int nameWidth = TextWidth(dc, name);
        ExtTextOut(dc, (caption.left + caption.right - nameWidth) / 2, caption.top + 1, ETO_CLIPPED, &caption,
                   name.c_str(), int(name.size()));
        for (std::size_t i = 0; Shown(groups[g]) && i < groups[g].items.size(); ++i) {
            const RECT cell = CellRect(tops, int(g), int(i));
            if (cell.bottom < 0 || cell.top > client.bottom)
                continue;
            const ProgmanItem& item = groups[g].items[i];
            DrawIcon(dc, cell.left + (kCellWidth - kIconSize) / 2, cell.top + 4, ProgmanItemIcon(item));
            // The title under the icon in one or two lines, each cut to the cell; the selected
            // one on the highlight.
            const bool selected = active && int(i) == pm.item;
            const std::vector<std::string> lines = TitleLines(dc, item.title, kCellWidth - 4);
            RECT marked{cell.right, cell.bottom, cell.left, cell.top};
            for (std::size_t l = 0; l < lines.size(); ++l) {
                RECT label{cell.left + 2, cell.top + 6 + kIconSize + int(l) * kLineHeight, cell.right - 2,
                           cell.top + 6 + kIconSize + int(l + 1) * kLineHeight};
                const int width = std::min(TextWidth(dc, lines[l]), int(label.right - label.left));
                const int left = (label.left + label.right - width) / 2;
                if (selected) {
                    RECT mark{left - 1, label.top, left + width + 1, label.bottom};
                    HBRUSH highlight = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
                    FillRect(dc, &mark, highlight);
                    DeleteObject(highlight);
                    marked = {std::min(marked.left, mark.left), std::min(marked.top, mark.top),
                              std::max(marked.right, mark.right), std::max(marked.bottom, mark.bottom)};
                }
                SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
                ExtTextOut(dc, left, label.top, ETO_CLIPPED, &label, lines[l].c_str(), int(lines[l].size()));
            }
            if (selected && GetFocus() == pm.window)
                DrawFocusMark(dc, {marked.left - 2, marked.top - 1, marked.right + 2, marked.bottom + 1});
        }
    }
}

// Scrolls so that the selected item (or its group's caption) is in sight.
void ShowSelection()
{
    if (pm.group < 0)
        return;
    RECT client;
    GetClientRect(pm.window, &client);
    const std::vector<int> tops = GroupTops();
    int top = tops[std::size_t(pm.group)];
    int bottom = top + kCaption;
    if (pm.item >= 0) {
        const RECT cell = CellRect(tops, pm.group, pm.item);
        bottom = cell.bottom;
        if (pm.item < Columns())
            top = cell.top - kCaption;
        else
            top = cell.top;
    }
    if (top < 0)
        pm.scroll += top - kMargin;
    else if (bottom > client.bottom)
        pm.scroll += bottom - client.bottom + kMargin;
    pm.scroll = std::max(0, pm.scroll);
}

void Select(int group, int item)
{
    pm.group = group;
    pm.item = item;
    ShowSelection();
    InvalidateRect(pm.window, nullptr, TRUE);
}

// The group windows after a change: the one concerned comes forward with its first item.
void ShowGroups(int selectGroup)
{
    const std::vector<ProgmanGroup>& groups = ProgmanGroups();
    if (selectGroup >= 0 && std::size_t(selectGroup) < groups.size())
        Select(selectGroup, groups[std::size_t(selectGroup)].items.empty() || !Shown(groups[std::size_t(selectGroup)]) ? -1 : 0);
    else if (pm.group >= int(groups.size()) || (pm.group >= 0 && pm.item >= int(groups[std::size_t(pm.group)].items.size())))
        Select(groups.empty() ? -1 : 0, -1);
    else
        InvalidateRect(pm.window, nullptr, TRUE);
}

bool ShowsItems(int group)
{
    const ProgmanGroup& g = ProgmanGroups()[std::size_t(group)];
    return Shown(g) && !g.items.empty();
}

// The first item of the first group that shows items, or the first group alone when none does.
void SelectFirstItem()
{
    const int count = int(ProgmanGroups().size());
    for (int g = 0; g < count; ++g)
        if (ShowsItems(g)) {
            Select(g, 0);
            return;
        }
    Select(count > 0 ? 0 : -1, -1);
}

// Arrow keys: left and right step through the items, up and down by rows; both go on into
// the next or the previous group that shows items.
void Move(UINT key)
{
    const std::vector<ProgmanGroup>& groups = ProgmanGroups();
    const int columns = Columns();
    const auto visible = [&](int g) { return ShowsItems(g); };
    const auto count = [&](int g) { return int(groups[std::size_t(g)].items.size()); };
    int g = pm.group, i = pm.item;
    if (g < 0 || g >= int(groups.size()) || i < 0) {
        SelectFirstItem();
        return;
    }
    const bool forward = key == VK_RIGHT || key == VK_DOWN;
    const int step = key == VK_LEFT || key == VK_RIGHT ? 1 : columns;
    const int next = forward ? i + step : i - step;
    if (next >= 0 && next < count(g)) {
        Select(g, next);
        return;
    }
    const int column = i % columns;
    for (int other = forward ? g + 1 : g - 1; other >= 0 && other < int(groups.size()); other += forward ? 1 : -1) {
        if (!visible(other))
            continue;
        const int n = count(other);
        if (step == 1)
            Select(other, forward ? 0 : n - 1);
        else
            Select(other, std::min(n - 1, forward ? column : (n - 1) / columns * columns + column));
        return;
    }
}

void StartSelected()
{
    const std::vector<ProgmanGroup>& groups = ProgmanGroups();
    if (pm.group < 0 || pm.group >= int(groups.size()) || pm.item < 0
        || pm.item >= int(groups[std::size_t(pm.group)].items.size()))
        return;
    const ProgmanItem& item = groups[std::size_t(pm.group)].items[std::size_t(pm.item)];
    if (!StartProgmanItem(item)) {
        const std::string text = "Cannot run \"" + item.command + "\".";
        MessageBox(pm.window, text.c_str(), "Program Manager", MB_OK | MB_ICONEXCLAMATION);
    }
}

// Saves what changed and brings the desktop's menu in step with it.
void Persist()
{
    SaveProgmanGroups();
    if (ProgmanChangeCount() != pm.mirrored) {
        SyncDesktopMenu(ProgmanGroups());
        pm.mirrored = ProgmanChangeCount();
    }
}

std::string AtomText(ATOM atom)
{
    char name[256];
    return atom && GlobalGetAtomName(atom, name, int(sizeof name)) ? std::string(name) : std::string();
}

void AnswerInitiate(HWND client, LPARAM lParam)
{
    const std::string application = AtomText(LOWORD(DWORD(lParam)));
    const std::string topic = AtomText(HIWORD(DWORD(lParam)));
    const bool ours = (LOWORD(DWORD(lParam)) == 0 || lstrcmpi(application.c_str(), kService) == 0)
                      && (HIWORD(DWORD(lParam)) == 0 || lstrcmpi(topic.c_str(), kService) == 0);
    if (!ours)
        return;
    const ATOM a = GlobalAddAtom(kService);
    const ATOM t = GlobalAddAtom(kService);
    if (!PostMessage(client, WM_DDE_ACK, WPARAM(pm.window), LPARAM(MAKELONG(a, t)))) {
        GlobalDeleteAtom(a);
        GlobalDeleteAtom(t);
    }
}

// Carries out a command block in order. A malformed block is refused whole; otherwise the
// first command that fails ends the block (the ones before it stay done) and the reply is a
// refusal.
void AnswerExecute(HWND client, LPARAM lParam)
{
    std::uintptr_t low = 0;
    std::uintptr_t handle = 0;
    if (!UnpackDDElParam(WM_DDE_EXECUTE, lParam, &low, &handle))
        return;
    FreeDDElParam(WM_DDE_EXECUTE, lParam);
    HGLOBAL block = reinterpret_cast<HGLOBAL>(handle);
    std::string text;
    if (const char* p = static_cast<const char*>(GlobalLock(block))) {
        text.assign(p, strnlen(p, GlobalSize(block)));
        GlobalUnlock(block);
    }
    std::vector<ProgmanCommand> commands;
    bool ok = ParseProgmanCommands(text, &commands);
    int shown = -1;
    for (std::size_t i = 0; ok && i < commands.size(); ++i) {
        ProgmanEffect effect = ProgmanEffect::None;
        int group = -1;
        ok = ExecuteProgmanCommand(commands[i], &effect, &group);
        if (effect == ProgmanEffect::Exit)
            pm.exitAfterReply = true;
        if (group >= 0)
            shown = group;
    }
    Persist();
    ShowGroups(shown);
    const LPARAM reply = PackDDElParam(WM_DDE_ACK, ok ? 0x8000 : 0, handle);
    if (!PostMessage(client, WM_DDE_ACK, WPARAM(pm.window), reply))
        FreeDDElParam(WM_DDE_ACK, reply);
    if (pm.exitAfterReply)
        DestroyWindow(pm.window);
}

LRESULT ProgmanWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        PaintGroups(dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_SIZE:
        ShowSelection();
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(window, nullptr, TRUE); // the focus mark comes or goes
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        int group = -1, item = -1;
        SetFocus(window);
        if (!HitTest(short(LOWORD(DWORD(lParam))), short(HIWORD(DWORD(lParam))), &group, &item))
            return 0;
        Select(group, item);
        if (message == WM_LBUTTONDBLCLK)
            StartSelected();
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_RETURN)
            StartSelected();
        else if (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_UP || wParam == VK_DOWN)
            Move(UINT(wParam));
        return 0;
    case WM_DDE_INITIATE:
        AnswerInitiate(HandleFromValue(wParam), lParam);
        return 0;
    case WM_DDE_EXECUTE:
        AnswerExecute(HandleFromValue(wParam), lParam);
        return 0;
    case WM_DDE_TERMINATE:
        PostMessage(HandleFromValue(wParam), WM_DDE_TERMINATE, WPARAM(window), 0);
        return 0;
    case WM_DESTROY:
        Persist();
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace

const ProgramAbout& AboutProgram()
{
    static const ProgramAbout about{
        "progman", "[--help | --version]", "Program Manager for Veldram: its groups, and the DDE server PROGMAN.",
        "  C:\\WINDOWS\\progman.ini  [Settings] Window, [Groups] and their files\n"
        "  C:\\WINDOWS\\*.GRP        one file for each group\n"};
    return about;
}

int WinMain(HINSTANCE instance, HINSTANCE, const char*, int showCommand)
{
    pm.instance = instance;
    LoadProgmanGroups();
    // Entries left by an older run, or removed by hand, are put right at once.
    SyncDesktopMenu(ProgmanGroups());
    pm.mirrored = ProgmanChangeCount();
    WNDCLASS wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ProgmanWndProc;
    wc.hInstance = instance;
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hIcon = LoadIcon(instance, "ProgmanIcon");
    wc.hbrBackground = reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_WINDOW + 1));
    wc.lpszClassName = kClass;
    if (!RegisterClass(&wc))
        return 1;
    // The placement the installer leaves in progman.ini: left top right bottom show.
    char placement[64];
    GetPrivateProfileString("Settings", "Window", "", placement, int(sizeof placement), "progman.ini");
    int left = 64, top = 48, right = 576, bottom = 384, show = 1;
    std::sscanf(placement, "%d %d %d %d %d", &left, &top, &right, &bottom, &show);
    if (right - left < 100 || bottom - top < 80) {
        left = 64, top = 48, right = 576, bottom = 384;
    }
    pm.window = CreateWindow(kClass, "Program Manager", WS_OVERLAPPEDWINDOW, left, top, right - left, bottom - top,
                             nullptr, nullptr, instance, nullptr);
    if (!pm.window)
        return 1;
    DdeListen();
    // The keyboard starts on the first item, so Return starts it and the arrows move from it.
    SelectFirstItem();
    ShowWindow(pm.window, showCommand);
    UpdateWindow(pm.window);
    SetFocus(pm.window);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return int(msg.wParam);
}
