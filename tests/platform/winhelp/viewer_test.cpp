// The help viewer's window in-process: it opens at a context or the contents, follows links,
// goes back and forward, and says what is wrong with a missing or malformed file or an
// unknown context.
#include "platform/programs/winhelp/viewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ViewerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "viewer_test";
        static char* argv[] = {name, nullptr};
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0); // in case the runner did not set it
        // Kept to the end: destroyed among the exit handlers, after Qt's own statics, it
        // crashes once a window has been shown.
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
    }
    void SetUp() override
    {
        char pattern[] = "/tmp/veldram-viewer-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        file_ = dir_ + "/TINY.HLP";
        std::ofstream(file_) << "VELDRAM HELP 1\n"
                                ".title Tiny\n"
                                ".contents 1\n"
                                ".topic 1 Contents\nSee [[5|Keys]] or [[6|Menus]].\n"
                                ".topic 5 Keys\n  F1  Help \x80\n\nBack to [[1|the contents]].\n"
                                ".topic 6 Menus\nNothing.\n";
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    QString Path() const { return QString::fromStdString(file_); }
    std::string dir_;
    std::string file_;
};

TEST_F(ViewerTest, OpensAtAContextOrTheContents)
{
    HelpViewer atKeys(Path(), false, 5);
    EXPECT_EQ(atKeys.CurrentContext(), 5);
    EXPECT_EQ(atKeys.windowTitle(), "Tiny - Keys");
    EXPECT_TRUE(atKeys.TopicHtml().contains(QString::fromUtf8("F1  Help \u20ac"))); // 0x80 is the euro sign
    EXPECT_EQ(atKeys.Message(), "");
    EXPECT_FALSE(atKeys.CanGoBack());

    HelpViewer index(Path(), true, 0);
    EXPECT_EQ(index.CurrentContext(), 1);
    EXPECT_EQ(index.windowTitle(), "Tiny - Contents");
}

TEST_F(ViewerTest, FollowsLinksBackAndForward)
{
    HelpViewer viewer(Path(), true, 0);
    ASSERT_TRUE(viewer.TopicHtml().contains("href=\"topic:5\""));
    viewer.OpenLink(QUrl("topic:5"));
    EXPECT_EQ(viewer.CurrentContext(), 5);
    EXPECT_TRUE(viewer.CanGoBack());
    viewer.Back();
    EXPECT_EQ(viewer.CurrentContext(), 1);
    EXPECT_TRUE(viewer.CanGoForward());
    viewer.Forward();
    EXPECT_EQ(viewer.CurrentContext(), 5);
    viewer.Back();
    viewer.OpenLink(QUrl("topic:6")); // a new visit drops the way forward
    EXPECT_EQ(viewer.CurrentContext(), 6);
    EXPECT_FALSE(viewer.CanGoForward());
    viewer.OpenLink(QUrl("http://example.com/5")); // not one of ours: nothing happens
    EXPECT_EQ(viewer.CurrentContext(), 6);
    viewer.ShowContents();
    EXPECT_EQ(viewer.CurrentContext(), 1);
}

TEST_F(ViewerTest, UnknownContextShowsTheContentsWithAMessage)
{
    HelpViewer viewer(Path(), false, 77);
    EXPECT_EQ(viewer.CurrentContext(), 1);
    EXPECT_EQ(viewer.Message(), "This help file has no topic with the context number 77.");
}

TEST_F(ViewerTest, MissingAndMalformedFilesAreSaid)
{
    HelpViewer missing(QString::fromStdString(dir_ + "/NONE.HLP"), true, 0);
    EXPECT_EQ(missing.windowTitle(), "Windows Help");
    EXPECT_TRUE(missing.Message().startsWith("Cannot open the help file "));
    EXPECT_EQ(missing.CurrentContext(), -1);

    std::ofstream(file_) << "Just some text\n";
    HelpViewer malformed(Path(), true, 0);
    EXPECT_EQ(malformed.windowTitle(), "Windows Help");
    EXPECT_EQ(malformed.Message(),
              "TINY.HLP is not a valid help file: line 1: not a help file: the first line must be \"VELDRAM HELP 1\".");
}

