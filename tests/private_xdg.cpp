// Linked into every test program: before any test runs, XDG_DATA_HOME and XDG_CONFIG_HOME
// point into directories beside the test's private prefix, so that nothing a test starts
// (Program Manager mirrors its groups into the desktop's menu) writes into the real
// ~/.local/share or ~/.config. CTest gives each test one environment entry, VELDRAM_PREFIX;
// these two follow from it.
#include <cstdlib>
#include <string>

namespace {

const bool privateXdg = [] {
    const char* prefix = std::getenv("VELDRAM_PREFIX");
    if (!prefix || !*prefix)
        return false;
    const std::string base = std::string(prefix) + ".xdg";
    ::setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    return true;
}();

} // namespace
