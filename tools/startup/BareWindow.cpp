// The yardsticks for the start-up figure: a Qt Widgets program with one plain window of the main
// window's size, ending after its first paint just like the measured build of xunjitong. Built a
// second time with one line of Chinese text, to tell what showing Chinese at all costs, and a
// third time staying open, the yardstick of a program's memory while it idles.
#include "QuitAfterFirstPaint.h"

#include <QApplication>
#include <QWidget>

#ifdef XJT_BARE_WINDOW_WITH_TEXT
#include <QLabel>
#endif

int main(int, char* argv[]) {
    int argumentCount = 1;
    QApplication app(argumentCount, argv);
    QWidget window;
    window.resize(622, 367);
    window.setWindowTitle(QStringLiteral("bare-window"));
#ifdef XJT_BARE_WINDOW_WITH_TEXT
    auto* line =
        new QLabel(QStringLiteral("青石寻机通，一款专门为Iphone手机丢友打造的软件"), &window);
    line->move(8, 8);
#endif
    window.show();
#ifndef XJT_BARE_WINDOW_STAYS
    xjt::QuitAfterFirstPaint(window);
#endif
    return QApplication::exec();
}