// A FIFO, a directory or a link to an endless device as the help file is said to be unreadable
// at once; a file over the size limit is said to be too large.
TEST_F(ViewerTest, SpecialAndOversizedFilesAreSaidWithoutWaiting)
{
    ::alarm(10); // a FIFO that blocked the read would otherwise hold the test for good
    const std::string fifo = dir_ + "/FIFO.HLP", directory = dir_ + "/DIR.HLP", zero = dir_ + "/ZERO.HLP";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(directory.c_str(), 0700), 0);
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    for (const std::string& path : {fifo, directory, zero}) {
        HelpViewer viewer(QString::fromStdString(path), true, 0);
        EXPECT_TRUE(viewer.Message().startsWith("Cannot open the help file ")) << path;
    }
    const std::string big = dir_ + "/BIG.HLP";
    std::ofstream(big) << "VELDRAM HELP 1\n.topic 1 Big\n" << std::string(HELP_FILE_MAX_SIZE, 'x') << "\n";
    HelpViewer viewer(QString::fromStdString(big), true, 0);
    EXPECT_EQ(viewer.Message(), QString("BIG.HLP is not a valid help file: it is larger than %1 bytes.").arg(HELP_FILE_MAX_SIZE));
    ::alarm(0);
}

// A paragraph far longer than a text block shows in blocks that end after a blank where the
// text has one, and keeps every character and its link.
TEST_F(ViewerTest, LongParagraphsShowInBoundedBlocks)
{
    std::string words;
    while (words.size() < 5000)
        words += "word ";
    const std::string unbroken(5000, 'x');
    std::ofstream(file_) << "VELDRAM HELP 1\n.topic 1 Long\nShort one.\n\n" << words << "\n\n[[1|" << unbroken << "]]\n";
    HelpViewer viewer(Path(), false, 1);
    const QString html = viewer.TopicHtml();
    QStringList blocks = html.split("<p>");
    blocks.removeFirst(); // the title
    for (const QString& block : blocks) {
        QString text = block;
        text.remove(QRegularExpression("<[^>]*>"));
        EXPECT_LE(text.size(), 2000);
    }
    EXPECT_TRUE(blocks.first().startsWith("Short one.</p>"));
    QString all = html;
    all.remove(QRegularExpression("<[^>]*>"));
    EXPECT_EQ(all, "Long" + QString("Short one.") + QString::fromStdString(words.substr(0, words.size() - 1)) +
                       QString::fromStdString(unbroken));
    // The blocks of words end after a blank; every piece of the unbroken link keeps its target.
    EXPECT_TRUE(html.contains("word </p><p>word"));
    EXPECT_EQ(html.count("<a href=\"topic:1\">"), 3);
}

// At the viewer's first size every topic of the shipped help files fits its width (long lines,
// preformatted ones too, wrap at the edge) and the list shows every title whole.
TEST_F(ViewerTest, ShippedTopicsNeedNoSidewaysScrolling)
{
    for (const char* name : {"VELDRAM.HLP", "REGISTER.HLP"}) {
        SCOPED_TRACE(name);
        HelpViewer viewer(QString(VELDRAM_FILES_DIR "/") + name, true, 0);
        ASSERT_EQ(viewer.Message(), "");
        viewer.show();
        QApplication::processEvents();
        auto* topics = viewer.findChild<QListWidget*>();
        auto* view = viewer.findChild<QTextBrowser*>();
        ASSERT_TRUE(topics && view);
        ASSERT_GT(topics->count(), 0);
        for (int row = 0; row < topics->count(); ++row) {
            const QString title = topics->item(row)->text();
            SCOPED_TRACE(title.toStdString());
            EXPECT_LE(topics->visualItemRect(topics->item(row)).left() + topics->fontMetrics().horizontalAdvance(title),
                      topics->viewport()->width())
                << "the title shows whole";
            topics->setCurrentRow(row);
            QApplication::processEvents();
            EXPECT_LE(view->document()->idealWidth(), view->viewport()->width());
            EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
        }
    }
}

} // namespace
