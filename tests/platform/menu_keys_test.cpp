// The menu bar from the keyboard: F10 or Alt alone highlights the first title, Left and Right
// move, Down or Return opens, a letter moves to the next title that has it (or opens the only
// one), Escape leaves; Alt+letter opens the first title with the letter every time, also when
// two titles share it.
#include "platform/user/testhook.h"
#include "platform/windows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT kProbe = WM_USER + 1; // asks the window what the bar shows highlighted
constexpr WPARAM kGuard = 0xFFFF;    // a command that ends any keyboard visit left running

std::vector<std::string> highlighted;
std::string typed;

QMenuBar* BarOf(HWND hwnd)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->property("veldramWindow").value<quintptr>() == HandleValue(hwnd))
            return top->findChild<QMenuBar*>();
    return nullptr;
}

LRESULT KeysProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kProbe) {
        QAction* a = BarOf(hwnd) ? BarOf(hwnd)->activeAction() : nullptr;
        highlighted.push_back(a ? a->text().toStdString() : "(none)");
        return 0;
    }
    if (message == WM_CHAR)
        typed += char(wParam);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// What a key of a case is: a key (with Alt held or not), a typed letter, or the probe.
struct Key {
    UINT vk;
    bool alt = false;
};
constexpr Key Probe{0};

class MenuKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Edit and Extras share their letter, as in the calculator's menu.
        static const MenuResource menu{{
            .name = "KeysMenu",
            .items = {
                {.text = "&Edit", .flags = MF_POPUP, .items = {{.text = "&Copy", .id = 400}}},
                {.text = "&View", .flags = MF_POPUP, .items = {{.text = "&Binary", .id = 401}}},
                {.text = "&Extras", .flags = MF_POPUP, .items = {{.text = "&Konstants...", .id = 413}}},
                {.text = "&Macro", .flags = MF_POPUP, .items = {{.text = "&Record...", .id = 407}}},
            },
        }};
        WNDCLASS wc;
        wc.lpfnWndProc = KeysProc;
        wc.lpszMenuName = "KeysMenu";
        wc.lpszClassName = "MenuKeysTest";
        RegisterClass(&wc);
    }
    void SetUp() override
    {
        w = CreateWindow("MenuKeysTest", "Keys", WS_SYSMENU | WS_VISIBLE, 10, 10, 332, 283, nullptr, nullptr, nullptr,
                         nullptr);
        ASSERT_NE(w, nullptr);
        SetFocus(w);
        highlighted.clear();
        typed.clear();
    }
    void TearDown() override
    {
        ClosePopups();
        DestroyWindow(w);
        TestRunQueue();
    }
    static void ClosePopups()
    {
        while (QWidget* p = QApplication::activePopupWidget())
            p->close();
    }
    // Presses the keys at the window (all queued first, as a quick typist's are), then lets the
    // queue run; the title of the popup left open, or "(none)".
    std::string Press(const std::vector<Key>& keys)
    {
        for (const Key& k : keys) {
            if (k.vk == 0)
                PostMessage(w, kProbe, 0, 0);
            else
                TestKey(w, k.vk, false, false, k.alt);
        }
        PostMessage(w, WM_COMMAND, kGuard, 0);
        TestRunQueue();
        QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return open ? open->title().toStdString() : "(none)";
    }
    HWND w = nullptr;
};

TEST_F(MenuKeys, TheBarAnswersTheKeysAsWindowsDoes)
{
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::string open;
        std::vector<std::string> highlighted; // at each probe
    };
    const Case cases[] = {
        {"F10 highlights the first title, Down opens it", {{VK_F10}, Probe, {VK_DOWN}}, "&Edit", {"&Edit"}},
        {"Alt alone does the same", {{VK_MENU}, Probe, {VK_RETURN}}, "&Edit", {"&Edit"}},
        {"Right moves, Return opens", {{VK_F10}, {VK_RIGHT}, Probe, {VK_RETURN}}, "&View", {"&View"}},
        {"Left goes round to the last", {{VK_F10}, {VK_LEFT}, Probe, {VK_UP}}, "&Macro", {"&Macro"}},
        {"Escape leaves the bar", {{VK_F10}, {VK_RIGHT}, {VK_ESCAPE}, Probe}, "(none)", {"(none)"}},
        {"Alt again leaves the bar", {{VK_F10}, {VK_MENU}, Probe}, "(none)", {"(none)"}},
        {"an only letter opens its title", {{VK_F10}, {'M'}}, "&Macro", {}},
        {"a shared letter moves to the next title with it", {{VK_F10}, {'E'}, Probe, {VK_DOWN}}, "&Extras", {"&Extras"}},
        {"the shared letter again goes round", {{VK_F10}, {'E'}, {'E'}, Probe, {VK_DOWN}}, "&Edit", {"&Edit"}},
        {"Alt+E opens Edit", {{'E', true}}, "&Edit", {}},
        {"Alt+V opens View", {{'V', true}}, "&View", {}},
        {"Alt+X opens nothing", {{'X', true}}, "(none)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        highlighted.clear();
        EXPECT_EQ(Press(c.keys), c.open);
        EXPECT_EQ(highlighted, c.highlighted);
        ClosePopups();
    }
}

TEST_F(MenuKeys, AltEOpensEditEveryTime)
{
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(Press({{'E', true}}), "&Edit");
        ClosePopups();
    }
}

// Inside an open popup the keys are the popup's, but a letter that none of its items has moves
// on to the next title with that letter, as the bar's own letters do.
TEST_F(MenuKeys, ATitleLetterInAnOpenPopupMovesToTheNextTitleWithIt)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, const char*>> keys; // Qt key and its text, pressed in the popup
        std::string open;
    } const cases[] = {
        {"E again after Alt+E", {{Qt::Key_E, "e"}}, "&Extras"},
        {"E twice goes round", {{Qt::Key_E, "e"}, {Qt::Key_E, "e"}}, "&Edit"},
        {"an only title's letter", {{Qt::Key_M, "m"}}, "&Macro"},
        {"Right goes to the next title", {{Qt::Key_Right, ""}}, "&View"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Press({{'E', true}}), "&Edit");
        for (const auto& [key, text] : c.keys) {
            QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
            QCoreApplication::sendEvent(QApplication::activePopupWidget(), &e);
        }
        QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_EQ(open ? open->title().toStdString() : "(none)", c.open);
        ClosePopups();
    }
}

TEST_F(MenuKeys, KeysAfterLeavingTheBarReachTheWindowAgain)
{
    EXPECT_EQ(Press({{VK_F10}, {'Z'}, {VK_ESCAPE}}), "(none)");
    EXPECT_EQ(typed, "") << "a letter on the bar is the bar's";
    TestKey(w, '7');
    TestRunQueue();
    EXPECT_EQ(typed, "7");
}

} // namespace
