// Cursors, icons and the beep: the system cursors and the application's current one, icons
// from the resource tables, the system's and the programs' files, and the count of beeps.
#include "platform/kernel/exec.h"
#include "platform/user/qt/window_records.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace plat {
namespace {

// ---- The state of this file: the cursors and the beeps -------------------------------------------

struct CursorRec {
    Qt::CursorShape shape;
};
// The addresses of these four static records serve as the HCURSOR values, so a handle stays valid
// for the whole run, needs no freeing, and can be compared by pointer.
CursorRec arrowCursor{Qt::ArrowCursor};
CursorRec waitCursor{Qt::WaitCursor};
CursorRec beamCursor{Qt::IBeamCursor};
CursorRec crossCursor{Qt::CrossCursor};
// Starting at the arrow matches Qt's initial state, in which no override cursor is set.
HCURSOR currentCursor = reinterpret_cast<HCURSOR>(&arrowCursor);

int beeps = 0;

struct IconRec {
    QImage image;
};

const QRgb vga[16] = {
    qRgb(0, 0, 0),     qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0), qRgb(0, 0, 128),   qRgb(128, 0, 128),
    qRgb(0, 128, 128), qRgb(192, 192, 192), qRgb(128, 128, 128), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(255, 255, 0),
    qRgb(0, 0, 255),   qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

// Turns text rows into a picture, one character per pixel. The longest row sets the width and
// shorter rows stay transparent on the right; an empty list gives a single transparent pixel,
// since both sides are at least 1.
QImage FromRows(const std::vector<const char*>& rows)
{
    int h = int(rows.size()), w = 0;
    for (const char* r : rows)
        w = std::max(w, int(std::strlen(r)));
    QImage img(std::max(1, w), std::max(1, h), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < h; ++y)
        for (int x = 0; rows[size_t(y)][x]; ++x) {
            char c = rows[size_t(y)][x];
            // A digit or lower-case letter a to f is an index into vga: 'c' gives 12, pure blue.
            // Any other character, upper-case letters included, gives -1 and leaves the pixel
            // transparent.
            int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
            if (v >= 0)
                img.setPixel(x, y, vga[v]);
        }
    return img;
}

// The system icons, drawn in the spirit of Windows 3.1's: a stop sign, a question mark, an
// exclamation mark and an information sign in a 32 x 32 cell.
QImage SystemIcon(int id)
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QFont f("DejaVu Sans");
    f.setBold(true);
    f.setPixelSize(22);
    p.setFont(f);
    QColor fill, text = Qt::white;
    QString mark;
    // An id without a case of its own, such as 32512, gets a plain white disc with no mark.
    switch (id) {
    case 32513: fill = QColor(255, 0, 0); mark = QStringLiteral("\u2716"); break;
    case 32514: fill = QColor(0, 0, 255); mark = "?"; break;
    case 32515: fill = QColor(255, 255, 0); text = Qt::black; mark = "!"; break;
    case 32516: fill = QColor(0, 0, 255); mark = "i"; break;
    default: fill = QColor(255, 255, 255); text = Qt::black; mark = ""; break;
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill);
    // The disc runs from 1.5 to 30.5, so the one-pixel outline stays inside the 32-pixel cell.
    p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    p.setPen(text);
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, mark);
    return img;
}

} // namespace

void CountBeep() { ++beeps; }
int BeepCount() { return beeps; }
void ResetBeeps() { beeps = 0; }
HCURSOR CurrentCursor() { return currentCursor; }

// The handle is cast unchecked, so it must come from LoadIcon or ExtractIcon. A null handle gives
// a null QImage, which WriteIconFile relies on to report failure.
QImage IconImage(HICON icon)
{
    auto* r = reinterpret_cast<IconRec*>(icon);
    return r ? r->image : QImage();
}

} // namespace plat

using namespace plat;

// ---- Beep, cursors, icons ------------------------------------------------------------------------

BOOL MessageBeep(UINT)
{
    // No sound is played; the call is only counted.
    CountBeep();
    return TRUE;
}

