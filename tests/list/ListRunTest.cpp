// A run over the list: to its end with every row and the progress, paused, stopped in the
// middle of a lookup, its failures asked again, and safe whatever the user does meanwhile.
#include "ListFixture.h"
#include "batch/CsvReader.h"
#include "tests/support/UrlCatcher.h"

#include <QBuffer>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

namespace xjt::list::test {
namespace {

using loopback::Reply;
using loopback::Request;

// A site of its own pages: a token, then one row, each after `delay`; `never` is the number of a
// request (from 0) it takes and never answers.
TestSite::Override SlowPages(std::chrono::milliseconds delay, int never = -1) {
    // A lookup makes two requests, so lookup n (from 0) takes numbers 2n and 2n+1: the even one
    // gets the token page, the odd one the row. Both parameters are captured by value because the
    // closure outlives this call.
    return [=](const Request&, int number) -> std::optional<Reply> {
        Reply reply = number % 2 == 0
                          ? batch::test::TokenPage(QStringLiteral("t%1").arg(number))
                          : batch::test::DeviceRowsPage(
                                {{QStringLiteral("型号"), QStringLiteral("iPhone 6s")}});
        // Ten minutes is far longer than a case here waits, so the request counts as unanswered.
        // With never = 3 that is the second lookup's result page; the default -1 matches no
        // request, as numbers start at 0.
        reply.delay = number == never ? 10min : delay;
        return reply;
    };
}

// The order matters: cases name rows by index and count requests from it. Row 1 is the lookup that
// SlowPages(…, 3) hangs, and the last identifier is the one the demo site answers with its
// maintenance notice.
const QStringList kDevices{QStringLiteral("013469002773804"), QStringLiteral("F2LQ8XJKGRY6"),
                           QStringLiteral("359000000000002"), QStringLiteral("359000000000001")};

QString ListText(const QStringList& identifiers) {
    return identifiers.join(u'\n') + u'\n';
}

using ListRun = ListTest;

TEST_F(ListRun, RunsToTheEndWithTheBatchProgramsWordsAndColumns) {
    const QString list = WriteFile(QStringLiteral("list.txt"), ListText(kDemoIdentifiers).toUtf8());
    // The demo's maintenance notice (the last identifier) is a failure to ask again later.
    ASSERT_EQ(Run(Options(list, Path(QStringLiteral("batch.csv")))).status, console::kSomeFailed);
    // Record 0 holds the labels, hence one record more than identifiers, and model row r is
    // compared with batchTable[r + 1] below.
    const QList<QStringList> batchTable = CsvRecords(ReadFile(Path(QStringLiteral("batch.csv"))));
    ASSERT_EQ(batchTable.size(), kDemoIdentifiers.size() + 1);

    // A fresh site for the window's run, so that it starts from request 0 as the batch run did.
    site = std::make_unique<TestSite>();
    const auto window = MakeWindow();
    OpenListNow(*window, list);
    QStringList titles;
    // The title is sampled at each row's end, while the run is still going; after RunToEnd the
    // count has already gone from it.
    QObject::connect(&window->Runner(), &ListRunner::RowEnded, window.get(),
                     [&] { titles << window->windowTitle(); });
    ASSERT_TRUE(RunToEnd(*window));

    const ListModel& model = window->Model();
    ASSERT_EQ(model.rowCount(), kDemoIdentifiers.size());
    ASSERT_EQ(model.columnCount(), batchTable[0].size()) << "one column per label, as the CSV";
    for (int column = 0; column < model.columnCount(); ++column) {
        const QString header = model.headerData(column, Qt::Horizontal).toString();
        EXPECT_EQ(header,
                  column == ListModel::kStatus ? QStringLiteral("状态") : batchTable[0][column]);
        // The 状态 column's short word gives its whole sentence, the table's 结果, as its tooltip.
        const int role = column == ListModel::kStatus ? Qt::ToolTipRole : Qt::DisplayRole;
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_EQ(model.index(row, column).data(role).toString(), batchTable[row + 1][column])
                << "row " << row << ", column " << header.toStdString();
    }
    EXPECT_EQ(window->progress->value(), 6);
    EXPECT_EQ(window->progress->maximum(), 6);
    EXPECT_EQ(window->failedLabel->text(), QStringLiteral("失败 1 个")) << "the maintenance notice";
    // The title shows where the run stands, a few times a second.
    ASSERT_FALSE(titles.isEmpty());
    // The title is refreshed on its own beat and may lag behind the row that just ended, so any
    // count from 0 to 6 is accepted; the pattern checks the form and the total.
    for (const QString& title : titles)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-6]/6 · 青石寻机通 · 批量查询$"))
                        .match(title)
                        .hasMatch())
            << title.toStdString();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("青石寻机通 · 批量查询"));
    EXPECT_EQ(JournalLines(*window).size(), 6);
    // The failed row counts as done, so no row is left waiting for 开始.
    EXPECT_FALSE(window->startButton->isEnabled());
    EXPECT_TRUE(window->exportButton->isEnabled());
}

