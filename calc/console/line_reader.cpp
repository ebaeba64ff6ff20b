/*
 * Splits what it reads from a descriptor into lines. Next looks for a line feed in the buffer and
 * calls Fill for more bytes until it finds one or the input ends; pos_ marks where the unread part
 * begins. The descriptor is not closed here and stays the caller's.
 */
#include "calc/console/line_reader.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
constexpr std::size_t READ_SIZE = 64 * 1024;
}

LineReader::LineReader(int fd, std::function<void()> beforeWait) : fd_(fd), beforeWait_(std::move(beforeWait)) {}

bool LineReader::Fill()
{
    if (end_)
        return false;
    if (beforeWait_)
        beforeWait_();
    // Drops the lines already returned. This moves the data, so Next works out its start pointer
    // again on each pass.
    buffer_.erase(0, pos_);
    pos_ = 0;
    const std::size_t had = buffer_.size();
    buffer_.resize(had + READ_SIZE);
    ssize_t n;
    do {
        n = read(fd_, buffer_.data() + had, READ_SIZE);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        if (n < 0)
            error_ = errno;
        end_ = true;
        // Takes back the space added for the read, which would otherwise count as input.
        buffer_.resize(had);
        return false;
    }
    buffer_.resize(had + std::size_t(n));
    return true;
}

LineReader::Status LineReader::Next(std::string* line)
{
    bool tooLong = false;
    for (;;) {
        const char* start = buffer_.data() + pos_;
        const std::size_t available = buffer_.size() - pos_;
        const void* feed = std::memchr(start, '\n', available);
        if (feed || (end_ && available > 0) || (end_ && tooLong)) {
            const std::size_t length = feed ? std::size_t(static_cast<const char*>(feed) - start) : available;
            if (!tooLong && length <= MAX_LINE) {
                line->assign(start, length);
                if (!line->empty() && line->back() == '\r')
                    line->pop_back();
            }
            pos_ += feed ? length + 1 : length;
            return tooLong || length > MAX_LINE ? TooLong : Line;
        }
        if (available > MAX_LINE) {
            // Too long already: drop what there is and skip on to the line's end.
            tooLong = true;
            pos_ = buffer_.size();
        }
        // When Fill fails, one more pass is still needed for a last line without a line feed, or
        // to report one that was too long.
        if (!Fill() && buffer_.size() == pos_ && !tooLong)
            return End;
    }
}
