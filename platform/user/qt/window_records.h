// USER's Qt edge, for the rest of the platform: the window records, the message queue's state
// and the helpers that cross between its files and the subsystems above it.
//
// This header owns nothing by itself; it declares the process-wide state records (each defined
// in the file named beside it). Never included outside platform/.
#pragma once

#include "platform/gdi/qt/drawing.h"
#include "platform/user/resources.h"
#include "platform/user/winuser.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <deque>
#include <memory>
#include <string>
#include <vector>

class QStyle;

class QWidget;
class QMenuBar;
class QMenu;
class QAction;

namespace plat {

// ---- Classes and windows (window_table.cpp) ------------------------------------------------
// What the window files share among themselves is in private/windows.h, the widgets behind a
// window in private/window_widgets.h.

enum class Kind { Custom, Button, Edit, Static, ListBox, ComboBox, Dialog, Shade };

struct ClassRec {
    std::string name;
    WNDCLASS wc;
    std::string menuName; // a copy of lpszMenuName when it is a name
    int menuNumber = 0;
    Kind kind = Kind::Custom;
    bool builtin = false;
};

struct ListItem {
    std::string text;
    LPARAM data = 0;
};

struct WindowRec {
    HWND hwnd = nullptr;
    ClassRec* cls = nullptr;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    HWND parent = nullptr; // children only
    HWND owner = nullptr;  // top-level windows only
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;
    std::string text;
    RECT rect;            // the whole window: screen (top-level) or parent client coordinates
    RECT frame;           // non-client thickness: left, top (caption and menu), right, bottom
    std::vector<BYTE> extra;
    LONG userData = 0;
    std::vector<HWND> children;
    bool destroying = false;
    bool iconic = false;

    // Qt side. A top-level window has a frame widget (with the menu bar) holding its client
    // widget; a child's client widget is the control itself or a painting widget.
    QWidget* frameWidget = nullptr;
    QWidget* widget = nullptr;
    QMenuBar* menuBar = nullptr;
    bool native = false;  // a Qt control that paints itself
    QImage image;         // the backing image of the client area (painting widgets)
    SolidAreas solidAreas; // parts of the image known to be one colour (device_context.cpp)

    bool invalid = false;
    bool erase = false;
    RECT invalidRect;
    HMENU menu = nullptr;
    bool ownsMenu = false;
    HFONT font = nullptr;
    HICON icon = nullptr;
    HWND lastFocus = nullptr; // top-level windows: the window in it that last had the focus
    bool focusPending = false; // to take the X focus once it is mapped (no window manager)

    // Dialogs.
    DLGPROC dlgProc = nullptr;
    bool isDialog = false;
    bool modal = false;
    bool ended = false;
    int result = 0;
    int baseX = 4, baseY = 8; // pixels per 4 horizontal and 8 vertical dialog units
    int defId = 0;
    int escapeId = IDCANCEL; // the command Escape sends, when the dialog has that control
    HFONT dialogFont = nullptr;

