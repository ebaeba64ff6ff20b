/*
 * Turns macros into editable UTF-8 text and reads such text back into the table. Writing walks the
 * steps and gives each one a numbered line, in words if ReadLine turns those words back into the
 * same bytes, otherwise as a list of byte values. Reading goes line by line through ReadLine,
 * while ReadMacroText checks what spans lines: names, numbering, sizes and cut-off steps. The
 * result is a plain list of names and bytes, which ImportMacros then puts into the table in one
 * go. Reader and writer depend on each other, so a change to the wording on one side must be
 * matched on the other.
 */
#include "calc/macros/macro_text.h"

#include "calc/engine/c_numeric.h"
#include "calc/engine/engine.h"
#include "calc/engine/real10.h"
#include "calc/macros/extras_calls.h"
#include "calc/macros/step_text.h"
#include "platform/kernel/codepage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

constexpr std::string_view NAME_LINE = "MACRO NAME:";
constexpr std::string_view BYTES_LINE = "BYTES:";
// A line is shown in an error up to this many bytes.
constexpr std::size_t SHOWN_LINE = 200;

// ==== Characters
// =============================================================================

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A byte the text shows as itself: not a control byte, nor one of the five that
// the character set leaves unassigned.
bool Shows(unsigned char b)
{
    // In the range 0x80 to 0x9F, a byte that maps to its own number is a control code point, which
    // marks it as unassigned.
    return b >= 0x20 && b != 0x7F && !(b >= 0x80 && b < 0xA0 && codepage::FromAnsi(b) == char32_t(b));
}

// A byte that can stand alone on a line as its step: one that shows, is no
// blank (also not the no-break space or the soft hyphen, which look like
// nothing) and starts no comment.
bool ShowsAlone(unsigned char b)
{
    return Shows(b) && b != ' ' && b != 0xA0 && b != 0xAD && b != ';';
}

