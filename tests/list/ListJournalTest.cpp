// Nothing is lost: a killed window leaves its run's journal, and the next start offers to go on
// with it, asking only for what was not done.
#include "ListFixture.h"
#include "batch/DiskFile.h"
#include "tests/support/ModalBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScopeGuard>
#include <QSysInfo>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <future>
#include <random>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace xjt::list::test {
namespace {

using loopback::Reply;
using loopback::Request;

const char kChildSite[] = "XJT_KILLED_RUN_SITE";
const char kChildRoot[] = "XJT_KILLED_RUN_ROOT";
const char kChildList[] = "XJT_KILLED_RUN_LIST";

// The window the parent test kills: run in a process of its own by that test.
TEST(KilledRunChild, DISABLED_Window) {
    const QString siteAddress = qEnvironmentVariable(kChildSite);
    if (siteAddress.isEmpty())
        GTEST_SKIP() << "started only by KilledRun.TheNextStartOffersToGoOnWithTheJournal";
    ListWindow window({siteAddress, batch::test::kServiceBase}, qEnvironmentVariable(kChildRoot));
    window.pauseBox->setValue(0);
    window.show();
    OpenListNow(window, qEnvironmentVariable(kChildList));
    window.Start();
    QTest::qWait(120000);
}

using KilledRun = ListTest;

TEST_F(KilledRun, TheNextStartOffersToGoOnWithTheJournal) {
    site = std::make_unique<TestSite>(SlowSite());
    const QStringList devices = Devices(30);
    const QString list = WriteFile(QStringLiteral("list.txt"), devices.join(u'\n').toUtf8());

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildSite), site->Base());
    environment.insert(QString::fromLatin1(kChildRoot), JournalRoot());
    environment.insert(QString::fromLatin1(kChildList), list);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=KilledRunChild.DISABLED_Window"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return JournalLinesUnder(JournalRoot()) >= 5; }, 60s))
        << "the child's run wrote no journal";
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));
    const std::size_t askedBefore = site->Requests().size();

    const auto window = MakeWindow();
    int offeredDone = -1;
    {
        const xjt::test::AnswerMessageBox answer([&](xjt::test::ShownBox& box) {
            const QString text = box.text();
            EXPECT_TRUE(text.startsWith(QStringLiteral("继续上次的查询？\n清单：list.txt（")))
                << text.toStdString();
            EXPECT_TRUE(text.endsWith(QStringLiteral("/30"))) << text.toStdString();
            const qsizetype at = text.indexOf(QStringLiteral("已查完："));
            offeredDone = text.mid(at + 4).section(u'/', 0, 0).toInt();
            EXPECT_EQ(box.buttonText(QMessageBox::Yes), QStringLiteral("继续(&C)"));
            box.click(QMessageBox::Yes);
        });
        ASSERT_TRUE(window->OfferKeptRun());
    }
    const int done = window->Model().DoneCount();
    EXPECT_GE(done, 5);
    EXPECT_EQ(offeredDone, done);
    EXPECT_EQ(Column(window->Model(), ListModel::kIdentifier), devices);
    for (int row = 0; row < 30; ++row)
        EXPECT_EQ(window->Model().Row(row).state, row < done ? RowState::Done : RowState::Waiting)
            << "row " << row;

    ASSERT_TRUE(RunToEnd(*window));
    EXPECT_EQ(window->Model().DoneCount(), 30);
    // Only what was not done is asked again (a request of the killed window may still come in
    // late: it is for the identifier then in flight, which was not done).
    const std::vector<Request> requests = site->Requests();
    QStringList askedAgain;
    for (std::size_t i = askedBefore; i < requests.size(); ++i) {
        const std::string& body = requests[i].body;
        if (const std::size_t at = body.find("postsn="); at != std::string::npos)
            askedAgain << QString::fromStdString(body.substr(at + 7));
    }
    askedAgain.removeDuplicates();
    for (const QString& identifier : devices.mid(0, done))
        EXPECT_FALSE(askedAgain.contains(identifier)) << identifier.toStdString();
    EXPECT_TRUE(askedAgain.contains(devices.last()));

    // Done with once exported: closing then leaves nothing to offer.
    ASSERT_TRUE(window->ExportTo(Path(QStringLiteral("out.csv"))));
    window->close();
    EXPECT_TRUE(RunJournal::FindKept(JournalRoot()).empty());
}

// Answers the message boxes the code under test shows, in turn, each once it exists: with the
// button of `answers` (in order), after recording its text. Boxes left unanswered, or one too
// many, fail the test.
class AnswerBoxes {
public:
    explicit AnswerBoxes(std::vector<QMessageBox::StandardButton> answers)
        : answers_(std::move(answers)) {
        poll_.setInterval(5);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == last_ || !box->isVisible())
                return;
            last_ = box;
            texts << box->text();
            if (answers_.empty()) {
                ADD_FAILURE() << "one box too many: " << box->text().toStdString();
                box->done(QMessageBox::Cancel);
                return;
            }
            const QMessageBox::StandardButton answer = answers_.front();
            answers_.erase(answers_.begin());
            if (QAbstractButton* button = box->button(answer))
                button->click();
            else
                box->done(QMessageBox::Cancel); // closed without an answer, as Esc or ×
        });
        poll_.start();
    }
    ~AnswerBoxes() {
        if (!answers_.empty())
            ADD_FAILURE() << answers_.size() << " boxes never showed";
    }
    QStringList texts;

