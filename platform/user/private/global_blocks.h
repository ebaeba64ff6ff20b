// Inside USER only: what global memory and the clipboard share. A global block's record, and
// the clipboard's hold on blocks, which GlobalFree clears when it frees a block the clipboard
// holds. Each is defined in the file named beside it.
#pragma once

#include "platform/user/winuser.h"

#include <vector>

namespace plat {

// ---- Global memory (global_memory.cpp) -----------------------------------------------------

struct Block {
    std::vector<char> data;
    UINT flags = 0;
    int locks = 0;
};

Block* AsBlock(HGLOBAL h); // the block of a handle GlobalAlloc gave out, or null

// ---- Clipboard (clipboard.cpp) -------------------------------------------------------------

struct ClipboardState {
    bool open = false;
    bool changed = false;
    HGLOBAL text = nullptr;    // set by the program, published at close
    HGLOBAL fetched = nullptr; // what GetClipboardData handed out
};

ClipboardState& Clip();

} // namespace plat
