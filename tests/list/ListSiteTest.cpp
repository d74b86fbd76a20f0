// The list window's run and the site: the lookups run on a thread of their own, so a box left
// open during one does not cost its row the answer; a dead site pauses the run after five
// failures in a row and says so; a silent one is said to be waited for, and for how long.
#include "ListFixture.h"
#include "tests/support/ModalBoxes.h"
#include "tools/demosite/DemoSite.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

#include <QTableView>

#include <algorithm>
#include <atomic>
#include <functional>
#include <stdexcept>

namespace xjt::list::test {
namespace {

using loopback::Reply;
using loopback::Request;

const QString kSiteDown = QStringLiteral("查询网站连续5次无法访问，已暂停");

// The demo site's pages, each after `delay`.
TestSite::Override Late(std::chrono::milliseconds delay) {
    auto demo = std::make_shared<demo::DemoSite>();
    return [demo, delay](const Request& request, int) -> std::optional<Reply> {
        Reply reply;
        reply.bytes = demo->Reply(QByteArray::fromStdString(request.Raw())).toStdString();
        reply.delay = delay;
        return reply;
    };
}

QString Lines(const QStringList& identifiers) {
    return identifiers.join(u'\n') + u'\n';
}

const QStringList kEight{
    QStringLiteral("013469002773804"), QStringLiteral("F2LQ8XJKGRY6"),
    QStringLiteral("F2LQ8XJKGRY1"),    QStringLiteral("F2LQ8XJKGRY2"),
    QStringLiteral("F2LQ8XJKGRY3"),    QStringLiteral("F2LQ8XJKGRY4"),
    QStringLiteral("F2LQ8XJKGRY5"),    QStringLiteral("F2LQ8XJKGRY7"),
};

using ListSite = ListTest;

// The close question comes during a lookup and is left open well past the site's read time-out
// (300 ms here): the row still gets the site's answer, and 否 keeps the window and its run.
TEST_F(ListSite, ABoxOpenLongerThanTheReadTimeOutLeavesTheLookupItsAnswer) {
    site = std::make_unique<TestSite>(Late(100ms));
    const auto window = MakeWindow(300ms);
    PasteListNow(*window, Lines({kEight[0]}));
    {
        const xjt::test::AnswerMessageBox answer([&](xjt::test::ShownBox& box) {
            EXPECT_TRUE(box.text().startsWith(QStringLiteral("正在查询")))
                << box.text().toStdString();
            QElapsedTimer open;
            open.start();
            EXPECT_TRUE(WaitFor([&] {
                return window->Model().Row(0).state == RowState::Done && open.elapsed() >= 900;
            })) << "the row's lookup went on while the box was open";
            box.click(QMessageBox::No);
        });
        DuringRun during;
        during.Then([&] { return window->Runner().InFlightRow() == 0; }, [&] { window->close(); });
        ASSERT_TRUE(RunToEnd(*window));
        EXPECT_TRUE(WaitFor([&] { return during.Done(); }));
    }
    EXPECT_EQ(window->Model().index(0, ListModel::kStatus).data().toString(),
              QStringLiteral("查到记录"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(JournalLines(*window).size(), 1);
}

// A site that drops the connection of the requests a case names: five failed lookups in a row
// pause the run and say why, and 继续 goes on once the site is back; failures between answers
// never pause it. Either way every row ends done.
TEST_F(ListSite, FiveFailuresInARowPauseTheRunSayWhyAndContinueGoesOnWhileFewerNever) {
    std::atomic<bool> down{true};
    const struct {
        const char* what;
        std::function<bool(int number)> drops; // the request with this number, from 0
        bool pauses;
    } cases[] = {
        {"down until 继续", [&](int) { return down.load(); }, true},
        // Every other lookup fails: never five in a row.
        {"failing between answers", [](int number) { return number % 4 == 0; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        down = true;
        site = std::make_unique<TestSite>([&](const Request&, int number) -> std::optional<Reply> {
            if (c.drops(number))
                return Reply{.bytes = {}, .after = Reply::After::Close};
            return std::nullopt;
        });
        const auto window = MakeWindow();
        PasteListNow(*window, Lines(kEight));
        QSignalSpy siteDown(&window->Runner(), &ListRunner::SiteDown);
        if (c.pauses) {
            window->Start();
            ASSERT_TRUE(WaitFor([&] { return window->Runner().PausedForSite(); }));

            EXPECT_EQ(window->Runner().Current(), ListRunner::State::Paused);
            EXPECT_EQ(site->Requests().size(), 5u) << "no sixth lookup";
            EXPECT_EQ(window->Model().FailedCount(), 5);
            EXPECT_EQ(window->inFlightLabel->text(), kSiteDown);
            EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(kSiteDown));
            EXPECT_TRUE(window->continueButton->isEnabled());
            EXPECT_FALSE(window->pauseButton->isEnabled());
            // No lookup was answered: there is no pace to give the time left by.
            EXPECT_FALSE(window->timeLabel->text().contains(QStringLiteral("预计")))
                << window->timeLabel->text().toStdString();

            down = false;
            QSignalSpy ended(&window->Runner(), &ListRunner::Ended);
            QTest::mouseClick(window->continueButton, Qt::LeftButton);
            ASSERT_TRUE(WaitFor([&] { return !ended.isEmpty(); }));
            EXPECT_EQ(window->Model().FailedCount(), 5) << "asked again only by 重新查询失败的";
            EXPECT_TRUE(window->againButton->isEnabled());
        } else {
            ASSERT_TRUE(RunToEnd(*window));
        }
        EXPECT_EQ(siteDown.size(), c.pauses ? 1 : 0);
        EXPECT_EQ(window->Model().DoneCount(), 8);
    }
}

TEST_F(ListSite, ALookupWaitingLongSaysItWaitsForTheSiteAndHowLong) {
    site = std::make_unique<TestSite>(Late(1500ms));
    const auto window = MakeWindow();
    window->Runner().SetLongWait(500ms);
    PasteListNow(*window, Lines({kEight[0]}));
    window->Start();
    EXPECT_TRUE(WaitFor([&] {
        return window->inFlightLabel->text() ==
               QStringLiteral("正在查询 013469002773804，查询网站已1秒没有回应");
    })) << window->inFlightLabel->text().toStdString();
    window->Runner().Stop();
    EXPECT_TRUE(WaitFor([&] { return !window->Runner().Busy(); }));
}

} // namespace
} // namespace xjt::list::test

namespace xjt::list::test {
namespace {

// A handler that fails (here the column choice of a pasted table throws) says so in the window;
// the list and its run stay as they were.
using ListHandler = ListTest;

TEST_F(ListHandler, AFailingOneSaysSoInTheWindowAndKeepsTheList) {
    const auto window = MakeWindow();
    PasteListNow(*window, QStringLiteral("013469002773804\n"));
    ASSERT_TRUE(RunToEnd(*window));
    window->SetColumnChooser(
        [](const PreviewRows&) -> std::optional<int> { throw std::runtime_error("no memory"); });
    QGuiApplication::clipboard()->setText(QStringLiteral("a\t359000000000002\n"));
    QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return !window->Reading(); }));

    EXPECT_TRUE(window->statusBar()->currentMessage().contains(QStringLiteral("no memory")))
        << window->statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(QStringLiteral("出错了")));
    EXPECT_TRUE(window->notes->isVisible());
    EXPECT_EQ(Column(window->Model(), ListModel::kIdentifier),
              QStringList{QStringLiteral("013469002773804")});
    EXPECT_EQ(window->Model().DoneCount(), 1);
}

} // namespace
} // namespace xjt::list::test

