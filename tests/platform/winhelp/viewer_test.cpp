// The help viewer's window in-process: it opens at a context or the contents, follows links,
// goes back and forward, and says what is wrong with a missing or malformed file or an
// unknown context.
#include "platform/winhelp/viewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QUrl>

#include <cstdlib>
#include <fstream>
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
        static QApplication app(argc, argv);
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

} // namespace
