/*
 * Moves macros between the macro table and a text file or standard stream. Export builds the
 * complete text before it opens the output; import reads and parses all of the input before it
 * changes the table, and saves the macro file last. The helpers hand back a reason in words, which
 * Failed prints before it returns exit status 1.
 */
#include "calc/console/macro_exchange.h"

#include "calc/macros/macro_file.h"
#include "calc/macros/macro_shell.h"
#include "calc/macros/macro_store.h"
#include "calc/macros/macro_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// A macro text is read up to this size; a bigger one is no macro text of this
// calculator's.
constexpr std::size_t MAX_MACRO_TEXT = 64u << 20;

int Failed(const std::string& what)
{
    std::fprintf(stderr, "veldram: %s\n", what.c_str());
    return 1;
}

bool WriteAll(int fd, const std::string& bytes)
{
    // A write may take only part of the bytes, as pipes often do, so the loop goes on from where
    // the last one stopped.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

// Replaces the file through a temporary one beside it, so a failed export
// leaves what was there.
bool WriteTextFile(const std::string& file, const std::string& text, std::string& error)
{
    if (file == "-") {
        if (WriteAll(STDOUT_FILENO, text))
            return true;
        error = std::string("writing standard output failed: ") + std::strerror(errno);
        return false;
    }
    // Lies in the same directory as the target, because rename cannot move a file to another file
    // system.
    const std::string temporary = file + ".tmp" + std::to_string(getpid());
    // O_EXCL refuses a name already in use. The descriptor is then negative, and the unlink below
    // is skipped, so a file made by someone else is not removed.
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    bool written = fd >= 0 && WriteAll(fd, text);
    // Kept now because close may change errno.
    const int saved = errno;
    if (fd >= 0)
        written = close(fd) == 0 && written;
    if (written && rename(temporary.c_str(), file.c_str()) == 0)
        return true;
    error = "cannot write " + file + ": " + std::strerror(written ? errno : saved);
    if (fd >= 0)
        unlink(temporary.c_str());
    return false;
}

bool ReadTextFile(const std::string& file, std::string& text, std::string& error)
{
    const bool standardInput = file == "-";
    const int fd = standardInput ? STDIN_FILENO : open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read " + file + ": " + std::strerror(errno);
        return false;
    }
    char buffer[65536];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        // Checked before appending, so the text never grows past the limit.
        if (n < 0 || text.size() + std::size_t(n) > MAX_MACRO_TEXT)
            break;
        text.append(buffer, std::size_t(n));
    }
    const int saved = errno;
    if (!standardInput)
        close(fd);
    // Zero means the end was reached. After a break n is negative for a failed read and positive
    // for a text that is too large, which selects the message below.
    if (n == 0)
        return true;
    error = n < 0
                ? "reading " + file + " failed: " + std::strerror(saved)
                : file + " is larger than " + std::to_string(MAX_MACRO_TEXT >> 20) + " MiB, too large for a macro text";
    return false;
}

} // namespace

// A negative slot exports the whole table.
int ExportMacroText(const std::string& file, int slot)
{
    const std::string text = slot >= 0 ? MacroText(*MacroAt(slot)) : TableText();
    std::string error;
    return WriteTextFile(file, text, error) ? 0 : Failed(error);
}

int ImportMacroText(const std::string& file)
{
    std::string text, error;
    std::vector<TextMacro> macros;
    // Parsing starts only when the read succeeded, and either one leaves its reason in error.
    if (!ReadTextFile(file, text, error) ||
        !ReadMacroText(text, file == "-" ? "standard input" : file.c_str(), macros, error))
        return Failed(error);
    switch (ImportMacros(macros)) {
    case ImportResult::Imported: break;
    case ImportResult::TableFull:
        return Failed("the macro table is full: " + std::to_string(MACRO_SLOTS) +
                      " macros at most; delete some before importing the new ones of " + file);
    case ImportResult::OutOfMemory: return Failed("Insufficient memory");
    }
    return SaveMacroFile() ? 0 : 1;
}
