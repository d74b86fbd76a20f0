#include "MemoEdit.h"

#include "HandlerEdge.h"

#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

namespace xjt {

MemoEdit::MemoEdit(QWidget* parent)
    : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        AtHandlerEdge([this] {
            if (!writing_) {
                exactIsCurrent_ = false;
            }
        });
    });
}

QString MemoEdit::text() const {
    return exactIsCurrent_ ? exact_ : TextFromBlocks();
}

void MemoEdit::setText(const QString& text) {
    // The old content goes, so the cut counts from zero.
    cut_.Restart();
    {
        const QScopedValueRollback writing(writing_, true);
        setPlainText(cut_.Shown(text));
    }
    exact_ = text;
    exactIsCurrent_ = true;
}

void MemoEdit::appendText(const QString& text) {
    if (!exactIsCurrent_) {
        ResumeAfterEdit();
    }
    // A cursor of its own, so that the insertion does not overwrite a selection the user has made.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    {
        const QScopedValueRollback writing(writing_, true);
        end.insertText(cut_.Shown(text));
    }
    exact_ += text;
    exactIsCurrent_ = true;
    setTextCursor(end);
    ensureCursorVisible();
}

void MemoEdit::Clear() {
    setText(QString());
}

void MemoEdit::AddLine(const QString& line) {
    appendText(line + QStringLiteral("\r\n"));
}

void MemoEdit::ReplaceText(const QString& text) {
    setText(text);
}

QString MemoEdit::TextFromBlocks() const {
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return text;
}

// What the user left in the pane is what was written so far, and counts against the bounds.
void MemoEdit::ResumeAfterEdit() {
    exact_ = TextFromBlocks();
    cut_.Restart();
    // Run only for its counting: the text is already in the document.
    static_cast<void>(cut_.Shown(exact_));
}

} // namespace xjt
