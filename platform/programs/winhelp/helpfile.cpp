// The help-file reader; the format is described in platform/winhelp/FORMAT.md.
#include "platform/programs/winhelp/helpfile.h"

#include <utility>

namespace {

constexpr std::string_view kMagic = "VELDRAM HELP 1";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Returns a view into the same bytes, so the result lives no longer than the text passed in.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A context number: 1 to 10 decimal digits, at most HELP_MAX_CONTEXT.
bool ParseNumber(std::string_view s, long* out)
{
    // Ten digits make at most 9999999999, which a long long holds, so the sum below cannot
    // overflow. Leading zeros count towards the ten.
    if (s.empty() || s.size() > 10)
        return false;
    long long value = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value > HELP_MAX_CONTEXT)
        return false;
    *out = long(value);
    return true;
}

// A link may point to a topic further down the file, so its target is kept with its line and
// looked up only once the whole file is read.
struct PendingLink {
    long target;
    std::size_t line;
};

class Parser {
public:
    explicit Parser(HelpFile* out) : out_(out) {}

    bool Run(std::string_view bytes, std::string* error);

private:
    // Returns false in every case, so that a caller can report and give up in one statement. The
    // message takes its number from line_.
    bool Fail(std::string message)
    {
        error_ = "line " + std::to_string(line_) + ": " + std::move(message);
        return false;
    }
    bool Directive(std::string_view text);
    bool BodyLine(std::string_view text);
    bool Spans(std::string_view text, std::vector<HelpSpan>* spans);
    void EndParagraph() { open_ = false; }

    HelpFile* out_;
    std::string error_;
    std::size_t line_ = 0;
    bool haveTitle_ = false;
    // When this stays false, Run makes the first topic the contents.
    bool haveContents_ = false;
    // Kept for the message, since the contents topic can only be checked after the last line.
    std::size_t contentsLine_ = 0;
    bool open_ = false; // a paragraph is being built
    std::vector<PendingLink> links_;
};

// Cuts one line into plain and link spans: "See [[12|Open]] now" gives "See " with link -1, "Open"
// with link 12 and " now" with link -1.
bool Parser::Spans(std::string_view text, std::vector<HelpSpan>* spans)
{
    auto addText = [spans](std::string_view t) {
        if (t.empty())
            return;
        // A negative link marks plain text. Neighbouring plain pieces are joined, so two plain
        // spans never stand side by side.
        if (!spans->empty() && spans->back().link < 0)
            spans->back().text.append(t);
        else
            spans->push_back(HelpSpan{std::string(t), -1});
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t open = text.find("[[", pos);
        std::size_t stray = text.find("]]", pos);
        // A "]]" that comes before the next "[[" closes nothing. Testing this on each round also
        // catches one left after a finished link.
        if (stray != std::string_view::npos && (open == std::string_view::npos || stray < open))
            return Fail("\"]]\" without \"[[\"");
        if (open == std::string_view::npos) {
            addText(text.substr(pos));
            break;
        }
        addText(text.substr(pos, open - pos));
        std::size_t close = text.find("]]", open + 2);
        if (close == std::string_view::npos)
            return Fail("link not closed with \"]]\" on its line");
        std::string_view inner = text.substr(open + 2, close - open - 2);
        // The search took the first "]]", so in a nested link the inner "[[" lies within this
        // piece.
        if (inner.find("[[") != std::string_view::npos)
            return Fail("link inside a link");
        // Only the first bar divides: [[12|File|Save]] links to 12 with the text "File|Save".
        std::size_t bar = inner.find('|');
        long target;
        if (bar == std::string_view::npos || !ParseNumber(Trim(inner.substr(0, bar)), &target))
            return Fail("a link is written [[<number>|<text>]]");
        std::string_view label = inner.substr(bar + 1);
        // Trimming serves the test only; the label keeps its own blanks.
        if (Trim(label).empty())
            return Fail("link to " + std::to_string(target) + " has no text");
        spans->push_back(HelpSpan{std::string(label), target});
        links_.push_back(PendingLink{target, line_});
        pos = close + 2;
    }
    return true;
}

bool Parser::Directive(std::string_view text)
{
    std::size_t space = text.find_first_of(" \t");
    // Without a blank, space is npos and the name is the whole line.
    std::string_view name = text.substr(0, space);
    std::string_view rest = space == std::string_view::npos ? std::string_view() : Trim(text.substr(space));
    if (name == ".title") {
        if (!out_->topics.empty())
            return Fail(".title belongs before the first topic");
        if (haveTitle_)
            return Fail("second .title");
        if (rest.empty())
            return Fail(".title needs a text");
        out_->title.assign(rest);
        haveTitle_ = true;
        return true;
    }
    if (name == ".contents") {
        if (!out_->topics.empty())
            return Fail(".contents belongs before the first topic");
        if (haveContents_)
            return Fail("second .contents");
        // Whether that topic exists cannot be told yet, as no topic has been read at this point.
        if (!ParseNumber(rest, &out_->contents))
            return Fail(".contents needs a context number");
        haveContents_ = true;
        contentsLine_ = line_;
        return true;
    }
    if (name == ".topic") {
        std::size_t gap = rest.find_first_of(" \t");
        long context;
        if (!ParseNumber(rest.substr(0, gap), &context))
            return Fail(".topic needs a context number and a title");
        std::string_view title = gap == std::string_view::npos ? std::string_view() : Trim(rest.substr(gap));
        if (title.empty())
            return Fail("topic " + std::to_string(context) + " has no title");
        for (const HelpTopic& t : out_->topics)
            if (t.context == context)
                return Fail("topic " + std::to_string(context) + " is defined twice");
        // From now on BodyLine adds its paragraphs to this topic, the last in the list.
        out_->topics.push_back(HelpTopic{context, std::string(title), {}});
        // Needed for more than layout: with open_ still set, the next body line would ask for the
        // last paragraph of a topic that has none.
        EndParagraph();
        return true;
    }
    return Fail("unknown directive \"" + std::string(name) + "\"");
}

