// The copy engine.
#include "install/copy.h"

#include "install/install_log.h"
#include "install/outcome.h"
#include "install/paths.h"
#include "install/progress.h"
#include "install/setupinfo.h"
#include "install/setupstate.h"
#include "install/shell.h"
#include "platform/kernel/dos.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

// ===== The transfer buffer =====
static struct {
    char* block = nullptr;
    std::size_t size = 0;
    int uses = 0;
    void* (*allocate)(std::size_t) = nullptr;
} transfer;

namespace {

// Texts copied out of setup lines (fields, section names) fit this many bytes.
constexpr std::size_t kFieldSize = 128;

// Normal, read-only and system files; never hidden ones.
constexpr unsigned kCopiedAttributes = _A_NORMAL | _A_RDONLY | _A_SYSTEM;

void* AllocateZeroed(std::size_t bytes)
{
    return transfer.allocate ? transfer.allocate(bytes) : std::calloc(bytes, 1);
}

void CopyText(char* out, std::size_t outSize, const char* text)
{
    std::snprintf(out, outSize, "%s", text);
}

// The alternative name of a system file: "IO.SYS" is stored on the disk as "IO.SY$". The
// extension is the text after the first "." of the file name.
bool AlternativeName(const char* sourcePath, char* out, std::size_t outSize)
{
    const char* dot = std::strchr(FileNamePart(sourcePath), '.');
    if (!dot || strcasecmp(dot + 1, "sys") != 0)
        return false;
    CopyText(out, outSize, sourcePath);
    out[std::strlen(out) - 1] = '$';
    return true;
}

// Copies the rest of source into destination: inside the kernel while it can, else through
// the transfer buffer. Returns a result code.
int CopyData(HFILE source, HFILE destination, char* buffer, std::size_t bufferSize)
{
    bool kernel = true;
    bool copied = false;
    for (;;) {
        UINT count = 0;
        if (kernel) {
            int error = 0;
            count = DosCopyFileData(source, destination, kKernelPiece, &error);
            if (count == HFILE_ERROR_COUNT) {
                if (error == DOS_ERROR_WRITE_FAULT)
                    return COPY_WRITE_FAULT;
                kernel = false;
                continue;
            }
            // Files of /proc and the like report nothing to the kernel's copy: the buffer
            // tells whether the source really is empty.
            if (count == 0 && !copied) {
                kernel = false;
                continue;
            }
        } else {
            count = _lread(source, buffer, UINT(bufferSize));
            if (count == HFILE_ERROR_COUNT)
                return COPY_READ_FAULT;
            if (count > 0 && _lwrite(destination, buffer, count) != count)
                return COPY_WRITE_FAULT;
        }
        if (count == 0)
            return COPY_OK;
        copied = true;
        AdvanceProgress(count);
    }
}

// Copies one open source into a new destination file, which takes the place of the old one
// only once it is complete and dated: a copy that fails at any point leaves the old file as
// it was. Returns a result code.
int TransferFile(HFILE source, const find_t& found, const char* destinationPath, char* buffer,
                 std::size_t bufferSize)
{
    const HFILE destination = DosCreateReplacement(destinationPath, nullptr);
    if (destination == HFILE_ERROR)
        return COPY_ACCESS_DENIED;
    const int result = CopyData(source, destination, buffer, bufferSize);
    if (result != COPY_OK) {
        DosAbandonFile(destination);
        return result;
    }
    // The search has read the source's date and time already.
    _dos_setftime(destination, found.wr_date, found.wr_time);
    return _lclose(destination) == 0 ? COPY_OK : COPY_ACCESS_DENIED;
}

// Copies one found source to its destination path, opening it now. Returns a result code.
int CopyInTurn(const char* sourcePath, const find_t& found, const char* destinationPath, char* buffer,
               std::size_t bufferSize)
{
    OFSTRUCT of;
    const HFILE file = OpenFile(sourcePath, &of, OF_READ);
    if (file == HFILE_ERROR)
        return of.nErrCode != 0 ? of.nErrCode : COPY_ACCESS_DENIED;
    LogFileToCreate(destinationPath);
    const int result = TransferFile(file, found, destinationPath, buffer, bufferSize);
    _lclose(file);
    return result;
}

// Makes the directory and every missing directory above it; failures are left to the copy
// of the first file to report.
void MakeDirectories(const char* directory)
{
    char partial[kPathSize];
    CopyText(partial, sizeof partial, directory);
    // After "X:\" (or a leading "\"), every separator ends a directory to make.
    for (char* p = partial + 1; *p != '\0'; ++p) {
        if ((*p == '\\' || *p == '/') && p[-1] != ':') {
            const char separator = *p;
            *p = '\0';
            DosMakeDirectory(partial);
            *p = separator;
        }
    }
    DosMakeDirectory(partial);
}

// One attempt at an entry: nothing to do when the current directory is the destination.
int AttemptCopy(const char* sourcePath, bool sourceFits, const char* destinationDir,
                bool destinationFits)
{
    char current[DOS_MAX_PATH];
    if (DosGetCurrentDirectory(current, sizeof current) == DOS_OK
        && strcasecmp(current, destinationDir) == 0)
        return COPY_OK;
    if (!sourceFits)
        return COPY_NO_MATCH;
    if (!destinationFits)
        return COPY_ACCESS_DENIED;
    return CopyOneFile(sourcePath, destinationDir);
}

// The character of pass k: "1" to "9", then "A" on from k = 10, wrapping after 255.
char PassCharacter(int k)
{
    return k <= 9 ? char('0' + k) : char((k + 55) % 256);
}

bool BelongsToPass(const char* entry, int k)
{
    if (entry[0] == '\0')
        return false;
    if (entry[1] == ':') {
        const char pass = PassCharacter(k);
        return NameCompare(entry, &pass, 1) == 0;
    }
    return k == 1;
}

} // namespace

