// Edit fields: their text between the Qt widget and the program's bytes (CR LF in multiline
// fields), typed characters with the style's case and the text limit, the undo text, and the
// edit messages.
#include "platform/user/private/controls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <algorithm>

namespace plat {

// Moves edit text between a Qt widget and the program's byte string, and answers edit messages
// from that text and the window record. EditText reads the widget and puts a CR before every LF in
// multiline fields; SetWidgetText takes the CR of each CR LF pair out again on the way in.
// TypeChar and EM_REPLACESEL both end in InsertText, run inside UserEdit. The record's limit,
// canUndo, undoText and modified are shared state.
bool Multi(const WindowRec& w) { return (w.style & ES_MULTILINE) != 0; }

namespace {

QString WidgetText(const WindowRec& w)
{
    if (auto* le = qobject_cast<QLineEdit*>(w.widget))
        return le->text();
    if (auto* pe = qobject_cast<QPlainTextEdit*>(w.widget))
        return pe->toPlainText();
    if (auto* cb = qobject_cast<QComboBox*>(w.widget))
        return cb->currentText();
    return QString();
}

} // namespace

void SetWidgetText(WindowRec& w, const std::string& bytes)
{
    // Lives to the end of the function, so it covers the widget setters below.
    Syncing s;
    std::string plain;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Only a CR directly before an LF is dropped: "a\r\nb" becomes "a\nb", while a lone or
        // final CR stays.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        plain += bytes[i];
    }
    QString q = ToQt(plain, w.font);
    if (auto* le = qobject_cast<QLineEdit*>(w.widget))
        le->setText(q);
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(w.widget))
        pe->setPlainText(q);
    else if (auto* cb = qobject_cast<QComboBox*>(w.widget); cb && cb->isEditable())
        cb->setEditText(q);
}

// Counts the program's bytes, so a line break in a multiline field is two: "a\nb" in the widget
// gives 4.
int TextLength(const WindowRec& w) { return int(EditText(w).size()); }

// Insertion replaces the selection, so TypeChar takes this off the length before it tests the
// limit.
int SelectedLength(const WindowRec& w)
{
    if (auto* le = qobject_cast<QLineEdit*>(w.widget))
        return int(le->selectedText().size());
    if (auto* pe = qobject_cast<QPlainTextEdit*>(w.widget))
        return int(pe->textCursor().selectedText().size());
    return 0;
}

// Qt replaces selected text here. Line breaks must arrive as a bare LF, since no CR is removed;
// the callers see to that.
void InsertText(WindowRec& w, const std::string& bytes)
{
    QString q = ToQt(bytes, w.font);
    if (auto* le = qobject_cast<QLineEdit*>(w.widget))
        le->insert(q);
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(w.widget))
        pe->textCursor().insertText(q);
    else if (auto* cb = qobject_cast<QComboBox*>(w.widget); cb && cb->lineEdit())
        cb->lineEdit()->insert(q);
}

void TypeChar(WindowRec& w, unsigned char c)
{
    if (w.style & ES_READONLY)
        return;
    if (c == 8) {
        UserEdit(w, [&] {
            if (auto* le = qobject_cast<QLineEdit*>(w.widget))
                le->backspace();
            else if (auto* pe = qobject_cast<QPlainTextEdit*>(w.widget)) {
                // textCursor returns a copy. The deletion changes the document, and the copy is
                // handed back so that the caret follows it.
                QTextCursor cur = pe->textCursor();
                if (cur.hasSelection())
                    cur.removeSelectedText();
                else
                    cur.deletePreviousChar();
                pe->setTextCursor(cur);
            }
        });
        return;
    }
    std::string bytes;
    if (c == 13) {
        if (!Multi(w))
            return;
        // Qt's line break; EditText turns it into CR LF when the text is read.
        bytes = "\n";
    } else if (c < 32) {
        return;
    } else {
        char s[2] = {char(c), 0};
        if (w.style & ES_UPPERCASE)
            AnsiUpper(s);
        else if (w.style & ES_LOWERCASE)
            AnsiLower(s);
        // Runs after the case change and works in place, so the field receives what remains of the
        // character after a trip to the OEM set and back.
        if (w.style & ES_OEMCONVERT) {
            AnsiToOem(s, s);
            OemToAnsi(s, s);
        }
        bytes = s;
    }
    // Enter will read back as CR LF and so costs two. With limit 10, length 9 and no selection, a
    // letter fits (10) but Enter (11) is refused with EN_MAXTEXT. Limit 0 means no limit.
    int grows = c == 13 ? 2 : 1;
    if (w.limit > 0 && TextLength(w) - SelectedLength(w) + grows > w.limit) {
        Redelivering r;
        Notify(w.hwnd, EN_MAXTEXT);
        return;
    }
    UserEdit(w, [&] { InsertText(w, bytes); });
}

