// The yardsticks for the start-up figure: a Qt Widgets program with one plain window of the main
// window's size, ending after its first paint just like the measured build of xunjitong. Built a
// second time showing the main window's introduction in its pane's font, as a plain label shows
// it: the figure's yardstick, since what showing that text costs any Qt program is not ours; and
// a third time, bare, staying open: the yardstick of a program's memory while it idles.
#include "QuitAfterFirstPaint.h"

#include <QApplication>
#include <QWidget>

#ifdef XJT_BARE_WINDOW_WITH_TEXT
#include "app/BuiltInSettings.h"
#include "window/CjkFont.h"
#include "window/IntroText.h"

#include <QLabel>
#endif

int main(int, char* argv[]) {
    int argumentCount = 1;
    QApplication app(argumentCount, argv);
    QWidget window;
    window.resize(622, 367);
    window.setWindowTitle(QStringLiteral("bare-window"));
#ifdef XJT_BARE_WINDOW_WITH_TEXT
    auto* text =
        new QLabel(xjt::IntroductionLines(xjt::BuiltInServiceSiteBaseUrl(), xjt::BuiltInContacts())
                       .join(u'\n'),
                   &window);
    text->setFont(xjt::SongTiFont(12));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setGeometry(0, 0, 622, 367);
#endif
    window.show();
#ifndef XJT_BARE_WINDOW_STAYS
    xjt::QuitAfterFirstPaint(window);
#endif
    return QApplication::exec();
}
