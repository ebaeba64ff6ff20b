/*
 * Checks how macros travel between the table, the bytes of a macro file and the shell's file
 * calls. Expected files are laid out by Header and Record, not by the code under test, so a change
 * of layout shows up as different bytes. MergeWithOther depends on an order: the load sets what
 * the save later compares with, so it must come before the table and the file are changed.
 */
#include "tests/macros/macro_fixture.h"

#include "calc/engine/real10.h"
#include "calc/macros/macro_file.h"

#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

class MacroFile : public MacroTest {
protected:
    // The zero after the text belongs to the header, so the length is given: 14 characters and the
    // zero make 15 bytes.
    static std::string Header() { return std::string("VELDRAM MACROS\0", 15); }

    // A record is 48 bytes of name, a two-byte count with the low byte first, then the steps.
    // Three steps give 48 + 2 + 3 = 53 bytes.
    static std::string Record(const std::string& name, const Bytes& steps)
    {
        std::string r = name;
        r.resize(48, '\0');
        r.push_back(char(steps.size() & 0xFF));
        r.push_back(char(steps.size() >> 8));
        r.append(steps.begin(), steps.end());
        return r;
    }

    static int Load(const std::string& file)
    {
        return ParseMacroFile(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    }

    static int MacroCount()
    {
        int n = 0;
        for (auto& slot : Macros().slots)
            n += slot != nullptr;
        return n;
    }
};

// The file stores no slot numbers, only records in slot order, so gaps in the table close on the
// next load.
TEST_F(MacroFile, SlotsZeroFourSevenComeBackAsZeroOneTwo)
{
    AddMacro("a", {'1'});
    for (int i = 1; i < 8; ++i)
        AddMacro("filler", {});
    Macros().slots[4]->name[0] = 'b';
    Macros().slots[7]->name[0] = 'c';
    for (int i : {1, 2, 3, 5, 6})
        Macros().slots[i].reset();
    std::string file = SerializeMacroFile();
    EXPECT_EQ(file, Header() + Record("a", {'1'}) + Record("biller", {}) + Record("ciller", {}));

    ClearMacros();
    EXPECT_EQ(Load(file), 3);
    EXPECT_STREQ(MacroAt(0)->name, "a");
    EXPECT_STREQ(MacroAt(1)->name, "biller");
    EXPECT_STREQ(MacroAt(2)->name, "ciller");
    EXPECT_EQ(MacroAt(3), nullptr);
    EXPECT_EQ(StepsOf(0), Bytes{'1'});
    EXPECT_EQ(MacroAt(0)->capacity, 1);
}

TEST_F(MacroFile, NameFieldIsZeroFilledAfterTheName)
{
    AddMacro("x", {});
    SetMacroName(*Macros().slots[0], "abcdef");
    SetMacroName(*Macros().slots[0], "ab"); // the old tail stays in memory, not in the file
    EXPECT_EQ(SerializeMacroFile(), Header() + Record("ab", {}));
}

TEST_F(MacroFile, EmptyMacroIsARecordWithCountZero)
{
    EXPECT_EQ(Load(Header() + Record("empty", {}) + Record("next", {'9'})), 2);
    EXPECT_EQ(MacroAt(0)->length, 0);
    EXPECT_EQ(StepsOf(1), Bytes{'9'});
}

TEST_F(MacroFile, HeaderOnlyLoadsNothing)
{
    EXPECT_EQ(Load(Header()), 0);
    EXPECT_EQ(MacroCount(), 0);
}

TEST_F(MacroFile, WrongOrShortHeaderLoadsNothing)
{
    // In turn: the header without its zero, one wrong letter, the wrong case, and no bytes at all.
    // The good record behind two of them must not be reached.
    for (std::string file : {std::string("VELDRAM MACROS"), std::string("VELDRAM MACROZ\0", 15) + Record("a", {}),
                             std::string("veldram macros\0", 15) + Record("a", {}), std::string()}) {
        EXPECT_EQ(Load(file), 0);
        EXPECT_EQ(MacroCount(), 0);
    }
}

TEST_F(MacroFile, MoreThanAHundredRecordsLoadTheFirstHundred)
{
    // Records m0 to m104 are offered; m99 takes the last slot and those from m100 on are left out.
    std::string file = Header();
    for (int i = 0; i < 105; ++i)
        file += Record("m" + std::to_string(i), {std::uint8_t('0' + i % 10)});
    EXPECT_EQ(Load(file), 100);
    EXPECT_STREQ(MacroAt(99)->name, "m99");
    EXPECT_EQ(FindMacro("m100"), -1);
}

TEST_F(MacroFile, RecordCutShortEndsTheLoadingKeepingTheOnesBefore)
{
    std::string good = Header() + Record("one", {'1'}) + Record("two", {'2', '2'});
    std::string cut = Record("three", {'3', '3', '3'});
    // The cuts fall before the record, inside the name, after it, inside the count, after it, and
    // one byte before the end of the steps.
    for (std::size_t keep : {std::size_t(0), std::size_t(20), std::size_t(48), std::size_t(49), std::size_t(50), cut.size() - 1}) {
        InstallFakeCalculator();
        EXPECT_EQ(Load(good + cut.substr(0, keep)), 2) << keep;
        EXPECT_EQ(MacroCount(), 2);
    }
}

TEST_F(MacroFile, CountBeyondTheBytesThatFollowLoadsNothingOfThatRecord)
{
    std::string record = Record("big", {'1'});
    // The count becomes 0x7FFF, or 32767, while one step follows. A macro may be that long, so it
    // is the missing bytes that refuse the record.
    record[48] = char(0xFF);
    record[49] = char(0x7F);
    EXPECT_EQ(Load(Header() + Record("a", {}) + record), 1);
}

TEST_F(MacroFile, RecordTooBigToHoldIsPassedOver)
{
    // 40000 fits the two-byte count but exceeds the 32767 steps a macro can hold. The reader still
    // has to step over all of them to find the small record.
    Bytes huge(40000, '1');
    EXPECT_EQ(Load(Header() + Record("huge", huge) + Record("small", {'2'})), 1);
    EXPECT_STREQ(MacroAt(0)->name, "small");
}

TEST_F(MacroFile, NameWithoutTerminatorIsCutTo47)
{
    // All 48 bytes are letters, and the last gives way to the terminator in memory. The count must
    // still be read from byte 48.
    std::string record(48, 'n');
    record += std::string("\1\0", 2) + "7";
    EXPECT_EQ(Load(Header() + record), 1);
    EXPECT_EQ(std::string(MacroAt(0)->name), std::string(47, 'n'));
    EXPECT_EQ(StepsOf(0), Bytes{'7'});
}

TEST_F(MacroFile, GarbageAfterTheHeaderLoadsAsRecordsOrNothing)
{
    std::string file = Header() + std::string(30, '\xAB');
    EXPECT_EQ(Load(file), 0);
}

TEST_F(MacroFile, ConversionStepSurvivesByteForByte)
{
    Bytes steps{'1', KEY_LOAD_CONVERSION};
    unsigned char factor[10];
    EncodeReal10(2.54L, factor);
    steps.insert(steps.end(), factor, factor + 10);
    steps.push_back(KEY_CONVERT);
    AddMacro("inches", steps);
    std::string file = SerializeMacroFile();
    EXPECT_EQ(file, Header() + Record("inches", steps));
    ClearMacros();
    Load(file);
    EXPECT_EQ(StepsOf(0), steps);
    EXPECT_EQ(SerializeMacroFile(), file);
}

TEST_F(MacroFile, SaveAndLoadGoThroughTheShell)
{
    AddMacro("keep", {'4'});
    SaveMacroFile();
    ASSERT_EQ(Fake().files.count("\\VELDRAM.MAC"), 1u);
    ClearMacros();
    LoadMacroFile();
    EXPECT_EQ(FindMacro("keep"), 0);
}

TEST_F(MacroFile, MissingFileLoadsNothing)
{
    LoadMacroFile();
    EXPECT_EQ(MacroCount(), 0);
}

} // namespace

