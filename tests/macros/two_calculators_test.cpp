// Two calculators on one installation, played in one process: each keeps its own macro table,
// keys, engine and memory of the files, swapped in when it acts. They record, delete, rebind
// and store in turn, and both quit, in either order; a third one started then must find every
// change that was made, each name once, and the keys bound as the last change left them.
#include "tests/macros/macro_fixture.h"

#include "calc/macros/macro_file.h"
#include "calc/macros/macro_keys.h"
#include "calc/macros/recorder.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>

namespace {

// One calculator's own state while another one acts.
struct Calculator {
    std::unique_ptr<Macro> slots[MACRO_SLOTS];
    int current = -1;
    MacroKey keys[MACRO_KEY_COUNT];
    EngineState engine;
    MacroFileSnapshot seenMacros;
    std::string seenConfiguration;

    void Swap()
    {
        std::swap(slots, Macros().slots);
        std::swap(current, Macros().current);
        std::swap_ranges(keys, keys + MACRO_KEY_COUNT, MacroKeys());
        std::swap(engine, Engine());
        std::swap(seenMacros, SeenMacroFile());
        std::swap(seenConfiguration, SeenConfiguration());
    }
};

// "name=steps" for each macro, sorted: the order of slots is no concern here.
using MacroList = std::vector<std::string>;

// A step of the script: which calculator (0 or 1) does what.
//   "record NAME STEPS"  records through the recorder; Stop Recording saves the macro file
//   "delete NAME"        as the Delete Macro dialog does (nothing saved yet)
//   "bind KEY NAME"      as the Assign Macro dialog's OK does (KEY 0 to 6); writes VELDRAM.CFG
//   "store R DIGIT"      puts a value into a register (nothing saved yet)
struct Step {
    int calculator;
    std::string action;
};

struct TwoCase {
    const char* name;
    MacroList start;
    std::vector<Step> script;
    MacroList end;                    // the macro file after both quit, in either order
    std::vector<std::string> bindings; // keys A, B, ... as bound at the end
    long double register5 = 0;
};

std::string MacroFileOf(const MacroList& macros)
{
    std::string file("VELDRAM MACROS\0", 15);
    for (const std::string& macro : macros) {
        std::string name = macro.substr(0, macro.find('='));
        std::string steps = macro.substr(macro.find('=') + 1);
        name.resize(48, '\0');
        file += name;
        file.push_back(char(steps.size()));
        file.push_back('\0');
        file += steps;
    }
    return file;
}

// The table as a sorted list, and whether a name occurs twice in it.
MacroList TableList(bool* twice)
{
    MacroList list;
    std::set<std::string> names;
    *twice = false;
    for (const auto& macro : Macros().slots) {
        if (!macro)
            continue;
        *twice |= !names.insert(macro->name).second;
        std::string steps(reinterpret_cast<const char*>(macro->steps.get()), std::size_t(macro->length));
        list.push_back(std::string(macro->name) + "=" + steps);
    }
    std::sort(list.begin(), list.end());
    return list;
}

class TwoCalculators : public MacroTest, public testing::WithParamInterface<std::tuple<TwoCase, bool>> {
protected:
    Calculator calculators[2];
    int active = -1;

    void TearDown() override { Use(-1); }

    void Use(int calculator)
    {
        if (calculator == active)
            return;
        if (active >= 0)
            calculators[active].Swap();
        if (calculator >= 0)
            calculators[calculator].Swap();
        active = calculator;
    }

    void StartCalculator(int calculator)
    {
        Use(calculator);
        ClearMacros();
        ResetMacroKeys();
        ResetEngine();
        ReadConfiguration();
        LoadMacroFile();
    }

    void Quit(int calculator)
    {
        Use(calculator);
        SaveMacroFile();
        WriteConfiguration();
    }