private:
    std::vector<QMessageBox::StandardButton> answers_;
    QTimer poll_;
    QPointer<QMessageBox> last_;
};

class KeptRuns : public ListTest {
protected:
    // A window that ran `list` (to its end when `toEnd`, otherwise not at all) and went without
    // closing, as in a crash.
    void LeaveRun(const QString& list, bool toEnd = true) {
        const auto window = MakeWindow();
        PasteListNow(*window, list);
        if (toEnd) {
            ASSERT_TRUE(RunToEnd(*window));
        }
    }
    QString OnlyKeptFolder() const {
        const std::vector<RunJournal::Kept> kept = RunJournal::FindKept(JournalRoot());
        EXPECT_EQ(kept.size(), 1u);
        return kept.empty() ? QString() : kept.front().folder;
    }
};

const QString kTwo = QStringLiteral("013469002773804\n359000000000002\n");

// 否 by mistake throws nothing away: only 丢弃, confirmed, does.
TEST_F(KeptRuns, EachAnswerToTheOfferDoesWhatItSays) {
    const struct {
        const char* what;
        std::vector<QMessageBox::StandardButton> answers;
        bool restored;
        bool keptAfter;
    } cases[] = {
        {"继续", {QMessageBox::Yes}, true, true},
        {"稍后", {QMessageBox::Ignore}, false, true},
        {"closed", {QMessageBox::NoButton}, false, true},
        {"丢弃, then 保留", {QMessageBox::Discard, QMessageBox::Cancel}, false, true},
        {"丢弃, confirmed", {QMessageBox::Discard, QMessageBox::Discard}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(JournalRoot()).removeRecursively();
        LeaveRun(kTwo + QStringLiteral("359000000000001\n"), false);
        const auto window = MakeWindow();
        QSignalSpy ended(&window->Runner(), &ListRunner::Ended);
        {
            AnswerBoxes answer(c.answers);
            EXPECT_EQ(window->OfferKeptRun(), c.restored);
            ASSERT_FALSE(answer.texts.isEmpty());
            EXPECT_TRUE(answer.texts[0].startsWith(
                QStringLiteral("继续上次的查询？\n清单：粘贴的清单\n开始于：%1")
                    .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))))
                << answer.texts[0].toStdString();
            EXPECT_TRUE(answer.texts[0].endsWith(QStringLiteral("已查完：0/3")));
            if (answer.texts.size() > 1) {
                EXPECT_TRUE(answer.texts[1].startsWith(QStringLiteral("丢弃这次查询吗？")));
            }
        }
        if (c.restored) {
            // It goes on at once.
            ASSERT_TRUE(WaitFor([&] { return !ended.isEmpty(); }, 60s));
            EXPECT_EQ(window->Model().DoneCount(), 3);
        } else {
            EXPECT_EQ(window->Model().rowCount(), 0);
        }
        EXPECT_EQ(RunJournal::FindKept(JournalRoot()).size(), c.keptAfter && !c.restored ? 1u : 0u);
    }
}