LRESULT EditMessage(WindowRec& w, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case EM_LIMITTEXT:
        w.limit = int(wParam);
        // Qt shortens text that is already longer than the new maximum. For a limit of 0 the line
        // edit goes back to Qt's default length.
        if (auto* le = qobject_cast<QLineEdit*>(w.widget))
            le->setMaxLength(w.limit > 0 ? w.limit : 32767);
        return 0;
    case EM_CANUNDO: return w.canUndo ? TRUE : FALSE;
    case EM_UNDO: {
        if (!w.canUndo)
            return FALSE;
        // Undo exchanges the text with the one before the last change, so a second undo
        // takes the undo back.
        std::string now = EditText(w);
        // The current text had to be read first, because this overwrites it. With "ab" shown and
        // "a" in undoText, the two change places; canUndo stays set.
        SetWidgetText(w, w.undoText);
        w.undoText = now;
        if (auto* le = qobject_cast<QLineEdit*>(w.widget))
            le->end(false);
        else if (auto* pe = qobject_cast<QPlainTextEdit*>(w.widget))
            pe->moveCursor(QTextCursor::End);
        return TRUE;
    }
    case EM_EMPTYUNDOBUFFER:
        w.canUndo = false;
        w.undoText.clear();
        return 0;
    case EM_GETMODIFY: return w.modified ? TRUE : FALSE;
    case EM_SETMODIFY: w.modified = wParam != 0; return 0;
    case EM_GETSEL: {
        int start = 0, end = 0;
        if (auto* le = qobject_cast<QLineEdit*>(w.widget)) {
            if (le->hasSelectedText()) {
                start = le->selectionStart();
                end = start + int(le->selectedText().size());
            } else {
                // Qt reports a selection start of -1 when nothing is selected, so the caret serves
                // as both ends.
                start = end = le->cursorPosition();
            }
        } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w.widget)) {
            QTextCursor c = pe->textCursor();
            start = c.selectionStart();
            end = c.selectionEnd();
        }
        return LRESULT(MAKELONG(WORD(start), WORD(end)));
    }
    case EM_SETSEL: {
        // The casts to short make 0xFFFF read as -1. In a text of length 5, start 0 with end -1
        // selects 0 to 5; a start of -1 leaves just a caret at the end position.
        int start = short(LOWORD(DWORD(lParam))), end = short(HIWORD(DWORD(lParam)));
        int len = int(WidgetText(w).size());
        if (end < 0 || end > len)
            end = len;
        if (start < 0) {
            start = end;
        }
        start = std::min(start, len);
        Syncing s;
        if (auto* le = qobject_cast<QLineEdit*>(w.widget)) {
            le->setSelection(start, end - start);
            if (start == end)
                le->setCursorPosition(start);
        } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w.widget)) {
            QTextCursor c = pe->textCursor();
            c.setPosition(start);
            // The first setPosition moves anchor and caret together; KeepAnchor then moves the
            // caret alone, which makes the selection.
            c.setPosition(end, QTextCursor::KeepAnchor);
            pe->setTextCursor(c);
        }
        return TRUE;
    }
    case EM_REPLACESEL: {
        const char* text = reinterpret_cast<const char*>(lParam);
        std::string t = text ? text : "";
        std::string plain;
        // Every CR goes, paired or not, and a null pointer counts as empty text.
        for (char c : t)
            if (c != '\r')
                plain += c;
        UserEdit(w, [&] { InsertText(w, plain); });
        return 0;
    }
    case EM_GETLINECOUNT:
        if (auto* pe = qobject_cast<QPlainTextEdit*>(w.widget))
            return pe->document()->blockCount();
        return 1;
    default: return 0x7FFF0000;
    }
}

std::string EditText(const WindowRec& w)
{
    std::string t = FromQt(WidgetText(w), w.font);
    if (!Multi(w))
        return t;
    std::string out;
    for (char c : t) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace plat