// Another calculator on the same installation saves the file between this one's load and
// save: each row is what the file holds at load, what this one has by its save, what the
// other wrote meanwhile, and what the save must write.
struct MergeCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    // Order counts: the saved file is compared byte for byte, with macros newly taken from the
    // other placed after those held here.
    std::vector<std::pair<std::string, Bytes>> atLoad, here, other, saved;
};

class MergeWithOther : public MacroFile, public testing::WithParamInterface<MergeCase> {
protected:
    static std::string File(const std::vector<std::pair<std::string, Bytes>>& macros)
    {
        std::string file = Header();
        for (const auto& [name, steps] : macros)
            file += Record(name, steps);
        return file;
    }
};

TEST_P(MergeWithOther, KeepsTheOthersNewMacros)
{
    const MergeCase& c = GetParam();
    Fake().files["\\VELDRAM.MAC"] = File(c.atLoad);
    LoadMacroFile();
    // Empties the table but not the memory of what was loaded; DeletedHereStaysDeleted passes only
    // because the save can still compare with it.
    ClearMacros();
    for (const auto& [name, steps] : c.here)
        AddMacro(name.c_str(), steps);
    Fake().files["\\VELDRAM.MAC"] = File(c.other);
    SaveMacroFile();
    EXPECT_EQ(Fake().files["\\VELDRAM.MAC"], File(c.saved));
    // The table holds what was saved, so the next save neither loses nor repeats them.
    SaveMacroFile();
    EXPECT_EQ(Fake().files["\\VELDRAM.MAC"], File(c.saved));
    EXPECT_TRUE(Fake().saveFailures.empty());
    EXPECT_EQ(Fake().unlockedSaves, 0); // read, merged and replaced under the lock
    EXPECT_EQ(Fake().locksHeld, 0);
}

