// A macro or configuration file that the reader refuses in part is kept, byte for byte, under
// a name of its own before the first save writes a new one, and the person is told once.
// Files the reader takes whole, empty ones and missing ones are simply saved over.
#include "tests/macros/macro_fixture.h"

#include "calc/macros/macro_file.h"
#include "calc/macros/macro_keys.h"

#include <cstring>
#include <set>

namespace {

// Puts given bytes under the macro file's or the configuration's name in a fake file system, loads
// them, makes one change, saves twice, and checks where the old bytes went and what stands in
// their place. MacroRecord and MacroFile build macro files, Configuration and OldConfiguration two
// forms of configuration, and Flipped damages one byte. The tests share the Fake() file map and
// the program's own Macros() and MacroKeys() with the code they drive, so the load has to come
// before the change and the change before the saves.
const std::string MAC = "\\VELDRAM.MAC";
const std::string CFG = "\\VELDRAM.CFG";

// A name field of 48 bytes padded with zeros, the number of steps in two bytes with the low one
// first, then the steps. "m0" with the steps "12" makes 48 + 2 + 2 = 52 bytes; 40000 steps,
// 0x9C40, are written as 0x40, 0x9C. A name longer than 48 would be cut by resize.
std::string MacroRecord(const std::string& name, const std::string& steps)
{
    std::string record = name;
    record.resize(48, '\0');
    record.push_back(char(steps.size() & 0xFF));
    record.push_back(char(steps.size() >> 8));
    return record + steps;
}

std::string MacroFile(int records)
{
    // The length is given because the header ends in a zero byte: 14 characters and that zero make
    // 15. Built from the literal alone, the string would stop before the zero.
    std::string file("VELDRAM MACROS\0", 15);
    for (int i = 0; i < records; ++i)
        file += MacroRecord("m" + std::to_string(i), "12");
    return file;
}

// Works through the shared key table, so a call wipes the assignments in it; use it before
// ReadConfiguration, not after.
std::string Configuration()
{
    ResetMacroKeys();
    std::strcpy(MacroKeys()[1].macroName, "m1");
    std::string file = SerializeConfiguration();
    ResetMacroKeys();
    return file;
}

// Swaps the first 12 bytes for another header of the same length, keeps the next 364 and ends in
// the registers, 8 bytes apiece.
std::string OldConfiguration(std::size_t registerBytes)
{
    return "VELDRAM KEYS" + Configuration().substr(12, 364) + std::string(registerBytes, '\x40');
}

std::string Flipped(std::string file, std::size_t at)
{
    file[at] = char(file[at] ^ 0x20);
    return file;
}

struct UnreadableCase {
    const char* name;
    // Must be the address of MAC or CFG itself, as the test compares addresses, not texts, to
    // choose between the macro and the configuration calls.
    const std::string* file;          // MAC or CFG
    std::string bytes;                // what the file holds at start-up
    std::vector<std::string> taken;   // names that exist already beside it
    std::string keptAs;               // where it must be kept; empty when it is saved over
};

class UnreadableFile : public MacroTest, public testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableFile, IsKeptBeforeTheFirstSaveAndToldOnce)
{
    const UnreadableCase& c = GetParam();
    const std::string& file = *c.file;
    Fake().files[file] = c.bytes;
    for (const std::string& name : c.taken)
        Fake().files[name] = "older " + name;
    const bool macros = &file == &MAC;

    // Noted before "new" is added, so that the later check covers just what came from the file.
    std::vector<std::string> loaded;
    if (macros) {
        LoadMacroFile();
        for (const auto& macro : Macros().slots)
            if (macro)
                loaded.push_back(macro->name);
        if (LowestEmptySlot() >= 0)
            AddMacro("new", {'5'});
        SaveMacroFile();
        // The second save meets the whole file the first one wrote, so setAside must still hold a
        // single entry.
        SaveMacroFile();
    } else {
        ReadConfiguration();
        std::strcpy(MacroKeys()[6].macroName, "new");
        WriteConfiguration();
        WriteConfiguration();
    }

