#include "window/MessageBoxAsker.h"

#include "window/MessageBox.h"
#include "window/OverrideCursor.h"

namespace xjt {

bool MessageBoxAsker::AskYesNo(const QString& caption, const QString& question) {
    // The question waits on the user, not on the site: no busy cursor over it.
    const OverrideCursor arrow(Qt::ArrowCursor);
    return MessageBox::information(caption, question, QMessageBox::Yes | QMessageBox::No,
                                   MessageBox::Yes) == MessageBox::Yes;
}

} // namespace xjt
