/*
 * Shows modal boxes and returns the button chosen, blocking the caller until then. The boxes share
 * one scripted answer, checked before a box is built and reset as it is used, so whichever box
 * comes next takes it. They go through Show, except the Windows question, which calls the system
 * directly and so makes that check itself.
 */
#include "MessageBox.h"

#include "BoxCopy.h"

#include <utility>

namespace xjt {

MessageBox::Button MessageBox::nextAnswer_ = MessageBox::NoButton;

MessageBox::Button MessageBox::critical(const QString& caption, const QString& text) {
    return Show(QMessageBox::Critical, caption, text, QMessageBox::Ok, Ok);
}

MessageBox::Button MessageBox::askYesNo(const QString& caption, const QString& text) {
#ifdef Q_OS_WIN
    if (nextAnswer_ != NoButton) {
        return std::exchange(nextAnswer_, NoButton);
    }
    // No owner and task-modal: the application's windows wait for the answer, as with Qt's box.
    const int answer = MessageBoxW(nullptr, reinterpret_cast<LPCWSTR>(text.utf16()),
                                   reinterpret_cast<LPCWSTR>(caption.utf16()),
                                   MB_YESNO | MB_ICONINFORMATION | MB_DEFBUTTON1 | MB_TASKMODAL);
    // MessageBoxW returns 0 when it fails, which becomes NoButton, so a caller that tests for Yes
    // takes it as a refusal.
    return answer == IDYES ? Yes : answer == IDNO ? No : NoButton;
#else
    return Show(QMessageBox::Information, caption, text, QMessageBox::Yes | QMessageBox::No, Yes);
#endif
}

MessageBox::Button MessageBox::warning(const QString& caption, const QString& text) {
    return Show(QMessageBox::Warning, caption, text, QMessageBox::Ok, Ok,
                Qt::TextSelectableByMouse);
}

void MessageBox::setNextAnswer(Button button) {
    nextAnswer_ = button;
}

MessageBox::Button MessageBox::takeNextAnswer() {
    return std::exchange(nextAnswer_, NoButton);
}

MessageBox::Button MessageBox::Show(QMessageBox::Icon icon, const QString& caption,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    Button defaultButton, Qt::TextInteractionFlags moreTextFlags) {
    if (nextAnswer_ != NoButton) {
        return std::exchange(nextAnswer_, NoButton);
    }
    QMessageBox box(icon, caption, text, buttons);
    box.setWindowModality(Qt::ApplicationModal);
    // Added to the flags the box already has, so that its default interaction stays.
    box.setTextInteractionFlags(box.textInteractionFlags() | moreTextFlags);
    box.setDefaultButton(static_cast<QMessageBox::StandardButton>(defaultButton));
    CopyWholeBoxOnCtrlC(box);
    // The cast holds because Button takes its values from QMessageBox.
    return static_cast<Button>(box.exec());
}

} // namespace xjt
