// Files by handle: the table of open files, OpenFile with its search for bare names, the _l*
// calls, the kernel's copy between two handles, and whole-file reads.
#include "platform/kernel/private/file_services.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace dos_detail {

// ==== Open files ============================================================================

OpenRecord* Record(HFILE file)
{
    // Computed as long so that a handle below kFirstHandle gives a negative index and is refused;
    // DosReadFile relies on this when it passes on HFILE_ERROR from a failed open.
    long index = long(file) - kFirstHandle;
    if (index < 0 || std::size_t(index) >= g_files.size() || !g_files[std::size_t(index)].used)
        return nullptr;
    // The pointer goes into the table itself: use it before the next NewHandle, which may grow the
    // table, and before the handle is closed, which resets the slot.
    return &g_files[std::size_t(index)];
}

// Takes the lowest free slot, so the number of a closed handle is soon given out again. On
// HFILE_ERROR the record is gone but its descriptor is still open, and the caller must close it.
HFILE NewHandle(OpenRecord record)
{
    record.used = true;
    for (std::size_t i = 0; i < g_files.size(); ++i) {
        if (!g_files[i].used) {
            g_files[i] = std::move(record);
            return HFILE(i) + kFirstHandle;
        }
    }
    if (g_files.size() >= kMaxOpenFiles)
        return HFILE_ERROR;
    g_files.push_back(std::move(record));
    return HFILE(g_files.size() - 1) + kFirstHandle;
}

} // namespace dos_detail

using namespace dos_detail;

std::string HostProgramDirectory()
{
    char buf[PATH_MAX];
    // readlink adds no terminating zero, hence the byte kept free for it.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    buf[n] = '\0';
    return HostDirName(buf);
}

