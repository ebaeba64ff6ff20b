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

int ConfigurationReadsWhole(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        return 1;
    if (size < std::size_t(CONFIG_HEADER_SIZE))
        return 0;
    if (std::memcmp(bytes, CONFIG_OLD_HEADER, CONFIG_HEADER_SIZE) == 0) {
        constexpr std::size_t OLD_REGISTER_SIZE = 8;
        const std::size_t keys = CONFIG_HEADER_SIZE + KEY_RECORDS_SIZE;
        return size >= keys && (size - keys) % OLD_REGISTER_SIZE == 0 &&
               (size - keys) / OLD_REGISTER_SIZE <= std::size_t(REGISTER_COUNT);
    }
    return std::memcmp(bytes, CONFIG_HEADER, CONFIG_HEADER_SIZE - 1) == 0 && size == std::size_t(CONFIG_FILE_SIZE);
}

std::string& SeenConfiguration()
{
    static std::string seen;
    return seen;
}

namespace {

const char CONFIG_FILE_NAME[] = "\\VELDRAM.CFG";

// Calls each(offset, size) for every field of the current form that one calculator may change
// on its own: a key's record, a register, the conversion name, the konstant name.
template <typename Each> void ForEachField(Each each)
{
    for (int k = 0; k < MACRO_KEY_COUNT; ++k)
        each(CONFIG_HEADER_SIZE + k * MACRO_KEY_RECORD_SIZE, MACRO_KEY_RECORD_SIZE);
    const int registers = CONFIG_HEADER_SIZE + KEY_RECORDS_SIZE;
    for (int r = 0; r < REGISTER_COUNT; ++r)
        each(registers + r * 10, 10);
    each(registers + REGISTER_COUNT * 10, NAME_FIELD_SIZE);
    each(registers + REGISTER_COUNT * 10 + NAME_FIELD_SIZE, NAME_FIELD_SIZE);
}

bool IsCurrentImage(const std::string& bytes)
{
    return bytes.size() == std::size_t(CONFIG_FILE_SIZE) &&
           bytes.compare(0, CONFIG_HEADER_SIZE - 1, CONFIG_HEADER, CONFIG_HEADER_SIZE - 1) == 0;
}

// Another calculator on the same installation writes the same file. Field by field, what this
// one has not changed since it last read or wrote the file takes the file's value now, so a
// key bound, a register stored or a konstant chosen there is not written over with what this
// one held before. Returns 1 when the file was taken in (a current-form image).
int MergeConfiguration(const std::string& disk)
{
    const std::string& seen = SeenConfiguration();
    if (!IsCurrentImage(disk) || !IsCurrentImage(seen))
        return 0;
    const std::string here = SerializeConfiguration();
    std::string merged = here;
    ForEachField([&](int offset, int size) {
        if (here.compare(std::size_t(offset), std::size_t(size), seen, std::size_t(offset), std::size_t(size)) == 0)
            merged.replace(std::size_t(offset), std::size_t(size), disk, std::size_t(offset), std::size_t(size));
    });
    if (merged != here)
        ReadConfigurationBytes(reinterpret_cast<const std::uint8_t*>(merged.data()), merged.size());
    return 1;
}

} // namespace

void ReadConfiguration()
{
    std::string bytes;
    bool found = false;
    {
        DataFilesLock lock(CONFIG_FILE_NAME);
        if (Shell().removeInterruptedSaves)
            Shell().removeInterruptedSaves(CONFIG_FILE_NAME);
        found = Shell().loadFile && Shell().loadFile(CONFIG_FILE_NAME, bytes);
    }
    if (found)
        ReadConfigurationBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    SeenConfiguration() = SerializeConfiguration();
}

void WriteConfiguration()
{
    if (!Shell().saveFile)
        return;
    std::string keptAs;
    {
        DataFilesLock lock(CONFIG_FILE_NAME);
        std::string bytes;
        // An empty file is no file: a write never leaves one.
        const bool onDisk = Shell().loadFile && Shell().loadFile(CONFIG_FILE_NAME, bytes) && !bytes.empty();
        const bool whole =
            !onDisk || ConfigurationReadsWhole(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        const bool merged = whole && onDisk && MergeConfiguration(bytes);
        // A file the reader refuses in part is kept aside whole; when it cannot be moved it
        // is left as it is and nothing is written.
        if (whole || SetAsideUnreadableFile(CONFIG_FILE_NAME, keptAs)) {
            std::string image = SerializeConfiguration();
            if (Shell().saveFile(CONFIG_FILE_NAME, image))
                SeenConfiguration() = std::move(image);
            else if (merged)
                SeenConfiguration() = bytes; // the state holds the file's fields now
        }
    }
    if (!keptAs.empty() && Shell().showFileSetAside)
        Shell().showFileSetAside(CONFIG_FILE_NAME, keptAs.c_str());
}
