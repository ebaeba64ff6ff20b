// Program Manager: a window listing the groups and their items (double-click an item to start
// it), and the DDE server of the conversation "PROGMAN"/"PROGMAN".
#include "platform/dde.h"
#include "platform/exec.h"
#include "platform/profile.h"
#include "platform/progman/progman_groups.h"
#include "platform/windows.h"
#include "platform/winmain.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// ===== Program Manager's window =====
struct ProgmanWindow {
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    HWND list = nullptr;
    // Set when a command block asks to exit; AnswerExecute acts on it only after the reply is
    // posted.
    bool exitAfterReply = false;
};
// The window procedure and its helpers share this one object; window is still null while WM_CREATE
// runs, because CreateWindow has not returned yet.
ProgmanWindow pm;

constexpr int IDC_GROUP_LIST = 100;
constexpr const char* kClass = "Progman";
// Serves as both the application and the topic name of the conversation.
constexpr const char* kService = "PROGMAN";

// Each list line is a group ("Name") or one of its items (indented); its item data says which:
// group index * 10000 + item index + 1, or group index * 10000 for the group line.
void ShowGroups(int selectGroup)
{
    // The list is rebuilt from nothing, so the old selection is lost; a negative selectGroup
    // leaves no line selected.
    SendMessage(pm.list, LB_RESETCONTENT, 0, 0);
    const std::vector<ProgmanGroup>& groups = ProgmanGroups();
    int selectLine = -1;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::string heading = groups[g].name + (groups[g].showCommand == 2 ? "  (minimized)" : "");
        const LRESULT line = SendMessage(pm.list, LB_ADDSTRING, 0, LPARAM(heading.c_str()));
        // Group 2's heading carries 20000 and its first item 20001. The + 1 on items keeps
        // remainder 0 free for headings, and the scheme has room for 9999 items in a group.
        SendMessage(pm.list, LB_SETITEMDATA, WPARAM(line), LPARAM(g * 10000));
        if (int(g) == selectGroup)
            selectLine = int(line);
        for (std::size_t i = 0; i < groups[g].items.size(); ++i) {
            const std::string text = "      " + groups[g].items[i].title;
            const LRESULT itemLine = SendMessage(pm.list, LB_ADDSTRING, 0, LPARAM(text.c_str()));
            SendMessage(pm.list, LB_SETITEMDATA, WPARAM(itemLine), LPARAM(g * 10000 + i + 1));
        }
    }
    if (selectLine >= 0) {
        SendMessage(pm.list, LB_SETCURSEL, WPARAM(selectLine), 0);
        // Puts the heading at the top of the list where it can, so that the group's items show
        // beneath it.
        SendMessage(pm.list, LB_SETTOPINDEX, WPARAM(selectLine), 0);
    }
}

// Help files open in the help viewer; everything else is started as a program.
void StartItem(const ProgmanItem& item)
{
    const std::string& command = item.command;
    const std::size_t dot = command.find_last_of('.');
    // Taken from the last dot of the whole command; without a dot it is empty and the command goes
    // to WinExec.
    std::string extension = dot == std::string::npos ? "" : command.substr(dot + 1);
    // Clearing bit 0x20 turns 'h' (0x68) into 'H' (0x48), so "hlp" and "HLP" compare equal. The
    // changed text is used for nothing but that comparison.
    for (char& c : extension)
        c = char(c & ~0x20);
    bool started = false;
    // WinExec reports failure with values up to 31, hence the test for more than 31 in the other
    // branch.
    if (extension == "HLP")
        started = WinHelp(pm.window, command.c_str(), HELP_INDEX, 0);
    else
        started = WinExec(command.c_str(), SW_SHOWNORMAL) > 31;
    if (!started) {
        const std::string text = "Cannot run \"" + command + "\".";
        MessageBox(pm.window, text.c_str(), "Program Manager", MB_OK | MB_ICONEXCLAMATION);
    }
}

void OpenSelected()
{
    // With nothing selected the list box answers LB_ERR, which is negative.
    const LRESULT line = SendMessage(pm.list, LB_GETCURSEL, 0, 0);
    if (line < 0)
        return;
    const LRESULT data = SendMessage(pm.list, LB_GETITEMDATA, WPARAM(line), 0);
    // Undoes the packing of ShowGroups: 20003 gives group 2 and item 3, which is items[2].
    const std::size_t group = std::size_t(data / 10000);
    const std::size_t item = std::size_t(data % 10000);
    const std::vector<ProgmanGroup>& groups = ProgmanGroups();
    // A heading (item 0) starts nothing. The other tests keep the indices inside the store if the
    // list and the store ever differ.
    if (item == 0 || group >= groups.size() || item > groups[group].items.size())
        return;
    StartItem(groups[group].items[item - 1]);
}

// A zero atom and one whose name cannot be read both give an empty string; AnswerInitiate tells
// them apart by testing the atom itself.
std::string AtomText(ATOM atom)
{
    char name[256];
    return atom && GlobalGetAtomName(atom, name, int(sizeof name)) ? std::string(name) : std::string();
}

