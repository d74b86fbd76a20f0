// The yardstick for the start-up figure: a Qt Widgets program with one plain window of the main
// window's size, ending after its first paint just like the measured build of xunjitong.
#include "tools/startup/QuitAfterFirstPaint.h"

#include <QApplication>
#include <QWidget>

int main(int, char* argv[]) {
    int argumentCount = 1;
    QApplication app(argumentCount, argv);
    QWidget window;
    window.resize(622, 367);
    window.setWindowTitle(QStringLiteral("bare-window"));
    window.show();
    xjt::QuitAfterFirstPaint(window);
    return QApplication::exec();
}
