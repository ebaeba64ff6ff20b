// Window classes: the built-in ones, registering and unregistering a program's, and finding one
// by its name, which compares without regard to case.
#include "platform/user/private/windows.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <cctype>

namespace plat {
namespace {

void RegisterBuiltins()
{
    struct Builtin {
        const char* name;
        Kind kind;
        WNDPROC proc;
        int background;
    };
    static const Builtin builtins[] = {
        {"BUTTON", Kind::Button, ControlProc, 0},       {"EDIT", Kind::Edit, ControlProc, 0},
        {"STATIC", Kind::Static, ControlProc, 0},       {"LISTBOX", Kind::ListBox, ControlProc, 0},
        {"COMBOBOX", Kind::ComboBox, ControlProc, 0},   {"BorBtn", Kind::Button, ControlProc, 0},
        {"BorRadio", Kind::Button, ControlProc, 0},     {"BorShade", Kind::Shade, ControlProc, COLOR_BTNFACE + 1},
        {"bordlg", Kind::Dialog, DialogWindowProc, COLOR_BTNFACE + 1},
        {"#32770", Kind::Dialog, DialogWindowProc, COLOR_WINDOW + 1},
    };
    for (const Builtin& b : builtins) {
        auto rec = std::make_unique<ClassRec>();
        rec->name = b.name;
        rec->kind = b.kind;
        rec->builtin = true;
        rec->wc.lpfnWndProc = b.proc;
        rec->wc.cbWndExtra = b.kind == Kind::Dialog ? 12 : 0;
        rec->wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(b.background));
        rec->wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        Table().classes[Lower(b.name)] = std::move(rec);
    }
}

} // namespace

std::string Lower(const char* s)
{
    std::string r = s ? s : "";
    for (char& c : r)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

ClassRec* FindClass(LPCSTR name)
{
    WindowTable& t = Table();
    if (t.classes.empty())
        RegisterBuiltins();
    if (!name || IS_INTRESOURCE(name))
        return nullptr;
    auto it = t.classes.find(Lower(name));
    return it == t.classes.end() ? nullptr : it->second.get();
}

} // namespace plat

using namespace plat;

// ---- Classes ----------------------------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS* wc)
{
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || IS_INTRESOURCE(wc->lpszClassName))
        return 0;
    if (FindClass(wc->lpszClassName))
        return 0;
    auto rec = std::make_unique<ClassRec>();
    rec->name = wc->lpszClassName;
    rec->wc = *wc;
    // The first class with an icon gives the program its icon: the dialogs and message boxes,
    // whose classes carry none, show it in the taskbar too.
    if (wc->hIcon && qApp && QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(IconImage(wc->hIcon))));
    if (wc->lpszMenuName) {
        if (IS_INTRESOURCE(wc->lpszMenuName))
            rec->menuNumber = int(reinterpret_cast<std::uintptr_t>(wc->lpszMenuName));
        else
            rec->menuName = wc->lpszMenuName;
    }
    rec->wc.lpszMenuName = nullptr;
    rec->wc.lpszClassName = nullptr;
    static ATOM nextAtom = 0xC000;
    Table().classes[Lower(wc->lpszClassName)] = std::move(rec);
    return nextAtom++;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE)
{
    ClassRec* c = FindClass(className);
    if (!c || c->builtin)
        return FALSE;
    for (HWND h : Table().order)
        if (Find(h)->cls == c)
            return FALSE;
    Table().classes.erase(Lower(className));
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* wc)
{
    ClassRec* c = FindClass(className);
    if (!c)
        return FALSE;
    if (wc) {
        *wc = c->wc;
        wc->lpszClassName = className;
        wc->lpszMenuName = c->menuName.empty() ? (c->menuNumber ? MAKEINTRESOURCE(c->menuNumber) : nullptr)
                                               : c->menuName.c_str();
    }
    return TRUE;
}
