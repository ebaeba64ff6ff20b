// The Qt application that everything the platform shows or measures goes through: made on
// first need, by the platform's main() or, in tests and tools, by the first call that draws.
#include "platform/gdi/qt/drawing.h"

#include <QApplication>
#include <QScreen>

#include <cstdlib>

namespace plat {

void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    // Tests and tools that never went through the platform's main() get an application here;
    // with no display to show on, they draw offscreen.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    FollowDesktopScale();
    static int argc = 1;
    static char name[] = "veldram";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

void FollowDesktopScale()
{
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

QSize ScreenSize()
{
    EnsureApplication();
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(640, 480);
}

} // namespace plat
