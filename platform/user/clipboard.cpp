// The clipboard: the desktop's real one, through Qt, for text (CF_TEXT and CF_OEMTEXT), with
// the global blocks the program hands over and those it fetches.
#include "platform/user/private/global_blocks.h"
#include "platform/user/qt/window_records.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cstring>

namespace plat {

// ---- The state of this file: the clipboard -----------------------------------------------------

ClipboardState& Clip()
{
    // One state for the whole process. It holds two blocks, the text handed over by the program
    // and the one last fetched for it.
    static ClipboardState c;
    return c;
}

} // namespace plat

using namespace plat;

// ---- Clipboard ---------------------------------------------------------------------------------

BOOL OpenClipboard(HWND)
{
    ClipboardState& c = Clip();
    // A second open fails until CloseClipboard, even from the same window.
    if (c.open)
        return FALSE;
    c.open = true;
    // A session that only reads leaves this false, so closing does not rewrite the desktop's
    // clipboard.
    c.changed = false;
    return TRUE;
}

BOOL EmptyClipboard()
{
    ClipboardState& c = Clip();
    if (!c.open)
        return FALSE;
    if (c.text)
        GlobalFree(c.text);
    if (c.fetched)
        GlobalFree(c.fetched);
    // Cleared so that no later call frees them again. With changed set, closing now publishes an
    // empty text.
    c.text = c.fetched = nullptr;
    c.changed = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    ClipboardState& c = Clip();
    // A refused block is not stored, so it stays the caller's.
    if (!c.open || (format != CF_TEXT && format != CF_OEMTEXT) || !AsBlock(data))
        return nullptr;
    // Handing over the same block again must not free it.
    if (c.text && c.text != data)
        GlobalFree(c.text);
    if (format == CF_OEMTEXT) {
        auto* b = AsBlock(data);
        // OemToAnsi stops only at a NUL, which the block may lack.
        b->data.push_back('\0');
        OemToAnsi(b->data.data(), b->data.data());
    }
    c.text = data;
    c.changed = true;
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    ClipboardState& c = Clip();
    if (!c.open || (format != CF_TEXT && format != CF_OEMTEXT))
        return nullptr;
    EnsureApplication();
    std::string text = QtToAnsi(QGuiApplication::clipboard()->text());
    if (format == CF_OEMTEXT)
        AnsiToOem(text.c_str(), text.data());
    // The block of the previous call ends here, so its handle must not be kept across calls.
    if (c.fetched)
        GlobalFree(c.fetched);
    c.fetched = GlobalAlloc(GMEM_MOVEABLE, DWORD(text.size() + 1));
    if (char* p = static_cast<char*>(GlobalLock(c.fetched))) {
        std::memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(c.fetched);
    }
    return c.fetched;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    if (format != CF_TEXT && format != CF_OEMTEXT)
        return FALSE;
    EnsureApplication();
    return QGuiApplication::clipboard()->text().isEmpty() ? FALSE : TRUE;
}

BOOL CloseClipboard()
{
    ClipboardState& c = Clip();
    if (!c.open)
        return FALSE;
    c.open = false;
    if (c.changed) {
        EnsureApplication();
        // Qt keeps serving the selection to other programs for as long as this one runs.
        Block* b = AsBlock(c.text);
        // Reads up to the NUL or the block's end: ten bytes holding "abc" and a NUL publish three
        // characters.
        std::string text = b ? std::string(b->data.data(), strnlen(b->data.data(), b->data.size())) : std::string();
        QGuiApplication::clipboard()->setText(AnsiToQt(text));
    }
    return TRUE;
}
