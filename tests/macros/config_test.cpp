/*
 * Checks how macro key bindings, captions, registers and the chosen conversion and konstant are
 * written to configuration bytes and read back. Reading returns 2 for the current form, 1 for the
 * old form and 0 for an unknown header. The tests build or cut such bytes, read them, and look at
 * the engine, the macro keys, the captions passed to the fake calculator and the hooks of the
 * extras. Values preset before a read show what a short or foreign file must leave alone.
 */
#include "tests/macros/macro_fixture.h"

#include "calc/engine/real10.h"
#include "calc/macros/macro_keys.h"

#include <bit>
#include <cstring>

namespace {

// The extras' side of the configuration, as the konstants and conversions keep it.
struct FakeExtras {
    char conversionName[48] = {};
    char konstantName[48] = {};
    std::string lookedUp;
    int lookups = 0;
};

// The hooks set in SetUp capture nothing, so they reach their state through this one static
// object.
FakeExtras& Extras()
{
    static FakeExtras extras;
    return extras;
}

class Configuration : public MacroTest {
protected:
    void SetUp() override
    {
        MacroTest::SetUp();
        // The static object outlives a test, so it is replaced here to keep names and counts from
        // carrying over.
        Extras() = FakeExtras{};
        MacroExtrasCalls& calls = ExtrasCalls();
        calls.currentConversionName = [] { return Extras().conversionName; };
        calls.currentKonstantName = [] { return Extras().konstantName; };
        // Only this one name sets a factor, so 2.54 in the engine proves that the name read from
        // the file was looked up.
        calls.lookupConversion = [](const char* name) {
            Extras().lookedUp = name;
            ++Extras().lookups;
            if (std::strcmp(name, "inch - cm") == 0)
                Engine().conversionFactor = 2.54L;
        };
        // Any text but "Pi" gives 0, which is also what a read without a konstant name leaves
        // selected.
        calls.konstantLetter = [](const char* text) -> std::uint8_t { return std::strcmp(text, "Pi") == 0 ? 'p' : 0; };
    }

    static int Read(const std::string& bytes)
    {
        return ReadConfigurationBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }

