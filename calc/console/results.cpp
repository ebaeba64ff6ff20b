/*
 * Turns the engine's state after a calculation into one line of output, either plain text or a
 * JSON object. The value area and the exponent are read separately from the engine record, so text
 * output joins them while JSON keeps them apart. Finished lines collect in the writer's buffer and
 * reach standard output when it fills, when a caller flushes, or when the writer is destroyed.
 */
#include "calc/console/results.h"

#include "platform/kernel/codepage.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr std::size_t FLUSH_AT = 64 * 1024;

struct ModeNameEntry {
    DisplayMode mode;
    const char* name;
};

// Both lookups read this one table, so a name and its mode convert back to each other.
constexpr ModeNameEntry kModeNames[] = {{MODE_BINARY, "bin"},      {MODE_OCTAL, "oct"},
                                        {MODE_DECIMAL, "dec"},     {MODE_HEX, "hex"},
                                        {MODE_ENGINEERING, "eng"}, {MODE_SCIENTIFIC, "sci"}};

std::string JsonString(const std::string& utf8)
{
    std::string out = "\"";
    for (unsigned char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

// The exponent as the panel shows it, as a number: 3 for " 03", -6 for "-06".
int ExponentValue(const EngineState& e)
{
    const int magnitude = (e.exponentDigits[0] - '0') * 10 + (e.exponentDigits[1] - '0');
    return e.exponentSign < 0 ? -magnitude : magnitude;
}

// The degree mark is tested before the code page conversion, because it is the engine's own code
// for the sign.
std::string ValueAreaText(const EngineState& e)
{
    std::string text;
    for (const char* p = e.displayText; *p && p < e.displayText + DISPLAY_TEXT_SIZE; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        codepage::AppendUtf8(text, *p == DEGREE_MARK ? char32_t(0xB0) : codepage::FromAnsi(c));
    }
    return text;
}

} // namespace

std::string DisplayText(const EngineState& e)
{
    if (e.errorFlag)
        return "ERROR";
    std::string text = ValueAreaText(e);
    if (e.exponentSign != 0)
        text += "e" + std::to_string(ExponentValue(e));
    return text;
}

const char* ModeName(DisplayMode mode)
{
    for (const ModeNameEntry& m : kModeNames)
        if (m.mode == mode)
            return m.name;
    return "";
}

// The match is exact and case-sensitive: "hex" is found, "HEX" gives 0.
DisplayMode ModeOfName(const std::string& name)
{
    for (const ModeNameEntry& m : kModeNames)
        if (name == m.name)
            return m.mode;
    return 0;
}

ResultWriter::ResultWriter(ResultFormat format) : format_(format) {}

ResultWriter::~ResultWriter()
{
    Flush();
}

void ResultWriter::Result(const EngineState& e, const std::vector<std::string>& messages)
{
    if (format_ == ResultFormat::Text) {
        Put(DisplayText(e) + "\n");
        return;
    }
    std::string json = "{\"display\":" + JsonString(e.errorFlag ? "ERROR" : ValueAreaText(e));
    json += ",\"exponent\":";
    // An error reports null even if exponentSign is still set.
    json += !e.errorFlag && e.exponentSign != 0 ? std::to_string(ExponentValue(e)) : "null";
    json += ",\"error\":";
    json += e.errorFlag ? "true" : "false";
    json += ",\"mode\":" + JsonString(ModeName(e.displayMode)) + ",\"messages\":[";
    for (std::size_t i = 0; i < messages.size(); ++i)
        json += (i ? "," : "") + JsonString(codepage::AnsiToUtf8(messages[i]));
    Put(json + "]}\n");
}

void ResultWriter::Unreadable(const EngineState& e, const std::string& reason)
{
    // The empty line keeps later results level with their input lines.
    if (format_ == ResultFormat::Text) {
        Put("\n");
        return;
    }
    Put("{\"display\":null,\"exponent\":null,\"error\":true,\"mode\":" + JsonString(ModeName(e.displayMode)) +
        ",\"messages\":[],\"unreadable\":" + JsonString(reason) + "}\n");
}

void ResultWriter::Put(const std::string& text)
{
    buffer_ += text;
    if (buffer_.size() >= FLUSH_AT)
        Flush();
}

void ResultWriter::Flush()
{
    std::size_t done = 0;
    // write may take only part of the buffer, so each pass resumes at done.
    while (done < buffer_.size()) {
        const ssize_t n = write(STDOUT_FILENO, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // a closed reader: the results have nowhere to go
        done += std::size_t(n);
    }
    // Also drops what a failed write left, so a later flush does not retry it.
    buffer_.clear();
}
