// The built-in controls' Qt widgets: creating the widget that stands for a control and paints
// itself, keeping it in step with the window's text, font and enabled state, and the controls'
// window procedure, which hands each message to its control's family. Mouse input stays native
// and the notifications it causes are posted.
#include "platform/user/private/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstring>

namespace plat {

// While this is not zero, a widget is being brought into line with its record, and the click
// handler made in CreateControlWidget ignores what the widget reports. It is a count, so such
// stretches can nest.
int syncing = 0;

// The font takes part because it decides which characters the bytes stand for; the same text can
// read differently after a font change.
QString DisplayText(const WindowRec& w, const std::string& bytes) { return ToQt(bytes, w.font); }

namespace {

// The text of a static or an edit field is there to be read, also when its control is disabled
// (the message line is a disabled field): a dark grey then, at least 4.5:1 against the white of
// a field and the grey of a dialog, yet apart from the black of an enabled one. Disabled
// buttons and menu items keep the style's light grey.
void KeepReadableWhenDisabled(QWidget* q)
{
    const QColor readable(64, 64, 64);
    QPalette palette = q->palette();
    // Both roles are needed: edit fields draw their text with Text, labels with WindowText.
    palette.setColor(QPalette::Disabled, QPalette::Text, readable);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, readable);
    q->setPalette(palette);
}

} // namespace