// Closing after the last row, a crash after it, and a run whose last rows failed: each is kept
// and offered until its results are exported.
TEST_F(KeptRuns, AFinishedRunIsKeptUntilExported) {
    const TestSite::Override failing = [](const loopback::Request&,
                                          int number) -> std::optional<Reply> {
        if (number % 2 == 0)
            return batch::test::TokenPage(QStringLiteral("t"));
        return batch::test::GbkPage(QStringLiteral("<p>改版了</p>"));
    };
    const struct {
        const char* what;
        bool close;
        TestSite::Override site;
    } cases[] = {
        {"closed after the last row", true, {}},
        {"a crash after the last row", false, {}},
        {"its rows failed", true, failing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(JournalRoot()).removeRecursively();
        site = std::make_unique<TestSite>(c.site);
        {
            const auto window = MakeWindow();
            PasteListNow(*window, kTwo);
            ASSERT_TRUE(RunToEnd(*window));
            if (c.close) {
                EXPECT_TRUE(window->close());
            }
        }
        const auto window = MakeWindow();
        QSignalSpy ended(&window->Runner(), &ListRunner::Ended);
        {
            AnswerBoxes answer({QMessageBox::Yes});
            ASSERT_TRUE(window->OfferKeptRun());
            EXPECT_TRUE(answer.texts.value(0).startsWith(
                QStringLiteral("上次的查询已经查完，结果还没有导出。打开它吗？\n")))
                << answer.texts.value(0).toStdString();
            EXPECT_TRUE(answer.texts.value(0).endsWith(QStringLiteral("已查完：2/2")));
        }
        EXPECT_EQ(window->Model().DoneCount(), 2);
        QTest::qWait(20);
        EXPECT_TRUE(ended.isEmpty()) << "nothing to look up, nothing started";
        const QString out = Path(QStringLiteral("out.csv"));
        ASSERT_TRUE(window->ExportTo(out));
        EXPECT_EQ(ReadFile(out).count("\r\n"), 3);
        EXPECT_TRUE(window->close());
        EXPECT_TRUE(RunJournal::FindKept(JournalRoot()).empty());
    }
}

// The lock a killed window left names a process id the system has given to a live process (this
// one), or another host: neither hides the offer.
TEST_F(KeptRuns, ALockFileWithALiveProcessIdDoesNotHideTheOffer) {
    LeaveRun(kTwo);
    const QString folder = OnlyKeptFolder();
    QFile lock(QDir(folder).filePath(QStringLiteral("run.lock")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lock.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
               QCoreApplication::applicationName().toUtf8() + '\n' +
               QSysInfo::machineHostName().toUtf8() + '\n');
    lock.close();
    const auto window = MakeWindow();
    AnswerBoxes answer({QMessageBox::Ignore});
    EXPECT_FALSE(window->OfferKeptRun());
    EXPECT_EQ(answer.texts.size(), 1);
    // A live window's lock does hide it.
    const auto holder = MakeWindow();
    EXPECT_TRUE(WaitFor([&] { return answer.texts.size() == 1; }));
}

// One line that cannot be read (a status this program does not know, a damaged line) costs that
// line only; a journal that cannot be read at all is kept and said, never removed.
TEST_F(KeptRuns, AJournalThatCannotBeReadIsKeptAndSaid) {
    LeaveRun(kTwo + QStringLiteral("359000000000001\n"));
    const QString folder = OnlyKeptFolder();
    const QString records = QDir(folder).filePath(QStringLiteral("records.jsonl"));
    QByteArray lines = ReadFile(records);
    ASSERT_EQ(lines.count('\n'), 3);
    const qsizetype second = lines.indexOf('\n') + 1;
    const QByteArray secondLine = lines.mid(second, lines.indexOf('\n', second) + 1 - second);
    QByteArray unknown = secondLine;
    const qsizetype status = unknown.indexOf("\"status\":\"") + 10;
    unknown.replace(status, unknown.indexOf('"', status) - status, "later");
    ASSERT_NE(unknown, secondLine);
    lines.replace(secondLine, unknown);
    lines += "{\"identifier\":\n";
    {
        QFile file(records);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines);
    }
    {
        const auto window = MakeWindow();
        QSignalSpy ended(&window->Runner(), &ListRunner::Ended);
        AnswerBoxes answer({QMessageBox::Yes});
        ASSERT_TRUE(window->OfferKeptRun());
        EXPECT_TRUE(answer.texts.value(0).endsWith(QStringLiteral("已查完：2/3")))
            << answer.texts.value(0).toStdString();
        EXPECT_TRUE(window->notes->toPlainText().contains(QStringLiteral("的第2、4行无法读取")))
            << window->notes->toPlainText().toStdString();
        ASSERT_TRUE(WaitFor([&] { return !ended.isEmpty(); }, 60s));
        EXPECT_EQ(window->Model().DoneCount(), 3);
    }
    EXPECT_TRUE(ReadFile(records).startsWith(lines));

    // Not readable at all (here a folder where the file was): said at each start, kept.
    QFile::remove(records);
    ASSERT_TRUE(QDir().mkpath(records));
    for (int start = 0; start < 2; ++start) {
        const auto window = MakeWindow();
        AnswerBoxes answer({QMessageBox::Ok});
        EXPECT_FALSE(window->OfferKeptRun());
        EXPECT_TRUE(answer.texts.value(0).contains(QStringLiteral("无法读取")))
            << answer.texts.value(0).toStdString();
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("list.txt"))));
    }
}

// 最近的查询 opens a kept run later, any of them, and discards one on purpose.
TEST_F(KeptRuns, TheRecentMenuOpensAKeptRunLater) {
    LeaveRun(kTwo, false);
    QTest::qWait(5); // runs are told apart by when they started
    LeaveRun(QStringLiteral("359000000000001\n"), false);
    const auto window = MakeWindow();
    {
        AnswerBoxes answer({QMessageBox::Ignore});
        EXPECT_FALSE(window->OfferKeptRun());
        EXPECT_TRUE(answer.texts.value(0).endsWith(QStringLiteral("已查完：0/1")));
    }
    QMenu* menu = window->recentButton->menu();
    emit menu->aboutToShow();
    const QList<QAction*> runs = menu->actions();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_TRUE(runs[0]->text().endsWith(QStringLiteral("已查完：0/1")));
    EXPECT_TRUE(runs[1]->text().endsWith(QStringLiteral("已查完：0/2")));
    ASSERT_TRUE(runs[1]->menu());
    QSignalSpy ended(&window->Runner(), &ListRunner::Ended);
    runs[1]->menu()->actions().value(0)->trigger();
    ASSERT_TRUE(WaitFor([&] { return !ended.isEmpty(); }, 60s));
    EXPECT_EQ(Column(window->Model(), ListModel::kIdentifier),
              kTwo.split(u'\n', Qt::SkipEmptyParts));
    EXPECT_EQ(window->Model().DoneCount(), 2);

    // The window's own run is not listed; the other one is, and goes when discarded.
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 1);
    MessageBox::setNextAnswer(MessageBox::Yes);
    menu->actions()[0]->menu()->actions().value(1)->trigger();
    EXPECT_EQ(MessageBox::takeNextAnswer(), MessageBox::NoButton);
    emit menu->aboutToShow();
    EXPECT_FALSE(menu->actions().value(0)->isEnabled());
    EXPECT_EQ(menu->actions().value(0)->text(), QStringLiteral("没有保留的查询"));
}

