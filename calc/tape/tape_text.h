// The tape's entries as the texts that leave the calculator: the lines of a copy, a saved text
// file and a printout, the CSV file of expression and result columns, and the ANSI bytes the
// platform's controls and clipboard take.
#pragma once

#include "calc/tape/tape.h"

#include <string>
#include <string_view>

// One TapeLine per entry, each ended by a line break. UTF-8.
std::string TapeText(const TapeList& entries);
// A CSV file (RFC 4180, UTF-8 with its byte order mark, which spreadsheets need to read it as
// UTF-8): the header "Expression,Result", then one row per entry; a mark has its text in the
// first column, "(macro)" is added to the expression of an entry made by a macro, and a cell
// that a spreadsheet would take for a formula is kept as text.
std::string TapeCsv(const TapeList& entries);
