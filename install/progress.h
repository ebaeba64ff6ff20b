// The progress bar's numbers and the progress operations of the copy and the group step.
//
// The bar ("PRO" control) keeps two unsigned 32-bit numbers, its range and its position; the
// window code stores them in the control's extra bytes and paints from LayoutProgressBar. The
// progress operations forward to the installed shell's progress dialog and report false while
// no dialog exists.
#pragma once

#include <cstdint>

// Bar messages (WM_USER + 0, 4, 8). For the first two, the number minus WM_USER is the byte
// offset of the value set in the control's extra bytes.
inline constexpr unsigned PRO_SETRANGE = 0x0400 + 0;
inline constexpr unsigned PRO_SETPOS = 0x0400 + 4;
inline constexpr unsigned PRO_DELTAPOS = 0x0400 + 8;

struct ProgressBarValues {
    std::uint32_t range = 100;
    std::uint32_t position = 0;
};

// Applies a bar message to the values: true when it was one of the three (the caller repaints).
// PRO_DELTAPOS adds without limit, wrapping modulo 2^32 as the stored number does.
bool ApplyBarMessage(ProgressBarValues& bar, unsigned message, std::uint32_t value);

// What a painting of the bar shows, for an inner rectangle whose right edge is innerRight.
struct ProgressBarLayout {
    int fillEdge = 0;      // x where the filled part ends and the empty part begins
    int percent = 0;       // 0 to 100
    char text[5] = {};     // the percentage as "%3ld%%": always four characters
};

// A range of 0 counts as 1, a position above the range as the range. Computed in 64 bits, so
// positions and widths of any size give the right figures.
ProgressBarLayout LayoutProgressBar(const ProgressBarValues& bar, int innerRight);

// Formats (with the printf rules, into 200 bytes) and shows the text on status line id.
// Texts from the setup file go in as values, never as the format.
bool SetProgressText(int id, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool SetProgressRange(std::uint32_t range);
bool SetProgressPos(std::uint32_t position);
bool AdvanceProgress(std::uint32_t delta);

// Status line ids of the progress dialog.
inline constexpr int IDC_PROGRESS_LINE1 = 4001;
inline constexpr int IDC_PROGRESS_LINE2 = 4002;
inline constexpr int IDC_PROGRESS_LINE3 = 4003;
