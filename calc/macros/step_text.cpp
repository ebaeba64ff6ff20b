/*
 * Turns the steps of a macro into readable text, working from the cursor kept in the Macro itself.
 * DescribeNextStep takes the key byte at the cursor, checks through OperandCount that the fixed
 * operands are complete, words the step by its kind and then lets SkipStep move the cursor on.
 * MacroListing rewinds the macro and repeats this until it gets false, numbering each line. Both
 * move the same cursor, so a caller in the middle of walking a macro loses its place when it asks
 * for a listing.
 */
#include "calc/macros/step_text.h"

#include "calc/engine/c_numeric.h"
#include "calc/engine/engine.h"
#include "calc/engine/real10.h"
#include "calc/macros/extras_calls.h"

#include <cstdio>

namespace {

// The steps whose text is a fixed phrase.
const char* FixedText(std::uint8_t key)
{
    // Null is no error: it tells DescribeNextStep that the step has operands or stands for a plain
    // character, and the later branches deal with it.
    switch (key) {
    case KEY_ENTER: return "ENTER (=)";
    case KEY_INPUT: return "WAIT FOR INPUT";
    case KEY_BEEP: return "BEEP";
    case KEY_MEM_CLEAR: return "CLEAR MEMORY";
    case KEY_MEM_RECALL: return "RECALL MEMORY";
    case KEY_MEM_ADD: return "ADD TO MEMORY";
    case KEY_MEM_SUBTRACT: return "SUBTRACT FROM MEMORY";
    case KEY_MEM_SWAP: return "SWAP MEMORY AND DISPLAY";
    case KEY_INVERSE: return "INVERSE";
    case KEY_SQUARE: return "SQUARE";
    case KEY_SQUARE_ROOT: return "SQUARE ROOT";
    case KEY_POWER: return "^";
    case KEY_RECIPROCAL: return "RECIPROCAL";
    case KEY_DEGREE: return "DEGREE KEY";
    case KEY_PI: return "PI";
    case KEY_SHIFT_LEFT: return "LEFT SHIFT";
    case KEY_SHIFT_RIGHT: return "RIGHT SHIFT";
    case KEY_AND: return "AND";
    case KEY_OR: return "OR";
    case KEY_XOR: return "XOR";
    case KEY_NOT: return "NOT";
    case KEY_SIN: return "SINE";
    case KEY_COS: return "COSINE";
    case KEY_TAN: return "TANGENT";
    case KEY_LOG: return "BASE 10 LOGARITHM";
    case KEY_LN: return "NATURAL LOGARITHM";
    case KEY_RANDOM: return "RANDOM NUMBER";
    case KEY_KONSTANT: return "DISPLAY KONSTANT";
    case KEY_CLEAR_ALL: return "CLEAR ALL";
    case KEY_CLEAR: return "CLEAR DISPLAY";
    case KEY_FLIP_SIGN: return "FLIP SIGN";
    case KEY_EXPONENT: return "SCIENTIFIC NOTATION";
    case KEY_MODE_BINARY: return "SWITCH DISPLAY TO BINARY";
    case KEY_MODE_OCTAL: return "SWITCH DISPLAY TO OCTAL";
    case KEY_MODE_DECIMAL: return "SWITCH DISPLAY TO DECIMAL";
    case KEY_MODE_HEX: return "SWITCH DISPLAY TO HEXADECIMAL";
    case KEY_MODE_ENGINEERING: return "SWITCH DISPLAY TO ENGINEERING NOTATION";
    case KEY_MODE_SCIENTIFIC: return "SWITCH DISPLAY TO SCIENTIFIC NOTATION";
    case KEY_CONVERT: return "DISPLAY CONVERSION";
    default: return nullptr;
    }
}

// Indexed directly by the condition byte of a KEY_TEST step, so the order must follow the COND_
// values: 0 gives "<", 5 gives "<>".
const char* const CONDITION_TEXTS[] = {"<", "<=", ">", ">=", "=", "<>"};

// Bytes of the steps that carry a fixed number of operands; 0 for the others.
int OperandCount(std::uint8_t key)
{
    // KEY_MESSAGE falls under 0 because its length varies and is found by scanning. TEST_STEP_SIZE
    // includes the key byte, hence the minus 1.
    switch (key) {
    case KEY_STORE:
    case KEY_RECALL: return 2;
    case KEY_FIX:
    case KEY_SELECT_KONSTANT: return 1;
    case KEY_LOAD_CONVERSION: return REAL10_SIZE;
    case KEY_TEST: return TEST_STEP_SIZE - 1;
    default: return 0;
    }
}

} // namespace

