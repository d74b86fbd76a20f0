// Nothing is lost: a killed window leaves its run's journal, and the next start offers to go on
// with it, asking only for what was not done.
#include "ListFixture.h"
#include "tests/support/ModalBoxes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace xjt::list::test {
namespace {

using loopback::Reply;
using loopback::Request;

const char kChildSite[] = "XJT_KILLED_RUN_SITE";
const char kChildRoot[] = "XJT_KILLED_RUN_ROOT";
const char kChildList[] = "XJT_KILLED_RUN_LIST";

QStringList Devices(int count) {
    QStringList devices;
    for (int i = 0; i < count; ++i)
        devices << QStringLiteral("3590000000%1").arg(i, 5, 10, QLatin1Char('0'));
    return devices;
}

// Pages of its own, each a little late, so that the run is still going when it is killed. Each
// request gets its page by what it asks for: a killed window may leave a token request without
// its result request.
TestSite::Override SlowSite() {
    return [](const Request& request, int number) -> std::optional<Reply> {
        Reply reply =
            request.head.starts_with("POST ")
                ? batch::test::DeviceRowsPage({{QStringLiteral("型号"), QStringLiteral("iPhone")}})
                : batch::test::TokenPage(QStringLiteral("t%1").arg(number));
        reply.delay = 20ms;
        return reply;
    };
}

// The journal lines of every run under `root`.
int JournalLinesUnder(const QString& root) {
    int lines = 0;
    QDirIterator runs(root, {QStringLiteral("records.jsonl")}, QDir::Files,
                      QDirIterator::Subdirectories);
    while (runs.hasNext()) {
        QFile file(runs.next());
        if (file.open(QIODevice::ReadOnly))
            lines += static_cast<int>(file.readAll().count('\n'));
    }
    return lines;
}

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
            EXPECT_TRUE(text.startsWith(QStringLiteral("继续上次的查询？"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("有30个号码"))) << text.toStdString();
            const qsizetype at = text.indexOf(QStringLiteral("已经查完"));
            offeredDone = text.mid(at + 4).chopped(2).toInt();
            box.click(QMessageBox::Yes);
        });
        ASSERT_TRUE(window->OfferUnfinishedRun());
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

    // Done with: closing leaves nothing to offer.
    window->close();
    const auto next = MakeWindow();
    MessageBox::setNextAnswer(MessageBox::Yes);
    EXPECT_FALSE(next->OfferUnfinishedRun());
    EXPECT_EQ(MessageBox::takeNextAnswer(), MessageBox::Yes) << "no box was shown";
}

TEST_F(KilledRun, AnOfferDeclinedIsNotMadeAgain) {
    {
        const auto window = MakeWindow();
        PasteListNow(*window, QStringLiteral("013469002773804\n359000000000002\n"));
    } // the window goes without closing, as in a crash
    const auto window = MakeWindow();
    MessageBox::setNextAnswer(MessageBox::No);
    EXPECT_FALSE(window->OfferUnfinishedRun());
    EXPECT_EQ(MessageBox::takeNextAnswer(), MessageBox::NoButton);
    MessageBox::setNextAnswer(MessageBox::Yes);
    EXPECT_FALSE(MakeWindow()->OfferUnfinishedRun());
    EXPECT_EQ(MessageBox::takeNextAnswer(), MessageBox::Yes);
}

} // namespace
} // namespace xjt::list::test
