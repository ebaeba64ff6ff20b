// What the macro subsystem asks of the konstants and conversions (calc/extras).
//
// The extras fill these from their own install function, so the macro library links nothing
// of them; with a call left empty the macros behave as if no konstant or conversion had the
// name or letter asked for. Called on the message-loop thread, from the step listing and
// from reading and writing the configuration file.
#pragma once

#include <cstdint>

struct MacroExtrasCalls {
    // KonstantName: the list text of the first konstant with that letter, or null.
    const char* (*konstantName)(unsigned letter) = nullptr;
    // KonstantLetter: the letter of the first konstant whose list text equals the text
    // exactly, or 0.
    std::uint8_t (*konstantLetter)(const char* text) = nullptr;
    // LookupConversion: finds the conversion of that name in the conversions file and sets
    // the engine's conversionFactor from it.
    void (*lookupConversion)(const char* name) = nullptr;
    // The 48-byte buffers (47 characters and the terminator) of the names of the current
    // conversion and the current konstant, which the configuration file saves and restores.
    char* (*currentConversionName)() = nullptr;
    char* (*currentKonstantName)() = nullptr;
};

// The one set of extras calls of the process.
MacroExtrasCalls& ExtrasCalls();
