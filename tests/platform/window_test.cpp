// Windows, menus and the small services: class menus from resources, check marks, graying and
// renaming of items, frame sizes, extra bytes, the child walk, show states, texts, clipboard,
// global memory, formatting and the code pages.
#include "platform/user/testhook.h"
#include "platform/windows.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The WM_COMMAND and WM_DESTROY messages Main has seen, oldest first, each with its wParam. SetUp
// empties it before it creates a window, so the WM_DESTROY left by one test's TearDown does not
// show in the next test.
std::vector<std::pair<UINT, WPARAM>> received;

LRESULT Main(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only these two are kept, so that a test can compare the whole list without the other
    // messages a window gets.
    if (message == WM_COMMAND || message == WM_DESTROY)
        received.push_back({message, wParam});
    // Recorded or not, the message goes on: closing the window depends on WM_CLOSE reaching the
    // default procedure.
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The window class is registered once for the suite, but each test gets its own window. The tests
// check, gray and rename menu items and still expect the resource's initial states, so a menu must
// not carry changes over from one window to the next.
class Window : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Nothing refers to this object again: the class finds the menu by the name "TestMenu". It
        // is static so that it outlives this function. The tests rely on the ids, the initial
        // flags and the order of the items.
        static const MenuResource menu{{
            .name = "TestMenu",
            .items = {
                {.text = "&Edit", .flags = MF_POPUP, .items = {{.text = "&Copy", .id = 400}}},
                {.text = "&View", .flags = MF_POPUP,
                 .items = {{.text = "&Binary", .id = 401}, {.text = "&Scientific", .id = 406, .flags = MF_CHECKED}}},
                {.text = "&Macro", .flags = MF_POPUP,
                 .items = {{.text = "&Record...", .id = 407},
                           {.text = "&Stop Recording", .id = 408, .flags = MF_GRAYED},
                           {.flags = MF_SEPARATOR},
                           {.text = "&Play...", .id = 409}}},
            },
        }};
        WNDCLASS wc;
        wc.lpfnWndProc = Main;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszMenuName = "TestMenu";
        wc.lpszClassName = "WindowTest";
        ASSERT_NE(RegisterClass(&wc), 0);
        EXPECT_EQ(RegisterClass(&wc), 0) << "a second registration of the name fails";
    }
    void SetUp() override
    {
        received.clear();
        // Created without WS_VISIBLE, since ShowStatesAndEnabling expects its first ShowWindow to
        // find the window hidden. The size 332 by 283 is the one the size checks count from.
        w = CreateWindow("WindowTest", "Veldram 1.3", WS_SYSMENU | WS_MINIMIZEBOX, CW_USEDEFAULT, CW_USEDEFAULT, 332,
                         283, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override
    {
        // CloseDestroysThroughTheDefaultProcedure has already destroyed the window by this point.
        if (IsWindow(w))
            DestroyWindow(w);
    }
    // Finds the Qt action behind a menu item of the test's window. The text must match exactly,
    // "&" included, and must be the current one after a ModifyMenu. The search goes through all
    // descendants, so items of submenus are found too; without a match the result is null.
    QAction* Action(const char* text)
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->property("veldramWindow").value<quintptr>() == HandleValue(w))
                for (QAction* a : top->findChildren<QAction*>())
                if (a->text() == text)
                    return a;
        return nullptr;
    }
    HWND w = nullptr;
};

TEST_F(Window, OverlappedWindowWithMenuHasTheWindowsClientArea)
{
    RECT client, outer;
    GetClientRect(w, &client);
    GetWindowRect(w, &outer);
    EXPECT_EQ(outer.right - outer.left, 332);
    EXPECT_EQ(outer.bottom - outer.top, 283);
    int frame = GetSystemMetrics(SM_CXBORDER);
    // The client rectangle starts at 0,0, so its right and bottom are its width and height. With a
    // border of 1 the width would be 332 - 2 = 330.
    EXPECT_EQ(client.right, 332 - 2 * frame);
    // The caption metric includes one border line, which is taken off here because the two frame
    // edges are already subtracted.
    EXPECT_EQ(client.bottom, 283 - 2 * frame - (GetSystemMetrics(SM_CYCAPTION) - frame) - GetSystemMetrics(SM_CYMENU));
    char title[32];
    GetWindowText(w, title, sizeof title);
    EXPECT_STREQ(title, "Veldram 1.3");
    // A buffer of 4 holds three characters and the terminator.
    GetWindowText(w, title, 4);
    EXPECT_STREQ(title, "Vel") << "cut to the buffer, terminated";
}

