// The tape file: reading it back, appending to it, mending and cutting it.
#include "calc/tape/tape_file.h"

#include "calc/macros/data_files.h"
#include "calc/macros/macro_shell.h"
#include "platform/kernel/dos.h"

#include <deque>
#include <string_view>

namespace {

struct TapeFileState {
    std::deque<std::string> unwritten; // lines made since the last write, newest last
    bool mend = false;                 // the last append came up short
    std::size_t linesOnFile = 0;       // what this calculator knows the file to hold
};

TapeFileState& State()
{
    static TapeFileState state;
    return state;
}

void Remember(const TapeEntry& entry)
{
    std::deque<std::string>& unwritten = State().unwritten;
    unwritten.push_back(TapeLine(entry));
    if (unwritten.size() > TAPE_MAX_ENTRIES)
        unwritten.pop_front();
}

std::string FileText(const TapeList& entries)
{
    std::string text = std::string(TAPE_FILE_HEADER) + "\n";
    for (const TapeEntry& entry : entries)
        text += TapeLine(entry) + "\n";
    return text;
}

void KeepNewest(TapeList& entries)
{
    if (entries.size() > TAPE_MAX_ENTRIES)
        entries.erase(entries.begin(), entries.end() - std::ptrdiff_t(TAPE_MAX_ENTRIES));
}

// With the lock held: the file read and checked. Returns 1 with its entries, 0 when there is
// none, -1 when it is there but no tape (kept aside then, when it could be moved: keptAs).
// A file whose last line lacks its line break (an append cut short) sets `cut`.
int ReadLocked(TapeList& entries, std::string& keptAs, bool* cut = nullptr)
{
    std::string bytes;
    int read = TapeFile().load ? TapeFile().load(bytes) : 0;
    if (read == 0)
        return 0;
    if (read > 0 && ParseTapeFile(bytes, entries)) {
        if (cut)
            *cut = !bytes.ends_with('\n');
        return 1;
    }
    entries.clear();
    SetAsideUnreadableFile(TAPE_FILE_NAME, keptAs);
    return -1;
}

void TellSetAside(const std::string& keptAs)
{
    if (!keptAs.empty() && Shell().showFileSetAside)
        Shell().showFileSetAside(TAPE_FILE_NAME, keptAs.c_str());
}

} // namespace

TapeFileCalls& TapeFile()
{
    static TapeFileCalls calls;
    return calls;
}

void UseTapeFileAt(const char* dosPath)
{
    static std::string path;
    path = dosPath;
    TapeFileCalls& calls = TapeFile();
    calls.load = [](std::string& bytes) {
        std::string read;
        int rc = DosReadFile(path.c_str(), &read, TAPE_FILE_LIMIT);
        if (rc == DOS_ERROR_FILE_NOT_FOUND || rc == DOS_ERROR_PATH_NOT_FOUND)
            return 0;
        if (rc != DOS_OK)
            return -1;
        bytes = std::move(read);
        return 1;
    };
    calls.replace = [](const std::string& bytes) { return WriteDataFile(path.c_str(), bytes); };
    calls.append = [](const std::string& bytes) { return AppendDataFile(path.c_str(), bytes); };
}

int ParseTapeFile(const std::string& bytes, TapeList& entries)
{
    TapeList read;
    std::string_view rest(bytes);
    bool first = true;
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) // an append cut short: its part line goes
            break;
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.size() > TAPE_MAX_LINE)
            return 0;
        if (first) {
            if (line != TAPE_FILE_HEADER)
                return 0;
            first = false;
            continue;
        }
        TapeEntry entry;
        if (!ParseTapeLine(line, entry))
            return 0;
        read.push_back(std::move(entry));
    }
    if (first)
        return 0; // not even the header
    entries = std::move(read);
    return 1;
}

void LoadTapeFile()
{
    TapeFileState& state = State();
    state = TapeFileState{};
    TapeList entries;
    std::string keptAs;
    {
        DataFilesLock lock(TAPE_FILE_NAME);
        if (Shell().removeInterruptedSaves)
            Shell().removeInterruptedSaves(TAPE_FILE_NAME);
        bool cut = false;
        if (ReadLocked(entries, keptAs, &cut) > 0) {
            std::size_t onFile = entries.size();
            KeepNewest(entries);
            // The older entries drop here, and a cut line goes, in one whole write.
            if (cut || onFile > entries.size()) {
                bool replaced = TapeFile().replace && TapeFile().replace(FileText(entries)) == 1;
                state.mend = cut && !replaced; // an append must not go on from the part line
            }
        }
        state.linesOnFile = entries.size();
    }
    TellSetAside(keptAs);
    SetTapeEntries(std::move(entries));
    TapeListening().fileAppend = Remember;
    TapeListening().idle = FlushTapeFile;
}

void FlushTapeFile()
{
    TapeFileState& state = State();
    if (state.unwritten.empty())
        return;
    std::string text;
    for (const std::string& line : state.unwritten)
        text += line + "\n";
    std::string keptAs;
    bool written = false;
    {
        DataFilesLock lock(TAPE_FILE_NAME);
        // A session long enough to double the file has the older entries dropped as at start.
        bool cut = state.linesOnFile + state.unwritten.size() > 2 * TAPE_MAX_ENTRIES;
        if (!state.mend && !cut && TapeFile().append)
            written = TapeFile().append(text) == 1;
        if (!written) {
            // No file yet, a short append to mend, or entries to drop: read, add, write whole.
            TapeList entries;
            ReadLocked(entries, keptAs);
            for (const std::string& line : state.unwritten) {
                TapeEntry entry;
                if (ParseTapeLine(line, entry))
                    entries.push_back(std::move(entry));
            }
            KeepNewest(entries);
            written = TapeFile().replace && TapeFile().replace(FileText(entries)) == 1;
            if (written)
                state.linesOnFile = entries.size();
        } else {
            state.linesOnFile += state.unwritten.size();
        }
    }
    TellSetAside(keptAs);
    state.mend = !written;
    if (written)
        state.unwritten.clear();
}

void ClearTapeAndFile()
{
    ClearTape();
    TapeFileState& state = State();
    state.unwritten.clear();
    DataFilesLock lock(TAPE_FILE_NAME);
    if (TapeFile().replace && TapeFile().replace(FileText({})) == 1) {
        state.linesOnFile = 0;
        state.mend = false;
    }
}
