// The platform's Windows interface in one include: basic types, drawing (gdi.h), windows,
// messages, controls, dialogs, menus, clipboard and memory (winuser.h), resource tables
// (resources.h) and message crackers (windowsx.h). Qt-free.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/user/resources.h"
#include "platform/windowsx.h"
#include "platform/main/winmain.h"
#include "platform/user/winuser.h"
#include "platform/kernel/wintypes.h"