bool DescribeNextStep(Macro& macro, std::string& text)
{
    int pos = macro.cursor;
    if (pos < 0 || pos >= macro.length)
        return false;
    const std::uint8_t* s = macro.steps.get() + pos;
    std::uint8_t key = s[0];
    // With length 10 and pos 8, one byte follows the key; a KEY_STORE needs two, so the answer is
    // false. The cursor has not moved, so asking again gives false again.
    if (macro.length - pos - 1 < OperandCount(key))
        return false;

    // Every text is built as a C string, so an operand byte 0 ends it as it would on screen.
    char buffer[320]; // room for any %Lg
    if (const char* fixed = FixedText(key)) {
        text = fixed;
    } else if (key == KEY_MESSAGE) {
        int end = NextStepOffset(macro.steps.get(), macro.length, pos);
        // The key byte that opens a message equals its terminator. If the opening key is the last
        // byte, at pos 4 with end 5, steps[end - 1] is that key itself; without the first test the
        // text length would be 4 - 4 - 1 = -1, a huge size_t.
        int textEnd = (end > pos + 1 && macro.steps[end - 1] == KEY_MESSAGE) ? end - 1 : end;
        text = "MSG \"";
        text.append(reinterpret_cast<const char*>(s + 1), std::size_t(textEnd - pos - 1));
        // Cuts the text at an embedded zero byte; the closing quote is added afterwards so that it
        // survives the cut.
        text = text.c_str();
        text += '"';
    } else if (key == KEY_STORE || key == KEY_RECALL) {
        std::snprintf(buffer, sizeof buffer, key == KEY_STORE ? "STORE IN %c%c" : "RECALL %c%c", s[1], s[2]);
        text = buffer;
    } else if (key == KEY_FIX) {
        std::snprintf(buffer, sizeof buffer, "FIX DECIMALS TO %c", s[1]);
        text = buffer;
    } else if (key == KEY_LOAD_CONVERSION) {
        // In %Lg the precision counts significant digits, not decimals: with fixDecimals 2, a
        // factor of 2.54 reads 2.5 and 1234.5 reads 1.2e+03.
        int precision = Engine().fixDecimals > 0 ? Engine().fixDecimals : 1;
        CNumericScope pointAsSeparator;
        std::snprintf(buffer, sizeof buffer, "LOAD CONVERSION: %.*Lg", precision, DecodeReal10(s + 1));
        text = buffer;
    } else if (key == KEY_SELECT_KONSTANT) {
        const char* name = ExtrasCalls().konstantName ? ExtrasCalls().konstantName(s[1]) : nullptr;
        text = "SELECT KONSTANT: ";
        if (name)
            text += name;
    } else if (key == KEY_TEST) {
        // A condition byte beyond the table gives an empty operator instead of a read past the
        // array's end.
        const char* op = s[1] <= COND_NOT_EQUAL ? CONDITION_TEXTS[s[1]] : "";
        std::snprintf(buffer, sizeof buffer, "IF X %s RECALL %c%c GOTO %c%c%c", op, s[2], s[3], s[4], s[5], s[6]);
        text = buffer;
    } else {
        std::snprintf(buffer, sizeof buffer, "%c", key);
        text = buffer;
    }
    SkipStep(macro);
    return true;
}

std::vector<std::string> MacroListing(Macro& macro)
{
    std::vector<std::string> lines;
    RewindMacro(macro);
    std::string text;
    char number[16];
    while (DescribeNextStep(macro, text)) {
        // The number counts steps, not bytes: a KEY_STORE step fills three bytes but takes one
        // number.
        std::snprintf(number, sizeof number, "%03d: ", int(lines.size() + 1));
        lines.push_back(number + text);
    }
    return lines;
}