// The window the random-moment test kills, in a process of its own: a list looked up to its end,
// exported, then replaced by another list that is looked up in turn. Before the export and the
// replacement it leaves a mark, so that the parent can kill it during either.
const char kScriptSite[] = "XJT_KILL_SITE";
const char kScriptRoot[] = "XJT_KILL_ROOT";
const char kScriptFolder[] = "XJT_KILL_FOLDER";

void RunWindowToEnd(ListWindow& window) {
    QSignalSpy ended(&window.Runner(), &ListRunner::Ended);
    window.Start();
    ended.wait(60000);
}

void Mark(const QString& folder, const char* name) {
    QFile mark(QDir(folder).filePath(QString::fromLatin1(name)));
    mark.open(QIODevice::WriteOnly);
}

TEST(KilledAnyTimeChild, DISABLED_Window) {
    const QString siteAddress = qEnvironmentVariable(kScriptSite);
    if (siteAddress.isEmpty())
        GTEST_SKIP() << "started only by KilledAnyTime.NothingIsLostOrDoubledAndTheOfferIsMade";
    const QString folder = qEnvironmentVariable(kScriptFolder);
    ListWindow window({siteAddress, batch::test::kServiceBase}, qEnvironmentVariable(kScriptRoot));
    window.pauseBox->setValue(0);
    window.show();
    OpenListNow(window, QDir(folder).filePath(QStringLiteral("first.txt")));
    RunWindowToEnd(window);
    Mark(folder, "exporting");
    window.ExportTo(QDir(folder).filePath(QStringLiteral("export.csv")));
    Mark(folder, "replacing");
    MessageBox::setNextAnswer(MessageBox::Yes); // 用新的清单替换现在的清单吗？
    OpenListNow(window, QDir(folder).filePath(QStringLiteral("second.txt")));
    RunWindowToEnd(window);
    QTest::qWait(120000);
}

// A run folder as the killed window left it.
struct LeftRun {
    QStringList list;
    QStringList recorded; // the identifiers of the journal's whole lines, in order
    bool exported = false;
};

std::vector<LeftRun> RunsLeftUnder(const QString& root) {
    std::vector<LeftRun> runs;
    for (const QString& name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir folder(QDir(root).filePath(name));
        if (folder.exists(QStringLiteral("removing")))
            continue; // killed while it removed a run it was done with
        LeftRun run;
        QFile list(folder.filePath(QStringLiteral("list.txt")));
        if (list.open(QIODevice::ReadOnly))
            run.list = QString::fromUtf8(list.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QFile records(folder.filePath(QStringLiteral("records.jsonl")));
        if (records.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : records.readAll().split('\n')) {
                if (const auto record = batch::RecordFromJsonLine(line))
                    run.recorded << record->identifier;
            }
        }
        run.exported = folder.exists(QStringLiteral("exported.txt"));
        runs.push_back(run);
    }
    return runs;
}

using KilledAnyTime = ListTest;

