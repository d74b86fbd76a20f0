#include "MessageBox.h"

#include <utility>

namespace xjt {

MessageBox::Button MessageBox::nextAnswer_ = MessageBox::NoButton;

MessageBox::Button MessageBox::information(const QString& caption, const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           Button defaultButton) {
    return Show(QMessageBox::Information, caption, text, buttons, defaultButton);
}

MessageBox::Button MessageBox::critical(const QString& caption, const QString& text) {
    return Show(QMessageBox::Critical, caption, text, QMessageBox::Ok, Ok);
}

MessageBox::Button MessageBox::warning(const QString& caption, const QString& text) {
    return Show(QMessageBox::Warning, caption, text, QMessageBox::Ok, Ok,
                Qt::TextSelectableByMouse);
}

void MessageBox::setNextAnswer(Button button) {
    nextAnswer_ = button;
}

MessageBox::Button MessageBox::Show(QMessageBox::Icon icon, const QString& caption,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    Button defaultButton, Qt::TextInteractionFlags moreTextFlags) {
    if (nextAnswer_ != NoButton) {
        return std::exchange(nextAnswer_, NoButton);
    }
    QMessageBox box(icon, caption, text, buttons);
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextInteractionFlags(box.textInteractionFlags() | moreTextFlags);
    box.setDefaultButton(static_cast<QMessageBox::StandardButton>(defaultButton));
    return static_cast<Button>(box.exec());
}

} // namespace xjt
