// LookupConversion on the installation directory of App(), and the call-outs the extras
// install for the engine and the macros.
#include "calc/extras/conversions.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "calc/engine/engine.h"
#include "calc/engine/hooks.h"
#include "calc/extras/extras_state.h"
#include "calc/extras/konstants.h"
#include "calc/macros/extras_calls.h"
#include "calc/window/app.h"
#include "calc/window/window_hooks.h"
#include "platform/kernel/dos.h"
#include "tests/extras/private_prefix.h"

namespace {

class LookupConversionTest : public ::testing::Test {
protected:
    // Each case has an installation directory of its own (CTest runs them side by side).
    void SetUp() override {
        UsePrivatePrefix();
        ResetEngine();
        Extras() = ExtrasState{};
        const std::string dir = std::string("C:\\") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::strcpy(App().installDir, dir.c_str());
        DosMakeDirectory(App().installDir);
        DosToHostPath((dir + "\\VELDRAM.CNV").c_str(), &file_);
        std::filesystem::remove(file_);
    }

    void Write(const std::string& bytes) { std::ofstream(file_, std::ios::binary) << bytes; }

    std::string file_;
};

TEST_F(LookupConversionTest, SetsTheFactorAndReturnsTheRest) {
    Write("Inches to cm,  2.54 cm in an inch\r\n");
    EXPECT_EQ(LookupConversion("Inches to cm"), "  2.54 cm in an inch\n");
    EXPECT_EQ(Engine().conversionFactor, 2.54L);
}

// Whatever factor was current, a name that no line bears leaves none: at start-up an empty
// or stale saved name must not pick up the last line's factor.
TEST_F(LookupConversionTest, NoLineOfTheNameGivesZeroAndNoText) {
    Write("A,1\nB,2\n");
    for (const char* name : {"", "C", "b"}) {
        SCOPED_TRACE(name);
        Engine().conversionFactor = 5;
        EXPECT_EQ(LookupConversion(name), "");
        EXPECT_EQ(Engine().conversionFactor, 0);
    }
}

TEST_F(LookupConversionTest, MissingFileGivesZeroAndNoText) {
    Engine().conversionFactor = 5;
    EXPECT_EQ(LookupConversion("Inches to cm"), "");
    EXPECT_EQ(Engine().conversionFactor, 0);
}

TEST_F(LookupConversionTest, InstalledCallOutsReachTheExtras) {
    Write("Rate,1.25\n");
    InstallExtrasHooks();
    ASSERT_NE(ExtrasCalls().lookupConversion, nullptr);
    ExtrasCalls().lookupConversion("Rate");
    EXPECT_EQ(Engine().conversionFactor, 1.25L);
    EXPECT_EQ(ExtrasCalls().currentConversionName(), Extras().conversionName);
    EXPECT_EQ(ExtrasCalls().currentKonstantName(), Extras().konstantName);
    EXPECT_EQ(ExtrasCalls().konstantLetter("e"), 'G');
    EXPECT_STREQ(ExtrasCalls().konstantName('G'), "e");
    ASSERT_NE(WindowCalls().openKonstants, nullptr);
    ASSERT_NE(WindowCalls().openConversions, nullptr);

    Engine().selectedKonstant = 'G';
    DispatchKey(KEY_KONSTANT);
    EXPECT_EQ(Engine().displayValue, static_cast<long double>(2.718281828));
}

} // namespace