TEST_F(ListRun, OfferPageOpensInTheBrowserOrItsAddressIsGiven) {
    const auto window = MakeWindow();
    PasteListNow(*window, QStringLiteral("359000000000002\n"));
    ASSERT_TRUE(RunToEnd(*window));
    // The index is taken from the filter, the model the table shows; visualRect needs an index of
    // the view's own model to find the cell to click.
    const QModelIndex link = window->Filter().index(0, ListModel::kOfferPage);
    const QString address = link.data().toString();
    ASSERT_TRUE(address.startsWith(batch::test::kServiceBase)) << address.toStdString();
    {
        // The catcher takes the opened address for as long as it lives. The block ends its life
        // before the second click, which must go the way of a machine without a browser.
        const xjt::test::UrlCatcher browser;
        QTest::mouseClick(window->table->viewport(), Qt::LeftButton, {},
                          window->table->visualRect(link).center());
        EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(address)});
    }
    // Without a browser (the offscreen platform opens nothing), the address in a box.
    MessageBox::setNextAnswer(MessageBox::Ok);
    QTest::mouseClick(window->table->viewport(), Qt::LeftButton, {},
                      window->table->visualRect(link).center());
    // The answer set beforehand is used up by the box that takes it, so NoButton here proves that
    // a box was shown. If it were still Ok, the click would have passed silently.
    EXPECT_EQ(MessageBox::takeNextAnswer(), MessageBox::NoButton);
}

TEST_F(ListRun, PauseLetsTheLookupInFlightFinishThenWaitsUntilContinue) {
    site = std::make_unique<TestSite>(SlowPages(100ms));
    const auto window = MakeWindow();
    PasteListNow(*window, ListText(kDevices));
    std::size_t asked = 0;
    DuringRun steps;
    // The steps run while RunToEnd below waits: each condition is tried in turn, and its action
    // runs once it holds. They have to be set up before the run starts.
    steps
        .Then([&] { return window->Runner().InFlightRow() == 0; },
              [&] {
                  // A failed ASSERT inside a step leaves just this lambda, not the test. The click
                  // is then skipped and the later checks show the run went wrong.
                  ASSERT_TRUE(window->pauseButton->isEnabled());
                  QTest::mouseClick(window->pauseButton, Qt::LeftButton);
              })
        .Then([&] { return window->Runner().Current() == ListRunner::State::Paused; },
              [&] {
                  EXPECT_EQ(window->Model().DoneCount(), 1) << "the lookup in flight finished";
                  EXPECT_EQ(window->Model().Row(0).state, RowState::Done);
                  EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("已暂停 1/4")));
                  // Taken once the pause has set in, when the lookup in flight has made both its
                  // requests; the next step compares against it.
                  asked = site->Requests().size();
              })
        .Then([](std::chrono::milliseconds since) { return since >= 300ms; },
              [&] {
                  EXPECT_EQ(site->Requests().size(), asked) << "nothing is asked while paused";
                  EXPECT_EQ(window->Model().DoneCount(), 1);
                  ASSERT_TRUE(window->continueButton->isEnabled());
                  QTest::mouseClick(window->continueButton, Qt::LeftButton);
              });
    ASSERT_TRUE(RunToEnd(*window));
    // Without this check a run that was never paused would end well and the expectations inside
    // the steps would be skipped unnoticed.
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(window->Model().DoneCount(), 4);
    // Four lookups of two requests each: the pause neither repeated nor dropped one.
    EXPECT_EQ(site->Requests().size(), 8u);
}

