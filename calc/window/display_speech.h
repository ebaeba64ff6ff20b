// What a screen reader says for the display panel: the number as shown, its exponent and the
// panel's indicators in words, "1.5 times ten to the 3, memory". Pure: it reads the engine
// record only, so it builds without a display.
#pragma once

#include "calc/engine/engine.h"

#include <string>

// The display as spoken, ANSI: the displayed text (the degrees-minutes-seconds mark as a
// degree sign), " times ten to the " and the exponent when one is shown, then ", memory" while
// the memory indicator is lit and ", n open parentheses" while any is open; "ERROR" in the
// error state.
std::string DisplaySpeech(const EngineState& e);

// Whether a change of the display is a result to announce (after =, a function, a recall or a
// mode change) rather than a digit being typed, which the key's own echo already tells.
bool DisplayShowsResult(const EngineState& e);
