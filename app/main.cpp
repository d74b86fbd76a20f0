#include "app/MainIcon.h"
#include "app/QtTranslation.h"
#include "app/StyleManager.h"

#include "window/TForm1.h"

#include <QApplication>

#ifdef XJT_STARTUP_PROBE
#include "tools/startup/QuitAfterFirstPaint.h"
#endif

int main(int, char* argv[]) {
    // The tool takes no command line: Qt sees only the program's name.
    int argumentCount = 1;
    QApplication app(argumentCount, argv);
    // Desktops match the window to its menu entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(XJT_APP_ID));
    xjt::InstallQtChineseTranslation(app);
    xjt::StyleManager::TrySetStyle(QStringLiteral("Smokey Quartz Kamri"), true);
    QApplication::setWindowIcon(xjt::MainIcon());

    xjt::TForm1 Form1;
    Form1.show();
#ifdef XJT_STARTUP_PROBE
    xjt::QuitAfterFirstPaint(Form1);
#endif
    return QApplication::exec();
}