TEST_F(ListRun, StopAbandonsTheLookupInFlightAtOnceAndItsRowWaits) {
    // The second lookup's result page never comes.
    site = std::make_unique<TestSite>(SlowPages(0ms, 3));
    const auto window = MakeWindow();
    PasteListNow(*window, ListText(kDevices));
    batch::test::Clock::time_point stopped;
    DuringRun steps;
    steps.Then(
        [&] {
            // Four requests mean the first lookup is over (0 and 1) and the second has its token
            // (2) and waits for its result (3). The label is awaited as well, since the window may
            // show the row a little later than the site sees the request.
            return site->Requests().size() == 4 &&
                   window->inFlightLabel->text() == QStringLiteral("正在查询 F2LQ8XJKGRY6");
        },
        [&] {
            ASSERT_EQ(window->Runner().InFlightRow(), 1);
            stopped = batch::test::Clock::now();
            QTest::mouseClick(window->stopButton, Qt::LeftButton);
        });
    // The limit is far below the ten minutes of the unanswered request, so the run can end in time
    // only if the stop breaks off the wait.
    ASSERT_TRUE(RunToEnd(*window, 5s));
    EXPECT_LT(batch::test::Clock::now() - stopped, 500ms);

    // The stopped row reads 待查 like the two that were not reached; it is neither failed nor left
    // as being looked up.
    EXPECT_EQ(Column(window->Model(), ListModel::kStatus),
              (QStringList{QStringLiteral("查到记录"), QStringLiteral("待查"),
                           QStringLiteral("待查"), QStringLiteral("待查")}));
    const QList<QByteArray> journal = JournalLines(*window);
    // Just the answered row is in the journal; the abandoned lookup leaves no record, not even a
    // partial line.
    ASSERT_EQ(journal.size(), 1);
    EXPECT_TRUE(batch::RecordFromJsonLine(journal[0]).has_value());
    EXPECT_TRUE(window->startButton->isEnabled());

    // 开始 again goes on with the rows still waiting; the first is not asked again.
    ASSERT_TRUE(RunToEnd(*window));
    EXPECT_EQ(window->Model().DoneCount(), 4);
    EXPECT_EQ(JournalLines(*window).size(), 4);
    // Four requests before the stop and two for each of the three waiting rows, 4 + 6 = 10. The
    // second run begins at number 4, which is even, so SlowPages still gives its token pages in
    // step.
    EXPECT_EQ(site->Requests().size(), 10u);
}

// The second identifier's lookup fails the first time it is asked (the site closes the
// connection without a page), and is answered the next time; the last one's maintenance notice
// counts as failed and is asked again too.
TEST_F(ListRun, FailuresAskedAgainReplaceTheirRowsInPlace) {
    // Number 3 is the result page of the second lookup. Returning nullopt leaves the other
    // requests to the demo site's own pages, which is where the maintenance notice comes from.
    site = std::make_unique<TestSite>([](const Request&, int number) -> std::optional<Reply> {
        if (number == 3)
            return Reply{.bytes = {}, .after = Reply::After::Close};
        return std::nullopt;
    });
    const auto window = MakeWindow();
    PasteListNow(*window, ListText(kDevices));
    ASSERT_TRUE(RunToEnd(*window));
    EXPECT_EQ(window->Model().index(1, ListModel::kStatus).data().toString(),
              QStringLiteral("网络异常"));
    EXPECT_EQ(window->Model().index(1, ListModel::kStatus).data(Qt::ToolTipRole).toString(),
              QStringLiteral("网络异常请稍后再试"));
    EXPECT_EQ(window->Model().FailedCount(), 2);
    EXPECT_EQ(window->failedLabel->text(), QStringLiteral("失败 2 个"));
    // findText looks for the whole item text and gives -1 when there is none, so this checks the
    // count in the box's label too. The ASSERT keeps -1 from being set as the index, which would
    // clear the choice.
    const int failedItem = window->showBox->findText(QStringLiteral("失败 2"));
    ASSERT_GE(failedItem, 0);
    window->showBox->setCurrentIndex(failedItem);
    ASSERT_EQ(window->Filter().rowCount(), 2);
    EXPECT_EQ(window->Filter().index(0, 0).data().toString(), QStringLiteral("F2LQ8XJKGRY6"));
    EXPECT_EQ(window->Filter().index(1, 0).data().toString(), QStringLiteral("359000000000001"));
    window->showBox->setCurrentIndex(0);
    ASSERT_TRUE(window->againButton->isEnabled());

    // The spy has to exist before the click, as it records only what is emitted after its
    // creation.
    QSignalSpy ended(&window->Runner(), &ListRunner::Ended);
    QTest::mouseClick(window->againButton, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !ended.isEmpty(); }));

    EXPECT_EQ(Column(window->Model(), ListModel::kIdentifier), kDevices);
    EXPECT_EQ(window->Model().index(1, ListModel::kStatus).data().toString(),
              QStringLiteral("查到记录"));
    EXPECT_EQ(window->Model().FailedCount(), 1) << "the site is still under maintenance";
    // Eight requests in the first run plus two for each of the two failed rows, 8 + 4 = 12.
    EXPECT_EQ(site->Requests().size(), 12u) << "only the two failed rows were asked again";
    QStringList journalOrder;
    window->Journal()->ForEach(
        [&](const batch::BatchRecord& record) { journalOrder << record.identifier; });
    EXPECT_EQ(journalOrder, kDevices) << "the new record in the old one's place";
}

