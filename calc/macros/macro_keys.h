// The seven macro keys A to G and the configuration file VELDRAM.CFG.
//
// Owns the MacroKey records: each binds a key, by name, to a macro and carries its caption.
// The configuration file keeps them together with the engine's registers and the names of the
// current conversion and konstant. Current form, 1472 bytes: "VELDRAM CFG1" (no NUL), the
// seven 52-byte records, the 100 registers as 10-byte extended reals, the conversion name and
// the konstant name in 48 bytes each. The older form "VELDRAM KEYS" is still read: the seven
// records, then up to 100 registers as 8-byte doubles. Byte work is pure functions over
// buffers (the fuzzer reads through them); the file calls go through the shell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int MACRO_KEY_COUNT = 7;
inline constexpr int MACRO_KEY_CAPTION_SIZE = 4; // 3 characters and the terminator
inline constexpr int MACRO_KEY_RECORD_SIZE = 52;
inline constexpr int CONFIG_HEADER_SIZE = 12;
inline constexpr int CONFIG_FILE_SIZE = 1472;
inline constexpr char CONFIG_HEADER[] = "VELDRAM CFG1"; // written without its NUL
inline constexpr char CONFIG_OLD_HEADER[] = "VELDRAM KEYS";

struct MacroKey {
    char macroName[48] = {}; // empty when no macro was ever bound
    char caption[MACRO_KEY_CAPTION_SIZE] = {};
};

// Index 0 is key A (code 139), 6 is key G (145).
MacroKey* MacroKeys();

// Every binding empty, captions "A" to "G".
void ResetMacroKeys();

// The name bound to a macro key code 139 to 145, or null for any other code.
const char* NameBoundToKey(std::uint8_t key);

// The configuration file's bytes as the state stands: 1472 of them.
std::string SerializeConfiguration();

// Takes a configuration file's bytes into the key records, the keypad captions, the
// registers, the conversion and the konstant. A file with another header changes nothing;
// one cut short inside the key records leaves every key unbound and without a caption; the
// registers and names that a short file lacks keep their values. Returns 0 for an unknown
// header, 1 for the old form, 2 for the current form.
int ReadConfigurationBytes(const std::uint8_t* bytes, std::size_t size);

// Whether the reader takes every byte of a configuration file: 1 for an empty file, a
// current-form file of exactly 1472 bytes and an old-form file of whole key records followed
// by at most 100 whole registers; 0 for another or a short header and a file cut short or
// longer than its form.
int ConfigurationReadsWhole(const std::uint8_t* bytes, std::size_t size);

// The configuration as this calculator last read or wrote the file (a current-form image;
// empty before the first read).
std::string& SeenConfiguration();

// "\VELDRAM.CFG" through the shell, under the data files' lock: read once at start-up,
// written at the Assign Macro dialog's OK and at the end of the program. Another calculator
// may write the same file meanwhile: a write first takes the file's value of every field this
// calculator has not changed since it last read or wrote it (a key's binding and caption, a
// register, the conversion, the konstant), into the keys, the keypad captions, the registers
// and the current conversion and konstant, then writes the whole file. A file the reader does
// not take whole (ConfigurationReadsWhole) is first set aside as "\VELDRAM.CFG.BAD" or a
// numbered one, and the person told where it went; one that cannot be moved is left alone
// and nothing written. Write failures are silent, as is reading.
void ReadConfiguration();
void WriteConfiguration();