void AnswerInitiate(HWND client, LPARAM lParam)
{
    const std::string application = AtomText(LOWORD(DWORD(lParam)));
    const std::string topic = AtomText(HIWORD(DWORD(lParam)));
    // A zero atom is DDE's wildcard and matches; otherwise the name must equal PROGMAN in any
    // case. A request for another server gets no answer at all.
    const bool ours = (LOWORD(DWORD(lParam)) == 0 || lstrcmpi(application.c_str(), kService) == 0)
                      && (HIWORD(DWORD(lParam)) == 0 || lstrcmpi(topic.c_str(), kService) == 0);
    if (!ours)
        return;
    const ATOM a = GlobalAddAtom(kService);
    const ATOM t = GlobalAddAtom(kService);
    // Once posted, the atoms in the acknowledgement are the client's to delete. If the post fails
    // nobody receives them, so they are deleted here.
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
    // Releases only the packing of lParam. The command block named by handle is still needed, both
    // for reading and for the reply.
    FreeDDElParam(WM_DDE_EXECUTE, lParam);
    HGLOBAL block = reinterpret_cast<HGLOBAL>(handle);
    std::string text;
    if (const char* p = static_cast<const char*>(GlobalLock(block))) {
        // The block's size bounds the search for the NUL, so an unterminated block is not read
        // past its end. If locking fails, text stays empty and the parser refuses it.
        text.assign(p, strnlen(p, GlobalSize(block)));
        GlobalUnlock(block);
    }
    std::vector<ProgmanCommand> commands;
    // Parsing everything before running anything is what lets a malformed block leave the store
    // untouched.
    bool ok = ParseProgmanCommands(text, &commands);
    int shown = -1;
    for (std::size_t i = 0; ok && i < commands.size(); ++i) {
        ProgmanEffect effect = ProgmanEffect::None;
        int group = -1;
        ok = ExecuteProgmanCommand(commands[i], &effect, &group);
        // Only noted here: the commands after it still run, and the client still gets its reply.
        if (effect == ProgmanEffect::Exit)
            pm.exitAfterReply = true;
        // The last command that names a group decides which heading is selected afterwards.
        if (group >= 0)
            shown = group;
    }
    // Saved even when the reply will be a refusal, since commands before the failing one have
    // already changed the store.
    SaveProgmanGroups();
    ShowGroups(shown);
    // 0x8000 is the positive-acknowledge bit. The block's handle goes back with the reply so that
    // the client can free it.
    const LPARAM reply = PackDDElParam(WM_DDE_ACK, ok ? 0x8000 : 0, handle);
    // A reply that was not posted has no receiver to unpack it, so its packing is freed here.
    if (!PostMessage(client, WM_DDE_ACK, WPARAM(pm.window), reply))
        FreeDDElParam(WM_DDE_ACK, reply);
    // Must follow the reply, which names this window as its sender. DestroyWindow runs the
    // WM_DESTROY case before it returns.
    if (pm.exitAfterReply)
        DestroyWindow(pm.window);
}

LRESULT ProgmanWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        RECT client;
        GetClientRect(window, &client);
        // The parent is the window parameter, as pm.window is not set yet. LBS_NOTIFY makes the
        // list report double-clicks through WM_COMMAND.
        pm.list = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_NOTIFY, 0, 0,
                               client.right, client.bottom, window, ControlId(IDC_GROUP_LIST), pm.instance, nullptr);
        return 0;
    }
    case WM_SIZE:
        // Keeps the list filling the whole client area.
        MoveWindow(pm.list, 0, 0, LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam)), TRUE);
        return 0;
    case WM_COMMAND:
        // The control's number comes in wParam and the notification code in the high word of
        // lParam.
        if (LOWORD(DWORD(wParam)) == IDC_GROUP_LIST && HIWORD(DWORD(lParam)) == LBN_DBLCLK)
            OpenSelected();
        return 0;
    case WM_DDE_INITIATE:
        AnswerInitiate(HandleFromValue(wParam), lParam);
        return 0;
    case WM_DDE_EXECUTE:
        AnswerExecute(HandleFromValue(wParam), lParam);
        return 0;
    case WM_DDE_TERMINATE:
        // DDE ends a conversation with a terminate from each side; no state is kept for each
        // client, so answering is enough.
        PostMessage(HandleFromValue(wParam), WM_DDE_TERMINATE, WPARAM(window), 0);
        return 0;
    case WM_DESTROY:
        SaveProgmanGroups();
        // Makes GetMessage return 0, which ends the loop in WinMain.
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
    // Comes before the window is made, so the first ShowGroups already has the groups to list.
    LoadProgmanGroups();
    WNDCLASS wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ProgmanWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A system colour stands in for a brush as its index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_WINDOW + 1));
    wc.lpszClassName = kClass;
    if (!RegisterClass(&wc))
        return 1;
    // The placement the installer leaves in progman.ini: left top right bottom show.
    char placement[64];
    GetPrivateProfileString("Settings", "Window", "", placement, int(sizeof placement), "progman.ini");
    int left = 64, top = 48, right = 576, bottom = 384, show = 1;
    // Fields that are missing keep the values above: "10 20" gives left 10 and top 20 with right
    // 576 and bottom 384, and an empty entry changes nothing.
    std::sscanf(placement, "%d %d %d %d %d", &left, &top, &right, &bottom, &show);
    // A window narrower than 100 or lower than 80 falls back to the whole default rectangle: "500
    // 48 560 384" is only 60 wide, so all four values are replaced.
    if (right - left < 100 || bottom - top < 80) {
        left = 64, top = 48, right = 576, bottom = 384;
    }
    pm.window = CreateWindow(kClass, "Program Manager", WS_OVERLAPPEDWINDOW, left, top, right - left, bottom - top,
                             nullptr, nullptr, instance, nullptr);
    if (!pm.window)
        return 1;
    DdeListen();
    ShowGroups(-1);
    ShowWindow(pm.window, showCommand);
    UpdateWindow(pm.window);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // The code given to PostQuitMessage.
    return int(msg.wParam);
}
