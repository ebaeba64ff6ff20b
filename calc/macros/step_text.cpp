/*
 * Turns the stored bytes of a macro into the words shown to the user. A constant table pairs a
 * step's first byte with its wording and a tag for the layout of its operand bytes; describing a
 * step looks that byte up, formats by the tag and then moves the macro's cursor past the step.
 * Repeated calls therefore walk the macro, and the full listing is a rewind followed by such a
 * walk until it reports false. The cursor inside the Macro is the only state kept between calls,
 * so two walks of one macro disturb each other unless the caller restores its place.
 */
#include "calc/macros/step_text.h"

#include "calc/engine/c_numeric.h"
#include "calc/engine/engine.h"
#include "calc/engine/real10.h"
#include "calc/macros/extras_calls.h"

#include <cstdio>

namespace {

// Tag and text must agree, because Digits and Test texts are used as printf formats: Digits is
// passed two characters, Test one string and then five characters. The lookup takes the first
// match, so a second row for the same key would never be reached.
constexpr StepForm STEP_FORMS[] = {
    {KEY_ENTER, StepOperands::None, "ENTER (=)"},
    {KEY_STORE, StepOperands::Digits, "STORE IN %c%c"},
    {KEY_RECALL, StepOperands::Digits, "RECALL %c%c"},
    {KEY_INPUT, StepOperands::None, "WAIT FOR INPUT"},
    {KEY_MESSAGE, StepOperands::Message, "MSG "},
    {KEY_BEEP, StepOperands::None, "BEEP"},
    {KEY_MEM_CLEAR, StepOperands::None, "CLEAR MEMORY"},
    {KEY_MEM_RECALL, StepOperands::None, "RECALL MEMORY"},
    {KEY_MEM_ADD, StepOperands::None, "ADD TO MEMORY"},
    {KEY_MEM_SUBTRACT, StepOperands::None, "SUBTRACT FROM MEMORY"},
    {KEY_MEM_SWAP, StepOperands::None, "SWAP MEMORY AND DISPLAY"},
    {KEY_INVERSE, StepOperands::None, "INVERSE"},
    {KEY_SQUARE, StepOperands::None, "SQUARE"},
    {KEY_SQUARE_ROOT, StepOperands::None, "SQUARE ROOT"},
    {KEY_POWER, StepOperands::None, "^"},
    {KEY_RECIPROCAL, StepOperands::None, "RECIPROCAL"},
    {KEY_DEGREE, StepOperands::None, "DEGREE KEY"},
    {KEY_PI, StepOperands::None, "PI"},
    {KEY_SHIFT_LEFT, StepOperands::None, "LEFT SHIFT"},
    {KEY_SHIFT_RIGHT, StepOperands::None, "RIGHT SHIFT"},
    {KEY_AND, StepOperands::None, "AND"},
    {KEY_OR, StepOperands::None, "OR"},
    {KEY_XOR, StepOperands::None, "XOR"},
    {KEY_NOT, StepOperands::None, "NOT"},
    {KEY_SIN, StepOperands::None, "SINE"},
    {KEY_COS, StepOperands::None, "COSINE"},
    {KEY_TAN, StepOperands::None, "TANGENT"},
    {KEY_LOG, StepOperands::None, "BASE 10 LOGARITHM"},
    {KEY_LN, StepOperands::None, "NATURAL LOGARITHM"},
    {KEY_RANDOM, StepOperands::None, "RANDOM NUMBER"},
    {KEY_KONSTANT, StepOperands::None, "DISPLAY KONSTANT"},
    {KEY_CLEAR_ALL, StepOperands::None, "CLEAR ALL"},
    {KEY_CLEAR, StepOperands::None, "CLEAR DISPLAY"},
    {KEY_FLIP_SIGN, StepOperands::None, "FLIP SIGN"},
    {KEY_FIX, StepOperands::Digits, "FIX DECIMALS TO %c"},
    {KEY_EXPONENT, StepOperands::None, "SCIENTIFIC NOTATION"},
    {KEY_LOAD_CONVERSION, StepOperands::Conversion, "LOAD CONVERSION: "},
    {KEY_SELECT_KONSTANT, StepOperands::Konstant, "SELECT KONSTANT: "},
    {KEY_MODE_BINARY, StepOperands::None, "SWITCH DISPLAY TO BINARY"},
    {KEY_MODE_OCTAL, StepOperands::None, "SWITCH DISPLAY TO OCTAL"},
    {KEY_MODE_DECIMAL, StepOperands::None, "SWITCH DISPLAY TO DECIMAL"},
    {KEY_MODE_HEX, StepOperands::None, "SWITCH DISPLAY TO HEXADECIMAL"},
    {KEY_MODE_ENGINEERING, StepOperands::None, "SWITCH DISPLAY TO ENGINEERING NOTATION"},
    {KEY_MODE_SCIENTIFIC, StepOperands::None, "SWITCH DISPLAY TO SCIENTIFIC NOTATION"},
    {KEY_CONVERT, StepOperands::None, "DISPLAY CONVERSION"},
    {KEY_TEST, StepOperands::Test, "IF X %s RECALL %c%c GOTO %c%c%c"},
};

} // namespace

