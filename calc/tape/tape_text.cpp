// The tape's texts for copying, saving and printing.
#include "calc/tape/tape_text.h"

#include "platform/kernel/codepage.h"

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

std::string CsvCell(std::string cell)
{
    // A leading =, +, @ or a control character makes a spreadsheet run the cell as a formula.
    if (!cell.empty() && (cell[0] == '=' || cell[0] == '+' || cell[0] == '@' || cell[0] == '\t' || cell[0] == '\r'))
        cell.insert(0, "'");
    if (cell.find_first_of(",\"\r\n") == std::string::npos)
        return cell;
    std::string quoted = "\"";
    for (char c : cell) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

std::string TapeText(const TapeList& entries)
{
    std::string text;
    for (const TapeEntry& entry : entries)
        text += TapeLine(entry) + "\n";
    return text;
}

std::string TapeCsv(const TapeList& entries)
{
    std::string text = std::string(BYTE_ORDER_MARK) + "Expression,Result\r\n";
    for (const TapeEntry& entry : entries) {
        std::string expression = entry.expression + (entry.inMacro ? " (macro)" : "");
        text += CsvCell(expression) + "," + CsvCell(entry.result) + "\r\n";
    }
    return text;
}

std::string Utf8ToAnsi(std::string_view text)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int follow = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (follow < 0 || (follow > 0 && i + std::size_t(follow) >= text.size())) {
            out += '?';
            ++i;
            continue;
        }
        char32_t value = follow == 0 ? c : c & (0x3F >> follow);
        for (int k = 1; k <= follow; ++k)
            value = (value << 6) | (static_cast<unsigned char>(text[i + std::size_t(k)]) & 0x3F);
        int byte = codepage::ToAnsi(value);
        out += byte < 0 ? '?' : char(byte);
        i += std::size_t(follow) + 1;
    }
    return out;
}
