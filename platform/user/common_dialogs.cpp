// The open and save dialogs over Qt's own (not the desktop's) file dialog, run in our loop.
#include "platform/user/common_dialogs.h"

#include "platform/gdi/qt/drawing.h"
#include "platform/kernel/dos.h"
#include "platform/user/private/windows.h"
#include "platform/user/qt/window_records.h"
#include "platform/user/session.h"

#include <QFileDialog>
#include <QTimer>

#include <cstring>

namespace plat {
namespace {

DWORD lastError = 0;

// "Text (*.TXT)\0*.TXT\0\0" as Qt's "Text (*.txt *.TXT)": both cases of each pattern.
QString QtFilter(LPCSTR filter)
{
    QStringList filters;
    for (const char* p = filter; p && *p;) {
        const std::string description = p;
        p += description.size() + 1;
        if (!*p)
            break;
        const std::string patterns = p;
        p += patterns.size() + 1;
        QStringList each;
        for (const QString& pattern : AnsiToQt(patterns).split(';', Qt::SkipEmptyParts)) {
            for (const QString& form : {pattern.toLower(), pattern.toUpper()})
                if (!each.contains(form))
                    each << form;
        }
        // The description's own "(*.TXT)" gives way to the patterns in both cases.
        QString shown = AnsiToQt(description);
        if (const qsizetype open = shown.lastIndexOf(" ("); open > 0 && shown.endsWith(')'))
            shown.truncate(open);
        filters << shown + " (" + each.join(' ') + ")";
    }
    return filters.join(";;");
}

// The dialog itself; the chosen host path, or empty for Cancel.
std::string RunFileDialog(const OPENFILENAME& ofn, bool save, const std::string& title)
{
    std::string directory;
    char current[DOS_MAX_PATH] = {};
    if (ofn.lpstrInitialDir)
        DosToHostPath(ofn.lpstrInitialDir, &directory);
    else if (DosGetCurrentDirectory(current, sizeof current) == DOS_OK)
        DosToHostPath(current, &directory);
    // Without a Qt parent: input to the children of a disabled window is dropped, and the owner
    // is disabled while the dialog is open. The dialog opens over its owner instead.
    QFileDialog dialog(nullptr, AnsiToQt(title), QString::fromStdString(directory), QtFilter(ofn.lpstrFilter));
    if (WindowRec* owner = FindOrNull(ofn.hwndOwner); owner && owner->frameWidget)
        dialog.move(owner->frameWidget->pos() + QPoint(20, 20));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (ofn.lpstrDefExt)
        dialog.setDefaultSuffix(AnsiToQt(ofn.lpstrDefExt));
    const QStringList filters = dialog.nameFilters();
    if (ofn.nFilterIndex > 0 && int(ofn.nFilterIndex) <= filters.size())
        dialog.selectNameFilter(filters[int(ofn.nFilterIndex) - 1]);
    if (ofn.lpstrFile[0])
        dialog.selectFile(AnsiToQt(ofn.lpstrFile));
    dialog.setWindowModality(Qt::ApplicationModal);

    // Our loop, not Qt's: the dialog's end posts a message so the loop looks again.
    bool done = false;
    HWND wake = ofn.hwndOwner;
    QObject::connect(&dialog, &QDialog::finished, [&done, wake](int) {
        done = true;
        if (wake)
            PostMessage(wake, WM_NULL, 0, 0);
    });
    const bool disabled = ofn.hwndOwner && IsWindowEnabled(ofn.hwndOwner);
    if (disabled)
        EnableWindow(ofn.hwndOwner, FALSE);
    dialog.open();
    // Where no window manager gives the keyboard to a window that opens, the dialog takes it
    // once it is mapped.
    QTimer focus;
    QObject::connect(&focus, &QTimer::timeout, [&focus, &dialog] {
        if (TakeXFocusFor(&dialog))
            focus.stop();
    });
    focus.start(10);
    MSG msg;
    while (!done) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            PostQuitMessage(int(msg.wParam)); // the outer loop's
            dialog.reject();
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    if (disabled && Find(ofn.hwndOwner))
        EnableWindow(ofn.hwndOwner, TRUE);
    if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front().toStdString();
}

BOOL ChooseFile(OPENFILENAME* ofn, bool save)
{
    lastError = 0;
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0 || DisplayLost())
        return FALSE;
    const std::string title = ofn->lpstrTitle ? ofn->lpstrTitle : save ? "Save As" : "Open";
    std::string chosen; // a DOS path
    if (!AnswerFileDialog(save, title, chosen)) {
        const std::string host = RunFileDialog(*ofn, save, title);
        if (host.empty())
            return FALSE;
        char dos[DOS_MAX_PATH];
        if (HostToDosPath(host, dos, sizeof dos) != DOS_OK) {
            lastError = FNERR_BUFFERTOOSMALL;
            return FALSE;
        }
        chosen = dos;
    }
    if (chosen.empty())
        return FALSE;
    if (chosen.size() >= ofn->nMaxFile) {
        lastError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::memcpy(ofn->lpstrFile, chosen.c_str(), chosen.size() + 1);
    return TRUE;
}

} // namespace
} // namespace plat

BOOL GetOpenFileName(OPENFILENAME* ofn)
{
    return plat::ChooseFile(ofn, false);
}

BOOL GetSaveFileName(OPENFILENAME* ofn)
{
    return plat::ChooseFile(ofn, true);
}

DWORD CommDlgExtendedError()
{
    return plat::lastError;
}