// The window killed at moments the test draws (after a number of records, or a bounded random
// delay after the export or the list replacement began; the seed is printed), each time
// restarted and counted: nothing lost, nothing doubled, the offer made whenever there is
// something to offer, and the restored run goes on to its end asking only for what was not done.
TEST_F(KilledAnyTime, NothingIsLostOrDoubledAndTheOfferIsMade) {
    constexpr int kMoments = 24;
    constexpr int kListSize = 8;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 draw(seed);
    site = std::make_unique<TestSite>(SlowSite(5ms));
    const QStringList first = Devices(kListSize);
    QStringList second;
    for (const QString& identifier : Devices(kListSize * 2).mid(kListSize))
        second << identifier;
    const QString folder = Path(QStringLiteral("script"));

    for (int moment = 0; moment < kMoments; ++moment) {
        enum Kind { MidRun, AfterLastRow, DuringExport, DuringReplacement };
        const auto kind = static_cast<Kind>(moment % 4);
        SCOPED_TRACE(testing::Message() << "moment " << moment << " kind " << int(kind));
        QDir(folder).removeRecursively();
        QDir(JournalRoot()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        WriteFile(QStringLiteral("script/first.txt"), first.join(u'\n').toUtf8());
        WriteFile(QStringLiteral("script/second.txt"), second.join(u'\n').toUtf8());

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kScriptSite), site->Base());
        environment.insert(QString::fromLatin1(kScriptRoot), JournalRoot());
        environment.insert(QString::fromLatin1(kScriptFolder), folder);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=KilledAnyTimeChild.DISABLED_Window"),
                     QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(child.waitForStarted(10000));
        const int records = std::uniform_int_distribution<int>(1, kListSize - 1)(draw);
        const int delayMs = std::uniform_int_distribution<int>(0, 30)(draw);
        const auto marked = [&](const char* name) {
            return QFile::exists(QDir(folder).filePath(QString::fromLatin1(name)));
        };
        bool reached = false;
        switch (kind) {
        case MidRun:
            reached = WaitFor([&] { return JournalLinesUnder(JournalRoot()) >= records; }, 60s);
            break;
        case AfterLastRow:
            reached = WaitFor([&] { return JournalLinesUnder(JournalRoot()) >= kListSize; }, 60s);
            break;
        case DuringExport:
            reached = WaitFor([&] { return marked("exporting"); }, 60s);
            break;
        case DuringReplacement:
            reached = WaitFor([&] { return marked("replacing"); }, 60s);
            break;
        }
        ASSERT_TRUE(reached) << "the child never got there";
        if (kind == DuringExport || kind == DuringReplacement)
            QTest::qWait(delayMs);
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));

        // What the disk holds: no identifier twice in a journal, every record of the list's.
        const std::vector<LeftRun> left = RunsLeftUnder(JournalRoot());
        bool somethingToOffer = false;
        int firstDone = 0;
        for (const LeftRun& run : left) {
            QStringList unique = run.recorded;
            unique.removeDuplicates();
            EXPECT_EQ(unique.size(), run.recorded.size()) << "a record doubled";
            for (const QString& identifier : run.recorded)
                EXPECT_TRUE(run.list.contains(identifier)) << identifier.toStdString();
            if (run.list == first)
                firstDone = static_cast<int>(run.recorded.size());
            const bool doneWith = run.exported && run.recorded.size() == run.list.size();
            somethingToOffer = somethingToOffer || (!run.list.isEmpty() && !doneWith);
        }
        // Nothing lost: the first list's records are in its journal, or all in the export.
        const QByteArray exported = ReadFile(QDir(folder).filePath(QStringLiteral("export.csv")));
        const bool firstExported = exported.count("\r\n") == kListSize + 1;
        if (kind != MidRun) {
            EXPECT_TRUE(firstDone == kListSize || firstExported)
                << firstDone << " of the first list kept";
        } else {
            EXPECT_GE(firstDone, records);
        }
        EXPECT_TRUE(somethingToOffer || firstExported);

        const std::size_t askedBefore = site->Requests().size();
        const auto window = MakeWindow();
        QSignalSpy ended(&window->Runner(), &ListRunner::Ended);
        QStringList offered;
        {
            AnswerBoxes answer(somethingToOffer ? std::vector{QMessageBox::Yes}
                                                : std::vector<QMessageBox::StandardButton>{});
            EXPECT_EQ(window->OfferKeptRun(), somethingToOffer);
            offered = answer.texts;
        }
        if (!somethingToOffer)
            continue;
        ASSERT_EQ(offered.size(), 1);
        const int done = window->Model().DoneCount();
        const QStringList identifiers = Column(window->Model(), ListModel::kIdentifier);
        EXPECT_TRUE(identifiers == first || identifiers == second);
        if (window->Model().FirstWaiting()) {
            ASSERT_TRUE(WaitFor([&] { return !ended.isEmpty(); }, 60s));
        }
        EXPECT_EQ(window->Model().DoneCount(), kListSize);
        const QList<QByteArray> lines = JournalLines(*window);
        QStringList journal;
        for (const QByteArray& line : lines) {
            if (const auto record = batch::RecordFromJsonLine(line))
                journal << record->identifier;
        }
        QStringList sorted = journal;
        sorted.sort();
        QStringList expected = identifiers;
        expected.sort();
        EXPECT_EQ(sorted, expected) << "each identifier once";
        // Only what was not done is asked again (the killed window's last request may come in
        // late, for the identifier then in flight, which was not done).
        const std::vector<loopback::Request> requests = site->Requests();
        QStringList askedAgain;
        for (std::size_t i = askedBefore; i < requests.size(); ++i) {
            const std::string& body = requests[i].body;
            if (const std::size_t at = body.find("postsn="); at != std::string::npos)
                askedAgain << QString::fromStdString(body.substr(at + 7));
        }
        for (const QString& identifier : journal.mid(0, done))
            EXPECT_FALSE(askedAgain.contains(identifier)) << identifier.toStdString();
    }
}

#ifndef _WIN32
// The disk fills during a run (here the system's file size limit, which fails a write part way
// as a full disk does): the run stops and says why; once there is room, 开始 goes on, and the
// journal holds each record once, whole.
TEST_F(KeptRuns, AfterAFullDiskTheRunGoesOnOnceThereIsRoom) {
    site = std::make_unique<TestSite>(SlowSite());
    const QStringList devices = Devices(6);
    const auto window = MakeWindow();
    PasteListNow(*window, devices.join(u'\n'));
    const QString records =
        QDir(window->Journal()->Folder()).filePath(QStringLiteral("records.jsonl"));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    qint64 sizeWhenFull = -1;
    {
        DuringRun steps;
        steps.Then([&] { return JournalLines(*window).size() == 2; },
                   [&] {
                       sizeWhenFull = QFileInfo(records).size();
                       rlimit full = saved;
                       full.rlim_cur = static_cast<rlim_t>(sizeWhenFull + 40);
                       ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
                       MessageBox::setNextAnswer(MessageBox::Ok);
                   });
        EXPECT_TRUE(RunToEnd(*window));
    }
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(MessageBox::takeNextAnswer(), MessageBox::NoButton) << "the failure was said";
    EXPECT_EQ(window->Model().DoneCount(), 2);
    EXPECT_EQ(QFileInfo(records).size(), sizeWhenFull) << "what the failed write left is cut off";

    ASSERT_TRUE(RunToEnd(*window));
    EXPECT_EQ(window->Model().DoneCount(), 6);
    const QList<QByteArray> lines = JournalLines(*window);
    QStringList identifiers;
    for (const QByteArray& line : lines) {
        const std::optional<batch::BatchRecord> record = batch::RecordFromJsonLine(line);
        ASSERT_TRUE(record) << line.toStdString();
        identifiers << record->identifier;
    }
    EXPECT_EQ(identifiers, devices);
}
#endif

