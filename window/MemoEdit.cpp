#include "MemoEdit.h"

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
        if (!writing_) {
            exactIsCurrent_ = false;
        }
    });
}

QString MemoEdit::text() const {
    return exactIsCurrent_ ? exact_ : TextFromBlocks();
}

void MemoEdit::setText(const QString& text) {
    writing_ = true;
    setPlainText(text);
    writing_ = false;
    exact_ = text;
    exactIsCurrent_ = true;
}

void MemoEdit::appendText(const QString& text) {
    if (!exactIsCurrent_) {
        exact_ = TextFromBlocks();
    }
    writing_ = true;
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    writing_ = false;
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

} // namespace xjt