char* AcquireTransferBuffer(std::size_t* size)
{
    if (transfer.uses++ == 0) {
        for (std::size_t request = kTransferRequest; request > 0; request /= 2) {
            transfer.block = static_cast<char*>(AllocateZeroed(request));
            if (transfer.block) {
                transfer.size = request;
                break;
            }
        }
        if (!transfer.block) {
            transfer.uses = 0;
            *size = 0;
            return nullptr;
        }
    }
    *size = transfer.size;
    return transfer.block;
}

void ReleaseTransferBuffer()
{
    if (transfer.uses > 0 && --transfer.uses == 0) {
        std::free(transfer.block);
        transfer.block = nullptr;
        transfer.size = 0;
    }
}

void SetTransferBufferAllocator(void* (*allocate)(std::size_t bytes))
{
    transfer.allocate = allocate;
}

int CopyOneFile(const char* sourcePath, const char* destinationDir)
{
    std::size_t bufferSize = 0;
    char* buffer = AcquireTransferBuffer(&bufferSize);
    if (!buffer)
        return COPY_NO_BUFFER;

    find_t found;
    char alternative[kPathSize];
    const bool alternativeMode = AlternativeName(sourcePath, alternative, sizeof alternative)
        && _dos_findfirst(alternative, kCopiedAttributes, &found) == 0;
    if (!alternativeMode && _dos_findfirst(sourcePath, kCopiedAttributes, &found) != 0) {
        ReleaseTransferBuffer();
        return COPY_NO_MATCH;
    }

    // Every match and its two paths first, so that the kernel can copy the next files while
    // this one is put in place.
    struct Match {
        find_t found;
        char source[kPathSize];
        char destination[kPathSize];
        int fault; // what keeps a path from fitting, or COPY_OK
    };
    std::vector<Match> matches;
    std::vector<DosCopyItem> items;
    do {
        Match& m = matches.emplace_back();
        m.found = found;
        CopyText(m.source, sizeof m.source, sourcePath);
        StripFileName(m.source);
        CopyText(m.destination, sizeof m.destination, destinationDir);
        const char* name = alternativeMode ? FileNamePart(sourcePath) : found.name;
        m.fault = !AppendPathPart(m.source, sizeof m.source, found.name)          ? COPY_NO_MATCH
                  : !AppendPathPart(m.destination, sizeof m.destination, name) ? COPY_ACCESS_DENIED
                                                                              : COPY_OK;
        DosCopyItem& item = items.emplace_back();
        if (m.fault == COPY_OK) {
            item.source = m.source;
            item.destination = m.destination;
            item.date = found.wr_date;
            item.time = found.wr_time;
        }
    } while (_dos_findnext(&found) == 0);
    DosCopyAhead ahead(items, kKernelPiece);

    int result = COPY_OK;
    std::vector<UINT> pieces;
    for (std::size_t i = 0; i < matches.size() && result == COPY_OK; ++i) {
        const Match& m = matches[i];
        if (m.fault != COPY_OK) {
            result = m.fault;
        } else if (const HFILE made = ahead.Take(i, &pieces); made != HFILE_ERROR) {
            // Copied ahead: only its place is left to take.
            LogFileToCreate(m.destination);
            for (UINT piece : pieces)
                AdvanceProgress(piece);
            result = _lclose(made) == 0 ? COPY_OK : COPY_ACCESS_DENIED;
        } else {
            result = CopyInTurn(m.source, m.found, m.destination, buffer, bufferSize);
        }
    }
    ReleaseTransferBuffer();
    return result;
}

