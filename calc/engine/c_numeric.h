// Numbers are printed and read with the point as the decimal separator, whatever locale the
// program runs in (the window system sets the user's). A scope switches this thread to the
// C rules for LC_NUMERIC and back; it costs two pointer swaps and never allocates after the
// first use.
#pragma once

#include <locale.h>

class CNumericScope {
public:
    CNumericScope() : previous_(uselocale(Locale())) {}
    ~CNumericScope() { uselocale(previous_); }
    CNumericScope(const CNumericScope&) = delete;
    CNumericScope& operator=(const CNumericScope&) = delete;

private:
    static locale_t Locale()
    {
        static locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
        return c;
    }
    locale_t previous_;
};