#ifndef _WIN32
// Writing a new list's run fails (its folder cannot be made): the window keeps the list it
// shows, and its journal still holds every row, so an export writes them all.
TEST_F(KeptRuns, AListThatCannotBeKeptLeavesTheWindowAndItsJournalAgreeing) {
    const QString real = Path(QStringLiteral("real-runs"));
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QFile::link(real, JournalRoot()));
    const auto window = MakeWindow();
    PasteListNow(*window, kTwo);
    ASSERT_TRUE(RunToEnd(*window));
    ASSERT_TRUE(QFile::remove(JournalRoot()));
    WriteFile(QStringLiteral("runs"), "a file where the folder was");
    {
        AnswerBoxes answer({QMessageBox::Yes, QMessageBox::Ok});
        PasteListNow(*window, QStringLiteral("359000000000001\n"));
        EXPECT_TRUE(answer.texts.value(1).contains(QStringLiteral("现在的清单保持不变")))
            << answer.texts.value(1).toStdString();
    }
    EXPECT_EQ(Column(window->Model(), ListModel::kIdentifier),
              kTwo.split(u'\n', Qt::SkipEmptyParts));
    EXPECT_EQ(window->Model().DoneCount(), 2);
    const QString out = Path(QStringLiteral("out.csv"));
    ASSERT_TRUE(window->ExportTo(out));
    EXPECT_EQ(ReadFile(out).count("\r\n"), 3);
}
#endif

// Runs `before` before every sync to the disk while it lives; made before the windows of a test
// and gone after them, so that no sync runs while it is set or reset.
class BeforeEverySync {
public:
    explicit BeforeEverySync(std::function<void()> before) {
        batch::SetBeforeSync(std::move(before));
    }
    ~BeforeEverySync() { batch::SetBeforeSync({}); }
    BeforeEverySync(const BeforeEverySync&) = delete;
    BeforeEverySync& operator=(const BeforeEverySync&) = delete;
};

using JournalWrites = ListTest;

// However long the disk takes, the window's events go on: a run's records are written and synced
// on the lookups' thread, never on the window's, and each is on the disk when its row shows it.
TEST_F(JournalWrites, EachRecordIsSyncedOffTheWindowsThreadBeforeItsRowShowsIt) {
    std::atomic<bool> running{false};
    std::atomic<int> onWindow{0};
    std::atomic<int> offWindow{0};
    QThread* const windowThread = QThread::currentThread();
    const BeforeEverySync count([&] {
        if (running.load())
            ++(QThread::currentThread() == windowThread ? onWindow : offWindow);
    });
    const QStringList devices = Devices(4);
    const auto window = MakeWindow();
    PasteListNow(*window, devices.join(u'\n'));
    QStringList notOnTheDisk;
    QObject::connect(&window->Runner(), &ListRunner::RowEnded, [&](int row) {
        if (window->Model().Row(row).state != RowState::Done)
            return;
        QStringList written;
        for (const QByteArray& line : JournalLines(*window))
            if (const auto record = batch::RecordFromJsonLine(line))
                written << record->identifier;
        if (!written.contains(devices[row]))
            notOnTheDisk << devices[row];
    });
    running = true;
    ASSERT_TRUE(RunToEnd(*window));
    running = false;
    EXPECT_EQ(window->Model().DoneCount(), 4);
    EXPECT_EQ(notOnTheDisk, QStringList());
    EXPECT_EQ(onWindow.load(), 0);
    EXPECT_EQ(offWindow.load(), 4);
}

// Closing the window while a record is being synced: the window goes on answering (the question,
// the close) while the disk is waited on, and closes once the record is on the disk; the next
// start offers it.
TEST_F(JournalWrites, ClosingDuringAWriteWaitsForItAndKeepsTheRecord) {
    std::promise<void> go;
    const std::shared_future<void> released = go.get_future().share();
    std::atomic<bool> held{false};
    std::atomic<bool> running{false}; // the list's own files are synced off the window too
    QThread* const windowThread = QThread::currentThread();
    const BeforeEverySync hold([&] {
        if (running.load() && QThread::currentThread() != windowThread && !held.exchange(true))
            released.wait_for(60s);
    });
    const QStringList devices = Devices(3);
    auto window = MakeWindow();
    // However the test ends, the held sync goes on before the window goes.
    const auto release = qScopeGuard([&] {
        if (held.load() && released.wait_for(0s) != std::future_status::ready)
            go.set_value();
    });
    PasteListNow(*window, devices.join(u'\n'));
    running = true;
    window->Start();
    ASSERT_TRUE(WaitFor([&] { return held.load(); }, 60s)) << "no record was written";
    MessageBox::setNextAnswer(MessageBox::Yes); // 要停止查询并关闭窗口吗？
    EXPECT_FALSE(window->close()) << "closed before the record was on the disk";
    EXPECT_EQ(MessageBox::takeNextAnswer(), MessageBox::NoButton) << "nothing was asked";
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Model().DoneCount(), 0);
    go.set_value();
    ASSERT_TRUE(WaitFor([&] { return !window->isVisible(); }, 60s));
    EXPECT_EQ(window->Model().DoneCount(), 1);
    window.reset();
    const std::vector<RunJournal::Kept> kept = RunJournal::FindKept(JournalRoot());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].done, 1);
    EXPECT_EQ(kept[0].total, 3);
}

