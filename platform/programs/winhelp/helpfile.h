// The help-file reader: our help files (plain text, described in platform/winhelp/FORMAT.md)
// parsed into topics. Pure and Qt-free; works on a byte buffer, so it can be fuzzed alone.
// Texts stay bytes in Windows-1252; the viewer converts them for display.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A run of text in a paragraph; link is the context number it leads to, or -1.
struct HelpSpan {
    std::string text;
    long link = -1;
};

// A paragraph: flowing text (lines joined with one blank), or preformatted lines kept as they
// stand and joined with line feeds.
struct HelpParagraph {
    bool preformatted = false;
    std::vector<HelpSpan> spans;
};

struct HelpTopic {
    long context = 0;
    std::string title;
    std::vector<HelpParagraph> paragraphs;
};

struct HelpFile {
    std::string title;
    long contents = 0; // the context of the contents topic
    std::vector<HelpTopic> topics; // in file order
};

// Largest context number a file may use.
inline constexpr long HELP_MAX_CONTEXT = 2147483647;

// The largest help file read; ours are a few kilobytes.
inline constexpr std::size_t HELP_FILE_MAX_SIZE = 1u << 20;

// Parses a help file. On success returns true and fills *out. On failure returns false and
// *error says what is wrong and on which line ("line 7: link target 120 is no topic").
bool ParseHelpFile(std::string_view bytes, HelpFile* out, std::string* error);

// The topic with that context, or null.
const HelpTopic* FindHelpTopic(const HelpFile& file, long context);

// The paragraph's text without link markup.
std::string HelpParagraphText(const HelpParagraph& paragraph);
