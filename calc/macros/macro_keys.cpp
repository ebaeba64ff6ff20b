/*
 * Holds the seven key records and turns them, together with the engine's registers and the two
 * current names, into the configuration file's bytes and back. ReadConfiguration fetches the bytes
 * under the files' lock and hands them to ReadConfigurationBytes, which writes straight into the
 * shared state, part by part, with one position moving through the buffer. WriteConfiguration
 * collects the same state through SerializeConfiguration, so both must keep the same order and
 * field sizes.
 */
#include "calc/macros/macro_keys.h"

#include "calc/engine/engine.h"
#include "calc/engine/real10.h"
#include "calc/macros/extras_calls.h"
#include "calc/macros/macro_shell.h"

#include <bit>
#include <cstring>

// The 48-byte name and the 4-byte caption must fill a file record exactly, because reading steps
// through the file by this size.
static_assert(sizeof(MacroKey) == MACRO_KEY_RECORD_SIZE);

namespace {

constexpr int NAME_FIELD_SIZE = 48;
constexpr int KEY_RECORDS_SIZE = MACRO_KEY_COUNT * MACRO_KEY_RECORD_SIZE;

MacroKey keys[MACRO_KEY_COUNT] = {{{}, "A"}, {{}, "B"}, {{}, "C"}, {{}, "D"}, {{}, "E"}, {{}, "F"}, {{}, "G"}};

// Copies a fixed field into a buffer of the same size, cut so that it ends with a NUL.
void CopyField(char* to, const std::uint8_t* from, int size)
{
    std::memcpy(to, from, std::size_t(size));
    // A field filled to its last byte loses that byte: 48 name characters become 47.
    to[size - 1] = '\0';
}

void AppendField(std::string& bytes, const char* text, int size)
{
    // Starting from zeros pads the field, and the copy stops at size - 1, so caption "A" is
    // written as 'A' and three NULs.
    std::string field(std::size_t(size), '\0');
    std::size_t n = strnlen(text, std::size_t(size - 1));
    field.replace(0, n, text, n);
    bytes += field;
}

} // namespace

MacroKey* MacroKeys()
{
    return keys;
}

void ResetMacroKeys()
{
    for (int k = 0; k < MACRO_KEY_COUNT; ++k) {
        // Clearing the whole record first also supplies the NUL after the one-letter caption.
        keys[k] = MacroKey{};
        keys[k].caption[0] = char('A' + k);
    }
}

const char* NameBoundToKey(std::uint8_t key)
{
    if (key < KEY_MACRO_A || key > KEY_MACRO_G)
        return nullptr;
    // Code 139 gives index 0 and 145 gives 6. An unbound key yields an empty string, not null, and
    // the pointer leads into the live record.
    return MacroKeys()[key - KEY_MACRO_A].macroName;
}

std::string SerializeConfiguration()
{
    std::string bytes(CONFIG_HEADER, CONFIG_HEADER_SIZE);
    for (int k = 0; k < MACRO_KEY_COUNT; ++k) {
        AppendField(bytes, MacroKeys()[k].macroName, NAME_FIELD_SIZE);
        AppendField(bytes, MacroKeys()[k].caption, MACRO_KEY_CAPTION_SIZE);
    }
    // The sizes add up to 12 + 7 * 52 + 100 * 10 + 2 * 48 = 1472 bytes.
    for (long double r : Engine().registers) {
        unsigned char real[10];
        EncodeReal10(r, real);
        bytes.append(reinterpret_cast<const char*>(real), 10);
    }
    const MacroExtrasCalls& extras = ExtrasCalls();
    AppendField(bytes, extras.currentConversionName ? extras.currentConversionName() : "", NAME_FIELD_SIZE);
    AppendField(bytes, extras.currentKonstantName ? extras.currentKonstantName() : "", NAME_FIELD_SIZE);
    return bytes;
}

// A name field of a short file: the bytes that are there, cut to 47 characters.
static void ReadNameField(char* to, const std::uint8_t* from, std::size_t available)
{
    std::uint8_t field[NAME_FIELD_SIZE] = {};
    std::memcpy(field, from, available < NAME_FIELD_SIZE ? available : NAME_FIELD_SIZE);
    CopyField(to, field, NAME_FIELD_SIZE);
}

