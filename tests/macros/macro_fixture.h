// A calculator with the macro subsystem and no window: the engine and the macro state reset,
// the engine's call-outs pointed at the recorder and the player, and the shell filled with
// fakes that remember what the window would have been asked to do.
#pragma once

#include "calc/engine/engine.h"
#include "calc/engine/hooks.h"
#include "calc/macros/extras_calls.h"
#include "calc/macros/macro_shell.h"
#include "calc/macros/macro_store.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

// What the fakes saw; one record for the whole test program, reset by the fixture.
struct FakeWindow {
    int beeps = 0;
    int outOfMemory = 0;
    int macroKeysEnabled = 1;
    int messageLineEnabled = 0;
    int lastRefresh = -1;
    std::string messageLine;
    std::map<int, int> menuEnabled;
    std::map<int, std::string> menuText;
    std::string captions[7];
    std::map<std::string, std::string> files;
    bool failSaves = false;                 // saveFile fails, as on a full disk
    std::vector<std::string> saveFailures;  // the files showSaveFailed was told of
    int locksHeld = 0;                      // lockFiles taken and not yet given back
    int unlockedSaves = 0;                  // saveFile calls made without the lock
    int failuresToldLocked = 0;             // showSaveFailed calls made with the lock held
    bool failRenames = false;               // renameFile fails, as in a read-only directory
    int unlockedRenames = 0;                // renameFile calls made without the lock
    // What showFileSetAside was told: "<file> -> <kept as>", and how often with the lock held.
    std::vector<std::string> setAside;
    int setAsideToldLocked = 0;
    // What the player's looks at the queue find, one entry per look: 1 stops the run. Once
    // empty, stopAfterLooks (when positive) counts down to a stop.
    std::deque<int> looks;
    long stopAfterLooks = 0;
    long lookCount = 0;
    int buildConditionalCalls = 0;
};

FakeWindow& Fake();

// Resets everything and installs the fakes and the macro subsystem's call-outs.
void InstallFakeCalculator();

class MacroTest : public ::testing::Test {
protected:
    void SetUp() override { InstallFakeCalculator(); }

    // Dispatches each byte of the text as a key.
    static void Keys(const std::string& keys)
    {
        for (unsigned char c : keys)
            DispatchKey(c);
    }

    // Puts a macro of these step bytes into the lowest empty slot and returns the slot.
    static int AddMacro(const char* name, const std::vector<std::uint8_t>& steps);

    static std::vector<std::uint8_t> StepsOf(int slot);
};
