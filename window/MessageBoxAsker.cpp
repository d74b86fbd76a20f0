#include "window/MessageBoxAsker.h"

#include "window/MessageBox.h"

namespace xjt {

bool MessageBoxAsker::AskYesNo(const QString& caption, const QString& question) {
    return MessageBox::information(caption, question, QMessageBox::Yes | QMessageBox::No,
                                   MessageBox::Yes) == MessageBox::Yes;
}

} // namespace xjt
