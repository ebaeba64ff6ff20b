// The help viewer's window; see viewer.h.
#include "platform/programs/winhelp/viewer.h"

#include "platform/kernel/dos.h"

#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Qt lays out a text block in time that grows with the square of its length, and a help file
// may hold a paragraph of a megabyte without a single blank. So a paragraph is shown in blocks
// of at most this many characters, each ending after the last blank (the last line end of a
// preformatted one) before the limit when there is one; an unbroken word still wraps, at any
// character. Paragraphs of ordinary length stay one block.
constexpr qsizetype kMaxBlock = 2000;

QString SpanHtml(const QString& text, long link)
{
    QString html = text.toHtmlEscaped();
    return link >= 0 ? QString("<a href=\"topic:%1\">%2</a>").arg(link).arg(html) : html;
}

QString HtmlOfParagraph(const HelpParagraph& paragraph)
{
    // A preformatted line longer than the window wraps at its edge too: no topic needs
    // scrolling sideways.
    const QString open = paragraph.preformatted ? "<pre style=\"white-space: pre-wrap\">" : "<p>";
    const QString close = paragraph.preformatted ? "</pre>" : "</p>";
    const QChar breakAfter = paragraph.preformatted ? QChar('\n') : QChar(' ');
    QString html = open;
    qsizetype inBlock = 0;
    for (const HelpSpan& span : paragraph.spans) {
        const QString text = HelpTextFromAnsi(span.text);
        qsizetype at = 0;
        while (text.size() - at > kMaxBlock - inBlock) {
            qsizetype take = kMaxBlock - inBlock;
            const qsizetype blank = text.lastIndexOf(breakAfter, at + take - 1);
            if (blank >= at)
                take = blank + 1 - at;
            html += SpanHtml(text.mid(at, take), span.link) + close + open;
            at += take;
            inBlock = 0;
        }
        html += SpanHtml(text.mid(at), span.link);
        inBlock += text.size() - at;
    }
    return html + close;
}

QString HtmlOfTopic(const HelpTopic& topic)
{
    QString html = "<h2>" + HelpTextFromAnsi(topic.title).toHtmlEscaped() + "</h2>";
    for (const HelpParagraph& paragraph : topic.paragraphs)
        html += HtmlOfParagraph(paragraph);
    return html;
}

} // namespace

QString HelpTextFromAnsi(const std::string& bytes)
{
    // Latin-1 except for the block 0x80-0x9F.
    static const char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text;
    text.reserve(qsizetype(bytes.size()));
    for (char c : bytes) {
        unsigned char b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b < 0xA0 ? QChar(kHigh[b - 0x80]) : QChar(b));
    }
    return text;
}

HelpViewer::HelpViewer(const QString& path, bool index, long context)
{
    resize(640, 480);
    auto* toolbar = addToolBar("Navigation");
    toolbar->setMovable(false);
    contentsAction_ = toolbar->addAction("&Contents", this, [this] { ShowContents(); });
    backAction_ = toolbar->addAction("&Back", this, [this] { Back(); });
    forwardAction_ = toolbar->addAction("&Forward", this, [this] { Forward(); });
    backAction_->setShortcut(QKeySequence::Back);
    forwardAction_->setShortcut(QKeySequence::Forward);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    message_ = new QLabel(central);
    message_->setWordWrap(true);
    message_->setStyleSheet("QLabel { background: #ffffe0; border: 1px solid #c0c0a0; padding: 4px; }");
    message_->hide();
    layout->addWidget(message_);
    splitter_ = new QSplitter(central);
    topics_ = new QListWidget(splitter_);
    view_ = new QTextBrowser(splitter_);
    view_->setOpenLinks(false);
    view_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    splitter_->setSizes({160, 460});
    layout->addWidget(splitter_, 1);
    setCentralWidget(central);

    connect(view_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { OpenLink(url); });
    connect(topics_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!updating_ && row >= 0 && std::size_t(row) < file_.topics.size())
            Show(file_.topics[std::size_t(row)].context, true);
    });

    Load(path, index, context);
}

void HelpViewer::OpenLink(const QUrl& url)
{
    bool ok = false;
    long target = url.path().toLong(&ok);
    if (url.scheme() == "topic" && ok)
        Show(target, true);
}

