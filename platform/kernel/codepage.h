// The two single-byte code pages of the programs' texts: Windows ANSI (1252) and the IBM PC
// OEM set (437, with its graphic characters for the control bytes). Qt-free; used by the Qt
// edge of the platform and by AnsiToOem / OemToAnsi.
#pragma once

#include <string>

namespace codepage {

char32_t FromAnsi(unsigned char byte);
char32_t FromOem(unsigned char byte);
// The byte for a Unicode character, or -1 when the code page lacks it.
int ToAnsi(char32_t c);
int ToOem(char32_t c);

// Appends the UTF-8 form of a character of the two code pages (all below U+10000).
void AppendUtf8(std::string& out, char32_t c);

} // namespace codepage
