/*
 * Holds the macro table and the step buffers, and does the two things others build on: appending
 * bytes with growth, and walking steps of differing sizes. Appends go through MakeRoom, which may
 * replace the buffer, so a pointer into the steps does not outlive an append. Skipping and finding
 * steps both rest on NextStepOffset, so a change to a step's size belongs in StepOperandCount.
 */
#include "calc/macros/macro_store.h"

#include "calc/engine/engine.h"
#include "calc/engine/real10.h"

#include <cstring>
#include <new>

MacroStore& Macros()
{
    static MacroStore store;
    return store;
}

std::unique_ptr<Macro> CreateMacro()
{
    return std::unique_ptr<Macro>(new (std::nothrow) Macro);
}

void SetMacroName(Macro& macro, const char* text)
{
    std::size_t n = strnlen(text, MACRO_NAME_SIZE - 1);
    std::memcpy(macro.name, text, n);
    macro.name[n] = '\0';
}

int BeginMacroSteps(Macro& macro)
{
    // The counts are zeroed before the allocation, so a failure leaves an empty macro rather than
    // a length without a buffer.
    macro.steps.reset();
    macro.capacity = 0;
    macro.length = 0;
    macro.cursor = 0;
    macro.recordedHere = 1;
    macro.steps.reset(new (std::nothrow) std::uint8_t[MACRO_GROWTH]);
    if (!macro.steps)
        return 0;
    macro.capacity = MACRO_GROWTH;
    return 1;
}

// Makes room for `needed` more bytes, growing by 100 when length + needed would reach the
// capacity. The old steps stay untouched when the growth fails.
static int MakeRoom(Macro& macro, int needed)
{
    // The strict comparison keeps one byte free: with capacity 100, a byte still fits at length
    // 98, while at 99 the buffer grows to 200.
    if (macro.length + needed < macro.capacity)
        return 1;
    // One growth is enough, since the largest append is 10 bytes and the length never exceeds the
    // capacity.
    int grown = macro.capacity + MACRO_GROWTH;
    if (grown > MACRO_MAX_CAPACITY)
        return 0;
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[grown]);
    if (!buffer)
        return 0;
    if (macro.length > 0)
        std::memcpy(buffer.get(), macro.steps.get(), std::size_t(macro.length));
    macro.steps = std::move(buffer);
    macro.capacity = std::int16_t(grown);
    return 1;
}

int AppendStepByte(Macro& macro, std::uint8_t byte)
{
    if (!MakeRoom(macro, 1))
        return 0;
    macro.steps[macro.length] = byte;
    macro.length += 1;
    return 1;
}

int AppendStepReal(Macro& macro, long double x)
{
    if (!MakeRoom(macro, REAL10_SIZE))
        return 0;
    EncodeReal10(x, macro.steps.get() + macro.length);
    macro.length += REAL10_SIZE;
    return 1;
}

int LoadMacroSteps(Macro& macro, const std::uint8_t* bytes, int n)
{
    if (n < 0 || n > MACRO_MAX_CAPACITY)
        return 0;
    // The copy is complete before the old buffer goes, so a failure changes nothing.
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[n > 0 ? n : 1]);
    if (!buffer)
        return 0;
    if (n > 0)
        std::memcpy(buffer.get(), bytes, std::size_t(n));
    macro.steps = std::move(buffer);
    macro.capacity = std::int16_t(n);
    macro.length = std::int16_t(n);
    macro.cursor = 0;
    return 1;
}

void RewindMacro(Macro& macro)
{
    macro.cursor = 0;
}

int StepOperandCount(std::uint8_t key)
{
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

int NextStepOffset(const std::uint8_t* steps, int length, int pos)
{
    if (pos >= length)
        return length;
    if (steps[pos] == KEY_MESSAGE) {
        // The search starts after the opening key because the same byte also ends the message.
        for (int i = pos + 1; i < length; ++i) {
            if (steps[i] == KEY_MESSAGE)
                return i + 1;
        }
        return length;
    }
    int next = pos + 1 + StepOperandCount(steps[pos]);
    return next < length ? next : length;
}

void SkipStep(Macro& macro)
{
    macro.cursor = std::int16_t(NextStepOffset(macro.steps.get(), macro.length, macro.cursor));
}

int StepOffset(const Macro& macro, int number)
{
    int pos = 0;
    // Numbers 0 and 1 both leave pos at 0, and an empty macro then gives -1.
    for (int step = 1; step < number && pos < macro.length; ++step)
        pos = NextStepOffset(macro.steps.get(), macro.length, pos);
    return pos < macro.length ? pos : -1;
}

int FindMacro(const char* name)
{
    for (int slot = 0; slot < MACRO_SLOTS; ++slot) {
        const Macro* macro = Macros().slots[slot].get();
        if (macro && std::strcmp(macro->name, name) == 0)
            return slot;
    }
    return -1;
}

int LowestEmptySlot()
{
    for (int slot = 0; slot < MACRO_SLOTS; ++slot) {
        if (!Macros().slots[slot])
            return slot;
    }
    return -1;
}

Macro* MacroAt(int slot)
{
    if (slot < 0 || slot >= MACRO_SLOTS)
        return nullptr;
    // The table keeps ownership: the pointer dies when the slot is reset or replaced.
    return Macros().slots[slot].get();
}

Macro* CurrentMacro()
{
    return MacroAt(Macros().current);
}

void ClearMacros()
{
    for (auto& slot : Macros().slots)
        slot.reset();
    Macros().current = -1;
}