namespace {

// The job's destination directory, or the fact that it does not fit a path.
struct Destination {
    char dir[kPathSize];
    bool fits;
};

enum class EntryOutcome { Done, Stop };

// The attempts at one entry, with the disk prompt and the error report between them. Done
// when the entry is copied, skipped or ignored; Stop (with *result set) when the job ends.
EntryOutcome CopyEntry(CopyNotify& notify, const char* entry, const Destination& destination,
                  int* result)
{
    char spec[kFieldSize];
    GetField(entry, 1, spec, sizeof spec);
    char sourcePath[kPathSize];
    bool sourceFits = ResolveSetupPath(spec, sourcePath, sizeof sourcePath);

    for (;;) {
        const int code = AttemptCopy(sourcePath, sourceFits, destination.dir, destination.fits);
        if (code == COPY_OK)
            return EntryOutcome::Done;
        char name[kPathSize];
        CopyText(name, sizeof name, FileNamePart(sourcePath));

        if (code == COPY_NO_MATCH || code == DOS_ERROR_PATH_NOT_FOUND) {
            char directory[kPathSize];
            CopyText(directory, sizeof directory, sourcePath);
            StripFileName(directory);
            const int disk = static_cast<unsigned char>(spec[0]);
            const int answer = notify.Notify(NOTIFY_INSERT_DISK, disk, directory);
            if (answer == 0) {
                *result = code;
                return EntryOutcome::Stop;
            }
            if (answer == 2) {
                directory[kPathSize - 1] = '\0';
                // The answer is where the disk is: its later files are looked for there too.
                if (spec[1] == ':')
                    SetAnsweredDiskDir(spec[0], directory);
                CopyText(sourcePath, sizeof sourcePath, directory);
                sourceFits = AppendPathPart(sourcePath, sizeof sourcePath, name);
                continue;
            }
        }

        sourceFits = ResolveSetupPath(spec, sourcePath, sizeof sourcePath);
        char shown[2 * kFieldSize];
        if (code == COPY_WRITE_FAULT) {
            CopyText(shown, sizeof shown, destination.dir);
            AppendPathPart(shown, sizeof shown, name);
        } else {
            CopyText(shown, sizeof shown, sourceFits ? sourcePath : spec);
        }
        const int answer = notify.Notify(NOTIFY_ERROR, code, shown);
        if (answer == 0) {
            *result = code;
            return EntryOutcome::Stop;
        }
        if (answer != 2)
            return EntryOutcome::Done;
    }
}

// Every entry, disk by disk. Returns the job's result.
int CopyPasses(CopyNotify& notify, const std::vector<const char*>& entries,
               const Destination& destination)
{
    std::vector<bool> handled(entries.size(), false);
    std::size_t left = entries.size();
    // Every byte value has been a pass character by pass 265.
    for (int k = 1; left > 0 && k <= 265; ++k) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // An entry is taken once, even when its disk character also matches a later pass.
            if (handled[i] || !BelongsToPass(entries[i], k))
                continue;
            handled[i] = true;
            --left;
            char* entry = const_cast<char*>(entries[i]);
            if (!notify.Notify(NOTIFY_QUERY, int(i), entry))
                continue;
            if (!notify.Notify(NOTIFY_PROGRESS, 0, entry))
                return COPY_STOPPED_BEFORE;
            int result = COPY_OK;
            if (CopyEntry(notify, entry, destination, &result) == EntryOutcome::Stop)
                return result;
            if (!notify.Notify(NOTIFY_PROGRESS, 100, entry))
                return COPY_STOPPED_AFTER;
        }
    }
    return COPY_OK;
}

} // namespace

