// A long seeded stream of every key code in every mode: the engine never fails and keeps its
// invariants. The check build runs it under AddressSanitizer and UBSan.
#include "engine_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

// Draws nothing, but takes every call, so the drawing code runs too.
class NullContext : public DeviceContext {
public:
    // Counts outlines, lines and texts, but neither fills nor measurements, so a value above 0 at
    // the end means that something was really drawn.
    long calls = 0;
    void DrawRectangle(int, int, int, int) override { ++calls; }
    void DrawLine(POINT, POINT) override { ++calls; }
    void DrawText(int, int, const char* text, int count, UINT, const RECT*) override
    {
        // The sign is tested first because a negative count turned into size_t would send memchr
        // far past the text. A failed ASSERT leaves this function at once, so the search never
        // runs with such a count.
        ASSERT_GE(count, 0);
        ASSERT_EQ(std::memchr(text, '\0', std::size_t(count)), nullptr);
        ++calls;
    }
    void FillRectangle(const RECT&, HBRUSH) override {}
    // Every character counts as 8 by 16, so a text of 5 characters measures 40 by 16 whatever font
    // is set.
    SIZE MeasureText(const char*, int count) override { return {8 * count, 16}; }
    void Metrics(TEXTMETRIC&) override {}
    int DeviceCaps(int) override { return 0; }
};

bool IsMode(DisplayMode m)
{
    return m == MODE_BINARY || m == MODE_OCTAL || m == MODE_DECIMAL || m == MODE_HEX || m == MODE_ENGINEERING ||
           m == MODE_SCIENTIFIC;
}

// Called after each key. A failed ASSERT returns only from this function, so the caller has to ask
// HasFatalFailure to stop the stream.
void CheckInvariants(long step, KeyCode key)
{
    const EngineState& e = Engine();
    SCOPED_TRACE(testing::Message() << "step " << step << " key " << int(key));
    ASSERT_LE(e.depth, EXPRESSION_LEVELS);
    // The terminator is looked for inside the array before strlen runs; without it strlen would
    // read beyond displayText.
    const void* end = std::memchr(e.displayText, '\0', sizeof e.displayText);
    ASSERT_NE(end, nullptr);
    ASSERT_LE(std::strlen(e.displayText), 39u);
    ASSERT_TRUE(e.exponentDigits[0] >= '0' && e.exponentDigits[0] <= '9') << int(e.exponentDigits[0]);
    ASSERT_TRUE(e.exponentDigits[1] >= '0' && e.exponentDigits[1] <= '9') << int(e.exponentDigits[1]);
    ASSERT_EQ(e.exponentDigits[2], '\0');
    ASSERT_GE(e.entryLength, 0);
    ASSERT_LT(e.entryLength, DISPLAY_TEXT_SIZE - 1);
    ASSERT_LE(e.openParens, 99);
    ASSERT_LE(e.fixDecimals, 9);
    ASSERT_TRUE(IsMode(e.displayMode));
    ASSERT_LE(e.registerDigitCount, 1);
    ASSERT_LE(e.registerNumber, 9);
    ASSERT_LE(e.dmsStep, 2);
    ASSERT_TRUE(e.exponentSign >= -1 && e.exponentSign <= 1);
    // Only the levels below depth are in use, and the check of depth above bounds the index. The
    // message counts from 1, so index 0 is reported as level 1.
    for (int i = 0; i < e.depth; ++i)
        ASSERT_TRUE(std::isfinite(e.levels[i].operand)) << "level " << i + 1;
}

class KeyStream : public ::testing::TestWithParam<DisplayMode> {};