std::span<const StepForm> StepForms()
{
    return STEP_FORMS;
}

const StepForm* StepFormOf(std::uint8_t key)
{
    for (const StepForm& form : STEP_FORMS)
        if (form.key == key)
            return &form;
    return nullptr;
}

bool DescribeNextStep(Macro& macro, std::string& text)
{
    int pos = macro.cursor;
    if (pos < 0 || pos >= macro.length)
        return false;
    const std::uint8_t* s = macro.steps.get() + pos;
    std::uint8_t key = s[0];
    // Refuses a step whose operands are cut off: with length 10 and pos 8 one byte is left, too
    // few for two operands. The cursor stays put, so calling again gives false again.
    if (macro.length - pos - 1 < StepOperandCount(key))
        return false;

    // Every text is built as a C string, so an operand byte 0 ends it as it would on screen.
    char buffer[320]; // room for any %Lg
    const StepForm* form = StepFormOf(key);
    // A byte without a form is handled as None, which is why the other cases may use form
    // unchecked.
    switch (form ? form->operands : StepOperands::None) {
    case StepOperands::None:
        if (form) {
            text = form->text;
        } else {
            std::snprintf(buffer, sizeof buffer, "%c", key);
            text = buffer;
        }
        break;
    case StepOperands::Message: {
        int end = NextStepOffset(macro.steps.get(), macro.length, pos);
        int textEnd = (end > pos + 1 && macro.steps[end - 1] == KEY_MESSAGE) ? end - 1 : end;
        text = std::string(form->text) + '"';
        text.append(reinterpret_cast<const char*>(s + 1), std::size_t(textEnd - pos - 1));
        text = text.c_str();
        text += '"';
        break;
    }
    case StepOperands::Digits:
        // A FIX step has one operand; its text takes one.
        std::snprintf(buffer, sizeof buffer, form->text, s[1], StepOperandCount(key) > 1 ? s[2] : 0);
        text = buffer;
        break;
    case StepOperands::Conversion: {
        // In %Lg the precision counts significant digits, not decimals: 2.54 shows as 2.5 with 2,
        // and as 3 with 1.
        int precision = Engine().fixDecimals > 0 ? Engine().fixDecimals : 1;
        CNumericScope pointAsSeparator;
        std::snprintf(buffer, sizeof buffer, "%s%.*Lg", form->text, precision, DecodeReal10(s + 1));
        text = buffer;
        break;
    }
    case StepOperands::Konstant: {
        const char* name = ExtrasCalls().konstantName ? ExtrasCalls().konstantName(s[1]) : nullptr;
        text = form->text;
        if (name)
            text += name;
        break;
    }
    case StepOperands::Test: {
        // The bound keeps an unknown condition code from indexing past CONDITION_TEXTS; the
        // operator is then left empty.
        const char* op = s[1] <= COND_NOT_EQUAL ? CONDITION_TEXTS[s[1]] : "";
        std::snprintf(buffer, sizeof buffer, form->text, op, s[2], s[3], s[4], s[5], s[6]);
        text = buffer;
        break;
    }
    }
    // Moves on only once the text is built, so the early returns above leave the cursor where it
    // was.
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
        std::snprintf(number, sizeof number, "%03d: ", int(lines.size() + 1));
        lines.push_back(number + text);
    }
    return lines;
}
