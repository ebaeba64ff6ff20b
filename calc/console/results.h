// What the command line prints for a result: the display as the window shows it, as one
// line of text or as one JSON object, on standard output. Output is buffered; Flush before
// the program waits for input, so that a result reaches a reader as it is made.
#pragma once

#include "calc/engine/engine.h"

#include <string>
#include <vector>

// The display's value area and exponent as one text: "20.0000", "1.5e3", "ERROR"; the
// degree mark is a degree sign, and the text is UTF-8.
std::string DisplayText(const EngineState& e);

// The short name of a display mode, as --mode takes it: "bin", "oct", "dec", "hex", "eng",
// "sci"; and the mode of such a name, or 0.
const char* ModeName(DisplayMode mode);
DisplayMode ModeOfName(const std::string& name);

enum class ResultFormat { Text, Json };

class ResultWriter {
public:
    explicit ResultWriter(ResultFormat format);
    ~ResultWriter();

    // One result: the engine's display, with the messages shown while it was made (texts of
    // the Windows character set).
    void Result(const EngineState& e, const std::vector<std::string>& messages);
    // In place of the result of an input line that could not be read: an empty line, or a
    // JSON object whose display is null and whose reason says why.
    void Unreadable(const EngineState& e, const std::string& reason);
    void Flush();

private:
    void Put(const std::string& text);
    ResultFormat format_;
    std::string buffer_;
};
