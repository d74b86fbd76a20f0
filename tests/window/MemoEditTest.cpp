#include "MemoEdit.h"

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace xjt {
namespace {

using Step = std::function<void(ResultPane&)>;

Step Add(const QString& line) {
    return [line](ResultPane& pane) { pane.AddLine(line); };
}
Step Replace(const QString& text) {
    return [text](ResultPane& pane) { pane.ReplaceText(text); };
}
const Step kClear = [](ResultPane& pane) { pane.Clear(); };

struct PaneCase {
    const char* what;
    std::vector<Step> steps;
    QString text;
};

const QString kNoBreakSpaces = QStringLiteral("a\u00a0b\u3000c");

const PaneCase kCases[] = {
    {"an empty line adds one CR LF", {Add(QString())}, QStringLiteral("\r\n")},
    {"lines follow one another", {Add("型号"), Add("颜色")}, QStringLiteral("型号\r\n颜色\r\n")},
    {"a line ending in CR LF leaves an empty line", {Add("a\r\n")}, QStringLiteral("a\r\n\r\n")},
    {"CR LF inside a line starts a new line", {Add("a\r\nb")}, QStringLiteral("a\r\nb\r\n")},
    {"a lone LF or CR is not converted", {Add("a\nb\rc")}, QStringLiteral("a\nb\rc\r\n")},
    {"replace sets the whole text without a break", {Add("x"), Replace("hint")}, "hint"},
    {"replace keeps inner line breaks as given", {Replace("a\r\nb\n")}, "a\r\nb\n"},
    {"a line is added at the very end", {Replace("hint"), Add("a")}, QStringLiteral("hinta\r\n")},
    {"clear empties the pane", {Add("a"), Add("b"), kClear}, QString()},
    {"clear then add starts afresh", {Replace("old"), kClear, Add("new")}, "new\r\n"},
    {"no-break and ideographic spaces stay", {Add(kNoBreakSpaces)}, kNoBreakSpaces + "\r\n"},
};

TEST(MemoEditTest, OperationsGiveTheExactText) {
    for (const PaneCase& c : kCases) {
        SCOPED_TRACE(c.what);
        MemoEdit memo;
        ResultPane& pane = memo;
        for (const Step& step : c.steps) {
            step(pane);
        }
        EXPECT_EQ(memo.text(), c.text);
    }
}

TEST(MemoEditTest, CrLfSeparatedTextShowsAsLines) {
    MemoEdit memo;
    ResultPane& pane = memo;
    pane.AddLine(QStringLiteral("型号:iPhone"));
    pane.AddLine(QStringLiteral("颜色:黑色"));
    EXPECT_EQ(memo.document()->blockCount(), 3);
    EXPECT_EQ(memo.document()->findBlockByNumber(1).text(), QStringLiteral("颜色:黑色"));
}

TEST(MemoEditTest, TextTypedByTheUserReadsBackWithCrLf) {
    MemoEdit memo;
    ResultPane& pane = memo;
    memo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
    pane.ReplaceText(QStringLiteral("ab\r\ncd"));
    memo.moveCursor(QTextCursor::End);
    QTest::keyClicks(&memo, QStringLiteral("e"));
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClicks(&memo, QStringLiteral("f"));
    EXPECT_EQ(memo.text(), QStringLiteral("ab\r\ncde\r\nf"));
    pane.AddLine(QStringLiteral("g"));
    EXPECT_EQ(memo.text(), QStringLiteral("ab\r\ncde\r\nfg\r\n"));
}

TEST(MemoEditTest, AddingScrollsTheLastLineIntoView) {
    MemoEdit memo;
    ResultPane& pane = memo;
    memo.resize(200, 60);
    memo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
    for (int i = 0; i < 40; ++i) {
        pane.AddLine(QString::number(i));
    }
    EXPECT_GT(memo.verticalScrollBar()->value(), 0);
    EXPECT_EQ(memo.textCursor().blockNumber(), memo.document()->blockCount() - 1);
    EXPECT_TRUE(memo.viewport()->rect().contains(memo.cursorRect()));
}

} // namespace
} // namespace xjt
