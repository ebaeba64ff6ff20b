// The konstant table: order, texts, values to the bit, and the lookups by letter and name.
#include "calc/extras/konstants.h"

#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "calc/engine/engine.h"

namespace {

static_assert(LDBL_MANT_DIG == 64, "the calculator's reals are x87 extended reals");

// The 64-bit significand of an x87 extended real (explicit integer bit included).
std::uint64_t Significand(long double x) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

struct Row {
    char letter;
    const char* listText;
    const char* valueText;
};

// The texts as bytes: blanks counted out, 0xB2 the Windows superscript two.
const Row kRows[kKonstantCount] = {
    {'D', "Fine structure constant", "0.0072973506"},
    {'A', "Gravitation constant\x20\x20m\xB2p kg\xB2", "6.6720E-11"},
    {'B', "Planck constant\x20\x20\x20\x20\x20\x20\x20J per Hz", "6.626176E-34"},
    {'C', "Speed of light\x20\x20\x20\x20\x20\x20\x20kilometers per second", "299792.458"},
    {'E', "Elementary charge\x20\x20\x20\x20\x20" "C", "1.6021892E-19"},
    {'F', "Bohr radius\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20meters", "0.52917706E-10"},
    {'G', "e", "2.718281828"},
    {'H', "Electron rest mass\x20\x20\x20\x20kilograms", "0.9109534E-30"},
};

TEST(KonstantTable, LettersAndTextsInOrder) {
    for (std::size_t i = 0; i < kKonstantCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(KonstantTable[i].letter, kRows[i].letter);
        EXPECT_EQ(std::string(KonstantTable[i].listText), kRows[i].listText);
        EXPECT_EQ(std::string(KonstantTable[i].valueText), kRows[i].valueText);
    }
}

// Each value is the double nearest its text, widened: equal to it, with the 11 low bits of
// the 64-bit significand clear, and (for the texts not exact in binary) not the extended real
// nearest the text.
TEST(KonstantTable, ValuesAreTheNearestDoublesWidened) {
    for (const KonstantEntry& entry : KonstantTable) {
        SCOPED_TRACE(entry.valueText);
        const double nearestDouble = std::strtod(entry.valueText, nullptr);
        EXPECT_EQ(entry.value, static_cast<long double>(nearestDouble));
        EXPECT_EQ(Significand(entry.value) & 0x7FF, 0u);
        EXPECT_NE(entry.value, std::strtold(entry.valueText, nullptr));
    }
}

TEST(KonstantName, FindsTheEntryOfTheLetter) {
    EXPECT_STREQ(KonstantName('G'), "e");
    EXPECT_STREQ(KonstantName('C'), kRows[3].listText);
    EXPECT_EQ(KonstantName(0), nullptr);
    EXPECT_EQ(KonstantName('I'), nullptr);
    EXPECT_EQ(KonstantName('c'), nullptr);
    EXPECT_EQ(KonstantName(0x100 + 'C'), nullptr); // selectedKonstant is 16 bits wide
}

TEST(KonstantLetter, MatchesTheWholeTextExactly) {
    EXPECT_EQ(KonstantLetter("Planck constant       J per Hz"), 'B');
    EXPECT_EQ(KonstantLetter("e"), 'G');
    EXPECT_EQ(KonstantLetter("E"), 0);
    EXPECT_EQ(KonstantLetter("Planck constant"), 0);
    EXPECT_EQ(KonstantLetter("planck constant       J per Hz"), 0);
    EXPECT_EQ(KonstantLetter(""), 0);
    EXPECT_EQ(KonstantLetter(nullptr), 0);
}

class ShowCurrentKonstantTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }
};

TEST_F(ShowCurrentKonstantTest, ShowsTheSelectedValue) {
    Engine().selectedKonstant = 'B';
    ShowCurrentKonstant();
    EXPECT_EQ(Engine().displayValue, KonstantTable[2].value);
    EXPECT_STREQ(Engine().displayText, "6.6262");
    EXPECT_EQ(Engine().exponentSign, -1);
    EXPECT_STREQ(Engine().exponentDigits, "34");
}

TEST_F(ShowCurrentKonstantTest, NoSuchLetterShowsNothing) {
    for (unsigned letter : {0u, unsigned('Z'), 0x100u + 'B'}) {
        SCOPED_TRACE(letter);
        Engine().displayValue = 42;
        std::strcpy(Engine().displayText, "42.0000");
        Engine().selectedKonstant = static_cast<std::uint16_t>(letter);
        ShowCurrentKonstant();
        EXPECT_EQ(Engine().displayValue, 42);
        EXPECT_STREQ(Engine().displayText, "42.0000");
    }
}

} // namespace
