/*
 * Forwards each write to a memo it refers to but does not own, so the memo must outlive it.
 */
#include "window/MemoPane.h"

#include "window/MemoEdit.h"

namespace xjt {

MemoPane::MemoPane(MemoEdit& memo)
    : memo_(memo) {}

void MemoPane::Clear() {
    memo_.setText(QString());
}

void MemoPane::AddLine(const QString& line) {
    memo_.appendText(line + QStringLiteral("\r\n"));
}

void MemoPane::ReplaceText(const QString& text) {
    memo_.setText(text);
}

} // namespace xjt