HCURSOR LoadCursor(HINSTANCE, LPCSTR name)
{
    // The names are compared as pointers, not as text. Whatever matches none of the three, null
    // included, gets the arrow.
    if (name == IDC_WAIT)
        return reinterpret_cast<HCURSOR>(&waitCursor);
    if (name == IDC_IBEAM)
        return reinterpret_cast<HCURSOR>(&beamCursor);
    if (name == IDC_CROSS)
        return reinterpret_cast<HCURSOR>(&crossCursor);
    return reinterpret_cast<HCURSOR>(&arrowCursor);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old = currentCursor;
    // Null selects the arrow, so currentCursor is never null and the returned old handle can be
    // passed back later to restore it.
    if (!cursor)
        cursor = reinterpret_cast<HCURSOR>(&arrowCursor);
    if (cursor == currentCursor)
        return old;
    currentCursor = cursor;
    EnsureApplication();
    // Qt keeps override cursors on a stack. Removing the previous one before setting the next
    // keeps at most one entry from here; going from wait to beam without this would leave wait
    // underneath. With no override set, the call does nothing.
    QApplication::restoreOverrideCursor();
    auto* c = reinterpret_cast<CursorRec*>(cursor);
    // The arrow is shown by having no override at all, which lets widgets display their own
    // cursors.
    if (c->shape != Qt::ArrowCursor)
        QApplication::setOverrideCursor(QCursor(c->shape));
    return old;
}

HICON LoadIcon(HINSTANCE, LPCSTR name)
{
    // The cache owns the records and never drops them, so handles stay valid and repeated loads of
    // one key return the same handle.
    static std::map<std::string, std::unique_ptr<IconRec>> cache;
    if (!name)
        return nullptr;
    std::string key = ResourceKey(name);
    // A key of the form "#32513" is turned back into the integer resource 32513, so the range test
    // for system icons below also works for names given as text.
    if (!key.empty() && key[0] == '#')
        name = MAKEINTRESOURCE(std::stoi(key.substr(1)));
    auto it = cache.find(key);
    if (it != cache.end())
        return reinterpret_cast<HICON>(it->second.get());
    EnsureApplication();
    auto rec = std::make_unique<IconRec>();
    // The program's own template is tried first, so it wins over a system icon with the same id.
    // When neither exists, nothing is cached and a later call searches again.
    if (const IconTemplate* t = FindIconTemplate(name))
        rec->image = FromRows(t->rows);
    else if (IS_INTRESOURCE(name) && reinterpret_cast<std::uintptr_t>(name) >= 32512)
        rec->image = SystemIcon(int(reinterpret_cast<std::uintptr_t>(name)));
    else
        return nullptr;
    // The handle is taken before the move, which empties rec. The record itself stays at the same
    // address, so the handle remains good.
    HICON h = reinterpret_cast<HICON>(rec.get());
    cache[key] = std::move(rec);
    return h;
}

HICON ExtractIcon(HINSTANCE, LPCSTR fileName, UINT index)
{
    static std::map<std::string, std::unique_ptr<IconRec>> cache;
    // Only the first icon is supported: any index other than 0 leaves the file name empty and
    // returns null.
    const std::string file = index == 0 ? ProgramIconFile(fileName) : std::string();
    if (file.empty())
        return nullptr;
    auto it = cache.find(file);
    if (it != cache.end())
        return reinterpret_cast<HICON>(it->second.get());
    EnsureApplication();
    auto rec = std::make_unique<IconRec>();
    rec->image = QImage(QString::fromStdString(file));
    // A file that Qt cannot load yields null and is not cached, so the next call tries it again.
    if (rec->image.isNull())
        return nullptr;
    HICON h = reinterpret_cast<HICON>(rec.get());
    cache[file] = std::move(rec);
    return h;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    return DrawImageOn(dc, x, y, IconImage(icon)) ? TRUE : FALSE;
}

BOOL WriteIconFile(HICON icon, const char* hostPath)
{
    const QImage image = IconImage(icon);
    // The format is named explicitly, so the path's extension does not matter. A null icon, a null
    // path or a failed save all return FALSE.
    return !image.isNull() && hostPath && image.save(QString::fromUtf8(hostPath), "ICO") ? TRUE : FALSE;
}
