// Text mode: a file read with its carriage returns dropped and its end at a Ctrl+Z byte or
// at the reader's limit, in lines as fgets reads them.
#include "platform/kernel/private/file_services.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace dos_detail {

// Text mode: decode more of the file into pending; false when nothing more can come.
bool FillPending(OpenRecord& r)
{
    if (r.ended || r.unread == 0) {
        r.ended = true;
        return false;
    }
    char buf[4096];
    ssize_t n;
    do {
        n = ::read(r.fd, buf, std::min(sizeof buf, r.unread));
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        r.ended = true;
        return false;
    }
    r.unread -= std::size_t(n);
    std::string_view chunk(buf, std::size_t(n));
    std::size_t stop = chunk.find('\x1a');
    if (stop != std::string_view::npos) {
        chunk = chunk.substr(0, stop);
        r.ended = true;
    }
    for (char c : chunk)
        if (c != '\r')
            r.pending.push_back(c);
    return true;
}

} // namespace dos_detail

using namespace dos_detail;

HFILE DosOpenText(const char* fileName, std::size_t limit)
{
    OFSTRUCT of;
    HFILE file = OpenFile(fileName, &of, OF_READ);
    if (OpenRecord* r = Record(file)) {
        r->text = true;
        r->unread = limit;
    }
    return file;
}

char* DosReadLine(HFILE file, char* buffer, int size)
{
    OpenRecord* r = Record(file);
    if (!r || !r->text || !buffer || size < 2)
        return nullptr;
    std::size_t limit = std::size_t(size - 1);
    for (;;) {
        std::size_t nl = r->pending.find('\n');
        if ((nl != std::string::npos && nl < limit) || r->pending.size() >= limit)
            break;
        if (!FillPending(*r))
            break;
    }
    if (r->pending.empty())
        return nullptr;
    std::size_t nl = r->pending.find('\n');
    std::size_t n = std::min(limit, nl == std::string::npos ? r->pending.size() : nl + 1);
    std::memcpy(buffer, r->pending.data(), n);
    buffer[n] = '\0';
    r->pending.erase(0, n);
    return buffer;
}

std::string DosTextModeDecode(std::string_view raw)
{
    std::string out;
    raw = raw.substr(0, raw.find('\x1a'));
    out.reserve(raw.size());
    for (char c : raw)
        if (c != '\r')
            out.push_back(c);
    return out;
}
