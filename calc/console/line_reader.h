// Lines of input read from a file descriptor in large pieces. Before it waits for more input
// it calls the given flush, so that what was printed for the lines so far reaches whoever is
// waiting for it, and a file read in one piece costs one flush.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

class LineReader {
public:
    // Lines longer than this are not kept; their bytes are skipped up to the line's end.
    static constexpr std::size_t MAX_LINE = 65536;

    enum Status { Line, TooLong, End };

    LineReader(int fd, std::function<void()> beforeWait);

    // The next line without its line feed (and without a carriage return before it). At the
    // end of the input, or when reading fails, End. A last line without a line feed counts.
    Status Next(std::string* line);

    // The error number of a failed read, or 0.
    int Failed() const { return error_; }

private:
    bool Fill();
    int fd_;
    std::function<void()> beforeWait_;
    std::string buffer_;
    std::size_t pos_ = 0;
    bool end_ = false;
    int error_ = 0;
};
