/*
 * Turns the engine's display state into a spoken phrase, and tells finished results and errors
 * apart from digits still being typed; both functions only read the record passed in.
 */
#include "calc/window/display_speech.h"

#include <cstring>

std::string DisplaySpeech(const EngineState& e)
{
    if (e.errorFlag)
        return "ERROR";
    std::string text;
    for (const char* p = e.displayText; *p; ++p) {
        if (*p != ' ')
            text += *p == DEGREE_MARK ? '\xB0' : *p;
    }
    if (e.exponentSign != 0) {
        text += " times ten to the ";
        if (e.exponentSign < 0)
            text += "minus ";
        // One leading zero is dropped, so "03" is read as "3" while "00" still leaves "0".
        const char* digits = e.exponentDigits[0] == '0' ? e.exponentDigits + 1 : e.exponentDigits;
        text.append(digits, std::strlen(digits));
    }
    if (e.memoryIndicator)
        text += ", memory";
    if (e.openParens == 1)
        text += ", 1 open parenthesis";
    else if (e.openParens > 1)
        text += ", " + std::to_string(e.openParens) + " open parentheses";
    return text;
}

bool DisplayShowsResult(const EngineState& e)
{
    return e.resultShown != 0 || e.errorFlag != 0;
}
