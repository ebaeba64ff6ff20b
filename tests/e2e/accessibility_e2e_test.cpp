// The calculator as a screen reader uses it, over the AT-SPI accessibility bus: a private D-Bus
// session with accessibility turned on as a desktop session with a screen reader has it, and
// an AT-SPI client (atspi_client.py) that finds the window by its name, presses keys by their
// spoken names through their actions and reads the display's text and change events.
#include "calculator_session.h"

#include <csignal>
#include <filesystem>

namespace e2e {
namespace {

class Accessibility : public CalculatorSession {
protected:
    void SetUp() override
    {
        CalculatorSession::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A runtime directory of its own: the accessibility bus puts its socket there.
        const fs::path runtime = prefix / "run";
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        const std::vector<std::string> bus = Lines(
            Output("XDG_RUNTIME_DIR=" + Quote(runtime.string()) +
                   " dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 2>/dev/null"));
        if (bus.size() != 2 || bus[0].rfind("unix:", 0) != 0)
            GTEST_SKIP() << "no private D-Bus session bus: dbus-daemon did not start";
        busPid = std::stoi(bus[1]);
        extraEnvironment = {"DBUS_SESSION_BUS_ADDRESS=" + bus[0], "XDG_RUNTIME_DIR=" + runtime.string()};
        const std::string enabled = Client("enable");
        if (enabled.find("bus: unix:") == std::string::npos)
            GTEST_SKIP() << "the AT-SPI bus did not start: " << enabled;
    }

    void TearDown() override
    {
        CalculatorSession::TearDown();
        // The accessibility bus and its registry end with the session bus they were started on.
        if (busPid > 0)
            kill(busPid, SIGTERM);
    }

    // Runs the AT-SPI client on the private bus; its output, standard error included.
    std::string Client(const std::string& arguments)
    {
        std::string command = "env";
        for (const std::string& e : extraEnvironment)
            command += " " + Quote(e);
        return Output(command + " timeout 60 " ATSPI_PYTHON " -W ignore " +
                      Quote(VELDRAM_SOURCE_DIR "/tests/e2e/atspi_client.py") + " " + arguments + " 2>&1");
    }

    static bool Has(const std::string& output, const std::string& line)
    {
        for (const std::string& l : Lines(output)) {
            if (l == line)
                return true;
        }
        return false;
    }

    pid_t busPid = 0;
};

// Seven plus six equals, pressed through the buttons' actions: 13.0000 is read from the display
// and announced by its change event once, after equals and not while typing.
TEST_F(Accessibility, ArithmeticByKeyNamesIsReadAndAnnounced)
{
    ASSERT_TRUE(StartCalculator());
    const std::string out = Client(Quote("arithmetic") + " " + Quote("Veldram 1.3"));
    EXPECT_TRUE(Has(out, "display before: 0.0000")) << out;
    EXPECT_TRUE(Has(out, "changes while typing: 0")) << out;
    EXPECT_TRUE(Has(out, "display after: 13.0000")) << out;
    EXPECT_TRUE(Has(out, "announced: 13.0000")) << out;
}

// A macro recorded and played through the menus, the dialogs and the keypad by their names: the
// square key recorded as "Sq", played on seven.
TEST_F(Accessibility, MacroRecordedAndPlayedByName)
{
    ASSERT_TRUE(StartCalculator());
    const std::string out = Client(Quote("macro") + " " + Quote("Veldram 1.3"));
    EXPECT_TRUE(Has(out, "listed: Sq")) << out;
    EXPECT_TRUE(Has(out, "played: 49.0000")) << out;
}

// The display and the message line are found by name; every keypad key is a push button with
// a name and a keyboard key; every menu item is named.
TEST_F(Accessibility, EveryKeyAndMenuItemIsNamed)
{
    ASSERT_TRUE(StartCalculator());
    const std::string out = Client(Quote("names") + " " + Quote("Veldram 1.3"));
    EXPECT_TRUE(Has(out, "buttons: 56")) << out;
    EXPECT_EQ(out.find("unnamed"), std::string::npos) << out;
    EXPECT_EQ(out.find("menu items: 0"), std::string::npos) << out;
    EXPECT_NE(out.find("menu items: "), std::string::npos) << out;
}

} // namespace
} // namespace e2e
