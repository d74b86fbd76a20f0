#include "StartUp.h"

#include <QApplication>

int main(int, char* argv[]) {
    // The tool takes no command line: Qt sees only the program's name.
    int argumentCount = 1;
    QApplication app(argumentCount, argv);
    const auto window = xjt::StartUp(app);
    return QApplication::exec();
}