TEST_F(Window, ClassMenuComesFromItsResourceWithItsInitialStates)
{
    HMENU menu = GetMenu(w);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 3);
    // The item sits in the View submenu, yet is asked for through the menu bar: a lookup by
    // command id searches the submenus as well.
    EXPECT_EQ(GetMenuState(menu, 406, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(GetMenuState(menu, 408, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    HMENU macro = GetSubMenu(menu, 2);
    // The separator counts as an item and takes position 2, which puts "&Play..." at position 3.
    EXPECT_EQ(GetMenuItemCount(macro), 4);
    EXPECT_EQ(GetMenuItemID(macro, 3), 409u);
    char text[32];
    GetMenuString(menu, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Edit");
}

TEST_F(Window, CheckEnableAndModifyChangeTheItemAndItsQtAction)
{
    HMENU menu = GetMenu(w);
    // CheckMenuItem and EnableMenuItem return the state before the call, so the expected values
    // here are the resource's initial ones. An id that no item has, such as 999, gives -1.
    EXPECT_EQ(CheckMenuItem(menu, 406, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(menu, 401, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(menu, 999, MF_BYCOMMAND | MF_CHECKED), UINT(-1));
    EXPECT_EQ(EnableMenuItem(menu, 408, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(menu, 409, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    // The item keeps its id 408, so the lookup by command below still finds it under the new text.
    ASSERT_TRUE(ModifyMenu(menu, 408, MF_BYCOMMAND | MF_STRING, 408, "Stop Playing"));
    char text[32];
    GetMenuString(menu, 408, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Stop Playing");
    QAction* binary = Action("&Binary");
    QAction* play = Action("&Play...");
    QAction* stop = Action("Stop Playing");
    // Checked before the pointers are used, as Action returns null for a text it does not find.
    ASSERT_TRUE(binary && play && stop);
    EXPECT_TRUE(binary->isChecked());
    EXPECT_FALSE(play->isEnabled());
    EXPECT_TRUE(stop->isEnabled());
}

TEST_F(Window, ChoosingAnItemPostsItsCommandAndGrayedItemsCannotBeChosen)
{
    HMENU menu = GetMenu(w);
    EXPECT_TRUE(TestChooseMenuItem(w, 407));
    EXPECT_FALSE(TestChooseMenuItem(w, 408));
    Action("&Copy")->trigger(); // as Qt's menu does on a click or its & letter
    // The commands are posted, not sent, so Main sees them only once the queue has run.
    TestRunQueue();
    // Comparing the whole list also shows that the refused item 408 posted nothing.
    EXPECT_EQ(received, (std::vector<std::pair<UINT, WPARAM>>{{WM_COMMAND, 407}, {WM_COMMAND, 400}}));
    EnableMenuItem(menu, 408, MF_BYCOMMAND | MF_ENABLED);
    EXPECT_TRUE(TestChooseMenuItem(w, 408));
}

TEST_F(Window, ExtraBytesHoldLongsAndWordsAndRefuseOutsideThem)
{
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    // Room for two longs, at offsets 0 and 4.
    wc.cbWndExtra = 8;
    wc.lpszClassName = "PROTEST";
    RegisterClass(&wc);
    HWND bar = CreateWindow("PROTEST", "", WS_CHILD | WS_VISIBLE, 10, 10, 180, 15, w, ControlId(401), nullptr, nullptr);
    ASSERT_NE(bar, nullptr);
    // SetWindowLong returns the previous value, and extra bytes start as zero.
    EXPECT_EQ(SetWindowLong(bar, 0, 100), 0);
    SetWindowLong(bar, 4, 0x12345678);
    EXPECT_EQ(GetWindowLong(bar, 0), 100);
    EXPECT_EQ(GetWindowLong(bar, 4), 0x12345678);
    // A word read at the offset of a long gives its low half: 0x5678 of 0x12345678.
    EXPECT_EQ(GetWindowWord(bar, 4), 0x5678);
    // A long at offset 6 would need bytes 6 to 9.
    EXPECT_EQ(SetWindowLong(bar, 6, 1), 0) << "would run past the 8 bytes";
    EXPECT_EQ(GetWindowLong(bar, 8), 0);
    // GWL_ID names the window's own control id, not an offset into the extra bytes.
    EXPECT_EQ(GetWindowLong(bar, GWL_ID), 401);
    EXPECT_EQ(GetParent(bar), w);
}

TEST_F(Window, ChildWalkFollowsCreationOrder)
{
    std::vector<HWND> made;
    for (int id = 1; id <= 3; ++id)
        made.push_back(CreateWindow("BUTTON", "", WS_CHILD, 0, 0, 10, 10, w, ControlId(id), nullptr, nullptr));
    std::vector<HWND> walked;
    for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        walked.push_back(c);
    // Equal vectors mean the same order and also no child beyond the three made here.
    EXPECT_EQ(walked, made);
    EXPECT_EQ(GetWindow(made[2], GW_HWNDPREV), made[1]);
    // Removing the middle child must join its neighbours, or a walk would stop or reach a dead
    // handle.
    DestroyWindow(made[1]);
    EXPECT_EQ(GetWindow(made[0], GW_HWNDNEXT), made[2]);
}

TEST_F(Window, ShowStatesAndEnabling)
{
    // ShowWindow returns whether the window was visible before the call, not whether it succeeded.
    EXPECT_FALSE(ShowWindow(w, SW_SHOWNORMAL));
    EXPECT_TRUE(IsWindowVisible(w));
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsIconic(w));
    EXPECT_FALSE(EnableWindow(w, FALSE)) << "it was enabled";
    EXPECT_TRUE(EnableWindow(w, TRUE)) << "it was disabled";
    EXPECT_TRUE(BringWindowToTop(w));
    // SWP_NOSIZE makes the zero width and height ignored, so the width checked below is still 332.
    SetWindowPos(w, nullptr, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 6);
    EXPECT_EQ(r.right - r.left, 332);
}

TEST_F(Window, CloseDestroysThroughTheDefaultProcedure)
{
    // SendMessage returns only after the procedure has run, so the window is gone without running
    // the queue.
    SendMessage(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(w));
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().first, UINT(WM_DESTROY));
}

TEST_F(Window, ClipboardTextRoundTripsThroughTheDesktopClipboard)
{
    const char* text = "3.1416";
    // One byte more than the text for its terminator: 6 + 1 = 7.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD(std::strlen(text) + 1));
    std::strcpy(static_cast<char*>(GlobalLock(block)), text);
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(w));
    EXPECT_FALSE(OpenClipboard(w)) << "open once at a time";
    EmptyClipboard();
    // From here on the clipboard owns the block, so the test does not free it.
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
    CloseClipboard();
    // Read through Qt, to show that the text reached the desktop clipboard and not just an
    // internal copy.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("3.1416"));
    ASSERT_TRUE(OpenClipboard(w));
    HANDLE got = GetClipboardData(CF_TEXT);
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(got)), "3.1416");
    // The handle belongs to the clipboard: it is unlocked, but not freed.
    GlobalUnlock(got);
    CloseClipboard();
}

TEST(Memory, GlobalBlocksKeepFlagsSizeAndLockCount)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, 10);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 10u);
    EXPECT_TRUE(GlobalFlags(h) & GMEM_DDESHARE);
    char* p = static_cast<char*>(GlobalLock(h));
    EXPECT_EQ(p[9], 0);
    // The low byte of the flags is the lock count, 1 after the single GlobalLock.
    EXPECT_EQ(GlobalFlags(h) & 0xFF, 1u);
    EXPECT_FALSE(GlobalUnlock(h)) << "no lock left";
    // GlobalFree returns null on success and the handle itself on failure.
    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GlobalLock(h), nullptr) << "a freed handle is refused, not used";
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 0), nullptr);
    EXPECT_GT(GlobalCompact(0xFFFFFFFF), 0u);
    // SetErrorMode returns the mode it replaces. The second call reads back the first one's value
    // and also puts the mode back to 0.
    EXPECT_EQ(SetErrorMode(SEM_FAILCRITICALERRORS), 0u);
    EXPECT_EQ(SetErrorMode(0), SEM_FAILCRITICALERRORS);
}

