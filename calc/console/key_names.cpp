/*
 * Finds the key code for a typed character or for a key's name, with -1 for no match. KeyForName
 * searches the name table first and hands a single character that is not in it to KeyForChar, so
 * every key that can be typed can also be named. Both lookups only read constant data and can be
 * called in any order.
 */
#include "calc/console/key_names.h"

#include "calc/engine/engine.h"
#include "calc/window/window_text.h"

#include <iterator>

namespace {

struct KeyName {
    const char* name;
    KeyCode key;
};

// FIXME: a stand-in until the keyboard's own table of key names is in the tree.
constexpr KeyName kNames[] = {
    {"=", KEY_ENTER},        {"sto", KEY_STORE},       {"rcl", KEY_RECALL},      {"inp", KEY_INPUT},
    {"msg", KEY_MESSAGE},    {"beep", KEY_BEEP},       {"mc", KEY_MEM_CLEAR},    {"mr", KEY_MEM_RECALL},
    {"m+", KEY_MEM_ADD},     {"m-", KEY_MEM_SUBTRACT}, {"mx", KEY_MEM_SWAP},     {"inv", KEY_INVERSE},
    {"x2", KEY_SQUARE},      {"sqrt", KEY_SQUARE_ROOT}, {"^", KEY_POWER},        {"1/x", KEY_RECIPROCAL},
    {"dms", KEY_DEGREE},     {"pi", KEY_PI},           {"<<", KEY_SHIFT_LEFT},   {">>", KEY_SHIFT_RIGHT},
    {"and", KEY_AND},        {"or", KEY_OR},           {"xor", KEY_XOR},         {"not", KEY_NOT},
    {"sin", KEY_SIN},        {"cos", KEY_COS},         {"tan", KEY_TAN},         {"log", KEY_LOG},
    {"lnx", KEY_LN},         {"rnd", KEY_RANDOM},      {"k", KEY_KONSTANT},      {"AC", KEY_CLEAR_ALL},
    {"C", KEY_CLEAR},        {"+/-", KEY_FLIP_SIGN},   {"fix", KEY_FIX},         {"EE", KEY_EXPONENT},
    {"bin", KEY_MODE_BINARY}, {"oct", KEY_MODE_OCTAL}, {"dec", KEY_MODE_DECIMAL}, {"hex", KEY_MODE_HEX},
    {"eng", KEY_MODE_ENGINEERING}, {"sci", KEY_MODE_SCIENTIFIC}, {"cnv", KEY_CONVERT}, {"tst", KEY_TEST},
    {"A", KEY_MACRO_A},      {"B", KEY_MACRO_B},       {"D", KEY_MACRO_D},       {"E", KEY_MACRO_E},
    {"F", KEY_MACRO_F},      {"G", KEY_MACRO_G},       {"a", 'a'},               {"b", 'b'},
    {"c", 'c'},              {"d", 'd'},               {"e", 'e'},               {"f", 'f'},
};

} // namespace

int KeyForChar(unsigned char c)
{
    // These letters are their own key codes, the same as in the name table, and are answered
    // before the general translation is asked.
    if (c >= 'a' && c <= 'f')
        return c;
    const std::uint8_t key = TranslateTypedChar(c);
    return key ? key : -1;
}

int KeyForName(std::string_view name)
{
    // Case matters: C is the clear key and c the hex digit. The table comes first, so its meaning
    // wins over that of the typed character.
    for (const KeyName& k : kNames)
        if (name == k.name)
            return k.key;
    // The size is tested first, so an empty name never reaches name[0].
    if (name.size() == 1 && KeyForChar(static_cast<unsigned char>(name[0])) >= 0)
        return KeyForChar(static_cast<unsigned char>(name[0]));
    return -1;
}
