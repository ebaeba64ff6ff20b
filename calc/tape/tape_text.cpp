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
