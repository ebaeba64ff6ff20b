// The files shipped with the calculator: the conversions file reads as the users expect,
// the read-me fits an 80-column editor, and the help files have every topic the
// calculator asks for.
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc/extras/conversion_line.h"
#include "platform/programs/winhelp/helpfile.h"

namespace {

std::string ReadShipped(const char* name) {
    std::ifstream in(std::string(SHIPPED_FILES_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines of a CR LF text, without their line ends; fails the test on a bare CR or LF.
std::vector<std::string> CrLfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "no CR LF after the last line";
            break;
        }
        std::string line = bytes.substr(start, end - start);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
        lines.push_back(std::move(line));
        start = end + 2;
    }
    return lines;
}

TEST(ShippedConversions, FirstLineIsInchesToCm) {
    const std::vector<std::string> lines = CrLfLines(ReadShipped("VELDRAM.CNV"));
    ASSERT_FALSE(lines.empty());
    const ConversionLine first = ParseConversionLine(lines[0] + "\n");
    EXPECT_EQ(first.name, "Inches to cm");
    EXPECT_EQ(ConversionFactor(first.rest), 2.54L);
}

// Every line fits the lookup's 79-character pieces with its line feed, has a name and a
// factor, and no name appears twice.
TEST(ShippedConversions, EveryLineIsAUsefulConversion) {
    const std::vector<std::string> lines = CrLfLines(ReadShipped("VELDRAM.CNV"));
    EXPECT_GE(lines.size(), 20u);
    std::set<std::string> names;
    for (const std::string& text : lines) {
        SCOPED_TRACE(text);
        EXPECT_LE(text.size(), 78u);
        const ConversionLine line = ParseConversionLine(text + "\n");
        EXPECT_TRUE(line.hasComma);
        EXPECT_FALSE(line.name.empty());
        EXPECT_GT(ConversionFactor(line.rest), 0);
        EXPECT_TRUE(names.insert(line.name).second);
    }
}

TEST(ShippedReadme, FitsAnEightyColumnEditor) {
    const std::string bytes = ReadShipped("README.TXT");
    ASSERT_FALSE(bytes.empty());
    // 0xFF would end the start-up checksum early; the five bytes Windows-1252 leaves
    // undefined have no glyph.
    for (unsigned char c : bytes) {
        EXPECT_NE(c, 0xFF);
        EXPECT_TRUE(c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D) << int(c);
        EXPECT_TRUE(c >= 0x20 || c == '\r' || c == '\n') << int(c);
    }
    for (const std::string& line : CrLfLines(bytes)) EXPECT_LE(line.size(), 79u) << line;
}

// The context numbers of the topics of a help file.
std::set<long> TopicContexts(const std::string& bytes) {
    std::set<long> contexts;
    std::istringstream in(bytes);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(".topic ", 0) == 0) contexts.insert(std::stol(line.substr(7)));
    return contexts;
}

TEST(ShippedHelp, VeldramHelpHasEveryContext) {
    const std::string bytes = ReadShipped("VELDRAM.HLP");
    EXPECT_EQ(bytes.rfind("VELDRAM HELP 1\r\n", 0), 0u);
    const std::set<long> contexts = TopicContexts(bytes);
    for (long context = 100; context <= 110; ++context) EXPECT_TRUE(contexts.count(context)) << context;
    EXPECT_NE(bytes.find("\n.contents 1\r\n"), std::string::npos);
    EXPECT_TRUE(contexts.count(1));
}

TEST(ShippedHelp, RegisterHelpHasItsContents) {
    const std::string bytes = ReadShipped("REGISTER.HLP");
    EXPECT_EQ(bytes.rfind("VELDRAM HELP 1\r\n", 0), 0u);
    EXPECT_NE(bytes.find("\n.contents 1\r\n"), std::string::npos);
    EXPECT_TRUE(TopicContexts(bytes).count(1));
    EXPECT_NE(bytes.find("MIT"), std::string::npos);
}

// The help viewer's own reader takes both files whole: every link leads to a topic.
TEST(ShippedHelp, HelpFilesParse) {
    for (const char* name : {"VELDRAM.HLP", "REGISTER.HLP"}) {
        SCOPED_TRACE(name);
        HelpFile file;
        std::string error;
        ASSERT_TRUE(ParseHelpFile(ReadShipped(name), &file, &error)) << error;
        EXPECT_EQ(file.contents, 1);
        ASSERT_NE(FindHelpTopic(file, file.contents), nullptr);
        EXPECT_FALSE(file.title.empty());
        for (const HelpTopic& topic : file.topics) EXPECT_FALSE(topic.paragraphs.empty()) << topic.context;
    }
}

} // namespace
