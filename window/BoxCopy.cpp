#include "BoxCopy.h"

#include "HandlerEdge.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QShortcut>

namespace xjt {

namespace {

QString SelectedText(const QMessageBox& box) {
    for (const QLabel* label : box.findChildren<QLabel*>()) {
        if (label->hasSelectedText())
            return label->selectedText();
    }
    return {};
}

// A button's text as the system's boxes copy it: "是(&Y)" as "是(Y)", and "&&", which shows as
// "&", as "&".
QString WithoutMnemonics(const QString& text) {
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&')
            ++i; // the mark goes, whatever follows it stays
        if (i < text.size())
            plain += text[i];
    }
    return plain;
}

QString WholeBoxText(const QMessageBox& box) {
    const QString separator = QStringLiteral("---------------------------\n");
    QString buttons;
    for (const QAbstractButton* button : box.buttons())
        buttons += WithoutMnemonics(button->text()) + QStringLiteral("   ");
    return separator + box.windowTitle() + u'\n' + separator + box.text() + u'\n' + separator +
           buttons + u'\n' + separator;
}

} // namespace

// A shortcut of the box's own, because a selectable label with the focus would take the key and
// copy nothing when nothing is selected.
void CopyWholeBoxOnCtrlC(QMessageBox& box) {
    auto* copy = new QShortcut(QKeySequence::Copy, &box);
    QObject::connect(copy, &QShortcut::activated, &box, [&box] {
        AtHandlerEdge([&box] {
            const QString selected = SelectedText(box);
            QGuiApplication::clipboard()->setText(selected.isEmpty() ? WholeBoxText(box)
                                                                     : selected);
        });
    });
}

} // namespace xjt
