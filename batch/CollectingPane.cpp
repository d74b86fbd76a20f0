/*
 * Holds the pane as one string and cuts it into lines when asked.
 */
#include "CollectingPane.h"

namespace xjt::batch {

void CollectingPane::Clear() {
    text_.clear();
}

void CollectingPane::AddLine(const QString& line) {
    text_ += line + QStringLiteral("\r\n");
}

void CollectingPane::ReplaceText(const QString& text) {
    text_ = text;
}

QStringList CollectingPane::Lines() const {
    QStringList lines = text_.split(QStringLiteral("\r\n"));
    // "a", CR LF, "b", CR LF splits into three pieces, the last of them empty.
    if (text_.endsWith(QStringLiteral("\r\n")))
        lines.removeLast();
    return lines;
}

} // namespace xjt::batch