    // Controls.
    std::vector<ListItem> items;
    int current = -1;
    int check = 0;
    int limit = 0;
    std::string undoText;
    bool canUndo = false;
    bool modified = false;
};

WindowRec* Find(HWND hwnd);          // null for a dead or foreign handle
WindowRec* FindOrNull(HWND hwnd);    // the same, accepting null
std::vector<HWND> AllWindows();      // in creation order (a copy: safe to destroy while walking)
const std::vector<HWND>& WindowOrder(); // the same, live: for walks that change nothing
bool IsTopLevel(const WindowRec& w);
Kind KindOf(HWND hwnd);

// ---- Creation and destruction (window_lifetime.cpp) ----------------------------------------

void DestroyAllWindows();            // at program end, before Qt goes

// ---- Input (input_filter.cpp) --------------------------------------------------------------

HWND FromWidget(const QWidget* w);   // the window whose widget (or frame) this is or contains

// ---- Geometry (window_geometry.cpp) --------------------------------------------------------

// Client size in pixels.
int ClientWidth(const WindowRec& w);
int ClientHeight(const WindowRec& w);
void ApplyGeometry(WindowRec& w);

// ---- The queue (queue.cpp) -----------------------------------------------------------------

struct QueueState {
    std::deque<MSG> posted;
    bool quitPosted = false;
    int quitCode = 0;
    int paintPending = 0;   // windows with an invalid area
    long long lastPump = 0; // steady clock, ns
    int pumping = 0;        // depth of Qt event processing under way (PumpQt, GetMessage's wait)
    DWORD lastTime = 0;
};
QueueState& Queue();
// Something that a look may find has been added to the queue (a message, a quit, an invalid
// window): no look is sure to find nothing now.
inline void QueueChanged() { PeekBudget() = 0; }
void DropMessagesFor(HWND hwnd);
// Lets Qt process what is pending without waiting.
void PumpQt();
// Set while the platform hands an input event back to its widget (default key handling), so
// that the event filter lets it through and notifications go out at once.
extern int redelivering;
// The native key of the key message being dispatched (0: none).
extern DWORD dispatchInput;
// A notification to a control's parent: sent at once while the platform is delivering input
// in a dispatch, posted when it comes from Qt's own event handling.
void Notify(HWND control, UINT code);

// Native key presses seen by the queue, kept for TranslateMessage and redelivery.
struct KeyInput {
    int qtKey = 0;
    unsigned modifiers = 0;
    quint32 nativeScan = 0;
    QString text;
    bool press = true;
    bool altAlone = false; // the release of an Alt pressed with no other key
};
DWORD RememberKey(const KeyInput& k);
const KeyInput* RecallKey(DWORD serial);
UINT VirtualKeyFromQt(int qtKey);
int QtKeyFromVirtual(UINT vk);
void SetKeyDown(UINT vk, bool down);

// ---- Controls (control_widgets.cpp, buttons.cpp) --------------------------------------------
// What the control files share among themselves is in private/controls.h.

LRESULT ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void CreateControlWidget(WindowRec& w, QWidget* parentWidget);
void ControlTextChanged(WindowRec& w);      // SetWindowText on a control
void ControlEnableChanged(WindowRec& w);
void ControlFontChanged(WindowRec& w);
int GroupStartIndex(const std::vector<HWND>& siblings, int index);
bool IsRadio(const WindowRec& w);
bool IsPushButton(const WindowRec& w);
// The text a control shows: its own, or a blank standard button's face ("&Retry").
std::string ShownText(const WindowRec& w);
// As the user's click: toggles automatic buttons and notifies the parent, at once when the
// click comes from a key being dispatched, posted when it comes from Qt (the mouse).
void ClickButton(HWND button, bool fromDispatch);

// ---- Dialogs (dialog.cpp) -------------------------------------------------------------------

LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The & letter of a control's or menu title's text, lower-cased; 0 when there is none.
unsigned char AccessLetter(const std::string& text);
void RunDialogHook(const DialogTemplate& t, HWND dialog);
bool AnswerMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT style, int& answer);
// A test's answer to an open or save dialog: true with the DOS path ("" for Cancel) when set.
bool AnswerFileDialog(bool save, const std::string& title, std::string& path);

// ---- Resources (resources.cpp) --------------------------------------------------------------

std::string ResourceKey(LPCSTR name); // lower-case name, or "#" and the number
const MenuTemplate* FindMenuTemplate(LPCSTR name);
const IconTemplate* FindIconTemplate(LPCSTR name);

// ---- Menus (menu.cpp) -----------------------------------------------------------------------

void AttachMenuBar(WindowRec& w);
void DetachMenu(HMENU menu);
HMENU MenuFromTemplate(const MenuTemplate& t);
bool ChooseMenuItem(HWND owner, UINT id);
// The menu bar from the keyboard (SC_KEYMENU): with a letter, opens the first title that has
// it as its access letter; with 0 (F10, Alt alone), highlights the first title and takes the
// keys until a title opens or the person leaves the bar.
void MenuBarKeys(HWND owner, unsigned char letter);

// ---- Painting (painting.cpp) ---------------------------------------------------------------

// Resizes the backing image to the client size, keeping what is drawn. The image has the
// screen's device pixels (its device pixel ratio set), so that what is drawn on it in client
// coordinates comes out sharp at the desktop's scale.
void SyncImage(WindowRec& w);
// Fills the client area with the class background (the default WM_ERASEBKGND).
void EraseBackground(WindowRec& w, HDC dc);
// A device context over a window's backing image (or a scratch image for native controls and
// the screen); the window is updated on the screen when FreeImageDC releases it.
HDC MakeWindowDC(WindowRec* w, const RECT* clip);
void DrawShade(HWND hwnd, HDC dc); // the shade control's face (static_control.cpp)

// ---- Cursors, icons and the beep (cursors_icons.cpp) ---------------------------------------

QImage IconImage(HICON icon);
void CountBeep();
int BeepCount();
void ResetBeeps();
HCURSOR CurrentCursor();

// ---- Remote windows (remote_windows.cpp) ---------------------------------------------------

extern RemotePostFunction remotePost;
extern RemoteSendFunction remoteSend;

// ---- The style (style.cpp) -----------------------------------------------------------------

// The controls' and menus' style: Fusion with the Windows 3.x focus, default-button and check marks.
QStyle* NewWindowsLook();

} // namespace plat
