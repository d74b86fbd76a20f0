#pragma once

#include <QMessageBox>
#include <QString>

#ifdef Q_OS_WIN
// windows.h names MessageBoxW this way; here the name is the class's. It is included here, before
// the class, so that no include of it after this header can bring the name back.
#include <windows.h>
#undef MessageBox
#endif

namespace xjt {

// Application-modal message boxes with no owner window. Ctrl+C copies the whole box, as the
// system's message boxes do.
//
// Tests script the answer with setNextAnswer(): the next box is then not shown and the scripted
// button is returned, once. takeNextAnswer() takes back an answer no box has used (NoButton when
// one did), so that it cannot answer a later box.
class MessageBox {
public:
    enum Button {
        NoButton = QMessageBox::NoButton,
        Ok = QMessageBox::Ok,
        Yes = QMessageBox::Yes,
        No = QMessageBox::No,
    };

    static Button critical(const QString& caption, const QString& text);
    // A question with Yes (the default) and No under the information icon. On Windows it is the
    // system's own box (MessageBoxW), as the desktop shows it to every program.
    static Button askYesNo(const QString& caption, const QString& text);
    // With OK alone, and text the user can select and copy.
    static Button warning(const QString& caption, const QString& text);

    static void setNextAnswer(Button button);
    static Button takeNextAnswer();

private:
    static Button Show(QMessageBox::Icon icon, const QString& caption, const QString& text,
                       QMessageBox::StandardButtons buttons, Button defaultButton,
                       Qt::TextInteractionFlags moreTextFlags = Qt::NoTextInteraction);

    static Button nextAnswer_;
};

} // namespace xjt