int ReadConfigurationBytes(const std::uint8_t* bytes, std::size_t size)
{
    // Every later size - pos is unsigned and relies on pos never passing size, which starts with
    // this check.
    if (size < std::size_t(CONFIG_HEADER_SIZE))
        return 0;
    int form = 0;
    if (std::memcmp(bytes, CONFIG_OLD_HEADER, CONFIG_HEADER_SIZE) == 0)
        form = 1;
    else if (std::memcmp(bytes, CONFIG_HEADER, CONFIG_HEADER_SIZE - 1) == 0)
        form = 2;
    else
        return 0;

    std::size_t pos = CONFIG_HEADER_SIZE;
    MacroKey* records = MacroKeys();
    // The records are taken all together or not at all: they need 364 bytes after the header, so a
    // file under 376 bytes clears them.
    if (size - pos >= std::size_t(KEY_RECORDS_SIZE)) {
        for (int k = 0; k < MACRO_KEY_COUNT; ++k) {
            const std::uint8_t* record = bytes + pos + std::size_t(k * MACRO_KEY_RECORD_SIZE);
            CopyField(records[k].macroName, record, NAME_FIELD_SIZE);
            CopyField(records[k].caption, record + NAME_FIELD_SIZE, MACRO_KEY_CAPTION_SIZE);
        }
        pos += KEY_RECORDS_SIZE;
    } else {
        for (int k = 0; k < MACRO_KEY_COUNT; ++k)
            records[k] = MacroKey{};
        // With nothing left to read, the leftover bytes of a partial record cannot be taken for
        // registers.
        pos = size;
    }
    if (Shell().setMacroKeyCaption) {
        for (int k = 0; k < MACRO_KEY_COUNT; ++k)
            Shell().setMacroKeyCaption(k, records[k].caption);
    }

    long double* registers = Engine().registers;
    if (form == 1) {
        for (int r = 0; r < REGISTER_COUNT && size - pos >= 8; ++r, pos += 8) {
            std::uint64_t bits = 0;
            // The double is stored low byte first, so it is built from byte 7 down to byte 0.
            for (int i = 7; i >= 0; --i)
                bits = (bits << 8) | bytes[pos + std::size_t(i)];
            registers[r] = std::bit_cast<double>(bits);
        }
        return form;
    }

    for (int r = 0; r < REGISTER_COUNT; ++r, pos += 10) {
        if (size - pos < 10) {
            // The rest of a cut register is dropped; otherwise its bytes would be read as the
            // conversion name.
            pos = size;
            break;
        }
        registers[r] = DecodeReal10(bytes + pos);
    }
    const MacroExtrasCalls& extras = ExtrasCalls();
    char conversion[NAME_FIELD_SIZE];
    char konstant[NAME_FIELD_SIZE];
    ReadNameField(conversion, bytes + pos, size - pos);
    pos += size - pos < NAME_FIELD_SIZE ? size - pos : NAME_FIELD_SIZE;
    ReadNameField(konstant, bytes + pos, size - pos);
    // The call's result is written through, so it must point to at least 48 bytes.
    if (extras.currentConversionName)
        std::memcpy(extras.currentConversionName(), conversion, NAME_FIELD_SIZE);
    if (extras.currentKonstantName)
        std::memcpy(extras.currentKonstantName(), konstant, NAME_FIELD_SIZE);
    if (extras.lookupConversion)
        extras.lookupConversion(conversion);
    Engine().selectedKonstant = extras.konstantLetter ? extras.konstantLetter(konstant) : 0;
    return form;
}

static const char CONFIG_FILE_NAME[] = "\\VELDRAM.CFG";

void ReadConfiguration()
{
    std::string bytes;
    {
        // The lock covers only the cleanup and the reading; the bytes are applied after its
        // release.
        DataFilesLock lock(CONFIG_FILE_NAME);
        if (Shell().removeInterruptedSaves)
            Shell().removeInterruptedSaves(CONFIG_FILE_NAME);
        if (!Shell().loadFile || !Shell().loadFile(CONFIG_FILE_NAME, bytes))
            return;
    }
    ReadConfigurationBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void WriteConfiguration()
{
    // Unlike the macro file, nothing is merged here: the last calculator to write replaces the
    // whole configuration.
    DataFilesLock lock(CONFIG_FILE_NAME);
    if (Shell().saveFile)
        Shell().saveFile(CONFIG_FILE_NAME, SerializeConfiguration());
}
