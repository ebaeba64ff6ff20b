// The platform's Windows interface in one include: basic types, drawing (gdi.h), windows,
// messages, controls, dialogs, menus, clipboard and memory (winuser.h), resource tables
// (resources.h) and message crackers (windowsx.h). Qt-free.
#pragma once

#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/windowsx.h"
#include "platform/winmain.h"
#include "platform/winuser.h"
#include "platform/wintypes.h"
