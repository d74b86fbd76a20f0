#include "window/MemoEdit.h"
#include "lookup/PaneCut.h"
#include "tests/support/PaneContract.h"

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace xjt {
namespace {

using test::Add;
using test::kClear;
using test::Replace;

TEST(MemoEditTest, OperationsGiveTheExactText) {
    for (const test::PaneCase& c : test::kPaneCases) {
        SCOPED_TRACE(c.what);
        MemoEdit memo;
        ResultPane& pane = memo;
        for (const test::PaneStep& step : c.steps) {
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
    // Two ended lines and the empty one after the last break make three blocks; block 1 is the
    // second line.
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
    // Return typed by the user makes a new block, which text() has to report as CR LF like the
    // breaks that were given.
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClicks(&memo, QStringLiteral("f"));
    EXPECT_EQ(memo.text(), QStringLiteral("ab\r\ncde\r\nf"));
    pane.AddLine(QStringLiteral("g"));
    // AddLine writes at the end without starting a new line first, so g joins the f already there.
    EXPECT_EQ(memo.text(), QStringLiteral("ab\r\ncde\r\nfg\r\n"));
}

TEST(MemoEditTest, AddingScrollsTheLastLineIntoView) {
    MemoEdit memo;
    ResultPane& pane = memo;
    // Far too low for forty lines, so the pane has to scroll.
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

const QString kLineMark = QStringLiteral("……(此行过长,余下省略)");
const QString kPaneMark = QStringLiteral("……(内容过多,以下省略)");
constexpr qsizetype kLine = PaneCut::kMaxLineUnits;

QString Units(qsizetype count, char ch = 'x') {
    return QString(count, QLatin1Char(ch));
}

QString Lines(qsizetype count, const QString& line, const QString& lineBreak = "\r\n") {
    return (line + lineBreak).repeated(count);
}

struct CutCase {
    const char* what;
    std::vector<test::PaneStep> steps;
    QString written;
    QString shown; // as the document gives it, lines ending in LF
};

// Lines of 1000 code units and CR LF, as many as fit in the total, and what is left of it.
constexpr qsizetype kLinesInTotal = PaneCut::kMaxUnits / 1002;
// Each line costs 1000 + 2 units. With a total of 5000, for example, 4 lines would take 4008 and
// leave 992.
constexpr qsizetype kUnitsLeft = PaneCut::kMaxUnits - kLinesInTotal * 1002;

// A cut between the two units would leave half a surrogate pair.
const QString kCat = QString::fromUtf8("\xf0\x9f\x90\x88"); // one character, two code units

// Two parts of kLine - 2 and 3 units make kLine + 1, so just the c is hidden. With kLine - 1 units
// before it, the cat would end at kLine + 1, so it is left out whole. The pane's mark appears once
// and nothing follows it, so a line added later is hidden as well, yet still kept in the written
// text.
const CutCase kCutCases[] = {
    {"a line at the bound shows whole",
     {Add(Units(kLine))},
     Units(kLine) + "\r\n",
     Units(kLine) + "\n"},
    {"a longer line is cut with a mark and the next line shows",
     {Add(Units(kLine + 1)), Add("next")},
     Units(kLine + 1) + "\r\nnext\r\n",
     Units(kLine) + kLineMark + "\nnext\n"},
    {"a line written in two parts counts as one",
     {Replace(Units(kLine - 2)), Add("abc")},
     Units(kLine - 2) + "abc\r\n",
     Units(kLine - 2) + "ab" + kLineMark + "\n"},
    {"a character is never cut in half",
     {Add(Units(kLine - 1) + kCat)},
     Units(kLine - 1) + kCat + "\r\n",
     Units(kLine - 1) + kLineMark + "\n"},
    {"lines past the bound give way to one mark",
     {Add(Lines(PaneCut::kMaxLines + 5, "r")), Add("after")},
     Lines(PaneCut::kMaxLines + 5, "r") + "\r\nafter\r\n",
     Lines(PaneCut::kMaxLines, "r", "\n") + kPaneMark},
    {"lone LF and CR break lines as CR LF does",
     {Add(Lines(PaneCut::kMaxLines, "r", "\n") + "\rtail")},
     Lines(PaneCut::kMaxLines, "r", "\n") + "\rtail\r\n",
     Lines(PaneCut::kMaxLines, "r", "\n") + kPaneMark},
    {"lines past the total are cut with the pane's mark",
     {Add(Lines(kLinesInTotal + 1, Units(1000)))},
     Lines(kLinesInTotal + 1, Units(1000)) + "\r\n",
     Lines(kLinesInTotal, Units(1000), "\n") + Units(kUnitsLeft) + kPaneMark},
    {"clear starts afresh",
     {Add(Units(PaneCut::kMaxUnits + 1)), kClear, Add("new")},
     "new\r\n",
     "new\n"},
};

// Long texts compare by their first difference.
testing::AssertionResult Same(const QString& actual, const QString& expected) {
    if (actual == expected)
        return testing::AssertionSuccess();
    // If one text is the start of the other, this stops at the shorter size and one of the quoted
    // parts is empty.
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return testing::AssertionFailure()
           << "sizes " << actual.size() << " and " << expected.size() << ", first difference at "
           << at << ": \"" << actual.mid(at, 40).toStdString() << "\" instead of \""
           << expected.mid(at, 40).toStdString() << "\"";
}

TEST(MemoEditTest, ShowsLongTextCutWithAMarkButKeepsItAll) {
    for (const CutCase& c : kCutCases) {
        SCOPED_TRACE(c.what);
        MemoEdit memo;
        ResultPane& pane = memo;
        for (const test::PaneStep& step : c.steps) {
            step(pane);
        }
        EXPECT_TRUE(Same(memo.text(), c.written));
        EXPECT_TRUE(Same(memo.document()->toPlainText(), c.shown));
    }
}

} // namespace
} // namespace xjt
