// Global memory: blocks given out and locked by handle, which the clipboard and DDE carry, and
// the error mode, which Windows keeps in its kernel beside them. Included by winuser.h.
#pragma once

#include "platform/user/winuser.h"

// ---- Global memory ------------------------------------------------------------------------

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_NOCOMPACT = 0x0010;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_DDESHARE = 0x2000;
inline constexpr UINT GMEM_SHARE = GMEM_DDESHARE;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
// Blocks keep their flags (GlobalFlags) so that DDE can later tell shared blocks. Locking
// counts; a locked block still frees. Null for size 0 or when memory is exhausted.
HGLOBAL GlobalAlloc(UINT flags, DWORD size);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block); // null on success
DWORD GlobalSize(HGLOBAL block);
UINT GlobalFlags(HGLOBAL block);
HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD size, UINT flags);
// Memory is not compacted here: returns a large free figure.
DWORD GlobalCompact(DWORD minFree);

inline constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
inline constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;
inline constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;
// There are no critical-error boxes here; the mode is kept and returned.
UINT SetErrorMode(UINT mode);