TEST(Services, BeepsAreCountedAndCursorsSet)
{
    // The count is shared by the whole process, so beeps from earlier tests must be cleared first.
    TestResetBeepCount();
    MessageBeep(0);
    MessageBeep(MB_ICONHAND);
    EXPECT_EQ(TestBeepCount(), 2);
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    EXPECT_NE(wait, arrow);
    SetCursor(wait);
    EXPECT_EQ(TestCurrentCursor(), wait);
    EXPECT_EQ(SetCursor(arrow), wait);
    EXPECT_NE(LoadIcon(nullptr, IDI_EXCLAMATION), nullptr);
    EXPECT_EQ(LoadIcon(nullptr, "NoSuchIcon"), nullptr);
}

TEST(Text, WsprintfFollowsTheWindowsRules)
{
    char buf[64];
    wsprintf(buf, "%3ld%%", 45L);
    EXPECT_STREQ(buf, " 45%");
    wsprintf(buf, "%03d: %s", 7, "IF X");
    EXPECT_STREQ(buf, "007: IF X");
    wsprintf(buf, "[additem(%s,\"%s\",%s,%d)]", "C:\\V\\VELDRAM.EXE", "Veldram", "", 0);
    EXPECT_STREQ(buf, "[additem(C:\\V\\VELDRAM.EXE,\"Veldram\",,0)]");
    // 4000000000 does not fit a signed 32-bit integer, so it shows that %u is treated as unsigned.
    wsprintf(buf, "%-5s|%5s|%x|%X|%c|%u", "ab", "cd", 255u, 255u, 'z', 4000000000u);
    EXPECT_STREQ(buf, "ab   |   cd|ff|FF|z|4000000000");
    wsprintf(buf, "%ld", -1L);
    EXPECT_STREQ(buf, "-1");
    // A size of 6 leaves five characters and the terminator. The result is the number of
    // characters written, not the 19 the full text would need, as snprintf would return.
    EXPECT_EQ(wsnprintf(buf, 6, "%s", "Copying a long name"), 5);
    EXPECT_STREQ(buf, "Copyi") << "cut to the buffer, never past it";
}