    if (c.keptAs.empty()) {
        EXPECT_TRUE(Fake().setAside.empty());
        EXPECT_EQ(Fake().files.count(file + ".BAD"), 0u);
    } else {
        EXPECT_EQ(Fake().files[c.keptAs], c.bytes); // nothing of it lost
        EXPECT_EQ(Fake().setAside, std::vector<std::string>{file + " -> " + c.keptAs});
    }
    for (const std::string& name : c.taken)
        EXPECT_EQ(Fake().files[name], "older " + name);
    const std::string& now = Fake().files[file];
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(now.data());
    if (macros) {
        EXPECT_TRUE(MacroFileReadsWhole(bytes, now.size()));
        EXPECT_EQ(now, SerializeMacroFile());
        for (const std::string& name : loaded) // what the reader took is saved again
            EXPECT_GE(FindMacro(name.c_str()), 0) << name;
        // With a hundred macros loaded no slot was left for "new", so the bound falls to -1 and
        // its absence passes.
        EXPECT_GE(FindMacro("new"), loaded.size() < 100 ? 0 : -1);
        std::set<std::string> names;
        for (const auto& macro : Macros().slots)
            EXPECT_TRUE(!macro || names.insert(macro->name).second) << "twice: " << macro->name;
        EXPECT_TRUE(Fake().saveFailures.empty());
    } else {
        EXPECT_TRUE(ConfigurationReadsWhole(bytes, now.size()));
        EXPECT_EQ(now, SerializeConfiguration());
        EXPECT_STREQ(MacroKeys()[6].macroName, "new");
    }
    EXPECT_EQ(Fake().setAsideToldLocked, 0); // other calculators' saves need not wait for the box
    EXPECT_EQ(Fake().unlockedRenames, 0);
    EXPECT_EQ(Fake().unlockedSaves, 0);
}