// The save compares three states of each name. In DeletedHereStaysDeleted the other's a still has
// the step 1 it had at load, so the delete here wins. In RecordedThereWinsOverADeleteHere it has
// become 9, so it counts as new and returns after b. When both sides changed it, the steps here
// stand: 5 beats 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeWithOther,
    testing::Values(
        MergeCase{"OtherAddedOne", {{"a", {'1'}}}, {{"a", {'1'}}, {"mine", {'2'}}}, {{"a", {'1'}}, {"theirs", {'3'}}},
                  {{"a", {'1'}}, {"mine", {'2'}}, {"theirs", {'3'}}}},
        MergeCase{"NoFileAtLoad", {}, {{"mine", {'2'}}}, {{"theirs", {'3'}}}, {{"mine", {'2'}}, {"theirs", {'3'}}}},
        MergeCase{"DeletedHereStaysDeleted", {{"a", {'1'}}, {"b", {'2'}}}, {{"b", {'2'}}}, {{"a", {'1'}}, {"b", {'2'}}},
                  {{"b", {'2'}}}},
        // A later record of a name already held is no macro of its own: each name is saved once.
        MergeCase{"SameNameOtherSteps", {{"a", {'1'}}}, {{"a", {'1'}}}, {{"a", {'1'}}, {"a", {'9'}}}, {{"a", {'1'}}}},
        MergeCase{"TwoOfANameHereSavedOnce", {{"a", {'1'}}}, {{"a", {'1'}}, {"a", {'7'}}}, {{"a", {'1'}}}, {{"a", {'1'}}}},
        MergeCase{"OtherDeletedGoesHere", {{"a", {'1'}}, {"b", {'2'}}}, {{"a", {'1'}}, {"b", {'2'}}}, {{"b", {'2'}}},
                  {{"b", {'2'}}}},
        MergeCase{"OtherRecordedAnewReplacesHere", {{"a", {'1'}}, {"b", {'2'}}}, {{"a", {'1'}}, {"b", {'2'}}},
                  {{"a", {'9', '9'}}, {"b", {'2'}}}, {{"a", {'9', '9'}}, {"b", {'2'}}}},
        MergeCase{"ChangedHereWinsOverTheOthersChange", {{"a", {'1'}}}, {{"a", {'5'}}}, {{"a", {'9'}}}, {{"a", {'5'}}}},
        MergeCase{"RecordedThereWinsOverADeleteHere", {{"a", {'1'}}, {"b", {'2'}}}, {{"b", {'2'}}},
                  {{"a", {'9'}}, {"b", {'2'}}}, {{"b", {'2'}}, {"a", {'9'}}}},
        MergeCase{"ChangedHereWinsOverTheOthersDelete", {{"a", {'1'}}}, {{"a", {'5'}}}, {}, {{"a", {'5'}}}},
        MergeCase{"BothAddedOneNameHereWins", {}, {{"x", {'5'}}}, {{"x", {'6'}}}, {{"x", {'5'}}}}),
    [](const testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

TEST_F(MacroFile, MergeStopsAtAFullTable)
{
    LoadMacroFile(); // no file yet
    for (int i = 0; i < 100; ++i)
        AddMacro(("mine" + std::to_string(i)).c_str(), {std::uint8_t(i)});
    Fake().files["\\VELDRAM.MAC"] = Header() + Record("theirs", {'3'});
    SaveMacroFile();
    EXPECT_EQ(MacroCount(), 100);
    // The header plus 100 records of 48 + 2 + 1 bytes: the macros from here fill the file, and
    // theirs gets no slot.
    EXPECT_EQ(Fake().files["\\VELDRAM.MAC"].size(), 15u + 100 * 51);
}

TEST_F(MacroFile, FailedSaveIsToldOnceUntilASaveWorks)
{
    LoadMacroFile(); // no file yet
    AddMacro("a", {'1'});
    Fake().failSaves = true;
    SaveMacroFile();
    SaveMacroFile();
    EXPECT_EQ(Fake().saveFailures, std::vector<std::string>{"\\VELDRAM.MAC"});
    Fake().failSaves = false;
    // A save that works ends the silence, so the next failure is told again and the list grows to
    // two.
    SaveMacroFile();
    Fake().failSaves = true;
    SaveMacroFile();
    EXPECT_EQ(Fake().saveFailures.size(), 2u);
    EXPECT_EQ(Fake().failuresToldLocked, 0); // other calculators' saves need not wait for the box
}
