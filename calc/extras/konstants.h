// The built-in konstants: the table, the k key's call-out and the lookups by letter and name.
//
// The table is constant data; the current konstant is the engine's selectedKonstant and the
// name last chosen in the dialog lives in ExtrasState (calc/extras/extras_state.h).
#pragma once

#include <cstddef>
#include <cstdint>

struct KonstantEntry {
    std::uint8_t letter;   // stored in macro steps and looked up by the k key
    const char* listText;  // name, blanks and unit, in the Windows character set
    long double value;     // the double nearest valueText, widened exactly
    const char* valueText; // the value as the dialog shows it
};

inline constexpr std::size_t kKonstantCount = 8;

// In this order: every lookup takes the first match.
extern const KonstantEntry KonstantTable[kKonstantCount];

// KEY_KONSTANT: shows the value of the first entry whose letter is the engine's
// selectedKonstant with ShowValue; shows nothing when no entry has it (0 included).
void ShowCurrentKonstant();

// The listText of the first entry with that letter, or nullptr.
const char* KonstantName(unsigned letter);

// The letter of the first entry whose listText equals text exactly (case and blanks
// count), or 0; also 0 for no text.
std::uint8_t KonstantLetter(const char* text);