// The cut lengths follow from the layouts. 15 + 2 * 52 + 30 keeps the header, two whole records
// and 30 bytes of the third one's name field. A configuration cut at 200 ends within the 376 bytes
// before the registers, one cut at 1000 beyond them. 8 * 3 + 5 leaves five bytes of a fourth
// register, and 8 * 100 is the largest old form taken whole, as 8 * 101 is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableFile,
    testing::Values(
        UnreadableCase{"MacroFileWithAFlippedHeaderByte", &MAC, Flipped(MacroFile(3), 9), {}, MAC + ".BAD"},
        UnreadableCase{"MacroFileWithARecordCutShort", &MAC, MacroFile(3).substr(0, 15 + 2 * 52 + 30), {},
                       MAC + ".BAD"},
        UnreadableCase{"MacroFileCutAfterTwoOfAName", &MAC,
                       MacroFile(0) + MacroRecord("a", "1") + MacroRecord("a", "2") + "cut", {}, MAC + ".BAD"},
        UnreadableCase{"MacroFileCutInsideTheHeader", &MAC, "VELDRAM", {}, MAC + ".BAD"},
        UnreadableCase{"ForeignFileAsMacroFile", &MAC, "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n", {}, MAC + ".BAD"},
        UnreadableCase{"MacroFileOfMoreThanAHundredRecords", &MAC, MacroFile(101), {}, MAC + ".BAD"},
        UnreadableCase{"MacroFileWithARecordTooBigToHold", &MAC,
                       MacroFile(1) + MacroRecord("huge", std::string(40000, '1')), {}, MAC + ".BAD"},
        UnreadableCase{"NumberedWhenTheNameIsTaken", &MAC, Flipped(MacroFile(1), 0), {MAC + ".BAD"}, MAC + ".BAD1"},
        UnreadableCase{"NumberedPastEveryTakenName", &MAC, Flipped(MacroFile(1), 0),
                       {MAC + ".BAD", MAC + ".BAD1", MAC + ".BAD2"}, MAC + ".BAD3"},
        UnreadableCase{"WholeMacroFileIsSavedOver", &MAC, MacroFile(3), {}, ""},
        UnreadableCase{"MacroFileOfTheHeaderAloneIsSavedOver", &MAC, MacroFile(0), {}, ""},
        UnreadableCase{"EmptyMacroFileIsSavedOver", &MAC, "", {}, ""},
        UnreadableCase{"ConfigurationWithAFlippedHeaderByte", &CFG, Flipped(Configuration(), 3), {}, CFG + ".BAD"},
        UnreadableCase{"ConfigurationCutInsideTheKeys", &CFG, Configuration().substr(0, 200), {}, CFG + ".BAD"},
        UnreadableCase{"ConfigurationCutInsideTheRegisters", &CFG, Configuration().substr(0, 1000), {}, CFG + ".BAD"},
        UnreadableCase{"ConfigurationLongerThanItsForm", &CFG, Configuration() + "more", {}, CFG + ".BAD"},
        UnreadableCase{"ForeignFileAsConfiguration", &CFG, std::string(3000, '\x7F'), {}, CFG + ".BAD"},
        UnreadableCase{"OldConfigurationCutInsideARegister", &CFG, OldConfiguration(8 * 3 + 5), {}, CFG + ".BAD"},
        UnreadableCase{"OldConfigurationWithMoreThanAHundredRegisters", &CFG, OldConfiguration(8 * 101), {},
                       CFG + ".BAD"},
        UnreadableCase{"ConfigurationNumberedWhenTheNameIsTaken", &CFG, Flipped(Configuration(), 0), {CFG + ".BAD"},
                       CFG + ".BAD1"},
        UnreadableCase{"WholeConfigurationIsSavedOver", &CFG, Configuration(), {}, ""},
        UnreadableCase{"WholeOldConfigurationIsSavedOver", &CFG, OldConfiguration(8 * 100), {}, ""},
        UnreadableCase{"EmptyConfigurationIsSavedOver", &CFG, "", {}, ""}),
    [](const testing::TestParamInfo<UnreadableCase>& info) { return std::string(info.param.name); });

// When the file cannot be moved, nothing is written over it: the macros stay in memory for a
// later save and the person hears that they were not saved; the configuration fails silently.
using UnmovableFile = MacroTest;

TEST_F(UnmovableFile, IsLeftAsItIsUntilItCanBeMoved)
{
    const std::string badMacros = Flipped(MacroFile(2), 1);
    const std::string badConfiguration = Flipped(Configuration(), 1);
    Fake().files[MAC] = badMacros;
    Fake().files[CFG] = badConfiguration;
    Fake().failRenames = true;
    LoadMacroFile();
    ReadConfiguration();
    AddMacro("new", {'5'});
    SaveMacroFile();
    SaveMacroFile();
    WriteConfiguration();
    EXPECT_EQ(Fake().files[MAC], badMacros);
    EXPECT_EQ(Fake().files[CFG], badConfiguration);
    EXPECT_EQ(Fake().files.size(), 2u);
    EXPECT_TRUE(Fake().setAside.empty());
    // Two macro saves and one configuration save failed, yet one entry is expected: the person is
    // told once of the macros and not of the configuration.
    EXPECT_EQ(Fake().saveFailures, std::vector<std::string>{MAC});

    Fake().failRenames = false; // the directory can be written again
    SaveMacroFile();
    EXPECT_EQ(Fake().files[MAC + ".BAD"], badMacros);
    // The flipped header made the reader refuse both records, so the new file holds the header and
    // the macro added since, which waited in memory through the failed saves.
    EXPECT_EQ(Fake().files[MAC], MacroFile(0) + MacroRecord("new", "5"));
}

} // namespace
