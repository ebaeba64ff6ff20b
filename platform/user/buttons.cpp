// Buttons: push, default, check and radio buttons and group boxes, the custom controls' faces
// of blank standard push buttons, and the user's click, which checks automatic buttons (one of
// an automatic radio group) and tells the parent.
#include "platform/user/private/controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace plat {

// The low four bits hold the button's type as one number, not as flags, so they are compared
// whole. Bits above them, such as WS_GROUP and WS_DISABLED, do not disturb the result.
DWORD ButtonStyle(const WindowRec& w) { return w.style & 0x0F; }

ButtonType TypeOf(const WindowRec& w)
{
    // The class decides before the style does: a BorRadio is a radio button whatever its type bits
    // say. In the switch below, a type that is not listed counts as a push button.
    if (w.cls->name == "BorRadio")
        return ButtonType::Radio;
    switch (ButtonStyle(w)) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: return ButtonType::Check;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return ButtonType::Radio;
    case BS_GROUPBOX: return ButtonType::Group;
    default: return ButtonType::Push;
    }
}

namespace {

bool IsAuto(const WindowRec& w)
{
    // A button that is not automatic keeps its check when clicked; the program has to change it
    // with BM_SETCHECK.
    DWORD s = ButtonStyle(w);
    return w.cls->name == "BorRadio" || s == BS_AUTOCHECKBOX || s == BS_AUTO3STATE || s == BS_AUTORADIOBUTTON;
}

// The custom controls' faces of the standard buttons, for push buttons that carry no text.
const char* StandardFace(int id)
{
    // Null means the id has no face, and the callers then fall back on the window's own text. The
    // ampersand marks the underlined letter.
    switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "&Abort";
    case IDRETRY: return "&Retry";
    case IDIGNORE: return "&Ignore";
    case IDYES: return "&Yes";
    case IDNO: return "&No";
    case IDHELP: return "&Help";
    default: return nullptr;
    }
}

QIcon StandardIcon(int id)
{
    // Drawn by hand on a transparent 16 by 16 pixmap. An id without a drawing, such as IDIGNORE,
    // gives a null icon although it has a face text.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (id) {
    case IDOK:
    case IDYES:
        p.setPen(QPen(QColor(0, 128, 0), 3));
        p.drawPolyline(QPolygon({QPoint(2, 8), QPoint(6, 13), QPoint(14, 3)}));
        break;
    case IDCANCEL:
    case IDNO:
    case IDABORT:
        p.setPen(QPen(QColor(255, 0, 0), 3));
        p.drawLine(3, 3, 13, 13);
        p.drawLine(13, 3, 3, 13);
        break;
    case IDHELP: {
        p.setBrush(QColor(0, 0, 255));
        p.setPen(Qt::NoPen);
        p.drawEllipse(1, 1, 14, 14);
        QFont f("DejaVu Sans");
        f.setBold(true);
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, "?");
        break;
    }
    case IDRETRY:
        p.setPen(QPen(QColor(0, 0, 128), 2));
        // Qt counts arc angles in sixteenths of a degree: the arc starts at 60 degrees and sweeps
        // 280, which leaves a gap of 80.
        p.drawArc(3, 3, 10, 10, 60 * 16, 280 * 16);
        break;
    default:
        return QIcon();
    }
    return QIcon(pm);
}

} // namespace

// Copies the record to the widget, never back, so whoever changes w.text, w.check or the style
// calls this afterwards.
void SyncButton(WindowRec& w)
{
    auto* b = static_cast<QAbstractButton*>(w.widget);
    Syncing s;
    if (TypeOf(w) == ButtonType::Push) {
        const char* face = w.text.empty() ? StandardFace(w.id) : nullptr;
        b->setText(face ? QString(face) : DisplayText(w, w.text));
        if (face && (w.cls->name == "BorBtn")) {
            b->setIcon(StandardIcon(w.id));
        }
        if (auto* pb = qobject_cast<QPushButton*>(b))
            pb->setDefault(ButtonStyle(w) == BS_DEFPUSHBUTTON);
    } else if (TypeOf(w) == ButtonType::Group) {
        static_cast<QGroupBox*>(w.widget)->setTitle(DisplayText(w, w.text));
    } else {
        b->setText(DisplayText(w, w.text));
        b->setChecked(w.check != 0);
        // setChecked knows only two states, so a check box sets its state again here: a check of 2
        // shows as partially checked.
        if (auto* cb = qobject_cast<QCheckBox*>(b))
            cb->setCheckState(w.check == 2 ? Qt::PartiallyChecked : w.check ? Qt::Checked : Qt::Unchecked);
    }
}

// The kind is tested first because the same low style bits mean something else in other kinds of
// control.
bool IsRadio(const WindowRec& w) { return w.cls->kind == Kind::Button && TypeOf(w) == ButtonType::Radio; }

bool IsPushButton(const WindowRec& w) { return w.cls->kind == Kind::Button && TypeOf(w) == ButtonType::Push; }

// Follows the rule of SyncButton, so an empty push button with the id IDOK yields "OK", as on its
// face.
std::string ShownText(const WindowRec& w)
{
    const char* face = IsPushButton(w) && w.text.empty() ? StandardFace(w.id) : nullptr;
    return face ? face : w.text;
}

// Walks back to the nearest sibling with WS_GROUP, the button itself included. With WS_GROUP at 2
// and 5, index 4 gives 2; with none found the group starts at 0.
int GroupStartIndex(const std::vector<HWND>& siblings, int index)
{
    for (int i = index; i > 0; --i)
        if (WindowRec* s = Find(siblings[size_t(i)]); s && (s->style & WS_GROUP))
            return i;
    return 0;
}

void ClickButton(HWND button, bool fromDispatch)
{
    WindowRec* w = Find(button);
    if (!w || w->cls->kind != Kind::Button || (w->style & WS_DISABLED))
        return;
    if (IsAuto(*w)) {
        if (TypeOf(*w) == ButtonType::Check) {
            int states = ButtonStyle(*w) == BS_AUTO3STATE ? 3 : 2;
            // Two states go 0, 1, 0; three go 0, 1, 2, 0.
            w->check = (w->check + 1) % states;
        } else if (TypeOf(*w) == ButtonType::Radio) {
            // An automatic radio button checks itself and clears the others of its group.
            if (WindowRec* p = FindOrNull(w->parent)) {
                const std::vector<HWND>& sib = p->children;
                int at = int(std::find(sib.begin(), sib.end(), button) - sib.begin());
                int start = GroupStartIndex(sib, at);
                // The group runs from its start to just before the next sibling with WS_GROUP.
                // Other controls in between are passed over, not taken as its end.
                for (int i = start; i < int(sib.size()); ++i) {
                    if (i > start && (Find(sib[size_t(i)])->style & WS_GROUP))
                        break;
                    WindowRec* s = Find(sib[size_t(i)]);
                    if (s && s != w && IsRadio(*s) && s->check) {
                        s->check = 0;
                        SyncButton(*s);
                    }
                }
            }
            w->check = 1;
        }
    }
    // Needed for buttons that are not automatic too: Qt has already toggled a clicked check box,
    // and this puts the recorded state back.
    SyncButton(*w);
    // Within a dispatch the guard is up, so the parent hears of the click at once. The
    // notification comes last because its handler may destroy the button; w is not used after it.
    if (fromDispatch) {
        Redelivering r;
        Notify(button, BN_CLICKED);
    } else {
        Notify(button, BN_CLICKED);
    }
}

} // namespace plat
