/*
 * Turns the two field texts of a conditional jump into fixed-width digits and records them behind
 * a KEY_TEST byte that is already the macro's last. ParseConditionalFields has to come first,
 * since RecordConditional stores its operands unchecked. Both RecordConditional and
 * WithdrawTestKey drop an unfinished step by shortening the macro to the offset of that byte.
 */
#include "calc/macros/conditional.h"

#include "calc/engine/engine.h"
#include "calc/macros/macro_store.h"
#include "calc/macros/recorder.h"

#include <cstring>

// Copies a field of 1 to `width` digits into `out`, padded on the left with zeros.
static bool PadDigits(const char* text, int width, char* out)
{
    int n = int(std::strlen(text));
    if (n == 0 || n > width)
        return false;
    for (int i = 0; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    // With "7" and a width of 3, n is 1, so two zeros go before the digit: "007". No terminator is
    // written.
    for (int i = 0; i < width; ++i)
        out[i] = i < width - n ? '0' : text[i - (width - n)];
    return true;
}

ConditionalField ParseConditionalFields(const char* registerText, const char* targetText, ConditionalOperands& out)
{
    if (!PadDigits(registerText, 2, out.registerDigits))
        return ConditionalField::Register;
    if (!PadDigits(targetText, 3, out.targetDigits))
        return ConditionalField::Target;
    return ConditionalField::None;
}

// The offset of the KEY_TEST byte that the open dialog completes: the last byte recorded.
static int PendingTestOffset(const Macro& macro)
{
    if (macro.length > 0 && macro.steps[macro.length - 1] == KEY_TEST)
        return macro.length - 1;
    return -1;
}

int RecordConditional(std::uint8_t condition, const ConditionalOperands& operands)
{
    Macro* macro = Engine().recording ? CurrentMacro() : nullptr;
    // Taken before the first RecordKey: once an operand is stored, KEY_TEST is no longer the last
    // byte and could not be found this way.
    int test = macro ? PendingTestOffset(*macro) : -1;
    const std::uint8_t bytes[] = {condition,
                                  std::uint8_t(operands.registerDigits[0]),
                                  std::uint8_t(operands.registerDigits[1]),
                                  std::uint8_t(operands.targetDigits[0]),
                                  std::uint8_t(operands.targetDigits[1]),
                                  std::uint8_t(operands.targetDigits[2])};
    for (std::uint8_t b : bytes) {
        if (!RecordKey(b)) {
            // The shorter length drops KEY_TEST and the operands stored after it together.
            if (macro && test >= 0)
                macro->length = std::int16_t(test);
            return 0;
        }
    }
    return 1;
}

void WithdrawTestKey()
{
    Macro* macro = Engine().recording ? CurrentMacro() : nullptr;
    if (!macro)
        return;
    int test = PendingTestOffset(*macro);
    if (test >= 0)
        macro->length = std::int16_t(test);
}