TEST_P(KeyStream, NeverFailsAndKeepsInvariants)
{
    ResetEngine();
    Hooks() = EngineHooks{};
    NullContext dc;
    DisplayContext() = &dc;
    Engine().displayRect = TEST_RECT;
    Engine().charWidth = TEST_CHAR_WIDTH;
    SetDisplayMode(GetParam());

    // Each mode gets its own seed, so the six runs take different streams, and a failure comes
    // back at the same step when the test is run again.
    std::mt19937 random(20261220u + GetParam());
    // Mostly the keys a person presses, with every code of the byte mixed in.
    const char everyday[] = "0123456789.0123456789abcdef+-*/()=";
    std::uniform_int_distribution<int> pick(0, 99);
    std::uniform_int_distribution<int> anyCode(0, 255);
    // Both bounds are inclusive and sizeof counts the terminator: 34 characters give sizeof 35 and
    // indexes 0 to 33. The ten digits stand in the string twice, which makes them twice as likely
    // as the other keys.
    std::uniform_int_distribution<int> everydayKey(0, int(sizeof everyday) - 2);
    const long steps = 200000;
    // What the stream reached, so that it cannot quietly stop exploring.
    int deepest = 0, errors = 0, exponents = 0, dms = 0;
    long step = 0;
    // Every key goes through here, so none escapes the checks. The sums grow after each key: an
    // error that stays up for ten keys counts ten times.
    auto send = [&](KeyCode key) {
        DispatchKey(key);
        CheckInvariants(step, key);
        const EngineState& e = Engine();
        deepest = std::max(deepest, int(e.depth));
        errors += e.errorFlag;
        exponents += e.exponentEntry;
        dms += e.dmsDisplay;
    };
    for (; step < steps && !HasFatalFailure(); ++step) {
        // Now and then what the macro player and recorder do to the state.
        if (step % 997 == 0)
            Engine().recording = !Engine().recording;
        if (step % 1499 == 0)
            Engine().paintingEnabled = !Engine().paintingEnabled;
        // The factor alternates between the two cases: 2.54 from step 0, 0 from step 3001, 2.54
        // again from step 6002.
        if (step % 3001 == 0)
            Engine().conversionFactor = (step / 3001) % 2 ? 0 : 2.54L;
        // Out of 100 draws, 45 send any byte, 50 an everyday key, 2 Enter, 1 clear all, 1 the
        // inverse pair and 1 a deep expression.
        int p = pick(random);
        if (p < 45) {
            send(KeyCode(anyCode(random)));
        } else if (p < 95) {
            send(KeyCode(everyday[everydayKey(random)]));
        } else if (p < 97) {
            send(KEY_ENTER);
        } else if (p < 98) {
            send(KEY_CLEAR_ALL);
        } else if (p < 99) {
            send(KEY_INVERSE); // the dms display needs the pair
            send(KEY_DEGREE);
        } else {
            // A deep expression, "1 - ( 1 - ( ...", up to or past the 48 levels.
            for (int n = 10 + int(step % 25); n > 0; --n) {
                // The number of rounds follows the step, from 10 to 34, so one burst sends 30 to
                // 102 keys, all traced under the same step number.
                send('1');
                send('-');
                send('(');
            }
        }
    }
    std::printf("deepest %d, error %d, exponent entry %d, dms %d of %ld steps\n", deepest, errors, exponents, dms, steps);
    // The stream has to fill the expression completely. Otherwise the depth check above would pass
    // without its limit ever being reached.
    EXPECT_EQ(deepest, EXPRESSION_LEVELS);
    EXPECT_GT(errors, 0);
    EXPECT_GT(exponents, 0);
    EXPECT_GT(dms, 0);
    RepaintPanel();
    EXPECT_GT(dc.calls, 0);
    // The context lives on this function's stack, so its address must not stay behind for the next
    // test to draw through.
    DisplayContext() = nullptr;
}

INSTANTIATE_TEST_SUITE_P(EveryMode, KeyStream,
                         ::testing::Values(MODE_BINARY, MODE_OCTAL, MODE_DECIMAL, MODE_HEX, MODE_ENGINEERING,
                                           MODE_SCIENTIFIC),
                         [](const auto& info) {
                             // The names must differ, since GoogleTest rejects duplicates. A mode
                             // added to the values without a case here would become a second
                             // "Scientific".
                             switch (info.param) {
                             case MODE_BINARY: return "Binary";
                             case MODE_OCTAL: return "Octal";
                             case MODE_DECIMAL: return "Decimal";
                             case MODE_HEX: return "Hex";
                             case MODE_ENGINEERING: return "Engineering";
                             default: return "Scientific";
                             }
                         });

} // namespace