// Takes and returns bytes of the Windows character set; the caller converts the result to UTF-8. A
// quote or backslash gets a backslash before it, and a byte that does not show becomes a hex
// escape, so byte 7 is written \x07.
std::string Quoted(std::string_view ansi)
{
    std::string out = "\"";
    for (unsigned char c : ansi) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (Shows(c)) {
            out += char(c);
        } else {
            char escape[5];
            // Since c is unsigned, the escape is exactly four characters, which with the
            // terminator fills the array.
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        }
    }
    return out + '"';
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The text of a quoted string that makes up all of `s`; false when it is not
// one.
bool Unquote(std::string_view s, std::string& out)
{
    if (s.size() < 2 || s.front() != '"' || s.back() != '"')
        return false;
    out.clear();
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        char c = s[i];
        if (c == '"')
            return false;
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash right before the closing quote would escape that quote and leave the string
        // open, so it is refused.
        if (i + 2 >= s.size())
            return false;
        c = s[++i];
        if (c == '"' || c == '\\') {
            out += c;
        } else if (c == 'x' && i + 3 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
            out += char(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

// The end of a quoted string that opens at s[open], or npos when it does not
// close.
std::size_t QuoteEnd(std::string_view s, std::size_t open)
{
    // Skips the byte after a backslash, so an escaped quote does not end the string. This also
    // works on UTF-8, where the bytes of a longer character never equal a quote or a backslash.
    for (std::size_t i = open + 1; i < s.size(); ++i) {
        if (s[i] == '\\')
            ++i;
        else if (s[i] == '"')
            return i;
    }
    return std::string_view::npos;
}

// ==== One line
// ===============================================================================

struct Line {
    enum Kind { Blank, Name, Step, Error } kind = Blank;
    std::string what;      // an error's description
    std::string name;      // a name line's name
    std::string bytes;     // a step's bytes
    bool cutShort = false; // the step's operands or its message's end are missing
    long number = -1;      // the step's number, or -1 when it has none
};

Line Failed(std::string what)
{
    Line line;
    line.kind = Line::Error;
    line.what = std::move(what);
    return line;
}

// Declared early because ReadStepBytes asks the writer whether a step has words, while the writer
// reads its own line back.
std::string StepLine(const std::uint8_t* step, int size, bool cutShort);

// Matches a Digits or Test form's format: %c is one digit, %s a condition's
// operator text.
bool MatchForm(std::string_view format, std::string_view text, std::string& bytes)
{
    // An empty format matches only empty text, so anything left over after a step's words makes
    // the match fail.
    if (format.empty())
        return text.empty();
    if (format.substr(0, 2) == "%c") {
        if (text.empty() || text[0] < '0' || text[0] > '9')
            return false;
        // The digit is stored as its character, not its value: a 4 becomes byte 52. If the rest
        // does not match, it is taken off again, so a failed attempt leaves bytes as it found
        // them.
        bytes += text[0];
        if (MatchForm(format.substr(2), text.substr(1), bytes))
            return true;
        bytes.pop_back();
        return false;
    }
    if (format.substr(0, 2) == "%s") {
        for (std::size_t code = 0; code < std::size(CONDITION_TEXTS); ++code) {
            const std::string_view op = CONDITION_TEXTS[code];
            if (text.substr(0, op.size()) != op)
                continue;
            // The operator's index in the table is the condition byte of the step. When the rest
            // fails to match, the next operator is tried, which allows for one operator's text
            // being the beginning of another's.
            bytes += char(code);
            if (MatchForm(format.substr(2), text.substr(op.size()), bytes))
                return true;
            bytes.pop_back();
        }
        return false;
    }
    return !text.empty() && text[0] == format[0] && MatchForm(format.substr(1), text.substr(1), bytes);
}

bool ReadConversion(std::string_view number, std::string& bytes)
{
    // strtold would skip leading blanks, so a blank is refused here to keep one spelling for the
    // words before the number.
    if (number.empty() || IsBlank(number[0]))
        return false;
    const std::string text(number);
    CNumericScope pointAsSeparator;
    char* end = nullptr;
    const long double factor = std::strtold(text.c_str(), &end);
    // The whole text must have been used: "2.5x" stops at the x and is refused, and so is a number
    // followed by a byte 0.
    if (end != text.c_str() + text.size())
        return false;
    unsigned char encoded[REAL10_SIZE];
    EncodeReal10(factor, encoded);
    bytes.append(reinterpret_cast<const char*>(encoded), REAL10_SIZE);
    return true;
}

// The bytes of the one step that `text` (the words, in the Windows character
// set) names.
bool ReadStepWords(std::string_view text, std::string& bytes)
{
    for (const StepForm& form : StepForms()) {
        // Each form starts again from its own key, which drops whatever a previous form left in
        // bytes.
        bytes.assign(1, char(form.key));
        const std::string_view words = form.text;
        switch (form.operands) {
        case StepOperands::None:
            if (text == words)
                return true;
            break;
        case StepOperands::Digits:
        case StepOperands::Test:
            if (MatchForm(words, text, bytes))
                return true;
            break;
        case StepOperands::Message: {
            std::string message;
            // The message key also ends a message, so a text that contains it would be split into
            // a shorter message and stray steps. It is therefore not accepted as words.
            if (text.substr(0, words.size()) == words && Unquote(text.substr(words.size()), message) &&
                message.find(char(KEY_MESSAGE)) == std::string::npos) {
                bytes += message;
                bytes += char(KEY_MESSAGE);
                return true;
            }
            break;
        }
        case StepOperands::Conversion:
            if (text.substr(0, words.size()) == words && ReadConversion(text.substr(words.size()), bytes))
                return true;
            break;
        case StepOperands::Konstant:
            // Without the konstantLetter call no konstant step can be read from words. A letter of
            // 0 stands for an unknown name and lets the search go on.
            if (text.substr(0, words.size()) == words && ExtrasCalls().konstantLetter) {
                const std::uint8_t letter =
                    ExtrasCalls().konstantLetter(std::string(text.substr(words.size())).c_str());
                if (letter) {
                    bytes += char(letter);
                    return true;
                }
            }
            break;
        }
    }
    // What remains is a step written as its own single character. It counts only when the key has
    // no form, since such a key must be given by its words.
    const auto alone = static_cast<unsigned char>(text.empty() ? 0 : text[0]);
    bytes.assign(1, char(alone));
    return text.size() == 1 && !StepFormOf(alone) && ShowsAlone(alone);
}

// "BYTES: 138 2 48" as written for a step without words of its own: one step,
// or the cut-off last one, whose words would not give these bytes back.
bool ReadStepBytes(std::string_view list, Line& line)
{
    std::string& bytes = line.bytes;
    bytes.clear();
    list = Trimmed(list);
    while (!list.empty()) {
        std::size_t digits = 0;
        int value = 0;
        // Reading at most three digits keeps the value at 999 or below, so it cannot overflow. 256
        // fails the range check, and 0138 fails because a fourth digit follows where a blank is
        // needed.
        while (digits < list.size() && list[digits] >= '0' && list[digits] <= '9' && digits < 3)
            value = value * 10 + (list[digits++] - '0');
        if (digits == 0 || value > 255 || (digits < list.size() && !IsBlank(list[digits])))
            return false;
        bytes += char(value);
        list = Trimmed(list.substr(digits));
    }
    if (bytes.empty() || bytes.size() > std::size_t(MACRO_MAX_CAPACITY))
        return false;
    const auto* step = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const int size = int(bytes.size());
    // The list must hold exactly one step. For a seven-byte test step, eight bytes give offset 7
    // and are refused, while three bytes give 3, the end of the list, and pass as a step cut
    // short.
    if (NextStepOffset(step, size, 0) != size)
        return false;
    // The size check matters for a lone message key: its first byte is also its last and would
    // otherwise look like a terminator.
    line.cutShort =
        size - 1 < StepOperandCount(step[0]) || (step[0] == KEY_MESSAGE && (size < 2 || step[size - 1] != KEY_MESSAGE));
    // A complete step is accepted as bytes only if StepLine would write it that way too. A step
    // that has usable words must be given by them.
    return line.cutShort || StepLine(step, size, false).rfind(BYTES_LINE, 0) == 0;
}

// Where a line's comment starts: the first ";" outside the quotes of a message
// or a quoted name. Returns npos for none, or sets `what` when the quotes do
// not close.
std::size_t CommentStart(std::string_view s, std::size_t body, std::string& what)
{
    std::size_t quote = std::string_view::npos;
    if (s.substr(body, NAME_LINE.size()) == NAME_LINE) {
        const std::size_t at = s.find_first_not_of(" \t", body + NAME_LINE.size());
        if (at != std::string_view::npos && s[at] == '"')
            quote = at;
    } else {
        const std::string_view message = StepFormOf(KEY_MESSAGE)->text;
        if (s.substr(body, message.size()) == message && s.substr(body + message.size(), 1) == "\"")
            quote = body + message.size();
    }
    // Without an opening quote the first semicolon starts the comment, even inside a name.
    // NameLine relies on this to find out which names need quotes.
    if (quote == std::string_view::npos)
        return s.find(';', body);
    const std::size_t end = QuoteEnd(s, quote);
    if (end == std::string_view::npos) {
        what = "the closing double quote is missing";
        return std::string_view::npos;
    }
    const std::size_t rest = s.find_first_not_of(" \t", end + 1);
    if (rest != std::string_view::npos && s[rest] != ';')
        what = "text after the closing double quote";
    return rest;
}

// One line of a macro text, in UTF-8 without its line end.
Line ReadLine(std::string_view utf8)
{
    const std::size_t start = utf8.find_first_not_of(" \t");
    if (start == std::string_view::npos || utf8[start] == ';')
        return {};
    Line line;
    // A step's number: digits, a colon and a blank.
    std::size_t body = start;
    std::size_t digits = start;
    while (digits < utf8.size() && utf8[digits] >= '0' && utf8[digits] <= '9')
        ++digits;
    // The blank after the colon is required; without it the digits stay part of the step's own
    // text.
    if (digits > start && digits + 1 < utf8.size() && utf8[digits] == ':' && IsBlank(utf8[digits + 1])) {
        // More than nine digits could overflow a 32-bit long, so such a number becomes 0. Step
        // numbers start at 1, so ReadMacroText then reports it as a wrong number.
        line.number = digits - start > 9 ? 0 : std::atol(std::string(utf8.substr(start, digits - start)).c_str());
        body = utf8.find_first_not_of(" \t", digits + 1);
        if (body == std::string_view::npos)
            return Failed("a step number without its step");
    }
    std::string what;
    const std::size_t comment = CommentStart(utf8, body, what);
    if (!what.empty())
        return Failed(what);
    std::string ansi;
    switch (
        codepage::Utf8ToAnsi(Trimmed(utf8.substr(body, comment == std::string_view::npos ? comment : comment - body)), ansi)) {
    case codepage::Utf8ToAnsiResult::NotUtf8: return Failed("not UTF-8 text");
    case codepage::Utf8ToAnsiResult::NotInCodePage: return Failed("a character the Windows character set lacks");
    case codepage::Utf8ToAnsiResult::Done: break;
    }
    const std::string_view text = ansi;
    // Only an unnumbered line can be a name line; with a number in front, the same words are read
    // as a step.
    if (line.number < 0 && text.substr(0, NAME_LINE.size()) == NAME_LINE) {
        const std::string_view name = Trimmed(text.substr(NAME_LINE.size()));
        line.kind = Line::Name;
        if (!name.empty() && name[0] == '"') {
            if (!Unquote(name, line.name))
                return Failed("not a quoted name");
        } else {
            line.name = name;
        }
        // An escape can put a byte 0 into a quoted name. The macro keeps its name as a terminated
        // string, so everything after that byte would be lost.
        if (line.name.find('\0') != std::string::npos)
            return Failed("a name cannot hold the byte 0");
        // Refused rather than cut, because two long names that differ only at the end would become
        // the same name in the table.
        if (line.name.size() > std::size_t(MACRO_NAME_SIZE - 1))
            return Failed("a name longer than 47 characters");
        return line;
    }
    line.kind = Line::Step;
    if (text.substr(0, BYTES_LINE.size()) == BYTES_LINE) {
        if (!ReadStepBytes(text.substr(BYTES_LINE.size()), line))
            return Failed("not the bytes of a step without words");
        return line;
    }
    if (!ReadStepWords(text, line.bytes))
        return Failed("not a macro step");
    return line;
}

// ==== Writing
// ================================================================================

std::string BytesLine(const std::uint8_t* step, int size)
{
    std::string line(BYTES_LINE);
    for (int i = 0; i < size; ++i)
        line += ' ' + std::to_string(step[i]);
    return line;
}

// The shortest number that reads back as the factor's own 80 bits (at most 21
// digits).
std::string FactorText(const std::uint8_t* encoded)
{
    const long double factor = DecodeReal10(encoded);
    CNumericScope pointAsSeparator;
    char text[64];
    // Tries one more digit each time: for a factor of 2.5, one digit cannot give the same 10 bytes
    // back, but two can. If no precision does, the 21-digit text is returned, and StepLine's own
    // check then falls back to bytes.
    for (int precision = 1; precision <= 21; ++precision) {
        std::snprintf(text, sizeof text, "%.*Lg", precision, factor);
        unsigned char back[REAL10_SIZE];
        EncodeReal10(std::strtold(text, nullptr), back);
        if (std::memcmp(back, encoded, REAL10_SIZE) == 0)
            break;
    }
    return text;
}

// The line of one step (UTF-8, without its number): its words when they read
// back to the step's bytes, else its bytes.
std::string StepLine(const std::uint8_t* step, int size, bool cutShort)
{
    if (cutShort)
        return BytesLine(step, size);
    const StepForm* form = StepFormOf(step[0]);
    std::string words;
    if (form && form->operands == StepOperands::Message) {
        // The size less 2 leaves out the key and the terminator: a message HI takes four bytes, of
        // which two are text. The cut-short test above ensures that both are there.
        words = form->text + Quoted(std::string_view(reinterpret_cast<const char*>(step + 1), std::size_t(size - 2)));
    } else if (form && form->operands == StepOperands::Conversion) {
        words = form->text + FactorText(step + 1);
    } else {
        // DescribeNextStep works on a macro, so the step is copied into a temporary one with the
        // cursor at 0.
        Macro one;
        LoadMacroSteps(one, step, size);
        if (!DescribeNextStep(one, words))
            return BytesLine(step, size);
    }
    std::string line = codepage::AnsiToUtf8(words);
    const Line back = ReadLine(line);
    // Words that begin with a semicolon would come back as a blank line, and words that look like
    // a number with a colon would lose that part. In these cases the byte form is used, so no step
    // changes on its way through the text.
    if (back.kind != Line::Step || back.number >= 0 ||
        back.bytes != std::string_view(reinterpret_cast<const char*>(step), std::size_t(size)))
        return BytesLine(step, size);
    return line;
}

std::string NameLine(std::string_view name)
{
    std::string line = std::string(NAME_LINE) + ' ' + codepage::AnsiToUtf8(name);
    bool shows = true;
    // Reading back is not enough here: ReadLine gets the line whole and need not notice a line
    // feed in the name, which would split the line in the finished text.
    for (unsigned char c : name)
        shows &= Shows(c);
    const Line back = ReadLine(line);
    // The plain form is kept only if it gives the same name. A;B would come back as A because of
    // the comment rule, so it is written in quotes.
    if (shows && back.kind == Line::Name && back.name == name)
        return line;
    return std::string(NAME_LINE) + ' ' + codepage::AnsiToUtf8(Quoted(name));
}

} // namespace

int Utf8ToAnsiText(std::string_view utf8, std::string& ansi)
{
    return codepage::Utf8ToAnsi(utf8, ansi) == codepage::Utf8ToAnsiResult::Done;
}

std::string MacroText(const char* name, const std::uint8_t* steps, int length)
{
    std::string text = NameLine(std::string_view(name, strnlen(name, MACRO_NAME_SIZE - 1))) + '\n';
    char number[16];
    for (int pos = 0, count = 1; pos < length; ++count) {
        const int next = NextStepOffset(steps, length, pos);
        const int size = next - pos;
        // Only the last step can be cut short, because NextStepOffset stops early only at the end
        // of the steps. This matches the reader, which allows no step after such a one.
        const bool cutShort = size - 1 < StepOperandCount(steps[pos]) ||
                              (steps[pos] == KEY_MESSAGE && (size < 2 || steps[next - 1] != KEY_MESSAGE));
        std::snprintf(number, sizeof number, "%03d: ", count);
        text += number + StepLine(steps + pos, size, cutShort) + '\n';
        pos = next;
    }
    return text;
}

std::string MacroText(const Macro& macro)
{
    return MacroText(macro.name, macro.steps.get(), macro.length);
}

std::string TableText()
{
    std::string text;
    for (const auto& slot : Macros().slots) {
        if (!slot)
            continue;
        // The blank line between macros is for the eye; the reader skips it.
        if (!text.empty())
            text += '\n';
        text += MacroText(*slot);
    }
    return text;
}

int ReadMacroText(std::string_view text, const char* fileName, std::vector<TextMacro>& macros, std::string& error)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3); // the byte order mark some editors write
    // Everything is collected here and handed over only at the end, so after an error the caller's
    // list is unchanged.
    std::vector<TextMacro> read;
    std::set<std::string> names;
    bool cutShort = false;
    long steps = 0;
    long number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        Line line = ReadLine(raw);
        if (line.kind == Line::Name) {
            // Two macros of one name would end up in the same slot on import, the later replacing
            // the earlier. The text is therefore refused instead.
            if (!names.insert(line.name).second)
                line = Failed("a second macro of this name");
            else
                read.push_back({line.name, {}}), steps = 0, cutShort = false;
        } else if (line.kind == Line::Step) {
            // These checks turn the line into an Error line, so the test below reports them just
            // like ReadLine's own failures, and the step is not added. The order matters:
            // read.back() needs at least one macro. Numbers are optional, but one that is given
            // must fit: after two steps only 3 is accepted.
            if (read.empty())
                line = Failed("a step before the first MACRO NAME line");
            else if (line.number >= 0 && line.number != steps + 1)
                line = Failed("the step number should be " + std::to_string(steps + 1));
            else if (cutShort)
                line = Failed("a step after one cut short, which must be the macro's last");
            else if (read.back().steps.size() + line.bytes.size() > std::size_t(MACRO_MAX_CAPACITY))
                line = Failed("the macro grows beyond " + std::to_string(MACRO_MAX_CAPACITY) + " bytes");
        }
        if (line.kind == Line::Error) {
            error = std::string(fileName) + ':' + std::to_string(number) + ": " + line.what + ": " +
                    std::string(raw.substr(0, SHOWN_LINE));
            return 0;
        }
        if (line.kind == Line::Step) {
            // Steps are joined without separators, so bytes added after a cut-off step would be
            // taken for its missing operands.
            read.back().steps += line.bytes;
            cutShort = line.cutShort;
            ++steps;
        }
    }
    macros = std::move(read);
    return 1;
}