TEST(Text, CaseFoldingAndCodePages)
{
    EXPECT_EQ(lstrcmpi("alpha", "ALPHA"), 0);
    EXPECT_LT(lstrcmpi("Alpha", "beta"), 0);
    EXPECT_EQ(lstrcmpi("\xC9t\xE9", "\xE9T\xC9"), 0) << "accented letters fold too";
    // An array and not a pointer to a literal, because AnsiUpper changes the text in place.
    char s[] = "abc\xE9";
    AnsiUpper(s);
    EXPECT_STREQ(s, "ABC\xC9");
    char oem[8];
    AnsiToOem("\xE9\xB0\xB1", oem); // é ° ±
    EXPECT_STREQ(oem, "\x82\xF8\xF1");
    char ansi[8];
    OemToAnsi("\x82\xF8\xF1", ansi);
    EXPECT_STREQ(ansi, "\xE9\xB0\xB1");
    AnsiToOem("\x80", oem); // the euro sign has no OEM form
    EXPECT_STREQ(oem, "?");
    const char* t = "ab";
    EXPECT_EQ(AnsiNext(t), t + 1);
    EXPECT_EQ(AnsiNext(t + 2), t + 2) << "never past the end";
}

TEST(Handles, RemoteWindowsAreDistinctFromLocalOnes)
{
    HWND remote = RemoteWindowHandle(42, 0x10);
    EXPECT_TRUE(IsRemoteWindow(remote));
    EXPECT_FALSE(IsWindow(remote));
    EXPECT_FALSE(PostMessage(remote, WM_DDE_ACK, 0, 0)) << "no transport installed";
    // Static because the function installed below captures nothing and could not reach an ordinary
    // local.
    static std::vector<HWND> carried;
    SetRemotePostFunction([](HWND target, UINT, WPARAM, LPARAM) -> BOOL {
        carried.push_back(target);
        return TRUE;
    });
    EXPECT_TRUE(PostMessage(remote, WM_DDE_ACK, 0, 0));
    EXPECT_EQ(carried, std::vector<HWND>{remote});
    // The function stays installed for the whole process, so it is removed before other tests post
    // messages.
    SetRemotePostFunction(nullptr);
}

} // namespace

