/*
 * Each function hands its arguments unchanged to the one platform call behind it and returns that
 * call's result as it comes, so a failure shows only in the value the caller gets back.
 */
#include "calc/window/dialogs/dialogs.h"

int ModalDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure)
{
    return DialogBox(instance, name, owner, procedure);
}

HWND ModelessDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure)
{
    return CreateDialog(instance, name, owner, procedure);
}

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style)
{
    return MessageBox(owner, text, caption, style);
}

LRESULT DefaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(window, message, wParam, lParam);
}

BOOL ShowHelp(HWND owner, const char* helpFile, UINT command, DWORD data)
{
    return WinHelp(owner, helpFile, command, data);
}