const char kShownSite[] = "XJT_SHOWN_SITE";
const char kShownRoot[] = "XJT_SHOWN_ROOT";
const char kShownRow[] = "XJT_SHOWN_ROW";

// The window the parent test kills the moment it shows a row's record, in a process of its own.
TEST(KilledAsShownChild, DISABLED_Window) {
    const QString siteAddress = qEnvironmentVariable(kShownSite);
    if (siteAddress.isEmpty())
        GTEST_SKIP() << "started only by JournalWrites.AKillAsARowShowsItsRecordKeepsIt";
    ListWindow window({siteAddress, batch::test::kServiceBase}, qEnvironmentVariable(kShownRoot));
    window.pauseBox->setValue(0);
    window.show();
    PasteListNow(window, Devices(3).join(u'\n'));
    const int killRow = qEnvironmentVariableIntValue(kShownRow);
    QObject::connect(&window.Runner(), &ListRunner::RowEnded, [&](int row) {
        if (row == killRow && window.Model().Row(row).state == RowState::Done)
            std::_Exit(9);
    });
    window.Start();
    QTest::qWait(120000);
}

// Killed the moment the window has a record (the first row's, the last row's): it is in the
// journal, and so is every row shown before it, and nothing after it.
TEST_F(JournalWrites, AKillAsARowShowsItsRecordKeepsIt) {
    for (const int killRow : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "killed as row " << killRow << " showed its record");
        QDir(JournalRoot()).removeRecursively();
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kShownSite), site->Base());
        environment.insert(QString::fromLatin1(kShownRoot), JournalRoot());
        environment.insert(QString::fromLatin1(kShownRow), QString::number(killRow));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=KilledAsShownChild.DISABLED_Window"),
                     QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(child.waitForStarted(10000));
        ASSERT_TRUE(child.waitForFinished(60000));
        ASSERT_EQ(child.exitCode(), 9) << "the child was not killed as its row showed";

        const auto window = MakeWindow();
        AnswerBoxes answer({QMessageBox::Yes});
        ASSERT_TRUE(window->OfferKeptRun());
        EXPECT_TRUE(answer.texts.value(0).endsWith(QStringLiteral("已查完：%1/3").arg(killRow + 1)))
            << answer.texts.value(0).toStdString();
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(window->Model().Row(row).state == RowState::Done, row <= killRow)
                << "row " << row;
    }
}

const char kReplaceRoot[] = "XJT_REPLACE_ROOT";
const char kReplaceKillAt[] = "XJT_REPLACE_KILL_AT";

const QStringList kFirstList{QStringLiteral("359000000000001"), QStringLiteral("359000000000002")};
const QStringList kLongerList = kFirstList + Devices(40);

// A run whose list is then replaced by a longer one, killed before the given sync to the disk of
// the replacement (from 1), in a process of its own.
TEST(ReplacedListChild, DISABLED_Journal) {
    const QString root = qEnvironmentVariable(kReplaceRoot);
    if (root.isEmpty())
        GTEST_SKIP() << "started only by JournalWrites.AListKilledWhileReplacedIsTheOldOrTheNew";
    QString error;
    const std::unique_ptr<RunJournal> run = RunJournal::Create(root, error);
    ASSERT_TRUE(run) << error.toStdString();
    ASSERT_EQ(run->Begin(kFirstList, {}), QString());
    const int killAt = qEnvironmentVariableIntValue(kReplaceKillAt);
    std::atomic<int> syncs{0};
    const BeforeEverySync kill([&] {
        if (++syncs == killAt)
            std::_Exit(9);
    });
    ASSERT_EQ(run->SetList(kLongerList), QString());
}

// A list replaced while the window is killed is the old list or the new one, never a torn one,
// and never the new one before its bytes are on the disk; what the replace left is removed with
// the run.
TEST_F(JournalWrites, AListKilledWhileReplacedIsTheOldOrTheNew) {
    bool finished = false;
    for (int killAt = 1; !finished && killAt <= 4; ++killAt) {
        SCOPED_TRACE(testing::Message() << "killed before sync " << killAt);
        QDir(JournalRoot()).removeRecursively();
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kReplaceRoot), JournalRoot());
        environment.insert(QString::fromLatin1(kReplaceKillAt), QString::number(killAt));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ReplacedListChild.DISABLED_Journal"),
                     QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(child.waitForStarted(10000));
        ASSERT_TRUE(child.waitForFinished(60000));
        finished = child.exitCode() != 9;
        EXPECT_TRUE(!finished || child.exitCode() == 0) << "the child failed";

        const std::vector<RunJournal::Kept> kept = RunJournal::FindKept(JournalRoot());
        ASSERT_EQ(kept.size(), 1u);
        QString error;
        std::unique_ptr<RunJournal> run = RunJournal::Open(kept[0].folder, error);
        ASSERT_TRUE(run) << error.toStdString();
        const QStringList list = run->Identifiers();
        EXPECT_TRUE(list == kFirstList || list == kLongerList) << list.size() << " identifiers";
        if (killAt == 1) {
            EXPECT_EQ(list, kFirstList) << "the new list was in place before it was synced";
        }
        if (finished) {
            EXPECT_EQ(list, kLongerList);
        }
        EXPECT_EQ(kept[0].total, list.size());
        run.reset();
        ASSERT_EQ(RunJournal::Discard(kept[0].folder), QString());
        EXPECT_FALSE(QDir(kept[0].folder).exists()) << "the replace left a file behind";
    }
    EXPECT_TRUE(finished) << "the replace was never let finish";
}