// Works in two phases: all macros are built and the free slots counted before the table is
// touched. When memory or slots run out, the table is therefore as it was, not half imported.
ImportResult ImportMacros(const std::vector<TextMacro>& macros)
{
    std::vector<std::unique_ptr<Macro>> made;
    int newNames = 0;
    for (const TextMacro& text : macros) {
        std::unique_ptr<Macro> macro = CreateMacro();
        if (!macro ||
            !LoadMacroSteps(*macro, reinterpret_cast<const std::uint8_t*>(text.steps.data()), int(text.steps.size())))
            return ImportResult::OutOfMemory;
        SetMacroName(*macro, text.name.c_str());
        macro->recordedHere = 1;
        // The lookup uses the name as stored in the macro, after any cut, so it finds the same
        // slot as the second loop.
        newNames += FindMacro(macro->name) < 0;
        made.push_back(std::move(macro));
    }
    int free = 0;
    for (const auto& slot : Macros().slots)
        free += !slot;
    // Macros that replace one of the same name need no free slot. With 98 slots in use, three
    // macros of which one exists already need two slots and just fit.
    if (newNames > free)
        return ImportResult::TableFull;
    for (auto& macro : made) {
        int slot = FindMacro(macro->name);
        if (slot < 0)
            slot = LowestEmptySlot();
        // This destroys a macro of the same name, so pointers to it become invalid. The current
        // slot number stays, and may now stand for the imported macro.
        Macros().slots[slot] = std::move(macro);
    }
    return ImportResult::Imported;
}
