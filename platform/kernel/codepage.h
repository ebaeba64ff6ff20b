// The two single-byte code pages of the programs' texts: Windows ANSI (1252) and the IBM PC
// OEM set (437, with its graphic characters for the control bytes). Qt-free; used by the Qt
// edge of the platform and by AnsiToOem / OemToAnsi.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace codepage {

char32_t FromAnsi(unsigned char byte);
char32_t FromOem(unsigned char byte);
// The byte for a Unicode character, or -1 when the code page lacks it.
int ToAnsi(char32_t c);
int ToOem(char32_t c);

// Appends the UTF-8 form of a character of the two code pages (all below U+10000).
void AppendUtf8(std::string& out, char32_t c);
// ANSI text in UTF-8, for the host's texts (file contents and arguments the desktop reads).
std::string AnsiToUtf8(std::string_view ansi);
// The length of the well-formed UTF-8 sequence at text[at], its character in `c`; 0 when the
// bytes there are none (cut short, overlong, a surrogate, beyond U+10FFFF).
std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t& c);
// True when bytes are well-formed UTF-8.
bool IsUtf8(std::string_view bytes);
// UTF-8 text in ANSI: Done, or why not (no well-formed UTF-8, or it holds a NUL; a character
// that ANSI lacks). `ansi` holds what was converted before the failure.
enum class Utf8ToAnsiResult { Done, NotUtf8, NotInCodePage };
Utf8ToAnsiResult Utf8ToAnsi(std::string_view utf8, std::string& ansi);
// UTF-8 text in ANSI for showing: a byte of no well-formed sequence, and a character that
// ANSI lacks, become "?".
std::string Utf8ToAnsiShown(std::string_view utf8);

} // namespace codepage
