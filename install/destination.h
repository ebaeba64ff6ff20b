// The destination directory the person types in dialog 11: the form it must have before the
// installer uses it as a path, in WIN.INI and in Program Manager's commands.
#pragma once

// True when text can be the destination directory: a full DOS path "X:\DIR\SUB" of at most
// 64 characters (a "\" at its end, or the root "X:\" alone, allowed), whose names are not
// empty, "." or "..", do not begin or end with a blank, and hold only characters a DOS name
// can carry (IsDosNameCharacter; a dot inside a name) and no letter beyond ASCII. Such a path
// also passes through Program Manager's commands between double quotes and through WIN.INI
// unchanged, and names a host directory whose name is the same text in UTF-8 (the DOS names
// reach the host as their bytes, so "VÉLDRAM" in the code page would be no UTF-8 name there).
// Whether its drive exists is the space check's to find out.
bool IsValidDestination(const char* text);
// True when text holds a character of the code page beyond ASCII ("É"): the reason the
// person is told when such a destination is refused.
bool HoldsCodePageLetters(const char* text);
