// Reads any bytes as a macro text, and as the steps of one macro. Text the
// reader takes must be written back as text that reads to the same macros;
// steps must come back from their text byte for byte.
#include "calc/extras/konstants.h"
#include "calc/macros/extras_calls.h"
#include "calc/macros/macro_text.h"

#include <cstdlib>

namespace {

std::vector<TextMacro> ReadOrAbort(const std::string& text)
{
    std::vector<TextMacro> macros;
    std::string error;
    if (!ReadMacroText(text, "fuzz", macros, error))
        std::abort();
    return macros;
}

bool Same(const std::vector<TextMacro>& a, const std::vector<TextMacro>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].steps != b[i].steps)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ExtrasCalls().konstantName = KonstantName;
    ExtrasCalls().konstantLetter = KonstantLetter;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    std::vector<TextMacro> macros;
    std::string error;
    if (ReadMacroText(input, "fuzz", macros, error)) {
        std::string text;
        for (const TextMacro& macro : macros)
            text += MacroText(macro.name.c_str(), reinterpret_cast<const std::uint8_t*>(macro.steps.data()),
                              int(macro.steps.size()));
        const std::vector<TextMacro> back = ReadOrAbort(text);
        if (!Same(back, macros))
            std::abort();
        ClearMacros();
        if (macros.size() <= std::size_t(MACRO_SLOTS)) {
            if (ImportMacros(macros) != ImportResult::Imported || TableText().size() < text.size())
                std::abort();
        }
    } else if (error.rfind("fuzz:", 0) != 0) {
        std::abort();
    }

    if (size <= std::size_t(MACRO_MAX_CAPACITY)) {
        const std::string text = MacroText("m", data, int(size));
        const std::vector<TextMacro> back = ReadOrAbort(text);
        if (back.size() != 1 || back[0].steps != input)
            std::abort();
    }
    return 0;
}