int CopyEntries(CopyNotify& notify, const char* destination, const char* source)
{
    if (source[0] == '\0' || destination[0] == '\0')
        return COPY_OK;

    std::size_t unused = 0;
    const bool holdsBuffer = AcquireTransferBuffer(&unused) != nullptr;

    Destination target;
    target.fits = ResolveSetupPath(destination, target.dir, sizeof target.dir);

    std::vector<const char*> entries;
    if (source[0] == '#') {
        for (const char* line = FindSection(nullptr, source + 1); line; line = NextLine(line))
            entries.push_back(line);
    } else {
        entries.push_back(source);
    }

    // A list section that is missing copies nothing and counts as success.
    int result = COPY_OK;
    if (!entries.empty()) {
        if (target.fits)
            MakeDirectories(target.dir);
        notify.Notify(NOTIFY_BEGIN, 0, nullptr);
        result = CopyPasses(notify, entries, target);
    }

    notify.Notify(NOTIFY_END, result, nullptr);
    if (holdsBuffer)
        ReleaseTransferBuffer();
    return result;
}

bool CopyFileList(const char* sectionName)
{
    const char* first = FindSection(nullptr, sectionName);
    if (!first)
        return false;
    SetProgressText(IDC_PROGRESS_LINE1, "%s", Shell().LoadText(IDS_COPYING_FILES));

    std::uint32_t total = 0;
    char field[kFieldSize];
    for (const char* line = first; line; line = NextLine(line)) {
        GetField(line, 1, field, sizeof field);
        if (field[0] == '#') {
            for (const char* item = FindSection(nullptr, field + 1); item; item = NextLine(item)) {
                GetField(item, 3, field, sizeof field);
                total += std::uint32_t(ReadDecimal(field));
            }
        } else {
            GetField(line, 3, field, sizeof field);
            total += std::uint32_t(ReadDecimal(field));
        }
    }
    SetProgressRange(total);

    InstallerNotify notify;
    for (const char* line = first; line; line = NextLine(line)) {
        char source[kFieldSize];
        char destination[kFieldSize];
        GetField(line, 1, source, sizeof source);
        GetField(line, 2, destination, sizeof destination);
        if (CopyEntries(notify, destination, source) != COPY_OK)
            return false;
    }
    return true;
}

int InstallerNotify::Notify(int kind, int number, char* text)
{
    InstallerShell& shell = Shell();
    switch (kind) {
    case NOTIFY_ERROR: {
        const int answer = shell.ShowCopyError(number, text);
        // Anything but abort and retry goes on without the file.
        if (answer != 0 && answer != 2)
            Outcome().skippedFiles.emplace_back(text);
        return answer;
    }
    case NOTIFY_PROGRESS: {
        char description[kFieldSize];
        if (number == 0 && GetField(text, 2, description, sizeof description))
            SetProgressText(IDC_PROGRESS_LINE2, shell.LoadText(IDS_COPYING), description);
        return shell.PumpMessages();
    }
    case NOTIFY_INSERT_DISK:
        return shell.PromptForDisk(char(number), text, kPathSize);
    case NOTIFY_QUERY: {
        char spec[kFieldSize];
        GetField(text, 1, spec, sizeof spec);
        return FileNamePart(spec)[0] != '*';
    }
    case NOTIFY_BEGIN:
        shell.SetErrorMode(kFailCriticalErrors);
        return 0;
    case NOTIFY_END:
        shell.SetErrorMode(0);
        return 0;
    default:
        return 0;
    }
}

DWORD DiskFreeBytes(int drive)
{
    DWORD freeBytes = 0;
    return DosGetDiskFree(drive, &freeBytes) == DOS_OK ? freeBytes : 0;
}