bool Parser::BodyLine(std::string_view text)
{
    if (Trim(text).empty()) {
        // Several blank lines in a row act as one and leave no empty paragraph. They are also
        // allowed before the first topic.
        EndParagraph();
        return true;
    }
    if (out_->topics.empty())
        return Fail("text before the first .topic");
    std::vector<HelpParagraph>& paragraphs = out_->topics.back().paragraphs;
    // Two leading spaces make a line preformatted, and it keeps them. One space or a tab does not,
    // and such a line is trimmed.
    bool preformatted = text.size() >= 2 && text[0] == ' ' && text[1] == ' ';
    std::vector<HelpSpan> spans;
    if (!Spans(preformatted ? text : Trim(text), &spans))
        return false;
    // The test of open_ must come first, since it guarantees that there is a last paragraph. A
    // change between flowing and preformatted starts a new one even without a blank line.
    if (!open_ || paragraphs.back().preformatted != preformatted) {
        paragraphs.push_back(HelpParagraph{preformatted, {}});
        open_ = true;
    } else {
        // The next line of the same paragraph: flowing lines join with one blank,
        // preformatted ones with a line feed.
        spans.insert(spans.begin(), HelpSpan{preformatted ? "\n" : " ", -1});
    }
    std::vector<HelpSpan>& into = paragraphs.back().spans;
    // Joins plain text across lines: "one" followed by "two" ends as the single span "one two".
    // After a link the joining blank starts a span of its own, so it never becomes part of the
    // link.
    for (HelpSpan& span : spans) {
        if (span.link < 0 && !into.empty() && into.back().link < 0)
            into.back().text += span.text;
        else
            into.push_back(std::move(span));
    }
    return true;
}

// Reads line by line up to the first error, then makes the checks that need every topic. On
// failure *out is left empty, not half filled.
bool Parser::Run(std::string_view bytes, std::string* error)
{
    *out_ = HelpFile();
    std::size_t pos = 0;
    bool ok = true;
    while (ok && pos < bytes.size()) {
        std::size_t nl = bytes.find('\n', pos);
        std::string_view text = bytes.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? bytes.size() : nl + 1;
        ++line_;
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        // One CR at the end is already gone, so lines may end in LF or CR LF, while a CR elsewhere
        // is refused.
        if (text.find('\0') != std::string_view::npos || text.find('\r') != std::string_view::npos) {
            ok = Fail("not a text line (NUL or CR inside it)");
        } else if (line_ == 1) {
            if (text != kMagic)
                ok = Fail("not a help file: the first line must be \"VELDRAM HELP 1\"");
        } else if (!text.empty() && text[0] == ';') {
            // comment
        } else if (text.size() >= 2 && text[0] == '.' && text[1] >= 'a' && text[1] <= 'z') {
            // Only a dot followed by a small letter makes a directive; a line such as ".5 inch" is
            // body text. A comment line, passed over above, does not end the paragraph around it.
            ok = Directive(text);
        } else {
            ok = BodyLine(text);
        }
    }
    if (ok && line_ == 0) {
        error_ = "empty file";
        ok = false;
    }
    if (ok && out_->topics.empty()) {
        error_ = "the file has no topics";
        ok = false;
    }
    if (ok && !haveContents_)
        out_->contents = out_->topics.front().context;
    // The default always passes, being a topic of the file, so a failure here means that .contents
    // was given and contentsLine_ is set.
    if (ok && !FindHelpTopic(*out_, out_->contents)) {
        line_ = contentsLine_;
        ok = Fail("contents topic " + std::to_string(out_->contents) + " is no topic");
    }
    for (std::size_t i = 0; ok && i < links_.size(); ++i) {
        if (!FindHelpTopic(*out_, links_[i].target)) {
            // Moves the line number back from the end of the file to the link, so that Fail names
            // the right place.
            line_ = links_[i].line;
            ok = Fail("link target " + std::to_string(links_[i].target) + " is no topic");
        }
    }
    if (!ok) {
        if (error)
            *error = error_;
        *out_ = HelpFile();
    }
    return ok;
}

} // namespace

bool ParseHelpFile(std::string_view bytes, HelpFile* out, std::string* error)
{
    // Lets a caller pass null for out to check a file without keeping the result.
    HelpFile scratch;
    Parser parser(out ? out : &scratch);
    return parser.Run(bytes, error);
}

// The pointer leads into file.topics and holds only as long as that list is unchanged. Null when
// no topic has the number.
const HelpTopic* FindHelpTopic(const HelpFile& file, long context)
{
    for (const HelpTopic& topic : file.topics)
        if (topic.context == context)
            return &topic;
    return nullptr;
}

std::string HelpParagraphText(const HelpParagraph& paragraph)
{
    // A link adds its label and not its number; line joins are already part of the spans, so
    // nothing is put between them.
    std::string text;
    for (const HelpSpan& span : paragraph.spans)
        text += span.text;
    return text;
}
