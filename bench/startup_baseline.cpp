// The yardstick of the start-up benchmark: the least a Qt program needs to show what the
// calculator's window shows (the same size and caption, a menu bar, the message line and the
// display strip, 56 push buttons in a grid) in the same three faces: the menus in Qt's own
// face, the message line and the display in the narrow bold face of the system font, the
// buttons in the fixed-pitch face of the keypad. It is Qt at its plainest on purpose; the
// calculator's start is measured against it in the same run.
#include "caption.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The faces as the calculator draws them: whole pixels at their natural width, smoothed as
// the desktop's font settings ask.
QFont Face(const char* family, int pixels, bool bold)
{
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QString::fromLatin1(calculator_process::CAPTION));
    window.setFixedSize(332, 283);
    auto* layout = new QVBoxLayout(&window);
    auto* menus = new QMenuBar(&window);
    for (const char* title : {"&File", "&Edit", "&View", "&Macro", "E&xtras", "&Help"})
        menus->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Item"));
    layout->setMenuBar(menus);
    const QFont system = Face("Liberation Sans Narrow", 13, true);
    auto* messageLine = new QPlainTextEdit(&window);
    messageLine->setFont(system);
    messageLine->setFrameShape(QFrame::NoFrame);
    messageLine->setFixedHeight(16);
    messageLine->setEnabled(false);
    layout->addWidget(messageLine);
    auto* display = new QLabel(QStringLiteral("0.0000"), &window);
    display->setFont(system);
    display->setAlignment(Qt::AlignRight);
    display->setAutoFillBackground(true);
    QPalette colours = display->palette();
    colours.setColor(QPalette::Window, Qt::black);
    colours.setColor(QPalette::WindowText, Qt::green);
    display->setPalette(colours);
    layout->addWidget(display);
    const QFont keypad = Face("DejaVu Sans Mono", 10, false);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 56; ++i) {
        auto* button = new QPushButton(QString::number(i), &window);
        button->setFont(keypad);
        grid->addWidget(button, i / 8, i % 8);
    }
    layout->addLayout(grid);
    window.show();
    return app.exec();
}