// Builds the widget for the control's kind, then does what all kinds share: handle, focus policy,
// font and text. The signal handlers capture the window handle rather than the record, and look
// the record up again when they run, since it may be gone by then.
void CreateControlWidget(WindowRec& w, QWidget* parent)
{
    HWND h = w.hwnd;
    w.native = true;
    QWidget* q = nullptr;
    switch (w.cls->kind) {
    case Kind::Button: {
        ButtonType t = TypeOf(w);
        QAbstractButton* b = nullptr;
        if (t == ButtonType::Group) {
            q = new QGroupBox(parent);
            // The box overlaps the controls it frames, so mouse input has to pass through it to
            // reach them. It is no QAbstractButton and leaves the case before the click handler is
            // connected.
            q->setAttribute(Qt::WA_TransparentForMouseEvents);
            break;
        }
        if (t == ButtonType::Check)
            b = new QCheckBox(parent);
        else if (t == ButtonType::Radio)
            b = new QRadioButton(parent);
        else
            b = new QPushButton(parent);
        // Qt would otherwise make all radio buttons under one parent exclude each other. The
        // groups are bounded by WS_GROUP instead, and ClickButton clears the others.
        b->setAutoExclusive(false);
        // Keeps Qt from making a button the default because it has the focus; SyncButton sets the
        // default from the style alone.
        if (auto* pb = qobject_cast<QPushButton*>(b))
            pb->setAutoDefault(false);
        // A click that comes while a message is being redelivered to the widget is told to the
        // parent at once; a native mouse click is posted.
        QObject::connect(b, &QAbstractButton::clicked, b, [h] {
            if (!syncing)
                ClickButton(h, redelivering > 0);
        });
        q = b;
        break;
    }
    case Kind::Edit:
        if (w.style & ES_MULTILINE) {
            auto* pe = new QPlainTextEdit(parent);
            pe->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            pe->setVerticalScrollBarPolicy((w.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            // Tab moves on to the next control instead of being typed into the text.
            pe->setTabChangesFocus(true);
            pe->setReadOnly((w.style & ES_READONLY) != 0);
            if (!(w.style & WS_BORDER))
                pe->setFrameShape(QFrame::NoFrame);
            pe->document()->setDocumentMargin(1);
            pe->setAcceptDrops(false);
            q = pe;
        } else {
            auto* le = new QLineEdit(parent);
            le->setFrame((w.style & WS_BORDER) != 0);
            le->setReadOnly((w.style & ES_READONLY) != 0);
            le->setDragEnabled(false);
            le->setAcceptDrops(false);
            if (w.style & ES_PASSWORD)
                le->setEchoMode(QLineEdit::Password);
            if ((w.style & 3) == ES_CENTER)
                le->setAlignment(Qt::AlignHCenter);
            else if ((w.style & 3) == ES_RIGHT)
                le->setAlignment(Qt::AlignRight);
            // Only the widget's own ceiling; the limit a paste is cut to is w.limit, in
            // EditKeyDown.
            le->setMaxLength(32767);
            q = le;
        }
        // The commands of Qt's own menu would change the text without passing through EditKeyDown
        // and its checks.
        q->setContextMenuPolicy(Qt::NoContextMenu);
        KeepReadableWhenDisabled(q);
        break;
    case Kind::Static: {
        auto* l = new QLabel(parent);
        DWORD type = w.style & 0x1F;
        if (type == SS_ICON) {
            // For an icon the window's text is the name of the resource, not something to show.
            w.icon = LoadIcon(w.instance, w.text.c_str());
            l->setPixmap(QPixmap::fromImage(IconImage(w.icon)));
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        } else if (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) {
            static const QColor colours[3] = {Qt::black, QColor(128, 128, 128), Qt::white};
            // Rectangles and frames follow each other in the same order of colours, black, grey,
            // white. The grey frame is 4 past SS_BLACKRECT, and 4 % 3 = 1 picks grey.
            QColor c = colours[(type - SS_BLACKRECT) % 3];
            if (type <= SS_WHITERECT) {
                // A label does not paint its background unless told to, so the rectangle would
                // stay invisible.
                l->setAutoFillBackground(true);
                QPalette pal = l->palette();
                pal.setColor(QPalette::Window, c);
                l->setPalette(pal);
            } else {
                l->setFrameShape(QFrame::Box);
                QPalette pal = l->palette();
                // A plain box frame is drawn in the WindowText colour.
                pal.setColor(QPalette::WindowText, c);
                l->setPalette(pal);
            }
        } else {
            // Otherwise Qt would guess the format and could read text with tags in it as rich
            // text.
            l->setTextFormat(Qt::PlainText);
            l->setWordWrap(type != SS_LEFTNOWORDWRAP && type != SS_SIMPLE);
            Qt::Alignment a = Qt::AlignTop;
            a |= (type == SS_CENTER) ? Qt::AlignHCenter : (type == SS_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
            l->setAlignment(a);
            l->setContentsMargins(0, 0, 0, 0);
            l->setIndent(0);
            KeepReadableWhenDisabled(l);
        }
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        q = l;
        break;
    }
    case Kind::ListBox: {
        auto* lw = new QListWidget(parent);
        lw->setSelectionMode(QAbstractItemView::SingleSelection);
        lw->setVerticalScrollBarPolicy((w.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        lw->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        lw->setUniformItemSizes(true);
        // A list box cuts a long item at its edge; it never shortens the text with an ellipsis.
        lw->setTextElideMode(Qt::ElideNone);
        if (!(w.style & WS_BORDER))
            lw->setFrameShape(QFrame::NoFrame);
        // The selection, not Qt's current row: a list that gets the focus makes its first row
        // current without anyone choosing it, and a list box never selects by itself.
        QObject::connect(lw, &QListWidget::itemSelectionChanged, lw, [h, lw]() {
            // An empty selection is reported as -1, the value w.current has when nothing is
            // chosen.
            const QList<QListWidgetItem*> chosen = lw->selectedItems();
            UserSelected(h, chosen.isEmpty() ? -1 : lw->row(chosen.first()));
        });
        QObject::connect(lw, &QListWidget::itemDoubleClicked, lw, [h](QListWidgetItem*) {
            WindowRec* r = Find(h);
            if (r && (r->style & LBS_NOTIFY))
                Notify(h, LBN_DBLCLK);
        });
        q = lw;
        break;
    }
    case Kind::ComboBox: {
        auto* cb = new QComboBox(parent);
        cb->setEditable((w.style & 3) != CBS_DROPDOWNLIST);
        // On Enter, Qt would add the typed text to the widget's list, which would then no longer
        // match w.items index for index.
        cb->setInsertPolicy(QComboBox::NoInsert);
        QObject::connect(cb, &QComboBox::currentIndexChanged, cb, [h](int row) { UserSelected(h, row); });
        q = cb;
        break;
    }
    default:
        // A shade gets a bare widget; ControlProc paints it on WM_PAINT.
        q = new QWidget(parent);
        break;
    }
    // Leads from the widget back to its window handle.
    q->setProperty("veldramWindow", QVariant::fromValue<quintptr>(HandleValue(h)));
    q->setFocusPolicy((w.cls->kind == Kind::Static) ? Qt::NoFocus : Qt::StrongFocus);
    w.widget = q;
    // Must come before the text is set, because the text is decoded through w.font.
    if (!w.font)
        w.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    q->setFont(Realise(w.font).font);
    // Comes last, since it writes through w.widget, which is set only just above.
    ControlTextChanged(w);
}

// Pushes w.text to the widget in the form its kind needs. A list box shows no text of its own, and
// rectangles and frames ignore theirs.
void ControlTextChanged(WindowRec& w)
{
    switch (w.cls->kind) {
    case Kind::Button: SyncButton(w); break;
    case Kind::Static:
        if ((w.style & 0x1F) == SS_ICON) {
            // A new text names a new icon, so the resource is loaded again.
            w.icon = LoadIcon(w.instance, w.text.c_str());
            static_cast<QLabel*>(w.widget)->setPixmap(QPixmap::fromImage(IconImage(w.icon)));
        } else if ((w.style & 0x1F) < SS_BLACKRECT || (w.style & 0x1F) > SS_WHITEFRAME) {
            static_cast<QLabel*>(w.widget)->setText(StaticText(w));
        }
        break;
    case Kind::Edit:
    case Kind::ComboBox: SetWidgetText(w, w.text); break;
    default: break;
    }
}

// Reads the style, so WS_DISABLED must be changed before the call.
void ControlEnableChanged(WindowRec& w) { w.widget->setEnabled(!(w.style & WS_DISABLED)); }

void ControlFontChanged(WindowRec& w)
{
    if (w.cls->kind == Kind::Edit || (w.cls->kind == Kind::ComboBox && qobject_cast<QComboBox*>(w.widget)->isEditable())) {
        // Keep the bytes: they read through the new font's code page from now on.
        std::string bytes = EditText(w);
        // The bytes were taken above with the old font still in place; reading them after the
        // change could decode the text differently.
        w.widget->setFont(Realise(w.font).font);
        SetWidgetText(w, bytes);
    } else {
        w.widget->setFont(Realise(w.font).font);
    }
    if (w.cls->kind == Kind::ListBox || w.cls->kind == Kind::ComboBox) {
        // Item texts are decoded afresh from the bytes in w.items, with row i of the widget
        // standing for item i. The guard marks these changes as not the user's.
        Syncing s;
        for (size_t i = 0; i < w.items.size(); ++i) {
            QString q = ToQt(w.items[i].text, w.font);
            if (auto* lw = qobject_cast<QListWidget*>(w.widget))
                lw->item(int(i))->setText(q);
            else if (auto* cb = qobject_cast<QComboBox*>(w.widget))
                cb->setItemText(int(i), q);
        }
    }
    if (w.cls->kind == Kind::ComboBox) {
        // The drop-down list shows its closed height, whatever the template's height says.
        auto* cb = static_cast<QComboBox*>(w.widget);
        // Takes the smaller of the two heights: a template height of 100 with a hint of 24 gives
        // 24, while a box only 18 high keeps its 18.
        w.widget->resize(w.widget->width(), std::min(w.rect.bottom - w.rect.top, cb->sizeHint().height()));
    }
    ControlTextChanged(w);
}

// Each family returns from its case when it has dealt with a message; whatever breaks out of the
// switch ends in DefWindowProc. The dialog keyboard's question and the shade's messages are
// answered first.
LRESULT ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRec* wp = Find(hwnd);
    if (!wp)
        return 0;
    WindowRec& w = *wp;
    Kind kind = w.cls->kind;
    if (message == WM_GETDLGCODE)
        return DialogCode(w);
    if (message == WM_PAINT && kind == Kind::Shade) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        DrawShade(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (message == WM_CREATE && kind == Kind::Shade) {
        // The shade lies under the controls it frames, whatever their order in the template.
        w.widget->lower();
        w.widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    switch (kind) {
    case Kind::Button:
        switch (message) {
        case BM_GETCHECK: return w.check;
        case BM_SETCHECK:
            // Sets the state without telling the parent; only ClickButton notifies.
            w.check = int(wParam);
            SyncButton(w);
            return 0;
        case BM_GETSTATE:
            // The check value fills the low bits, 4 is added while the button is held down and 8
            // while it has the focus: a checked button with the focus gives 1 + 8 = 9.
            return w.check | ((w.widget && static_cast<QAbstractButton*>(w.widget)->isDown()) ? 4 : 0) |
                   (GetFocus() == hwnd ? 8 : 0);
        case BM_SETSTATE:
            if (auto* b = qobject_cast<QAbstractButton*>(w.widget))
                b->setDown(wParam != 0);
            return 0;
        case BM_SETSTYLE:
            // Only the low word is the button's to change; the high word holds window styles such
            // as WS_DISABLED and WS_GROUP, which must survive.
            w.style = (w.style & ~0xFFFFu) | DWORD(wParam & 0xFFFF);
            SyncButton(w);
            return 0;
        case WM_KEYDOWN:
            // Space clicks as the key goes down, inside the dispatch, so the parent is told at
            // once. Other keys do nothing here.
            if (wParam == VK_SPACE)
                ClickButton(hwnd, true);
            return 0;
        case WM_CHAR: return 0;
        default: break;
        }
        break;
    case Kind::Edit:
        switch (message) {
        case WM_SETTEXT:
            // A null pointer sets an empty text. Text set by the program starts afresh: it cannot
            // be undone and does not count as modified.
            SetWidgetText(w, lParam ? reinterpret_cast<const char*>(lParam) : "");
            w.canUndo = false;
            w.undoText.clear();
            w.modified = false;
            return TRUE;
        case WM_GETTEXT: {
            char* out = reinterpret_cast<char*>(lParam);
            int max = int(wParam);
            if (!out || max <= 0)
                return 0;
            std::string t = EditText(w);
            // One byte is kept for the NUL: a buffer of 5 takes "Wind" from "Window" and the
            // result is 4.
            int n = std::min<int>(max - 1, int(t.size()));
            std::memcpy(out, t.data(), size_t(n));
            out[n] = '\0';
            return n;
        }
        case WM_GETTEXTLENGTH: return TextLength(w);
        case WM_KEYDOWN: EditKeyDown(w, UINT(wParam), dispatchInput); return 0;
        case WM_CHAR: TypeChar(w, static_cast<unsigned char>(wParam)); return 0;
        default: {
            LRESULT r = EditMessage(w, message, wParam, lParam);
            // This value is how EditMessage says it did not handle the message, which then goes on
            // to DefWindowProc. Any other result, 0 included, is the answer.
            if (r != 0x7FFF0000)
                return r;
        }
        }
        break;
    case Kind::Static:
        if (message == STM_GETICON)
            return LRESULT(w.icon);
        if (message == STM_SETICON) {
            // The former icon goes back to the sender and is not destroyed here.
            HICON old = w.icon;
            w.icon = reinterpret_cast<HICON>(wParam);
            if (auto* l = qobject_cast<QLabel*>(w.widget))
                l->setPixmap(QPixmap::fromImage(IconImage(w.icon)));
            return LRESULT(old);
        }
        break;
    case Kind::ListBox:
    case Kind::ComboBox: {
        // Of the Alt keys only Alt+Down on a combo box is taken; the others go on to the default
        // handling.
        if (message == WM_KEYDOWN || (message == WM_SYSKEYDOWN && kind == Kind::ComboBox && wParam == VK_DOWN)) {
            ListKeyDown(w, message, UINT(wParam));
            return 0;
        }
        if (message == WM_CHAR) {
            unsigned char c = static_cast<unsigned char>(wParam);
            // Control characters such as Tab and Enter choose nothing, and an editable combo box
            // does not search its list by letter.
            if (c < 32 || (kind == Kind::ComboBox && static_cast<QComboBox*>(w.widget)->isEditable()))
                return 0;
            // A typed letter selects the next item after the selection that begins with it,
            // going round, so the same letter again reaches every match in turn.
            char prefix[2] = {char(c), 0};
            // Without a match the index is negative, and ChooseByKey leaves the selection as it
            // is.
            ChooseByKey(w, FindItem(w, w.current, prefix, false));
            return 0;
        }
        if (message == WM_GETTEXT && kind == Kind::ComboBox) {
            char* out = reinterpret_cast<char*>(lParam);
            int max = int(wParam);
            if (!out || max <= 0)
                return 0;
            auto* cb = static_cast<QComboBox*>(w.widget);
            // An editable box is read from the widget, where the user types. A drop-down list
            // answers with the item's stored bytes, which spares them a trip through Unicode, or
            // with an empty text when nothing is selected.
            std::string t = cb->isEditable() ? FromQt(cb->currentText(), w.font)
                                             : (w.current >= 0 ? w.items[size_t(w.current)].text : std::string());
            int n = std::min<int>(max - 1, int(t.size()));
            std::memcpy(out, t.data(), size_t(n));
            out[n] = '\0';
            return n;
        }
        LRESULT r = ListMessage(w, message, wParam, lParam);
        // The same mark as for edit fields: the message was not one for the list.
        if (r != 0x7FFF0000)
            return r;
        break;
    }
    default: break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace plat