namespace {

int initiates = 0;

LRESULT Server(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DDE_INITIATE)
        ++initiates;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(Handles, BroadcastReachesEveryTopLevelWindowButNoChild)
{
    WNDCLASS wc;
    wc.lpfnWndProc = Server;
    wc.lpszClassName = "BroadcastTest";
    RegisterClass(&wc);
    HWND one = CreateWindow("BroadcastTest", "1", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND two = CreateWindow("BroadcastTest", "2", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindow("BroadcastTest", "c", WS_CHILD, 0, 0, 5, 5, one, ControlId(1), nullptr, nullptr);
    ASSERT_TRUE(one && two && child);
    // Reset after the windows are made, so that only the broadcast is counted.
    initiates = 0;
    SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, WPARAM(HandleValue(one)), 0);
    // Windows "1" and "2" count one each, although "1" is also named as the sender in wParam. The
    // child shares their procedure and would make it 3 if it were reached.
    EXPECT_EQ(initiates, 2);
    EXPECT_NE(one, HWND_BROADCAST);
    // This destroys the child along with its parent.
    DestroyWindow(one);
    DestroyWindow(two);
}

} // namespace

namespace {

TEST(Input, ADisabledWindowTakesNoKeysAndAnEnabledOneDoes)
{
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "InputTest";
    RegisterClass(&wc);
    HWND w = CreateWindow("InputTest", "i", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    // Clears what creating the window may have queued before keys are typed.
    TestRunQueue();
    EnableWindow(w, FALSE);
    TestType(w, "x");
    MSG m;
    // The range covers all keyboard messages, so not even a key-up or character may have been
    // queued.
    EXPECT_FALSE(PeekMessage(&m, w, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EnableWindow(w, TRUE);
    TestType(w, "x");
    EXPECT_TRUE(PeekMessage(&m, w, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    DestroyWindow(w);
}

} // namespace

namespace {

// The pixels of an item's check-mark column, left of its text, as the menu draws them.
QImage CheckColumn(QAction* action)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QMenu* menu : top->findChildren<QMenu*>())
            if (menu->actions().contains(action)) {
                // The menu has not been shown yet, so it needs its style and size before it can
                // give an item's geometry.
                menu->ensurePolished();
                menu->adjustSize();
                const QRect item = menu->actionGeometry(action);
                // The column starts 3 pixels in and is 22 wide, with one row left off at the top
                // and bottom. An item at top 10 with height 20 gives rows 11 to 28.
                return menu->grab().toImage().copy(QRect(item.left() + 3, item.top() + 1, 22, item.height() - 2));
            }
    // A null image means that no menu holds the action; the caller checks for it.
    return {};
}

} // namespace

TEST_F(Window, MenuShowsOnlyTheCheckMarkAndNothingForAnUncheckedItem)
{
    HMENU menu = GetMenu(w);
    CheckMenuItem(menu, 406, MF_BYCOMMAND | MF_UNCHECKED); // checked before: no box may stay
    CheckMenuItem(menu, 401, MF_BYCOMMAND | MF_CHECKED);
    const QImage unchecked = CheckColumn(Action("&Scientific"));
    const QImage checked = CheckColumn(Action("&Binary"));
    ASSERT_FALSE(unchecked.isNull());
    ASSERT_FALSE(checked.isNull());
    // The loop below holds every pixel of the unchecked column to this colour, which then serves
    // as the background of the checked one too.
    const QRgb background = unchecked.pixel(0, 0);
    for (int y = 0; y < unchecked.height(); ++y)
        for (int x = 0; x < unchecked.width(); ++x)
            ASSERT_EQ(unchecked.pixel(x, y), background) << "something drawn at " << x << "," << y;
    int mark = 0;
    for (int y = 0; y < checked.height(); ++y)
        for (int x = 0; x < checked.width(); ++x) {
            const QRgb p = checked.pixel(x, y);
            if (p == background)
                continue;
            // Only pure black is accepted, so a gray frame or a smoothed edge fails as well.
            EXPECT_EQ(qGray(p), 0) << "a box or shade at " << x << "," << y;
            ++mark;
        }
    // An empty column would pass the loop above, so some black pixels are required.
    EXPECT_GT(mark, 10) << "the check mark";
}