    // Builds the seven key records that both forms share: 48 bytes of name and 4 of caption, zero
    // padded, so 7 * 52 = 364 bytes.
    static std::string KeyRecords(const char* names[7], const char* captions[7])
    {
        std::string r;
        for (int k = 0; k < 7; ++k) {
            std::string name = names[k];
            name.resize(48, '\0');
            std::string caption = captions[k];
            caption.resize(4, '\0');
            r += name + caption;
        }
        return r;
    }
};

const char* NAMES[7] = {"Sum", "", "Loop", "", "", "", "Last"};
const char* CAPTIONS[7] = {"S", "B", "Lp", "xyz", "E", "F", "G"};

TEST_F(Configuration, FreshKeysAreUnboundWithLetterCaptions)
{
    for (int k = 0; k < 7; ++k) {
        EXPECT_STREQ(MacroKeys()[k].macroName, "");
        EXPECT_EQ(MacroKeys()[k].caption, std::string(1, char('A' + k)));
    }
    // A macro key without a macro gives an empty name, while a code that is no macro key gives
    // null. Callers can tell the two apart.
    EXPECT_STREQ(NameBoundToKey(KEY_MACRO_A), "");
    EXPECT_EQ(NameBoundToKey(KEY_TEST), nullptr);
    EXPECT_EQ(NameBoundToKey(146), nullptr);
}

TEST_F(Configuration, CurrentFormRoundTrip)
{
    std::strcpy(MacroKeys()[1].macroName, "Area");
    std::strcpy(MacroKeys()[1].caption, "Ar");
    Engine().registers[0] = 1.5L;
    Engine().registers[99] = -3e300L;
    std::strcpy(Extras().conversionName, "inch - cm");
    std::strcpy(Extras().konstantName, "Pi");
    std::string file = SerializeConfiguration();
    // 12 bytes of header, 364 of key records, 100 registers of 10 bytes, and two names of 48. The
    // registers therefore start at 376, the conversion at 1376 and the konstant at 1424.
    ASSERT_EQ(file.size(), 1472u);
    EXPECT_EQ(file.substr(0, 12), "VELDRAM CFG1");
    EXPECT_EQ(file.substr(12 + 52, 5), std::string("Area\0", 5));
    EXPECT_EQ(file.substr(12 + 52 + 48, 4), std::string("Ar\0\0", 4));
    unsigned char r0[10];
    EncodeReal10(1.5L, r0);
    EXPECT_EQ(file.substr(376, 10), std::string(reinterpret_cast<char*>(r0), 10));
    EXPECT_EQ(file.substr(1376, 10), std::string("inch - cm\0", 10));
    EXPECT_EQ(file.substr(1424, 3), std::string("Pi\0", 3));

    InstallFakeCalculator();
    // Run again to replace the extras and set the hooks anew, so that what is compared below comes
    // from the file and not from the values set above.
    SetUp();
    EXPECT_EQ(Read(file), 2);
    EXPECT_STREQ(MacroKeys()[1].macroName, "Area");
    EXPECT_STREQ(MacroKeys()[1].caption, "Ar");
    EXPECT_EQ(Fake().captions[1], "Ar");
    EXPECT_EQ(Fake().captions[0], "A");
    EXPECT_EQ(Engine().registers[0], 1.5L);
    EXPECT_EQ(Engine().registers[99], -3e300L);
    EXPECT_STREQ(Extras().conversionName, "inch - cm");
    EXPECT_EQ(Extras().lookedUp, "inch - cm");
    EXPECT_EQ(Engine().conversionFactor, 2.54L);
    EXPECT_STREQ(Extras().konstantName, "Pi");
    EXPECT_EQ(Engine().selectedKonstant, 'p');
    // Writing again must give the same bytes, which also covers the fields not checked one by one.
    EXPECT_EQ(SerializeConfiguration(), file);
}

TEST_F(Configuration, TwelfthHeaderByteIsNotExamined)
{
    std::string file = SerializeConfiguration();
    // Index 11 is the digit at the end of "VELDRAM CFG1". Any byte there still reads as the
    // current form.
    file[11] = '7';
    EXPECT_EQ(Read(file), 2);
}

TEST_F(Configuration, OldFormLoadsKeysCaptionsAndDoubleRegisters)
{
    std::string file = std::string("VELDRAM KEYS") + KeyRecords(NAMES, CAPTIONS);
    for (int r = 0; r < 100; ++r) {
        // The old form keeps registers as 8-byte doubles, lowest byte first. Register 1 holds 0.5
        // and register 99 holds 49.5.
        double d = r * 0.5;
        auto bits = std::bit_cast<std::uint64_t>(d);
        for (int i = 0; i < 8; ++i)
            file.push_back(char(bits >> (8 * i)));
    }
    // A marker the old form must not touch, unlike a current file, which sets the konstant even
    // when it has none.
    Engine().selectedKonstant = 'q';
    EXPECT_EQ(Read(file), 1);
    EXPECT_STREQ(MacroKeys()[0].macroName, "Sum");
    EXPECT_STREQ(MacroKeys()[3].caption, "xyz");
    EXPECT_EQ(Fake().captions[2], "Lp");
    EXPECT_EQ(Engine().registers[1], 0.5L);
    EXPECT_EQ(Engine().registers[99], 49.5L);
    // The old form knows no conversion or konstant.
    EXPECT_EQ(Extras().lookups, 0);
    EXPECT_EQ(Engine().selectedKonstant, 'q');
    // The next write is the current form.
    EXPECT_EQ(SerializeConfiguration().substr(0, 12), "VELDRAM CFG1");
}

TEST_F(Configuration, OldFormCutInsideARegisterKeepsTheRest)
{
    std::string file = std::string("VELDRAM KEYS") + KeyRecords(NAMES, CAPTIONS);
    double d = 7.25;
    auto bits = std::bit_cast<std::uint64_t>(d);
    for (int i = 0; i < 8; ++i)
        file.push_back(char(bits >> (8 * i)));
    file += "\1\2\3"; // the next register cut short
    // Preset so that the three stray bytes would show if they were taken for a value.
    Engine().registers[1] = 9;
    EXPECT_EQ(Read(file), 1);
    EXPECT_EQ(Engine().registers[0], 7.25L);
    EXPECT_EQ(Engine().registers[1], 9);
}

TEST_F(Configuration, CutInsideTheKeyRecordsUnbindsEveryKeyAndEmptiesCaptions)
{
    std::strcpy(MacroKeys()[0].macroName, "Old");
    // 300 of the 364 bytes end inside the sixth record, 40 bytes into it. The five whole records
    // before it are dropped too, and the result is still 2 because the header was good.
    std::string file = std::string("VELDRAM CFG1") + KeyRecords(NAMES, CAPTIONS).substr(0, 300);
    Engine().registers[3] = 4;
    EXPECT_EQ(Read(file), 2);
    for (int k = 0; k < 7; ++k) {
        EXPECT_STREQ(MacroKeys()[k].macroName, "");
        EXPECT_STREQ(MacroKeys()[k].caption, "");
        EXPECT_EQ(Fake().captions[k], "");
    }
    EXPECT_EQ(Engine().registers[3], 4);
}

TEST_F(Configuration, OtherHeaderChangesNothing)
{
    // The headers are a wrong letter, one too short, a lower-case s and an empty file. The s is
    // the twelfth byte, so the old form's header is compared in full, unlike the current one's.
    for (std::string file : {std::string("VELDRAM CFX1") + std::string(1460, '\0'), std::string("VELDRAM CF"),
                             std::string("VELDRAM KEYs") + KeyRecords(NAMES, CAPTIONS), std::string()}) {
        EXPECT_EQ(Read(file), 0);
        EXPECT_STREQ(MacroKeys()[0].caption, "A");
        // Still empty, so no caption was sent to the calculator either.
        EXPECT_EQ(Fake().captions[0], "");
    }
}

TEST_F(Configuration, FieldsWithoutTerminatorAreCut)
{
    std::string file = SerializeConfiguration();
    // Fills the whole first record without a zero. The last byte of each field is given up for the
    // terminator, leaving 47 of 48 for the name and 3 of 4 for the caption.
    file.replace(12, 52, std::string(52, 'x'));
    file.replace(1376, 48, std::string(48, 'c'));
    EXPECT_EQ(Read(file), 2);
    EXPECT_EQ(std::string(MacroKeys()[0].macroName), std::string(47, 'x'));
    EXPECT_STREQ(MacroKeys()[0].caption, "xxx");
    EXPECT_EQ(Extras().lookedUp, std::string(47, 'c'));
}

TEST_F(Configuration, ShortCurrentFormKeepsTheRegistersItLacks)
{
    // 25 bytes hold registers 0 and 1 and half of register 2, which must keep its preset 8.
    std::string file = SerializeConfiguration().substr(0, 376 + 25); // two registers and a half
    unsigned char five[10];
    EncodeReal10(5, five);
    file.replace(376 + 10, 10, reinterpret_cast<char*>(five), 10);
    Engine().registers[2] = 8;
    EXPECT_EQ(Read(file), 2);
    EXPECT_EQ(Engine().registers[1], 5);
    EXPECT_EQ(Engine().registers[2], 8);
    EXPECT_EQ(Extras().lookedUp, "");
    // The names are missing altogether, and the konstant is then cleared rather than kept.
    EXPECT_EQ(Engine().selectedKonstant, 0);
}

TEST_F(Configuration, ReadAndWriteGoThroughTheShell)
{
    std::strcpy(MacroKeys()[4].macroName, "E macro");
    WriteConfiguration();
    ASSERT_EQ(Fake().files["\\VELDRAM.CFG"].size(), 1472u);
    // Drops the binding in memory, so the name checked below can only have come from the stored
    // file.
    ResetMacroKeys();
    ReadConfiguration();
    EXPECT_STREQ(MacroKeys()[4].macroName, "E macro");
}

TEST_F(Configuration, MissingFileKeepsTheInitialValues)
{
    ReadConfiguration();
    EXPECT_STREQ(MacroKeys()[0].caption, "A");
    // Without a file the read stops before the conversion lookup, so the engine's factor is not
    // touched through it.
    EXPECT_EQ(Extras().lookups, 0);
}

} // namespace