void HelpViewer::ShowContents()
{
    if (!file_.topics.empty())
        Show(file_.contents, true);
}

QString HelpViewer::Message() const
{
    return message_->isHidden() ? QString() : message_->text();
}

QString HelpViewer::TopicHtml() const
{
    const HelpTopic* topic = FindHelpTopic(file_, CurrentContext());
    return topic ? HtmlOfTopic(*topic) : QString();
}

bool HelpViewer::CanGoBack() const { return backAction_->isEnabled(); }
bool HelpViewer::CanGoForward() const { return forwardAction_->isEnabled(); }

void HelpViewer::Load(const QString& path, bool index, long context)
{
    std::string bytes;
    const int read = HostReadFile(path.toStdString(), &bytes, HELP_FILE_MAX_SIZE);
    if (read == DOS_ERROR_INVALID_DATA) {
        Fail(QFileInfo(path).fileName() + QString(" is not a valid help file: it is larger than %1 bytes.").arg(HELP_FILE_MAX_SIZE));
        return;
    }
    if (read != DOS_OK) {
        Fail("Cannot open the help file " + path + ".");
        return;
    }
    std::string error;
    if (!ParseHelpFile(bytes, &file_, &error)) {
        Fail(QFileInfo(path).fileName() + " is not a valid help file: " + HelpTextFromAnsi(error) + ".");
        return;
    }
    fileTitle_ = file_.title.empty() ? QFileInfo(path).fileName() : HelpTextFromAnsi(file_.title);
    for (const HelpTopic& topic : file_.topics)
        topics_->addItem(HelpTextFromAnsi(topic.title));
    FitTopicList();
    if (index)
        ShowContents();
    else
        ShowContext(context);
}

// The topic list as wide as its longest title, so that every title shows whole; the window
// grows by what the list takes beyond its first width.
void HelpViewer::FitTopicList()
{
    int widest = 0;
    for (int row = 0; row < topics_->count(); ++row)
        widest = std::max(widest, topics_->fontMetrics().horizontalAdvance(topics_->item(row)->text()));
    const int margins = 2 * topics_->frameWidth() + 4 * topics_->spacing() + 12;
    const int scrollBar = topics_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int wanted = widest + margins + scrollBar;
    QList<int> sizes = splitter_->sizes();
    if (sizes.size() != 2 || wanted <= sizes[0])
        return;
    resize(width() + wanted - sizes[0], height());
    splitter_->setSizes({wanted, sizes[1]});
}

void HelpViewer::ShowContext(long context)
{
    if (file_.topics.empty())
        return;
    if (!FindHelpTopic(file_, context)) {
        Say(QString("This help file has no topic with the context number %1.").arg(context));
        context = file_.contents;
    }
    Show(context, true);
}

void HelpViewer::Fail(const QString& text)
{
    setWindowTitle("Windows Help");
    Say(text);
    topics_->setEnabled(false);
    contentsAction_->setEnabled(false);
    backAction_->setEnabled(false);
    forwardAction_->setEnabled(false);
}

void HelpViewer::Say(const QString& text)
{
    message_->setText(text);
    message_->show();
}

// Shows a topic; a new visit cuts off the forward part of the history.
void HelpViewer::Show(long context, bool remember)
{
    const HelpTopic* topic = FindHelpTopic(file_, context);
    if (!topic)
        return;
    if (remember && (history_.empty() || history_[position_] != context)) {
        if (!history_.empty())
            history_.resize(position_ + 1);
        history_.push_back(context);
        position_ = history_.size() - 1;
    }
    view_->setHtml(HtmlOfTopic(*topic));
    // The caption carries the file's title first, then the topic's.
    setWindowTitle(fileTitle_ + " - " + HelpTextFromAnsi(topic->title));
    updating_ = true;
    topics_->setCurrentRow(int(topic - file_.topics.data()));
    updating_ = false;
    backAction_->setEnabled(position_ > 0);
    forwardAction_->setEnabled(position_ + 1 < history_.size());
}

void HelpViewer::Step(int direction)
{
    if (history_.empty())
        return;
    if ((direction < 0 && position_ == 0) || (direction > 0 && position_ + 1 >= history_.size()))
        return;
    position_ = std::size_t(long(position_) + direction);
    Show(history_[position_], false);
}
