// The system metrics: the screen's size from the real screen, and the frame parts, scroll bars,
// icons and cursors of Windows 3.1 on VGA.
#include "platform/user/qt/window_records.h"

using namespace plat;

// ---- System metrics -----------------------------------------------------------------------------

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CYFULLSCREEN: {
        const QSize size = ScreenSize();
        if (index == SM_CXSCREEN || index == SM_CXFULLSCREEN)
            return size.width();
        return index == SM_CYSCREEN ? size.height() : size.height() - 19;
    }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 18;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    default: return 0;
    }
}
