// The state of the konstants and conversions beyond the engine's selectedKonstant and
// conversionFactor: the names last chosen in the two dialogs. The configuration file saves
// and restores both (48 bytes each there); the dialogs preselect their lists with them. The
// dialogs' window handles are kept in App() (calc/window/app.h) for the message loop.
#pragma once

inline constexpr int KONSTANT_NAME_SIZE = 48;   // 47 characters and the terminator
inline constexpr int CONVERSION_NAME_SIZE = 48; // 47 characters and the terminator

struct ExtrasState {
    // The listText last chosen in the Konstants dialog; empty until then.
    char konstantName[KONSTANT_NAME_SIZE] = {};
    // The list item last chosen in the Conversions dialog; empty until then.
    char conversionName[CONVERSION_NAME_SIZE] = {};
};

ExtrasState& Extras();
