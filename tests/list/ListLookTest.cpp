// What the window says at a glance: each outcome's mark, colour and word, the selected row's
// whole sentence, the 显示 box's counts, the summary when a run ends, and an empty window's.
#include "ListFixture.h"
#include "list/OutcomeMarks.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

#include <set>

namespace xjt::list::test {
namespace {

using batch::test::GbkPage;
using loopback::Reply;
using loopback::Request;

class ListLook : public ListTest {};

// The identifier is plain ASCII, while words and sentence are UTF-16 for QString::fromUtf16. An
// empty sentence means that the row's tooltip is not compared.
struct Expected {
    const char* identifier;
    const char16_t* words;
    const char16_t* sentence;
};

// The demo site's answers, and three failures of the test's own.
const Expected kEveryKind[] = {
    {"359000000000006", u"无令牌", u"未取得查询令牌"},
    {"013469002773804", u"查到记录", u"查到记录"},
    {"359000000000002", u"已换主板",
     u"很抱歉，手机已被拿到售后维修并更换主板，建议查询维修更换主板的具体情况。"},
    {"359000000000004", u"未激活", u"您的设备还未激活，建议去苹果官网继续查询核实情况！"},
    {"359000000000003", u"无效", u"此序列号或IMEI无效，建议去苹果官网继续查询核实情况！"},
    {"359000000000001", u"维护中",
     u"很抱歉，苹果官网查询系统维护中，苹果系统维修时间为星期日的下午15:00到晚间20:00。"},
    {"359000000000005", u"网络异常", u"网络异常请稍后再试"},
    {"359000000000007", u"无法识别", u""},
};

// Answers by hand the requests that must fail. Returning nullopt leaves a request to the site's
// own answer.
TestSite::Override EveryKindPages() {
    return [](const Request& request, int number) -> std::optional<Reply> {
        // This goes by the request's number, not by its identifier, so it hits whichever number is
        // queried first. That is why 359000000000006, expected to end as 无令牌, must stay at the
        // head of kEveryKind: put another entry there and that one would get this page instead.
        if (number == 0)
            return GbkPage(QStringLiteral("<html><body>请稍候</body></html>"));
        // The connection closes without a single byte of an answer, which the window has to report
        // as 网络异常.
        if (request.body.find("359000000000005") != std::string::npos)
            return Reply{.bytes = {}, .after = Reply::After::Close};
        // Here a whole page does arrive, but with no known result in it, so the row should end as
        // 无法识别 and not as a network failure.
        if (request.body.find("359000000000007") != std::string::npos)
            return GbkPage(QStringLiteral("<html><body>查询结果</body></html>"));
        return std::nullopt;
    };
}

// Taking the argument by reference keeps an array's length, which the range-for needs; a plain
// pointer would lose it.
QStringList Identifiers(const auto& expected) {
    QStringList identifiers;
    for (const Expected& e : expected)
        identifiers << QString::fromLatin1(e.identifier);
    return identifiers;
}

TEST_F(ListLook, EveryOutcomeHasItsOwnMarkColourAndWordAndTheSelectedRowItsSentence) {
    site = std::make_unique<TestSite>(EveryKindPages());
    const auto window = MakeWindow();
    PasteListNow(*window, Identifiers(kEveryKind).join(u'\n'));
    ASSERT_TRUE(RunToEnd(*window));

    const ListModel& model = window->Model();
    std::set<QRgb> colours;
    std::set<QByteArray> marks;
    for (int row = 0; row < model.rowCount(); ++row) {
        // Rows are matched to kEveryKind by position, which holds because the identifiers are
        // pasted in that order and each gives one row.
        const Expected& e = kEveryKind[row];
        const QModelIndex status = model.index(row, ListModel::kStatus);
        EXPECT_EQ(status.data().toString(), QString::fromUtf16(e.words)) << e.identifier;
        if (*e.sentence) {
            EXPECT_EQ(status.data(Qt::ToolTipRole).toString(), QString::fromUtf16(e.sentence))
                << e.identifier;
        }
        // Both sets drop duplicates: eight rows with eight different colours leave eight entries,
        // while two kinds sharing a colour would leave seven. The marks are compared by the raw
        // pixels of the icon drawn at 16×16, copied into the byte array because the image lasts
        // only for this pass.
        colours.insert(status.data(Qt::ForegroundRole).value<QBrush>().color().rgb());
        const QImage mark = status.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
        marks.insert(QByteArray(reinterpret_cast<const char*>(mark.constBits()),
                                static_cast<qsizetype>(mark.sizeInBytes())));

        // The whole sentence, not cut off, beside the table for the selected row.
        window->table->setCurrentIndex(window->Filter().mapFromSource(status));
        // The tooltip serves as the reference here, so this also covers rows whose sentence is not
        // given in kEveryKind.
        EXPECT_TRUE(window->detailLabel->text().contains(status.data(Qt::ToolTipRole).toString()))
            << window->detailLabel->text().toStdString();
        EXPECT_TRUE(window->detailLabel->wordWrap());
    }
    EXPECT_EQ(colours.size(), std::size(kEveryKind)) << "each kind its own colour";
    EXPECT_EQ(marks.size(), std::size(kEveryKind)) << "each kind its own mark";

    // 显示 offers each kind with its count, and what it shows is that kind.
    QStringList items;
    for (int i = 0; i < window->showBox->count(); ++i)
        items << window->showBox->itemText(i);
    // The kinds add up to the total, eight times 1 making 全部 8. The 失败 entry stands apart from
    // that sum: it counts four of the same rows a second time.
    EXPECT_EQ(items, (QStringList{QStringLiteral("全部 8"), QStringLiteral("查到记录 1"),
                                  QStringLiteral("已换主板 1"), QStringLiteral("未激活 1"),
                                  QStringLiteral("无效 1"), QStringLiteral("维护中 1"),
                                  QStringLiteral("网络异常 1"), QStringLiteral("无令牌 1"),
                                  QStringLiteral("无法识别 1"), QStringLiteral("失败 4")}));
    // The count is part of the entry's text, so findText matches only while the count is right.
    // Otherwise it gives -1, no entry is chosen and the row count below does not come out.
    window->showBox->setCurrentIndex(window->showBox->findText(QStringLiteral("无效 1")));
    ASSERT_EQ(window->Filter().rowCount(), 1);
    EXPECT_EQ(window->Filter().index(0, 0).data().toString(), QStringLiteral("359000000000003"));
    window->showBox->setCurrentIndex(window->showBox->findText(QStringLiteral("失败 4")));
    EXPECT_EQ(window->Filter().rowCount(), 4) << "the failures, the maintenance notice among them";
}

TEST_F(ListLook, TheEndOfARunIsSaidInTheWindowAndAlertedWhenTheWindowIsBehind) {
    const auto window = MakeWindow();
    int alerts = 0;
    // Counts the alerts in place of the real one, so the test can tell a run that ended in front
    // from one that ended behind another window.
    window->SetAlert([&](QWidget* alerted) {
        EXPECT_EQ(alerted, window.get());
        ++alerts;
    });
    PasteListNow(*window, QStringLiteral("013469002773804"));
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(RunToEnd(*window));
    EXPECT_EQ(alerts, 0) << "the window in front says it in its summary alone";

    MessageBox::setNextAnswer(MessageBox::Yes); // to replace the list
    PasteListNow(*window, kDemoIdentifiers.join(u'\n'));
    EXPECT_FALSE(window->summaryLabel->isVisible()) << "a new list, no summary yet";
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    // The alert depends on which window is active, so the second half proves nothing unless the
    // other window has really taken over.
    ASSERT_FALSE(window->isActiveWindow());
    ASSERT_TRUE(RunToEnd(*window));
    EXPECT_EQ(alerts, 1);
    ASSERT_TRUE(window->summaryLabel->isVisible());
    const QString summary = window->summaryLabel->text();
    // The counts add up to the list, 4 + 1 + 1 = 6. The time is given only as far as 0:0, so a run
    // of 0:02 and one of 0:07 both match.
    for (const QString& part : {QStringLiteral("查询完毕：6个号码"), QStringLiteral("查到记录 4"),
                                QStringLiteral("已换主板 1"), QStringLiteral("维护中 1"),
                                QStringLiteral("用时 0:0"), QStringLiteral("还没有导出")})
        EXPECT_TRUE(summary.contains(part)) << summary.toStdString();

    const QString path = Path(QStringLiteral("结果.xlsx"));
    ASSERT_TRUE(window->ExportTo(path));
    // The label is read afresh, since the export changes its text. The path is compared with the
    // platform's own separators, which on Windows differ from the slashes Qt uses inside.
    EXPECT_TRUE(window->summaryLabel->text().contains(
        QStringLiteral("已导出到 %1").arg(QDir::toNativeSeparators(path))))
        << window->summaryLabel->text().toStdString();
}

TEST_F(ListLook, AnEmptyWindowCountsNothing) {
    const auto window = MakeWindow();
    EXPECT_FALSE(window->progress->isTextVisible()) << "no 0/1";
    EXPECT_TRUE(window->failedLabel->text().isEmpty());
    EXPECT_TRUE(window->timeLabel->text().isEmpty());
    EXPECT_FALSE(window->summaryLabel->isVisible());
    PasteListNow(*window, QStringLiteral("013469002773804"));
    EXPECT_TRUE(window->progress->isTextVisible());
    // Pasting alone brings up the count: nothing has run yet, so it is 0 of 1.
    EXPECT_EQ(window->progress->text(), QStringLiteral("0/1"));
}

TEST_F(ListLook, WhilePausedTheTimesStandStill) {
    const auto window = MakeWindow();
    PasteListNow(*window, kDemoIdentifiers.join(u'\n'));
    QString shown;
    // RunToEnd blocks until the run is over, so what should happen in the middle is laid down
    // beforehand as pairs of a condition and an action. Pausing after the first finished number
    // leaves others still to do, and the time is noted only once the runner says it is Paused, as
    // the click alone does not prove that it has stopped.
    DuringRun steps;
    steps
        .Then([&] { return window->Model().DoneCount() >= 1; },
              [&] { QTest::mouseClick(window->pauseButton, Qt::LeftButton); })
        .Then([&] { return window->Runner().Current() == ListRunner::State::Paused; },
              [&] { shown = window->timeLabel->text(); })
        // Long enough for a running clock to show another second.
        .Then([](std::chrono::milliseconds since) { return since >= 2100ms; },
              [&] {
                  // Two empty texts would be equal as well, so the comparison counts only if a
                  // time was shown.
                  EXPECT_FALSE(shown.isEmpty());
                  EXPECT_EQ(window->timeLabel->text(), shown);
                  // A paused run does not end by itself; without this click RunToEnd would wait in
                  // vain.
                  QTest::mouseClick(window->stopButton, Qt::LeftButton);
              });
    ASSERT_TRUE(RunToEnd(*window));
    // The expectations above sit inside the last step, so this shows that they were reached at
    // all.
    EXPECT_TRUE(steps.Done());
}

// At 200 % a 1280×900 screen has 640×450 to give; the window fits it, every control in sight.
TEST_F(ListLook, TheWindowFitsAScreenAt200Percent) {
    const auto window = MakeWindow();
    PasteListNow(*window, kDemoIdentifiers.join(u'\n'));
    // The window is measured after a run, when its table and labels have been filled, and not
    // while it is empty.
    ASSERT_TRUE(RunToEnd(*window));
    const QRect available(0, 0, 640, 450);
    // The area is passed in, so the test does not need a screen of that size.
    window->FitInto(available);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // frameGeometry includes the title bar and borders, which are known only once the window is on
    // the screen; hence the wait above.
    EXPECT_LE(window->frameGeometry().width(), available.width());
    EXPECT_LE(window->frameGeometry().height(), available.height());
    // The layout's own minimum must fit too, or the controls would need more room than the screen
    // has.
    const QSize least = window->minimumSizeHint();
    EXPECT_LE(least.width(), available.width());
    EXPECT_LE(least.height(), available.height());
    // And it opens within the screen it is on.
    const auto fresh = MakeWindow();
    // Only the size is judged: the frame is moved to the corner of the available area first, so
    // where the window happens to open plays no part.
    EXPECT_TRUE(fresh->screen()->availableGeometry().contains(
        QRect(QPoint(0, 0), fresh->frameGeometry().size())
            .translated(fresh->screen()->availableGeometry().topLeft())));
}

TEST_F(ListLook, PastingOverALoadedListAsksFirstAndNoKeepsItsNotes) {
    const auto window = MakeWindow();
    // The second line is no valid number, so it makes a note and no row.
    PasteListNow(*window, QStringLiteral("013469002773804\n12AB\n"));
    ASSERT_EQ(window->Model().rowCount(), 1);
    const QString notes = window->notes->toPlainText();
    ASSERT_FALSE(notes.isEmpty()) << "the line left out is noted";

    MessageBox::setNextAnswer(MessageBox::No);
    PasteListNow(*window, QStringLiteral("F2LQ8XJKGRY6\n359000000000002\n??\n"));
    // The box that asks uses up the answer set beforehand. Had no box come up, No would still be
    // waiting here.
    EXPECT_EQ(MessageBox::takeNextAnswer(), MessageBox::NoButton) << "it asked";
    EXPECT_EQ(Column(window->Model(), ListModel::kIdentifier),
              QStringList{QStringLiteral("013469002773804")});
    EXPECT_EQ(window->notes->toPlainText(), notes) << "the notes are still the shown list's";

    MessageBox::setNextAnswer(MessageBox::Yes);
    PasteListNow(*window, QStringLiteral("F2LQ8XJKGRY6\n359000000000002\n"));
    EXPECT_EQ(MessageBox::takeNextAnswer(), MessageBox::NoButton);
    // Yes replaces the list and does not add to it: two rows, not three.
    EXPECT_EQ(window->Model().rowCount(), 2);
    EXPECT_FALSE(window->notes->isVisible()) << "the new list left nothing out";
}

} // namespace
} // namespace xjt::list::test