namespace {

bool IsRegularFile(const std::string& hostPath)
{
    struct stat st;
    return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The places a bare file name is looked for, as (DOS directory) texts; PATH's host
// directories are mapped to DOS so the caller can report a full DOS path.
std::vector<std::string> SearchDirectories()
{
    // The order is the precedence, since OpenFile takes the first match: current directory,
    // C:\WINDOWS, the program's own directory, then PATH. A directory that has no DOS path is left
    // out.
    std::vector<std::string> dirs;
    std::string dos;
    if (CurrentDosDirectory(&dos) == DOS_OK)
        dirs.push_back(dos);
    dirs.emplace_back("C:\\WINDOWS");
    char mapped[DOS_MAX_PATH];
    std::string program = HostProgramDirectory();
    if (!program.empty() && DosPathOfHost(LoadedNamespace().drives, program, mapped, sizeof mapped) == DOS_OK)
        dirs.emplace_back(mapped);
    if (const char* path = std::getenv("PATH")) {
        std::string_view rest = path;
        while (!rest.empty()) {
            std::size_t colon = rest.find(':');
            // For the last entry colon is npos and substr takes all that is left.
            // "/usr/bin::bin:/opt" yields "/usr/bin", "", "bin" and "/opt", of which the empty and
            // the relative one are skipped below.
            std::string_view entry = rest.substr(0, colon);
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
            if (entry.empty() || entry.front() != '/')
                continue;
            if (DosPathOfHost(LoadedNamespace().drives, entry, mapped, sizeof mapped) == DOS_OK)
                dirs.emplace_back(mapped);
        }
    }
    return dirs;
}

HFILE Fail(OFSTRUCT* of, int error)
{
    of->nErrCode = WORD(error);
    return HFILE_ERROR;
}

} // namespace

// ==== OpenFile and the handle calls =========================================================

HFILE OpenFile(const char* fileName, OFSTRUCT* of, UINT style)
{
    // Stands in when the caller passes no OFSTRUCT, so the code below can write through the
    // pointer without a test.
    OFSTRUCT local;
    if (!of)
        of = &local;
    of->nErrCode = 0;
    of->szPathName[0] = '\0';
    if (!fileName || !*fileName)
        return Fail(of, DOS_ERROR_FILE_NOT_FOUND);

    char full[DOS_MAX_PATH];
    std::string host;
    bool bare = IsBareName(fileName);
    bool found = false;
    UINT access = style & 3;
    int flags = O_CLOEXEC | (access == OF_WRITE ? O_WRONLY : access == OF_READWRITE ? O_RDWR : O_RDONLY);
    int opened = -1; // a plain open that succeeded with the names as spelled
    int openError = DOS_OK;
    // OF_CREATE does not search, so making a file cannot replace one of the same name elsewhere on
    // the search path. OF_EXIST and OF_DELETE do search, and a delete removes the first match.
    if (bare && !(style & OF_CREATE) && !(style & OF_PARSE)) {
        for (const std::string& dir : SearchDirectories()) {
            // A root such as "C:\" already ends in a backslash; other directories need one added.
            std::string candidate = dir + (dir.back() == '\\' ? "" : "\\") + fileName;
            std::string candidateHost;
            if (DosCombinePath(dir, candidate, full, sizeof full) == DOS_OK &&
                HostOfFullDosPath(full, &candidateHost) == DOS_OK && IsRegularFile(candidateHost)) {
                host = candidateHost;
                found = true;
                break;
            }
        }
        if (!found)
            return Fail(of, DOS_ERROR_FILE_NOT_FOUND);
    } else {
        int rc = DosFullPath(fileName, full, sizeof full);
        // A file that opens as spelled is the one that resolving its names would find, so a
        // plain open tries that first.
        std::vector<std::string_view> names;
        // The excluded styles either return before the descriptor would be used, which would leak
        // it, or open the file in their own way. When this try fails, the names are resolved below
        // and the open is made again.
        if (rc == DOS_OK && !(style & (OF_PARSE | OF_DELETE | OF_EXIST | OF_CREATE)) &&
            ExactHostPath(full, &host, &names) == DOS_OK)
            opened = OpenRegular(host, flags, &openError);
        if (rc == DOS_OK && !(style & OF_PARSE) && opened < 0)
            rc = HostOfFullDosPath(full, &host);
        if (rc != DOS_OK)
            return Fail(of, rc);
    }
    std::memcpy(of->szPathName, full, std::strlen(full) + 1);
    if (style & OF_PARSE)
        return 0;

    // OF_PARSE, OF_DELETE and OF_EXIST answer with 0 or 1, not with a handle, so there is nothing
    // for the caller to close.
    if (style & OF_DELETE) {
        if (::unlink(host.c_str()) != 0)
            return Fail(of, DosErrorOfErrno(errno));
        return 1;
    }
    if (style & OF_EXIST) {
        if (!(style & OF_CREATE)) {
            if (!IsRegularFile(host))
                return Fail(of, DOS_ERROR_FILE_NOT_FOUND);
            return 1;
        }
    }

    OpenRecord record;
    if (style & OF_CREATE) {
        // Only a regular file is replaced, and through a symbolic link only one in the prefix.
        std::string target;
        if (int rc = HostSaveTarget(host, &target); rc != DOS_OK)
            return Fail(of, rc);
        flags |= O_CREAT | O_TRUNC;
        // A file created with OF_READ is opened for both reading and writing, so the new handle
        // can also fill it.
        if (access == OF_READ)
            flags = (flags & ~O_RDONLY) | O_RDWR;
        // The data goes to a temporary file, and finalPath keeps its old content until CloseRecord
        // commits. DosAbandonFile or a spoiled write leaves it as it was.
        if (style & OF_ATOMIC) {
            record.atomic = true;
            record.finalPath = target;
            record.fd = MakeTempBeside(record.finalPath, &record.tempPath);
            if (record.fd < 0)
                openError = DosErrorOfErrno(errno);
        } else {
            record.fd = OpenRegular(target, flags, &openError, IsProgramName(host) ? 0777 : 0666);
        }
    } else {
        record.fd = opened >= 0 ? opened : OpenRegular(host, flags, &openError);
    }
    if (record.fd < 0) {
        int error = openError;
        // Tells a missing file from a missing directory: for C:\A\B.TXT the error becomes "path
        // not found" when the directory of A is not there.
        if (error == DOS_ERROR_FILE_NOT_FOUND && !IsDirectory(HostDirName(host)))
            error = DOS_ERROR_PATH_NOT_FOUND;
        return Fail(of, error);
    }
    if (style & OF_EXIST) { // OF_CREATE | OF_EXIST: made, and closed again
        if (record.atomic)
            CommitTemp(record.fd, record.tempPath, record.finalPath);
        else
            ::close(record.fd);
        return 1;
    }
    // Copied first because the record is moved into NewHandle even when the table turns out to be
    // full, and the cleanup below needs both values.
    int fd = record.fd;
    std::string temp = record.tempPath;
    HFILE handle = NewHandle(std::move(record));
    if (handle == HFILE_ERROR) {
        ::close(fd);
        if (!temp.empty())
            ::unlink(temp.c_str());
        return Fail(of, DOS_ERROR_TOO_MANY_OPEN_FILES);
    }
    return handle;
}

HFILE _lopen(const char* fileName, int readWrite)
{
    OFSTRUCT of;
    return OpenFile(fileName, &of, UINT(readWrite & 3));
}

HFILE _lcreat(const char* fileName, int attribute)
{
    OFSTRUCT of;
    HFILE file = OpenFile(fileName, &of, OF_CREATE | OF_READWRITE);
    // Only bit 0, read-only, is honoured. The mode is changed after the open, and the descriptor
    // already held stays writable, so the caller can still fill the file.
    if (file != HFILE_ERROR && (attribute & 1)) {
        std::string host;
        if (DosToHostPath(of.szPathName, &host) == DOS_OK)
            ::chmod(host.c_str(), 0444);
    }
    return file;
}

UINT _lread(HFILE file, void* buffer, UINT count)
{
    OpenRecord* r = Record(file);
    if (!r || (!buffer && count))
        return HFILE_ERROR_COUNT;
    char* out = static_cast<char*>(buffer);
    if (r->text) {
        // The body is empty because FillPending does the work: it adds to pending until count
        // bytes are there or it reports no more. What is left over serves the next read.
        while (r->pending.size() < count && FillPending(*r)) {
        }
        std::size_t n = std::min<std::size_t>(count, r->pending.size());
        std::memcpy(out, r->pending.data(), n);
        r->pending.erase(0, n);
        return UINT(n);
    }
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(r->fd, out + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Bytes already read are delivered rather than lost; an error that persists shows up at
        // the next call, when done is still 0.
        if (n < 0)
            return done ? UINT(done) : HFILE_ERROR_COUNT;
        if (n == 0)
            break;
        done += std::size_t(n);
    }
    return UINT(done);
}

UINT _lwrite(HFILE file, const void* buffer, UINT count)
{
    OpenRecord* r = Record(file);
    if (!r || r->text || (!buffer && count))
        return HFILE_ERROR_COUNT;
    if (r->spoiled)
        return 0;
    if (count == 0) { // a write of nothing cuts the file at the current position, as DOS does
        off_t here = ::lseek(r->fd, 0, SEEK_CUR);
        return here >= 0 && ::ftruncate(r->fd, here) == 0 ? 0 : HFILE_ERROR_COUNT;
    }
    long long n = WriteLimited(r->fd, static_cast<const char*>(buffer), count);
    // The cast keeps the comparison signed, so -1 counts as short too. If 40 of 100 bytes reach an
    // atomic file, this call returns 40, later writes return 0, and _lclose discards the temporary
    // file and fails.
    if (n < (long long)count)
        r->spoiled = r->atomic;
    return n < 0 ? HFILE_ERROR_COUNT : UINT(n);
}

LONG _llseek(HFILE file, LONG offset, int origin)
{
    OpenRecord* r = Record(file);
    if (!r || r->text || origin < 0 || origin > 2)
        return HFILE_ERROR;
    off_t pos = ::lseek(r->fd, offset, origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END);
    // A larger position would not fit in LONG and could read as a negative error value.
    if (pos < 0 || pos > 0x7FFFFFFF)
        return HFILE_ERROR;
    return LONG(pos);
}

namespace {

// Frees the slot whatever the outcome, so a failed close must not be repeated: the number may by
// then belong to another file. For a file that is not atomic, commit makes no difference, as its
// data is already in place.
HFILE CloseRecord(HFILE file, bool commit)
{
    OpenRecord* r = Record(file);
    if (!r)
        return HFILE_ERROR;
    bool ok = true;
    if (r->atomic) {
        if (commit && !r->spoiled && r->replacement) {
            ok = CommitReplacement(*r);
        } else if (commit && !r->spoiled) {
            ok = CommitTemp(r->fd, r->tempPath, r->finalPath);
        } else {
            ::close(r->fd);
            if (!r->tempPath.empty())
                ::unlink(r->tempPath.c_str());
            // Dropping the temporary file is what an abandon asked for, but for _lclose it means
            // that the writes were not kept.
            ok = !commit;
        }
    } else {
        ok = ::close(r->fd) == 0;
    }
    *r = OpenRecord();
    return ok ? 0 : HFILE_ERROR;
}

} // namespace

HFILE _lclose(HFILE file)
{
    return CloseRecord(file, true);
}

HFILE DosAbandonFile(HFILE file)
{
    return CloseRecord(file, false);
}

// Makes a single copy, which may move fewer than count bytes, so the caller repeats it until 0
// marks the end of the source. *error is set only on failure; DOS_ERROR_NOT_SUPPORTED means this
// way of copying did not work, not that the disk is full.
UINT DosCopyFileData(HFILE source, HFILE destination, UINT count, int* error)
{
    int unused = 0;
    int& rc = error ? *error : unused;
    OpenRecord* from = Record(source);
    OpenRecord* to = Record(destination);
    if (!from || !to) {
        rc = DOS_ERROR_INVALID_HANDLE;
        return HFILE_ERROR_COUNT;
    }
    if (from->text || to->text) {
        rc = DOS_ERROR_NOT_SUPPORTED;
        return HFILE_ERROR_COUNT;
    }
    auto diskFull = [&rc, to] {
        to->spoiled = to->atomic;
        rc = DOS_ERROR_WRITE_FAULT;
        return HFILE_ERROR_COUNT;
    };
    if (to->spoiled)
        return diskFull();
    std::size_t allowed = count;
    // A negative g_writeLimit means no limit. With 100 left and a count of 4096, at most 100 bytes
    // are copied, and once the limit is down to 0 the next call takes the probe below.
    if (g_writeLimit >= 0 && (unsigned long long)g_writeLimit < allowed)
        allowed = std::size_t(g_writeLimit);
    if (allowed == 0 && count > 0) {
        // The limit is spent: the disk is full only if the source has more to give.
        char probe;
        const off_t here = ::lseek(from->fd, 0, SEEK_CUR);
        // pread leaves the file position alone, so the probed byte is not lost to a later read.
        const ssize_t n = here < 0 ? -1 : ::pread(from->fd, &probe, 1, here);
        if (n == 0)
            return 0;
        if (n < 0) {
            rc = DOS_ERROR_NOT_SUPPORTED;
            return HFILE_ERROR_COUNT;
        }
        return diskFull();
    }
    ssize_t n;
    do {
        // Null offsets make the kernel use and advance both handles' own positions, so successive
        // calls carry on where the last one ended.
        n = ::copy_file_range(from->fd, nullptr, to->fd, nullptr, allowed, 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)
            return diskFull();
        rc = DOS_ERROR_NOT_SUPPORTED;
        return HFILE_ERROR_COUNT;
    }
    if (g_writeLimit >= 0)
        g_writeLimit -= (long long)n;
    return UINT(n);
}

namespace {
// Reads at most limit + 1 bytes, so a file over the limit is told from one that fits.
int ReadLimited(int fd, std::string* bytes, std::size_t limit)
{
    bytes->clear();
    char buf[16384];
    while (bytes->size() <= limit) {
        // With a limit of 10, a 10-byte file leaves room to ask for one more byte, gets 0 and is
        // complete. An 11-byte file fills all 11, ends the loop and is cut back to 10 with
        // DOS_ERROR_INVALID_DATA.
        ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit + 1 - bytes->size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return DOS_ERROR_READ_FAULT;
        if (n == 0)
            return DOS_OK;
        bytes->append(buf, std::size_t(n));
    }
    bytes->resize(limit);
    return DOS_ERROR_INVALID_DATA;
}
} // namespace

int HostReadFile(const std::string& hostPath, std::string* bytes, std::size_t limit)
{
    int error = DOS_OK;
    int fd = OpenRegular(hostPath, O_RDONLY, &error);
    if (fd < 0) {
        // Cleared so that the caller does not take earlier content for this file's.
        bytes->clear();
        return error;
    }
    int rc = ReadLimited(fd, bytes, limit);
    ::close(fd);
    return rc;
}

int DosReadFile(const char* dosPath, std::string* bytes, std::size_t limit)
{
    OFSTRUCT of;
    HFILE file = OpenFile(dosPath, &of, OF_READ);
    // Also covers a failed open, for which Record returns null; the reason is then in of.nErrCode.
    OpenRecord* r = Record(file);
    if (!r) {
        bytes->clear();
        return of.nErrCode ? of.nErrCode : DOS_ERROR_FILE_NOT_FOUND;
    }
    int rc = ReadLimited(r->fd, bytes, limit);
    _lclose(file);
    return rc;
}