// Whatever comes during a lookup: 开始 again, a paste (queued at the end), scrolling and
// resizing; the window paints meanwhile and never has two lookups at once.
TEST_F(ListRun, StaysUsableDuringALookupAndNeverRunsTwo) {
    site = std::make_unique<TestSite>(SlowPages(150ms));
    const auto window = MakeWindow();
    PasteListNow(*window, ListText(kDevices.mid(0, 2)));
    int inFlight = 0;
    int most = 0;
    // The counter goes up at RowStarted and down at RowEnded, and most keeps its peak: a second
    // lookup begun before the first had ended would make it 2.
    QObject::connect(&window->Runner(), &ListRunner::RowStarted, window.get(),
                     [&] { most = std::max(most, ++inFlight); });
    QObject::connect(&window->Runner(), &ListRunner::RowEnded, window.get(), [&] { --inFlight; });
    int paints = 0;
    struct PaintCounter : QObject {
        int& count;
        explicit PaintCounter(int& c)
            : count(c) {}
        // The comparison adds 1 for a paint event and 0 for others. Returning false passes the
        // event on, so the table is still drawn.
        bool eventFilter(QObject*, QEvent* event) override {
            count += event->type() == QEvent::Paint;
            return false;
        }
    } counter(paints);
    // A scroll area's contents are painted on its viewport; a filter on the table itself would
    // miss those events.
    window->table->viewport()->installEventFilter(&counter);
    int ended = 0;
    QObject::connect(&window->Runner(), &ListRunner::Ended, window.get(), [&] { ++ended; });

    DuringRun steps;
    steps
        .Then([&] { return window->Runner().InFlightRow() == 0; },
              [&] {
                  // Paints from before the lookup are dropped, so the count checked in the next
                  // step belongs to the time the lookup is in flight.
                  paints = 0;
                  window->Start();
                  QTest::keyClick(window.get(), Qt::Key_Return);
                  // This list overlaps the first by one identifier: two rows are there, three are
                  // pasted, and one is a repeat, which makes four.
                  PasteListNow(*window, ListText(kDevices.mid(1)));
                  window->resize(window->width() + 40, window->height() + 30);
                  window->table->scrollToBottom();
              })
        .Then([](std::chrono::milliseconds since) { return since >= 50ms; },
              [&] {
                  // At 50 ms the first lookup is well inside its two pages of 150 ms each, so row
                  // 0 must still be in flight.
                  EXPECT_EQ(window->Runner().InFlightRow(), 0) << "still the first lookup";
                  EXPECT_GT(paints, 0) << "the table painted during the lookup";
              });
    ASSERT_TRUE(RunToEnd(*window));
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(most, 1);
    // The pasted rows join the run that is going on; a second run for them would end a second
    // time.
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(Column(window->Model(), ListModel::kIdentifier), kDevices)
        << "the pasted list queued at the end, the row already there once";
    EXPECT_EQ(window->Model().DoneCount(), 4);
    EXPECT_EQ(site->Requests().size(), 8u);
}

TEST_F(ListRun, ClosingDuringALookupAsksThenStopsAtOnceAndKeepsTheJournal) {
    // The second lookup hangs on its result page, so the window can be closed twice during the
    // same lookup.
    site = std::make_unique<TestSite>(SlowPages(0ms, 3));
    const auto window = MakeWindow();
    PasteListNow(*window, ListText(kDevices));
    DuringRun steps;
    steps
        .Then([&] { return site->Requests().size() == 4; },
              [&] {
                  MessageBox::setNextAnswer(MessageBox::No);
                  window->close();
                  EXPECT_EQ(MessageBox::takeNextAnswer(), MessageBox::NoButton)
                      << "the user was asked";
              })
        .Then([](std::chrono::milliseconds since) { return since >= 50ms; },
              [&] {
                  // Looked at 50 ms after the No, so that a close or a stop that takes effect late
                  // would be seen too.
                  EXPECT_TRUE(window->isVisible());
                  EXPECT_EQ(window->Runner().InFlightRow(), 1) << "No leaves the run as it was";
                  MessageBox::setNextAnswer(MessageBox::Yes);
                  window->close();
              });
    ASSERT_TRUE(RunToEnd(*window, 5s));
    // The window may hide a moment after the run has ended, so it is waited for and not checked at
    // once.
    ASSERT_TRUE(WaitFor([&] { return !window->isVisible(); }, 2s));
    EXPECT_EQ(window->Model().Row(1).state, RowState::Waiting);
    EXPECT_EQ(JournalLines(*window).size(), 1);
    EXPECT_TRUE(QFileInfo::exists(window->Journal()->Folder())) << "kept for the next start";
}

} // namespace
} // namespace xjt::list::test