namespace xjt::list::test {
namespace {

// Sorted by 状态 during a run, the table is not sorted anew at each row's change (with a screen
// reader following the table that held the window for minutes), only every RowFilter::kBatchGap
// and once at the end, where it is in order.
using ListSort = ListTest;

TEST_F(ListSort, ARunSortedByStatusIsNotSortedAgainForEachRow) {
    const auto window = MakeWindow();
    QStringList identifiers;
    for (int i = 0; i < 30; ++i)
        identifiers << QStringLiteral("F2LQ8XJK%1").arg(i, 4, 10, QLatin1Char('0'));
    PasteListNow(*window, identifiers.join(u'\n'));
    window->table->sortByColumn(ListModel::kStatus, Qt::DescendingOrder);
    int layouts = 0;
    QObject::connect(&window->Filter(), &QAbstractItemModel::layoutChanged, [&] { ++layouts; });
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(RunToEnd(*window));

    EXPECT_LE(layouts, took.elapsed() / RowFilter::kBatchGap.count() + 1);
    QStringList shown;
    for (int row = 0; row < window->Filter().rowCount(); ++row)
        shown << window->Filter().index(row, ListModel::kStatus).data().toString();
    QStringList sorted = shown;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    EXPECT_EQ(shown, sorted);
}

} // namespace
} // namespace xjt::list::test
