#pragma once

// What every ResultPane must do, as a table of steps and the exact text they leave: the window's
// MemoEdit and the batch's CollectingPane both run it.
#include "lookup/ResultPane.h"

#include <QString>

#include <functional>
#include <vector>

namespace xjt::test {

using PaneStep = std::function<void(ResultPane&)>;

struct PaneCase {
    const char* what;
    std::vector<PaneStep> steps;
    QString text;
};

inline PaneStep Add(const QString& line) {
    return [line](ResultPane& pane) { pane.AddLine(line); };
}
inline PaneStep Replace(const QString& text) {
    return [text](ResultPane& pane) { pane.ReplaceText(text); };
}
inline const PaneStep kClear = [](ResultPane& pane) { pane.Clear(); };

inline const QString kNoBreakSpaces = QStringLiteral("a\u00a0b\u3000c");

inline const PaneCase kPaneCases[] = {
    {"an empty line adds one CR LF", {Add(QString())}, QStringLiteral("\r\n")},
    {"lines follow one another", {Add("型号"), Add("颜色")}, QStringLiteral("型号\r\n颜色\r\n")},
    {"a line ending in CR LF leaves an empty line", {Add("a\r\n")}, QStringLiteral("a\r\n\r\n")},
    {"CR LF inside a line starts a new line", {Add("a\r\nb")}, QStringLiteral("a\r\nb\r\n")},
    {"a lone LF or CR is not converted", {Add("a\nb\rc")}, QStringLiteral("a\nb\rc\r\n")},
    {"a CR that ends a line stays before its CR LF",
     {Add("a\r"), Add("b")},
     QStringLiteral("a\r\r\nb\r\n")},
    {"replace sets the whole text without a break", {Add("x"), Replace("hint")}, "hint"},
    {"replace keeps inner line breaks as given", {Replace("a\r\nb\n")}, "a\r\nb\n"},
    {"a line is added at the very end", {Replace("hint"), Add("a")}, QStringLiteral("hinta\r\n")},
    {"clear empties the pane", {Add("a"), Add("b"), kClear}, QString()},
    {"clear then add starts afresh", {Replace("old"), kClear, Add("new")}, "new\r\n"},
    {"no-break and ideographic spaces stay", {Add(kNoBreakSpaces)}, kNoBreakSpaces + "\r\n"},
};

} // namespace xjt::test
