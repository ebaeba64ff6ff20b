// The help viewer's window: the topic list, the topic shown, links, Back and Forward, and the
// message line for a missing file, a malformed file or an unknown context. Owned by winhelp's
// main; a class of its own so that tests can drive it in-process.
#pragma once

#include "platform/programs/winhelp/helpfile.h"

#include <QMainWindow>

#include <vector>

class QAction;
class QLabel;
class QListWidget;
class QSplitter;
class QTextBrowser;
class QUrl;

class HelpViewer : public QMainWindow {
public:
    // Opens path at its contents (index) or at the topic of context.
    HelpViewer(const QString& path, bool index, long context);

    // Follows a link of the topic shown ("topic:<n>").
    void OpenLink(const QUrl& url);
    void Back() { Step(-1); }
    void Forward() { Step(+1); }
    void ShowContents();
    // Shows the topic of context, or, when the file has none, the contents with a message.
    void ShowContext(long context);

    // For tests and the caption: what is shown.
    long CurrentContext() const { return history_.empty() ? -1 : history_[position_]; }
    QString Message() const;
    QString TopicHtml() const;
    bool CanGoBack() const;
    bool CanGoForward() const;

private:
    void Load(const QString& path, bool index, long context);
    void Fail(const QString& text);
    void Say(const QString& text);
    void Show(long context, bool remember);
    void Step(int direction);
    void FitTopicList();

    HelpFile file_;
    QString fileTitle_;
    std::vector<long> history_;
    std::size_t position_ = 0;
    bool updating_ = false;
    QLabel* message_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QListWidget* topics_ = nullptr;
    QTextBrowser* view_ = nullptr;
    QAction* contentsAction_ = nullptr;
    QAction* backAction_ = nullptr;
    QAction* forwardAction_ = nullptr;
};

// Windows-1252 bytes as Unicode.
QString HelpTextFromAnsi(const std::string& bytes);