    void Do(const Step& step)
    {
        Use(step.calculator);
        std::istringstream words(step.action);
        std::string verb, what, arg;
        words >> verb >> what >> arg;
        if (verb == "record") {
            StartRecording(what.c_str());
            Keys(arg);
            StopRecording();
        } else if (verb == "delete") {
            Macros().slots[FindMacro(what.c_str())].reset();
        } else if (verb == "bind") {
            std::strcpy(MacroKeys()[std::stoi(what)].macroName, arg.c_str());
            WriteConfiguration();
        } else if (verb == "store") {
            Engine().registers[std::stoi(what)] = std::stoi(arg);
        } else {
            FAIL() << step.action;
        }
    }
};

TEST_P(TwoCalculators, EveryChangeIsKeptOnceWhicheverQuitsFirst)
{
    const auto& [c, secondQuitsFirst] = GetParam();
    Fake().files["\\VELDRAM.MAC"] = MacroFileOf(c.start);
    std::strcpy(MacroKeys()[0].macroName, "a");
    Fake().files["\\VELDRAM.CFG"] = SerializeConfiguration();
    StartCalculator(0);
    StartCalculator(1);
    for (const Step& step : c.script)
        Do(step);
    Quit(secondQuitsFirst ? 1 : 0);
    Quit(secondQuitsFirst ? 0 : 1);
    bool twice = false;
    EXPECT_EQ(TableList(&twice), c.end) << "the last to quit holds what it saved";
    EXPECT_FALSE(twice);

    StartCalculator(0); // a new run finds what both left
    EXPECT_EQ(TableList(&twice), c.end);
    EXPECT_FALSE(twice);
    for (std::size_t k = 0; k < MACRO_KEY_COUNT; ++k)
        EXPECT_EQ(MacroKeys()[k].macroName, k < c.bindings.size() ? c.bindings[k] : "") << "key " << k;
    EXPECT_EQ(Engine().registers[5], c.register5);
    EXPECT_EQ(Fake().unlockedSaves, 0);
    EXPECT_TRUE(Fake().setAside.empty());
}

const TwoCase TWO_CASES[] = {
    {"BothRecordNewMacros",
     {"a=1", "b=2"},
     {{0, "record x 3"}, {1, "record y 4"}},
     {"a=1", "b=2", "x=3", "y=4"},
     {"a"}},
    {"DeletedThereStaysDeleted", {"a=1", "b=2"}, {{1, "delete b"}}, {"a=1"}, {"a"}},
    {"DeletedThereAfterASaveHere", {"a=1", "b=2"}, {{1, "delete b"}, {0, "record x 3"}, {1, "record y 4"}},
     {"a=1", "x=3", "y=4"}, {"a"}},
    {"RecordedAnewThereReplacesTheBoundMacro", {"a=1", "b=2"}, {{1, "record a 99"}}, {"a=99", "b=2"}, {"a"}},
    {"RecordedOnBothTheLaterRecordingWins", {"a=1"}, {{0, "record a 5"}, {1, "record a 6"}}, {"a=6"}, {"a"}},
    {"BothRecordOneNewNameTheLaterWins", {}, {{1, "record x 6"}, {0, "record x 5"}}, {"x=5"}, {"a"}},
    // A deletion removes the steps it saw; a recording it did not see is kept.
    {"DeletedHereWhileTheOtherRecordedIt", {"a=1", "b=2"}, {{0, "delete a"}, {1, "record a 9"}}, {"a=9", "b=2"}, {"a"}},
    {"RecordedHereWhileTheOtherDeletedIt", {"a=1", "b=2"}, {{1, "delete a"}, {0, "record a 9"}}, {"a=9", "b=2"}, {"a"}},
    // Recorded again with the same steps is recorded all the same.
    {"RecordedHereAgainWhileTheOtherDeletedIt",
     {"a=1", "b=2"},
     {{1, "delete a"}, {1, "record x 3"}, {0, "record a 1"}},
     {"a=1", "b=2", "x=3"},
     {"a"}},
    // A key keeps its binding to a deleted macro (and plays nothing) until it is bound anew.
    {"DeletedThereTheBoundMacro", {"a=1", "b=2"}, {{1, "delete a"}, {1, "record x 3"}}, {"b=2", "x=3"}, {"a"}},
    {"DeletedHereAndThereStaysDeleted", {"a=1", "b=2"}, {{1, "delete a"}, {0, "delete a"}}, {"b=2"}, {"a"}},
    {"RecordedThereAfterDeletedHereAndSaved",
     {"a=1", "b=2"},
     {{0, "delete a"}, {0, "record x 3"}, {1, "record a 9"}},
     {"a=9", "b=2", "x=3"},
     {"a"}},
    {"BoundThereIsKept", {"a=1", "b=2"}, {{1, "bind 1 b"}}, {"a=1", "b=2"}, {"a", "b"}},
    {"BoundOnBothKeysApart", {"a=1", "b=2"}, {{0, "bind 2 a"}, {1, "bind 1 b"}}, {"a=1", "b=2"}, {"a", "b", "a"}},
    {"BoundOnBothOneKeyTheLaterWins", {"a=1", "b=2"}, {{1, "bind 1 a"}, {0, "bind 1 b"}}, {"a=1", "b=2"}, {"a", "b"}},
    {"RecordedAndBoundThereDeletedNowhere",
     {"a=1"},
     {{1, "record n 7"}, {1, "bind 3 n"}, {0, "record m 8"}},
     {"a=1", "m=8", "n=7"},
     {"a", "", "", "n"}},
    {"StoredThereIsKept", {"a=1"}, {{1, "store 5 7"}}, {"a=1"}, {"a"}, 7},
    {"TwoOfANameInTheFileAreSavedOnce", {"a=1", "a=9", "b=2"}, {{1, "record c 3"}}, {"a=1", "b=2", "c=3"}, {"a"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TwoCalculators, testing::Combine(testing::ValuesIn(TWO_CASES), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_SecondQuitsFirst" : "_FirstQuitsFirst");
                         });

} // namespace