const char kExportSite[] = "XJT_EXPORT_SITE";
const char kExportRoot[] = "XJT_EXPORT_ROOT";
const char kExportTable[] = "XJT_EXPORT_TABLE";

// A window exporting its first record while its last one is being written, killed as the export
// is marked (before the last record is on the window), in a process of its own.
TEST(ExportedWhileWrittenChild, DISABLED_Window) {
    const QString siteAddress = qEnvironmentVariable(kExportSite);
    if (siteAddress.isEmpty())
        GTEST_SKIP()
            << "started only by JournalWrites.AnExportMadeWhileARecordIsWrittenDoesNotHoldIt";
    ListWindow window({siteAddress, batch::test::kServiceBase}, qEnvironmentVariable(kExportRoot));
    window.pauseBox->setValue(0);
    window.show();
    PasteListNow(window, Devices(2).join(u'\n'));
    const QString table = qEnvironmentVariable(kExportTable);
    QThread* const windowThread = QThread::currentThread();
    std::atomic<int> written{0};
    std::atomic<bool> running{false}; // the list's own files are synced off the window too
    const BeforeEverySync exportMeanwhile([&] {
        if (!running.load() || QThread::currentThread() == windowThread || ++written < 2)
            return;
        QMetaObject::invokeMethod(&window, [&] { window.ExportTo(table); });
        const QString marker = QDir(window.Journal()->Folder()).filePath("exported.txt");
        QDeadlineTimer deadline(20s);
        while (!QFile::exists(marker) && !deadline.hasExpired())
            QThread::msleep(1);
        std::_Exit(QFile::exists(marker) ? 9 : 3);
    });
    running = true;
    window.Start();
    QTest::qWait(120000);
}

// An export made while the last record is written holds only what the window showed: killed
// then, the run is offered again with every record, never taken for exported and removed.
TEST_F(JournalWrites, AnExportMadeWhileARecordIsWrittenDoesNotHoldIt) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kExportSite), site->Base());
    environment.insert(QString::fromLatin1(kExportRoot), JournalRoot());
    const QString table = Path(QStringLiteral("out.csv"));
    environment.insert(QString::fromLatin1(kExportTable), table);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ExportedWhileWrittenChild.DISABLED_Window"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 9) << "the child was not killed as the export was marked";
    EXPECT_EQ(ReadFile(table).count("\r\n"), 2) << "the header and the first record";

    const auto window = MakeWindow();
    AnswerBoxes answer({QMessageBox::Yes});
    ASSERT_TRUE(window->OfferKeptRun());
    EXPECT_TRUE(answer.texts.value(0).startsWith(
        QStringLiteral("上次的查询已经查完，结果还没有导出。打开它吗？\n")))
        << answer.texts.value(0).toStdString();
    EXPECT_EQ(window->Model().DoneCount(), 2);
}

#ifndef _WIN32
// The disk fills while the list is replaced (the system's file size limit, which fails a write
// part way as a full disk does): the list stays the old one, on the disk and in the journal, and
// is replaced once there is room.
TEST_F(JournalWrites, AListReplaceOnAFullDiskLeavesTheOldListUntilThereIsRoom) {
    QString error;
    const std::unique_ptr<RunJournal> run = RunJournal::Create(JournalRoot(), error);
    ASSERT_TRUE(run) << error.toStdString();
    ASSERT_EQ(run->Begin(kFirstList, {}), QString());
    const QString list = QDir(run->Folder()).filePath(QStringLiteral("list.txt"));
    const QByteArray before = ReadFile(list);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = saved;
    full.rlim_cur = static_cast<rlim_t>(before.size() + 40);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    const QString failed = run->SetList(kLongerList);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(failed.contains(QStringLiteral("list.txt"))) << failed.toStdString();
    EXPECT_EQ(ReadFile(list), before);
    EXPECT_EQ(run->Identifiers(), kFirstList);
    EXPECT_EQ(QDir(run->Folder()).entryList(QDir::Files).filter(QStringLiteral(".part")),
              QStringList());

    ASSERT_EQ(run->SetList(kLongerList), QString());
    EXPECT_EQ(ReadFile(list), (kLongerList.join(u'\n') + u'\n').toUtf8());
    EXPECT_EQ(run->Identifiers(), kLongerList);
}
#endif

} // namespace
} // namespace xjt::list::test
