// The tooltips of windows; see tooltips.h.
#include "platform/user/tooltips.h"

#include "platform/gdi/qt/drawing.h"
#include "platform/user/qt/window_records.h"

#include <QWidget>

#include <algorithm>

#include <cstring>

// Stores a window's tooltip in its Qt widget and reads it back from there, converting between ANSI
// and Qt strings on the way.
void SetWindowToolTip(HWND hwnd, LPCSTR text)
{
    plat::WindowRec* w = plat::Find(hwnd);
    if (!w || !w->widget)
        return;
    w->widget->setToolTip(text ? plat::AnsiToQt(text) : QString());
}

int GetWindowToolTip(HWND hwnd, LPSTR buffer, int size)
{
    plat::WindowRec* w = plat::Find(hwnd);
    if (!buffer || size <= 0)
        return 0;
    const std::string text = w && w->widget ? plat::QtToAnsi(w->widget->toolTip()) : std::string();
    // One byte is kept for the NUL: size 4 takes at most 3 bytes, size 1 none.
    const std::size_t length = std::min(text.size(), std::size_t(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return int(length);
}
