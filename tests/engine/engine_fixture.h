// Shared by the engine suites: a recording drawing context, a fixture that starts every test
// from a fresh engine, and a small key language ("2 + 3 * 4 =").
#pragma once

#include "calc/engine/engine.h"
#include "calc/engine/hooks.h"
#include "calc/engine/internal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

// Remembers every primitive with the drawing state it was drawn with.
class RecordingContext : public DeviceContext {
public:
    struct Text {
        int x, y;
        UINT align;
        COLORREF color, background;
        int bkMode;
        std::string text;
    };
    struct Box {
        int left, top, right, bottom;
        COLORREF fill, outline;
    };
    struct Line {
        POINT from, to;
        COLORREF color;
    };
    // In drawing order: 'T' text, 'R' rectangle, 'L' line.
    std::string order;
    std::vector<Text> texts;
    std::vector<Box> boxes;
    std::vector<Line> lines;

    void DrawRectangle(int l, int t, int r, int b) override
    {
        order += 'R';
        boxes.push_back({l, t, r, b, brush->color, pen->color});
    }
    void DrawLine(POINT from, POINT to) override
    {
        order += 'L';
        lines.push_back({from, to, pen->color});
    }
    void DrawText(int x, int y, const char* text, int count, UINT, const RECT*) override
    {
        order += 'T';
        texts.push_back({x, y, textAlign, textColor, bkColor, bkMode, std::string(text, std::size_t(count))});
    }
    void FillRectangle(const RECT&, HBRUSH) override {}
    // Eight pixels a character, sixteen high.
    SIZE MeasureText(const char*, int count) override { return {8 * count, 16}; }
    void Metrics(TEXTMETRIC& tm) override
    {
        tm.tmHeight = 16;
        tm.tmMaxCharWidth = 8;
    }
    int DeviceCaps(int) override { return 0; }

    void Clear()
    {
        order.clear();
        texts.clear();
        boxes.clear();
        lines.clear();
    }
    // The last text drawn with exactly this content, or null.
    const Text* Find(const std::string& s) const
    {
        for (auto it = texts.rbegin(); it != texts.rend(); ++it)
            if (it->text == s)
                return &*it;
        return nullptr;
    }
};

// The key language: tokens separated by spaces. A token of digits, points and the letters a
// to f is typed character by character; other tokens name keys.
inline std::vector<KeyCode> ParseKeys(const std::string& keys)
{
    static const struct {
        const char* name;
        KeyCode code;
    } names[] = {
        {"=", KEY_ENTER}, {"sto", KEY_STORE}, {"rcl", KEY_RECALL}, {"inp", KEY_INPUT}, {"msg", KEY_MESSAGE},
        {"beep", KEY_BEEP}, {"mc", KEY_MEM_CLEAR}, {"mr", KEY_MEM_RECALL}, {"m+", KEY_MEM_ADD},
        {"m-", KEY_MEM_SUBTRACT}, {"mx", KEY_MEM_SWAP}, {"inv", KEY_INVERSE}, {"sqr", KEY_SQUARE},
        {"sqrt", KEY_SQUARE_ROOT}, {"^", KEY_POWER}, {"1/x", KEY_RECIPROCAL}, {"deg", KEY_DEGREE},
        {"pi", KEY_PI}, {"<<", KEY_SHIFT_LEFT}, {">>", KEY_SHIFT_RIGHT}, {"and", KEY_AND}, {"or", KEY_OR},
        {"xor", KEY_XOR}, {"not", KEY_NOT}, {"sin", KEY_SIN}, {"cos", KEY_COS}, {"tan", KEY_TAN},
        {"log", KEY_LOG}, {"ln", KEY_LN}, {"rnd", KEY_RANDOM}, {"k", KEY_KONSTANT}, {"(", '('}, {")", ')'},
        {"[", '['}, {"]", ']'}, {"{", '{'}, {"}", '}'}, {"*", '*'}, {"+", '+'}, {"-", '-'}, {"/", '/'},
        {"AC", KEY_CLEAR_ALL}, {"C", KEY_CLEAR}, {"+-", KEY_FLIP_SIGN}, {"fix", KEY_FIX},
        {"EE", KEY_EXPONENT}, {"bin", KEY_MODE_BINARY}, {"oct", KEY_MODE_OCTAL}, {"dec", KEY_MODE_DECIMAL},
        {"hex", KEY_MODE_HEX}, {"eng", KEY_MODE_ENGINEERING}, {"sci", KEY_MODE_SCIENTIFIC},
        {"cnv", KEY_CONVERT}, {"tst", KEY_TEST}, {"MA", KEY_MACRO_A}, {"MG", KEY_MACRO_G},
    };
    std::vector<KeyCode> codes;
    std::istringstream in(keys);
    std::string token;
    while (in >> token) {
        bool found = false;
        for (const auto& n : names) {
            if (token == n.name) {
                codes.push_back(n.code);
                found = true;
                break;
            }
        }
        if (found)
            continue;
        for (char c : token) {
            bool typed = (c >= '0' && c <= '9') || c == '.' || (c >= 'a' && c <= 'f');
            EXPECT_TRUE(typed) << "unknown key token " << token;
            codes.push_back(KeyCode(c));
        }
    }
    return codes;
}

inline void Press(const std::string& keys)
{
    for (KeyCode k : ParseKeys(keys))
        DispatchKey(k);
}

// Typical system-font geometry: the rectangle the window computes for a 16-pixel font.
inline constexpr DisplayRect TEST_RECT = {14, 36, 311, 58};
inline constexpr int TEST_CHAR_WIDTH = 8;

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEngine();
        Hooks() = EngineHooks{};
        Panel() = PanelObjects{};
        Engine().displayRect = TEST_RECT;
        Engine().charWidth = TEST_CHAR_WIDTH;
        Engine().charHeight = 16;
        DisplayContext() = &dc;
    }
    void TearDown() override
    {
        DisplayContext() = nullptr;
        Hooks() = EngineHooks{};
    }
    static std::string Text() { return Engine().displayText; }
    static std::string Exponent()
    {
        const EngineState& e = Engine();
        if (e.exponentSign == 0)
            return "";
        return std::string(e.exponentSign < 0 ? "-" : "+") + e.exponentDigits;
    }

    RecordingContext dc;
};
