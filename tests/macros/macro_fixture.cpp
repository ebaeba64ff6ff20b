/*
 * Gives macro tests a calculator whose outside world is one FakeWindow record.
 * InstallFakeCalculator resets the state, then refills the engine's hooks and the shell; the fakes
 * read their orders from that record (failSaves, looks) and leave their counts in it, with the
 * files map as the disk. AddMacro and StepsOf move step bytes to and from the table without going
 * through the recorder.
 */
#include "tests/macros/macro_fixture.h"

#include "calc/macros/macro_keys.h"
#include "calc/macros/player.h"
#include "calc/macros/recorder.h"

FakeWindow& Fake()
{
    static FakeWindow fake;
    return fake;
}

void InstallFakeCalculator()
{
    ResetEngine();
    ClearMacros();
    ResetMacroKeys();
    EndPlayback(); // leaves the player idle whatever an earlier test did
    // Comes after EndPlayback, so anything that call reports through an earlier test's fakes is
    // wiped before the new test starts.
    Fake() = FakeWindow{};
    ResetEngine();

    EngineHooks& hooks = Hooks();
    hooks = EngineHooks{};
    hooks.recordKey = RecordKey;
    hooks.beginMessageEntry = BeginMessageEntry;
    hooks.playMacroKey = PlayMacroKey;
    hooks.buildConditional = [] { ++Fake().buildConditionalCalls; };
    hooks.beep = [] { ++Fake().beeps; };
    hooks.setMessageText = [](const char* text) { Fake().messageLine = text; };

    MacroShell& shell = Shell();
    shell = MacroShell{};
    shell.enableMacroKeys = [](int enable) { Fake().macroKeysEnabled = enable; };
    shell.refreshKeypad = [](int enable) { Fake().lastRefresh = enable; };
    shell.setMacroKeyCaption = [](int index, const char* caption) { Fake().captions[index] = caption; };
    shell.enableMenuItem = [](int command, int enable) { Fake().menuEnabled[command] = enable; };
    shell.setMenuItemText = [](int command, const char* text) { Fake().menuText[command] = text; };
    shell.enableMessageLine = [](int enable) { Fake().messageLineEnabled = enable; };
    shell.showOutOfMemory = [] { ++Fake().outOfMemory; };
    shell.stopRequested = [] {
        FakeWindow& f = Fake();
        ++f.lookCount;
        if (!f.looks.empty()) {
            int look = f.looks.front();
            f.looks.pop_front();
            return look;
        }
        // With stopAfterLooks at 3 the answers are 0, 0 and 1; the counter then rests at 0 and
        // asks for no further stop.
        return f.stopAfterLooks > 0 && --f.stopAfterLooks == 0 ? 1 : 0;
    };
    shell.saveFile = [](const char* name, const std::string& bytes) {
        // Counted before the failure check, so a failing save made without the lock shows too.
        Fake().unlockedSaves += Fake().locksHeld == 0;
        if (Fake().failSaves)
            return 0;
        Fake().files[name] = bytes;
        return 1;
    };
    shell.showSaveFailed = [](const char* name) {
        Fake().saveFailures.push_back(name);
        Fake().failuresToldLocked += Fake().locksHeld > 0;
    };
    // Answers 0 when the new name is taken, -1 when the rename fails or the file is missing, and 1
    // when done. A taken name is looked at first, so it gives 0 even with failRenames set.
    shell.renameFile = [](const char* name, const char* newName) {
        FakeWindow& f = Fake();
        f.unlockedRenames += f.locksHeld == 0;
        if (f.files.count(newName))
            return 0;
        auto it = f.files.find(name);
        if (f.failRenames || it == f.files.end())
            return -1;
        f.files[newName] = it->second;
        f.files.erase(name);
        return 1;
    };
    shell.showFileSetAside = [](const char* name, const char* keptAs) {
        Fake().setAside.push_back(std::string(name) + " -> " + keptAs);
        Fake().setAsideToldLocked += Fake().locksHeld > 0;
    };
    shell.lockFiles = [](const char*) { return ++Fake().locksHeld; };
    shell.unlockFiles = [](int) { --Fake().locksHeld; };
    shell.loadFile = [](const char* name, std::string& bytes) {
        auto it = Fake().files.find(name);
        if (it == Fake().files.end())
            return 0;
        bytes = it->second;
        return 1;
    };

    // Drops the konstant lookups as well; a test that needs them sets them after this call.
    ExtrasCalls() = MacroExtrasCalls{};
}

// Needs an empty slot, and does not look for the name, so a test can put two macros of one name
// into the table.
int MacroTest::AddMacro(const char* name, const std::vector<std::uint8_t>& steps)
{
    int slot = LowestEmptySlot();
    auto macro = CreateMacro();
    SetMacroName(*macro, name);
    LoadMacroSteps(*macro, steps.data(), int(steps.size()));
    Macros().slots[slot] = std::move(macro);
    return slot;
}

std::vector<std::uint8_t> MacroTest::StepsOf(int slot)
{
    const Macro* macro = MacroAt(slot);
    if (!macro || macro->length == 0)
        return {};
    return std::vector<std::uint8_t>(macro->steps.get(), macro->steps.get() + macro->length);
}
