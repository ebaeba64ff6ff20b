// The help-file reader: topics, paragraphs, preformatted lines, links, the contents topic and
// clear errors for malformed files.
#include "platform/programs/winhelp/helpfile.h"

#include <gtest/gtest.h>

namespace {

// Each test hands a small help text in memory to ParseHelpFile and checks what comes back: the
// parsed topics, paragraphs and link spans, or the error message. The two well-formed texts show
// what the reader fills in and what it defaults; the table of malformed ones pairs a text with the
// beginning of its error. HelpParagraphText and FindHelpTopic serve to look into a parsed file.
const char kSample[] =
    "VELDRAM HELP 1\r\n"
    "; a comment before the header lines\r\n"
    ".title Veldram Help\r\n"
    ".contents 100\r\n"
    "\r\n"
    ".topic 101 Macros\r\n"
    "A macro is a\r\n"
    "  keystroke program.\r\n"
    "\r\n"
    "See [[100|the keyboard]] and [[101|this topic]].\r\n"
    ".topic 100 Keyboard\r\n"
    "  Key    Meaning\r\n"
    "  F1     Help\r\n"
    "; comments inside topics are skipped\r\n"
    "Flowing text\r\n"
    " over two lines.\r\n";

// The expected values depend on the layout of kSample, so a changed line there needs its
// counterpart changed here.
TEST(HelpFileTest, ParsesTopicsParagraphsAndLinks)
{
    HelpFile file;
    std::string error;
    ASSERT_TRUE(ParseHelpFile(kSample, &file, &error)) << error;
    EXPECT_EQ(file.title, "Veldram Help");
    // .contents names topic 100 before any topic is defined, so its target can be checked only
    // once the topics have been read.
    EXPECT_EQ(file.contents, 100);
    ASSERT_EQ(file.topics.size(), 2u);

    // Topics keep the order of the file, not of their numbers: 101 stands first.
    const HelpTopic& macros = file.topics[0];
    EXPECT_EQ(macros.context, 101);
    EXPECT_EQ(macros.title, "Macros");
    // The two-space indent ends the flowing paragraph without a blank line between them, which
    // makes three paragraphs of this topic.
    ASSERT_EQ(macros.paragraphs.size(), 3u);
    EXPECT_FALSE(macros.paragraphs[0].preformatted);
    EXPECT_EQ(HelpParagraphText(macros.paragraphs[0]), "A macro is a");
    EXPECT_TRUE(macros.paragraphs[1].preformatted);
    EXPECT_EQ(HelpParagraphText(macros.paragraphs[1]), "  keystroke program.");
    const std::vector<HelpSpan>& spans = macros.paragraphs[2].spans;
    // Two links cut the line into five spans: "See ", link, " and ", link, "."; plain text carries
    // link -1.
    ASSERT_EQ(spans.size(), 5u);
    EXPECT_EQ(spans[0].text, "See ");
    EXPECT_EQ(spans[0].link, -1);
    EXPECT_EQ(spans[1].text, "the keyboard");
    EXPECT_EQ(spans[1].link, 100);
    EXPECT_EQ(spans[3].link, 101);
    EXPECT_EQ(spans[4].text, ".");

    const HelpTopic* keyboard = FindHelpTopic(file, 100);
    ASSERT_NE(keyboard, nullptr);
    ASSERT_EQ(keyboard->paragraphs.size(), 2u);
    EXPECT_TRUE(keyboard->paragraphs[0].preformatted);
    // Preformatted lines keep their indent and are joined by a line feed, while flowing lines are
    // joined by one space. A single leading space, as before "over", does not make a line
    // preformatted.
    EXPECT_EQ(HelpParagraphText(keyboard->paragraphs[0]), "  Key    Meaning\n  F1     Help");
    EXPECT_EQ(HelpParagraphText(keyboard->paragraphs[1]), "Flowing text over two lines.");
    EXPECT_EQ(FindHelpTopic(file, 999), nullptr);
}

TEST(HelpFileTest, ContentsDefaultsToTheFirstTopicAndLineEndsMayBeLf)
{
    HelpFile file;
    std::string error;
    // The bytes E9 80 followed by a full stop are not valid UTF-8, so a reader that decoded the
    // text as such could not return them unchanged.
    ASSERT_TRUE(ParseHelpFile("VELDRAM HELP 1\n.topic 7 Only\nText \xe9\x80.\n", &file, &error)) << error;
    EXPECT_EQ(file.contents, 7);
    EXPECT_EQ(file.title, "");
    EXPECT_EQ(HelpParagraphText(file.topics[0].paragraphs[0]), "Text \xe9\x80."); // 1252 bytes kept
}

TEST(HelpFileTest, MalformedFilesGiveClearErrors)
{
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "empty file"},
        {"HELP\n.topic 1 A\n", "line 1: not a help file"},
        {"VELDRAM HELP 1\n", "the file has no topics"},
        {"VELDRAM HELP 1\nstray text\n", "line 2: text before the first .topic"},
        {"VELDRAM HELP 1\n.topic x Title\n", "line 2: .topic needs a context number"},
        {"VELDRAM HELP 1\n.topic 5\n", "line 2: topic 5 has no title"},
        {"VELDRAM HELP 1\n.topic 5 A\n.topic 5 B\n", "line 3: topic 5 is defined twice"},
        {"VELDRAM HELP 1\n.topic 99999999999 A\n", "line 2: .topic needs a context number"},
        {"VELDRAM HELP 1\n.contents 9\n.topic 5 A\n", "line 2: contents topic 9 is no topic"},
        {"VELDRAM HELP 1\n.topic 5 A\nsee [[6|there]]\n", "line 3: link target 6 is no topic"},
        {"VELDRAM HELP 1\n.topic 5 A\nsee [[5|there\n", "line 3: link not closed"},
        {"VELDRAM HELP 1\n.topic 5 A\nsee [[five|there]]\n", "line 3: a link is written"},
        {"VELDRAM HELP 1\n.topic 5 A\nsee [[5|]]\n", "line 3: link to 5 has no text"},
        {"VELDRAM HELP 1\n.topic 5 A\nsee 5]]\n", "line 3: \"]]\" without \"[[\""},
        {"VELDRAM HELP 1\n.topic 5 A\n.title Late\n", "line 3: .title belongs before the first topic"},
        {"VELDRAM HELP 1\n.bogus\n", "line 2: unknown directive \".bogus\""},
        {"VELDRAM HELP 1\n.title A\n.title B\n", "line 3: second .title"},
    };
    for (const Case& c : cases) {
        HelpFile file;
        // A title left from earlier use must be gone after a failed parse, which shows that
        // failure clears the caller's file.
        file.title = "stale";
        std::string error;
        EXPECT_FALSE(ParseHelpFile(c.text, &file, &error)) << c.text;
        // rfind from position 0 can match only at the very start, so the table may give just the
        // beginning of a longer message.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got \"" << error << "\" for " << c.text;
        EXPECT_TRUE(file.topics.empty());
        EXPECT_EQ(file.title, "");
    }
    // The explicit length takes the string past the NUL, which would otherwise end it: 15 + 11 + 3
    // = 29 bytes, up to the y.
    std::string withNul("VELDRAM HELP 1\n.topic 1 A\nx\0y\n", 29);
    std::string error;
    // No output file is passed here, so the error has to be reported without one.
    EXPECT_FALSE(ParseHelpFile(withNul, nullptr, &error));
    EXPECT_EQ(error, "line 3: not a text line (NUL or CR inside it)");
}

} // namespace
