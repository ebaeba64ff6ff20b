// The yardstick of the start-up benchmark: the least a Qt program needs to show a window like
// the calculator's (the same size and caption, a menu bar, 56 push buttons in a grid under a
// display strip). It is Qt at its plainest on purpose; the calculator's start is measured
// against it in the same run.
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    QWidget window;
    // The caption comes from the benchmark, which finds the window by it.
    window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    window.setFixedSize(332, 283);
    auto* layout = new QVBoxLayout(&window);
    auto* menus = new QMenuBar(&window);
    for (const char* title : {"&File", "&Edit", "&View", "&Macro", "E&xtras", "&Help"})
        menus->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Item"));
    layout->setMenuBar(menus);
    layout->addWidget(new QLabel(QStringLiteral("0.0000"), &window));
    auto* grid = new QGridLayout;
    for (int i = 0; i < 56; ++i)
        grid->addWidget(new QPushButton(QString::number(i), &window), i / 8, i % 8);
    layout->addLayout(grid);
    window.show();
    return app.exec();
}
