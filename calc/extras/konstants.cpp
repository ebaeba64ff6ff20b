#include "calc/extras/konstants.h"

#include <cstring>

#include "calc/engine/engine.h"

// Each value is written as a double literal on purpose: the table holds the double nearest
// to the text shown, widened to 80 bits, not the 80-bit real nearest to it. The list texts
// use 0xB2, the Windows superscript two.
const KonstantEntry KonstantTable[kKonstantCount] = {
    {'D', "Fine structure constant", static_cast<long double>(0.0072973506), "0.0072973506"},
    {'A', "Gravitation constant  m\xB2" "p kg\xB2", static_cast<long double>(6.6720E-11), "6.6720E-11"},
    {'B', "Planck constant       J per Hz", static_cast<long double>(6.626176E-34), "6.626176E-34"},
    {'C', "Speed of light       kilometers per second", static_cast<long double>(299792.458), "299792.458"},
    {'E', "Elementary charge     C", static_cast<long double>(1.6021892E-19), "1.6021892E-19"},
    {'F', "Bohr radius           meters", static_cast<long double>(0.52917706E-10), "0.52917706E-10"},
    {'G', "e", static_cast<long double>(2.718281828), "2.718281828"},
    {'H', "Electron rest mass    kilograms", static_cast<long double>(0.9109534E-30), "0.9109534E-30"},
};

namespace {

const KonstantEntry* FindByLetter(unsigned letter) {
    for (const KonstantEntry& entry : KonstantTable)
        if (entry.letter == letter) return &entry;
    return nullptr;
}

} // namespace

void ShowCurrentKonstant() {
    if (const KonstantEntry* entry = FindByLetter(Engine().selectedKonstant)) ShowValue(entry->value);
}

const char* KonstantName(unsigned letter) {
    const KonstantEntry* entry = FindByLetter(letter);
    return entry ? entry->listText : nullptr;
}

std::uint8_t KonstantLetter(const char* text) {
    if (!text) return 0;
    for (const KonstantEntry& entry : KonstantTable)
        if (std::strcmp(entry.listText, text) == 0) return entry.letter;
    return 0;
}
