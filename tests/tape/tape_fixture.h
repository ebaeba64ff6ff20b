// The tape's suites run on the macro suites' calculator without a window, with the tape's
// watcher installed and its entries emptied, and a small key language: "12 + 7 * 3 =",
// "9 sqrt", "hex f f", "inv sin", "fix 2", "macroA".
#pragma once

#include "calc/tape/tape.h"
#include "tests/macros/macro_fixture.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

inline void ResetTape()
{
    ClearTape();
    ResetTapeWatcher();
    TapeListening() = TapeListeners{};
    InstallTapeWatcher();
}

class TapeTest : public MacroTest {
protected:
    void SetUp() override
    {
        MacroTest::SetUp();
        ResetTape();
    }

    // Dispatches the keys of a space-separated text: named keys by name, any other word
    // character by character.
    static void Press(const std::string& text)
    {
        static const std::map<std::string, KeyCode> names = {
            {"=", KEY_ENTER},        {"^", KEY_POWER},           {"+/-", KEY_FLIP_SIGN},
            {"exp", KEY_EXPONENT},   {"inv", KEY_INVERSE},       {"sqr", KEY_SQUARE},
            {"sqrt", KEY_SQUARE_ROOT}, {"1/x", KEY_RECIPROCAL},  {"sin", KEY_SIN},
            {"cos", KEY_COS},        {"tan", KEY_TAN},           {"log", KEY_LOG},
            {"ln", KEY_LN},          {"pi", KEY_PI},             {"sto", KEY_STORE},
            {"rcl", KEY_RECALL},     {"AC", KEY_CLEAR_ALL},      {"C", KEY_CLEAR},
            {"fix", KEY_FIX},        {"bin", KEY_MODE_BINARY},   {"oct", KEY_MODE_OCTAL},
            {"dec", KEY_MODE_DECIMAL}, {"hex", KEY_MODE_HEX},    {"eng", KEY_MODE_ENGINEERING},
            {"sci", KEY_MODE_SCIENTIFIC}, {"and", KEY_AND},      {"or", KEY_OR},
            {"xor", KEY_XOR},        {"shl", KEY_SHIFT_LEFT},    {"shr", KEY_SHIFT_RIGHT},
            {"not", KEY_NOT},        {"macroA", KEY_MACRO_A},    {"mr", KEY_MEM_RECALL},
            {"m+", KEY_MEM_ADD},
        };
        std::istringstream words(text);
        std::string word;
        while (words >> word) {
            auto named = names.find(word);
            if (named != names.end()) {
                DispatchKey(named->second);
                continue;
            }
            for (unsigned char c : word)
                DispatchKey(c);
        }
    }

    static std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (const TapeEntry& entry : TapeEntries())
            lines.push_back(TapeLine(entry));
        return lines;
    }
};
