/*
 * Checks how a macro's steps are stored and found again. Steps are bytes appended to a buffer that
 * grows by itself, or loaded whole, and a key together with its operand bytes counts as one step.
 * The tests first begin or load a macro, then compare its length, capacity, cursor and bytes with
 * worked values. StepWalk runs a table of encoded key sequences through the function that finds
 * the next step, and the last tests reach the same encoding by step number and by cursor.
 */
#include "tests/macros/macro_fixture.h"

#include <cstring>

namespace {

using Store = MacroTest;

// Fills a begun macro to `length` bytes of the digit 1.
void FillTo(Macro& macro, int length)
{
    // A failed ASSERT in a helper returns from the helper alone: the loop ends there, but the
    // calling test carries on and reports its own mismatches.
    while (macro.length < length)
        ASSERT_TRUE(AppendStepByte(macro, '1'));
}

TEST_F(Store, ByteAppendAt99Of100GrowsTo200First)
{
    Macro macro;
    ASSERT_TRUE(BeginMacroSteps(macro));
    FillTo(macro, 98);
    EXPECT_EQ(macro.capacity, 100);
    ASSERT_TRUE(AppendStepByte(macro, '2')); // 98 + 1 < 100: no growth
    EXPECT_EQ(macro.capacity, 100);
    ASSERT_TRUE(AppendStepByte(macro, '3')); // at 99 of 100
    EXPECT_EQ(macro.capacity, 200);
    EXPECT_EQ(macro.length, 100);
    EXPECT_EQ(macro.steps[98], '2');
    EXPECT_EQ(macro.steps[99], '3');
    EXPECT_EQ(macro.steps[0], '1');
}

TEST_F(Store, RealAppendAt91Of100GrowsTo200First)
{
    Macro macro;
    ASSERT_TRUE(BeginMacroSteps(macro));
    FillTo(macro, 89);
    // A real takes ten bytes, so the length becomes 99 and one byte of the 100 stays free.
    ASSERT_TRUE(AppendStepReal(macro, 2.54L)); // 89 + 10 < 100
    EXPECT_EQ(macro.capacity, 100);

    Macro other;
    ASSERT_TRUE(BeginMacroSteps(other));
    FillTo(other, 91);
    // 91 + 10 = 101 does not fit in 100, so the buffer has to grow before the ten bytes are
    // written.
    ASSERT_TRUE(AppendStepReal(other, 2.54L));
    EXPECT_EQ(other.capacity, 200);
    EXPECT_EQ(other.length, 101);
    // The last filler byte, just before the real, shows that growing carried the old steps over.
    EXPECT_EQ(other.steps[90], '1');
}

TEST_F(Store, GrowthStopsAtTheSixteenBitLimitAndKeepsTheSteps)
{
    Macro macro;
    ASSERT_TRUE(BeginMacroSteps(macro));
    // The loop has no bound of its own: it ends when an append is refused, so it relies on the
    // capacity having a limit.
    while (AppendStepByte(macro, '7')) {
    }
    // 32700 is the largest multiple of 100 that a signed sixteen-bit count (up to 32767) can hold.
    EXPECT_EQ(macro.capacity, 32700);
    EXPECT_EQ(macro.length, 32699); // one byte always stays free
    EXPECT_FALSE(AppendStepReal(macro, 1.0L));
    EXPECT_EQ(macro.length, 32699);
    EXPECT_EQ(macro.steps[32698], '7');
}

TEST_F(Store, BeginDropsTheOldSteps)
{
    Macro macro;
    std::uint8_t old[] = {'1', '+', '2'};
    ASSERT_TRUE(LoadMacroSteps(macro, old, 3));
    // Loading makes the buffer exactly as large as the steps, here 3, whereas beginning a macro
    // gives it 100 bytes.
    EXPECT_EQ(macro.capacity, 3);
    ASSERT_TRUE(BeginMacroSteps(macro));
    EXPECT_EQ(macro.length, 0);
    EXPECT_EQ(macro.capacity, 100);
}

TEST_F(Store, NameIsCutTo47Characters)
{
    Macro macro;
    std::string name(48, 'x');
    SetMacroName(macro, name.c_str());
    EXPECT_EQ(std::string(macro.name), std::string(47, 'x'));
    SetMacroName(macro, "");
    EXPECT_STREQ(macro.name, "");
}

TEST_F(Store, LookupIsExactAndTakesTheLowestSlot)
{
    AddMacro("Sum", {'1'});
    AddMacro("sum", {'2'});
    AddMacro("Sum", {'3'});
    EXPECT_EQ(FindMacro("Sum"), 0);
    EXPECT_EQ(FindMacro("sum"), 1);
    EXPECT_EQ(FindMacro("Su"), -1);
    // With slot 0 empty the search must pass over it and go on to the second "Sum" in slot 2.
    Macros().slots[0].reset();
    EXPECT_EQ(FindMacro("Sum"), 2);
    EXPECT_EQ(LowestEmptySlot(), 0);
}

TEST_F(Store, FullTableHasNoEmptySlot)
{
    for (int i = 0; i < MACRO_SLOTS; ++i)
        AddMacro("m", {});
    EXPECT_EQ(LowestEmptySlot(), -1);
    Macros().slots[57].reset();
    EXPECT_EQ(LowestEmptySlot(), 57);
}

struct WalkCase {
    // Also becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<std::uint8_t> steps;
    std::vector<int> offsets; // the first byte of every step, then the end
};

void PrintTo(const WalkCase& c, std::ostream* os)
{
    *os << c.name;
}


class StepWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(StepWalk, VisitsEveryStepStart)
{
    const WalkCase& c = GetParam();
    std::vector<int> seen{0};
    int pos = 0;
    int length = int(c.steps.size());
    // The walk ends only if each call returns an offset beyond the one it was given; an unchanged
    // offset would loop forever.
    while (pos < length) {
        pos = NextStepOffset(c.steps.data(), length, pos);
        seen.push_back(pos);
    }
    EXPECT_EQ(seen, c.offsets);
}

// Twelve bytes in two steps: the key with its ten factor bytes fills 0 to 10, and the plus is at
// 11. A walk that took a factor byte for a message key would stop elsewhere.
std::vector<std::uint8_t> Conversion()
{
    std::vector<std::uint8_t> s{KEY_LOAD_CONVERSION};
    for (int i = 0; i < 10; ++i)
        s.push_back(KEY_MESSAGE); // factor bytes that look like message keys
    s.push_back('+');
    return s;
}

// Each list of offsets follows from the operand sizes. In StoreRecall both keys take two digits,
// giving 0, 3 and 6, and the plus ends at 7. In Test the key takes six bytes, so the '9' starts at
// 7. A step cut short by the end of the macro yields the length, never an offset past it.
INSTANTIATE_TEST_SUITE_P(
    Sizes, StepWalk,
    ::testing::Values(WalkCase{"OneByteKeys", {'1', '+', KEY_ENTER}, {0, 1, 2, 3}},
                      WalkCase{"StoreRecall", {KEY_STORE, '0', '7', KEY_RECALL, '1', '2', '+'}, {0, 3, 6, 7}},
                      WalkCase{"FixAndKonstant", {KEY_FIX, '2', KEY_SELECT_KONSTANT, 'c', '1'}, {0, 2, 4, 5}},
                      WalkCase{"ConversionPassesItsTenBytes", Conversion(), {0, 11, 12}},
                      WalkCase{"Test", {KEY_TEST, 4, '0', '5', '0', '0', '1', '9'}, {0, 7, 8}},
                      WalkCase{"Message", {KEY_MESSAGE, 'H', 'i', KEY_MESSAGE, '1'}, {0, 4, 5}},
                      WalkCase{"EmptyMessage", {KEY_MESSAGE, KEY_MESSAGE}, {0, 2}},
                      WalkCase{"MessageWithoutTerminatorEndsAtLength", {'1', KEY_MESSAGE, 'a', 'b'}, {0, 1, 4}},
                      WalkCase{"CutTestEndsAtLength", {'1', KEY_TEST, 4, '0'}, {0, 1, 4}},
                      WalkCase{"CutStoreEndsAtLength", {KEY_STORE, '0'}, {0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Store, StepOffsetCountsFromOneAndTreatsZeroAsOne)
{
    Macro macro;
    // Four steps, starting at 0, 3, 4 and 7; step 5 would start at the end of the macro, which
    // counts as not found.
    std::uint8_t steps[] = {KEY_STORE, '0', '1', '+', KEY_MESSAGE, 'x', KEY_MESSAGE, '2'};
    LoadMacroSteps(macro, steps, sizeof steps);
    EXPECT_EQ(StepOffset(macro, 0), 0);
    EXPECT_EQ(StepOffset(macro, 1), 0);
    EXPECT_EQ(StepOffset(macro, 2), 3);
    EXPECT_EQ(StepOffset(macro, 3), 4);
    EXPECT_EQ(StepOffset(macro, 4), 7);
    EXPECT_EQ(StepOffset(macro, 5), -1);
    EXPECT_EQ(StepOffset(macro, 999), -1);

    Macro empty;
    EXPECT_EQ(StepOffset(empty, 1), -1);
}

TEST_F(Store, SkipStepMovesTheCursor)
{
    Macro macro;
    std::uint8_t steps[] = {KEY_FIX, '3', '9'};
    LoadMacroSteps(macro, steps, sizeof steps);
    SkipStep(macro);
    EXPECT_EQ(macro.cursor, 2);
    SkipStep(macro);
    EXPECT_EQ(macro.cursor, 3);
    // At the end of the macro a further skip leaves the cursor at the length, 3.
    SkipStep(macro);
    EXPECT_EQ(macro.cursor, 3);
    RewindMacro(macro);
    EXPECT_EQ(macro.cursor, 0);
}

} // namespace
