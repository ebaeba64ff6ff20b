// Bar arithmetic and the progress operations.
#include "install/progress.h"

#include "install/shell.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Keeps a bar's range and position, derives the fill edge and percentage from them, and sends text
// and bar requests to the installed shell, whose success or failure is passed back.
bool ApplyBarMessage(ProgressBarValues& bar, unsigned message, std::uint32_t value)
{
    switch (message) {
    case PRO_SETRANGE:
        bar.range = value;
        return true;
    case PRO_SETPOS:
        bar.position = value;
        return true;
    case PRO_DELTAPOS:
        bar.position += value;
        return true;
    default:
        return false;
    }
}

ProgressBarLayout LayoutProgressBar(const ProgressBarValues& bar, int innerRight)
{
    const std::int64_t range = bar.range == 0 ? 1 : bar.range;
    const std::int64_t position = bar.position > range ? range : bar.position;
    ProgressBarLayout layout;
    // The added 1 stands for the frame's pixel on the left, so position 0 gives edge 1, an empty
    // fill. Range 200, position 50 and innerRight 179 give 8950 / 200 = 44, so edge 45, at 25
    // percent.
    layout.fillEdge = int(position * innerRight / range + 1);
    layout.percent = int(position * 100 / range);
    char text[16];
    std::snprintf(text, sizeof text, "%3ld%%", long(layout.percent));
    // Copies five bytes: percent stays within 0 to 100, so the text is four characters and its
    // NUL.
    std::memcpy(layout.text, text, sizeof layout.text);
    return layout;
}

bool SetProgressText(int id, const char* format, ...)
{
    char text[200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return Shell().SetProgressLine(id, text);
}

bool SetProgressRange(std::uint32_t range)
{
    return Shell().SendProgressBar(PRO_SETRANGE, range);
}

bool SetProgressPos(std::uint32_t position)
{
    return Shell().SendProgressBar(PRO_SETPOS, position);
}

bool AdvanceProgress(std::uint32_t delta)
{
    return Shell().SendProgressBar(PRO_DELTAPOS, delta);
}
