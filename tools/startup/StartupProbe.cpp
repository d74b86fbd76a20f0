// xunjitong's real start-up, ending after the first paint of its window, for the start-up figure.
#include "QuitAfterFirstPaint.h"

#include "app/StartUp.h"

#include <QApplication>

int main(int, char* argv[]) {
    int argumentCount = 1;
    QApplication app(argumentCount, argv);
    const auto window = xjt::StartUp(app);
    xjt::QuitAfterFirstPaint(*window);
    return QApplication::exec();
}
