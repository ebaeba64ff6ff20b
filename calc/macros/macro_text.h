// Macros as text: the listing people read, in a UTF-8 file they can edit, share
// and read back.
//
// A macro starts with a line "MACRO NAME: <name>"; each of its steps is one
// line in the words of the View Macro listing (step_text.h), optionally after
// its number "NNN: ", which must then count 1, 2, 3 ... within the macro. Where
// the listing's words lose something, the line carries it in full: a conversion
// factor has the digits that give back its 80-bit value, a message stands
// between double quotes with \" and \\ for those two characters and \xHH for a
// byte the character set cannot show, and a name that would not read back bare
// (blanks at its ends, a ";", a leading quote, such bytes) is quoted the same
// way. A step that has no words which read back to its bytes (a file written
// elsewhere: a stray byte, odd operands, a step cut short at the end) is
// written "BYTES: " with its bytes as decimal numbers; that form is read only
// for such steps. ";" starts a comment to the end of the line (outside quotes);
// blank lines are ignored; a file may hold several macros.
//
// Reading is strict: the first line that is none of these is an error naming
// the file, the line number and the line, and nothing is read. Pure code over
// strings and the macro table.
#pragma once

#include "calc/macros/macro_store.h"

#include <string>
#include <string_view>
#include <vector>

// A macro read from text: its name in the Windows character set and its step
// bytes.
struct TextMacro {
    std::string name;
    std::string steps;
};

// The text of one macro: its name line and one line "NNN: words" per step, in
// UTF-8, each line ended by a line feed.
std::string MacroText(const char* name, const std::uint8_t* steps, int length);
std::string MacroText(const Macro& macro);

// The text of all macros of the table in slot order, a blank line between two
// of them.
std::string TableText();

// Reads a whole text. Returns 1 with its macros in the order of the file; or 0
// with `error` set to "<fileName>:<line>: <what is wrong>: <the line>" and
// `macros` left alone.
int ReadMacroText(std::string_view text, const char* fileName, std::vector<TextMacro>& macros, std::string& error);

// UTF-8 text in the Windows character set (the clipboard's and the controls' text; the other
// way is codepage::AnsiToUtf8): every character MacroText writes has its byte there. Returns 0
// for a text that is no UTF-8 or holds a character the set lacks.
int Utf8ToAnsiText(std::string_view utf8, std::string& ansi);

// What ImportMacros did.
enum class ImportResult {
    Imported,
    TableFull, // more new names than empty slots
    OutOfMemory,
};

// Puts macros into the table as recorded here: a macro whose name the table
// holds gets the new steps in its slot (a key bound to the name plays them),
// the others take the lowest empty slots. Anything but Imported leaves the
// table as it was. The names are distinct.
ImportResult ImportMacros(const std::vector<TextMacro>& macros);
