// The worker thread a window's lookups run on: the owner's events go on during a lookup, each
// record comes back on the owner's thread, and a stop or the worker's end closes the socket at
// once.
#include "batch/LookupWorker.h"
#include "BatchFixture.h"
#include "tools/demosite/DemoSite.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace xjt::batch::test {
namespace {

constexpr int kBoundMs = 10000; // far above what each step takes; a fault waits out 10 minutes

// A site whose token page never comes.
loopback::Reply Silence() {
    return loopback::Reply{.bytes = {}, .delay = 10min};
}

// A token page that takes hours, one byte every 100 ms: the site notices a closed socket.
loopback::Reply Endless() {
    return loopback::Reply{.bytes = "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" +
                                    std::string(1000000, 'a'),
                           .drip = true,
                           .dripGap = 100ms};
}

class LookupWorkerTest : public testing::Test {
protected:
    LookupSite Site() const { return {site->Base(), kServiceBase}; }
    // The record the worker sends back for `identifier`, and the thread it came on.
    BatchRecord Record(LookupWorker& worker, const QString& identifier, QThread*& thread) {
        std::optional<BatchRecord> record;
        const auto connection =
            QObject::connect(&worker, &LookupWorker::Finished, [&](const BatchRecord& r) {
                record = r;
                thread = QThread::currentThread();
            });
        EXPECT_TRUE(worker.Start(identifier, GuessKind(identifier)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return record.has_value(); }, kBoundMs));
        QObject::disconnect(connection);
        return record.value_or(BatchRecord{});
    }

    std::unique_ptr<TestSite> site;
};

TEST_F(LookupWorkerTest, GivesTheCallersRecordOnTheOwnersThreadWhileItsEventsGoOn) {
    site = std::make_unique<TestSite>();
    const std::atomic<bool> never{false};
    const BatchRecord here =
        LookUp(QStringLiteral("013469002773804"), IdentifierKind::Device, Site(), StopFlag(never));
    // The same lookup again, its token page held back until the owner's timer has fired during
    // the lookup.
    auto ownerRan = std::make_shared<std::atomic<bool>>(false);
    auto demo = std::make_shared<demo::DemoSite>();
    site =
        std::make_unique<TestSite>([demo, ownerRan](const loopback::Request& request,
                                                    int number) -> std::optional<loopback::Reply> {
            for (auto end = Clock::now() + 10s; number == 0 && !*ownerRan && Clock::now() < end;)
                std::this_thread::sleep_for(1ms);
            loopback::Reply reply;
            reply.bytes = demo->Reply(QByteArray::fromStdString(request.Raw())).toStdString();
            return reply;
        });
    LookupWorker worker(Site());
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (worker.Busy())
            *ownerRan = true;
    });
    tick.start(10ms);
    QThread* thread = nullptr;
    const BatchRecord there = Record(worker, QStringLiteral("013469002773804"), thread);

    EXPECT_TRUE(*ownerRan);
    EXPECT_EQ(thread, QThread::currentThread());
    EXPECT_FALSE(worker.Busy());
    EXPECT_EQ(there.outcome, here.outcome);
    EXPECT_EQ(there.rows, here.rows);
    EXPECT_EQ(there.paneLines, here.paneLines);
    EXPECT_EQ(there.checkDigit, CheckDigit::Valid);
}

TEST_F(LookupWorkerTest, RunsOneLookupAtATimeAndStopClosesItsSocketAtOnce) {
    site = std::make_unique<TestSite>(
        [](const loopback::Request&, int) -> std::optional<loopback::Reply> { return Endless(); });
    LookupWorker worker(Site());
    QSignalSpy finished(&worker, &LookupWorker::Finished);
    ASSERT_TRUE(worker.Start(QStringLiteral("F2LQ8XJKGRY6"), IdentifierKind::Device));
    EXPECT_FALSE(worker.Start(QStringLiteral("013469002773804"), IdentifierKind::Device));
    ASSERT_TRUE(QTest::qWaitFor([&] { return site->Requests().size() == 1; }, kBoundMs));

    worker.Stop();
    ASSERT_TRUE(finished.wait(kBoundMs));
    const auto record = finished.takeFirst().at(0).value<BatchRecord>();
    EXPECT_EQ(record.identifier, QStringLiteral("F2LQ8XJKGRY6"));
    EXPECT_EQ(record.outcome, LookupOutcome::Abandoned);
    EXPECT_EQ(site->Requests().size(), 1u);
    EXPECT_TRUE(site->WaitUntilAllClosed(std::chrono::milliseconds(kBoundMs)));
    EXPECT_FALSE(worker.Busy());
    // The next lookup starts afresh, its stop flag lowered.
    ASSERT_TRUE(worker.Start(QStringLiteral("013469002773804"), IdentifierKind::Device));
    ASSERT_TRUE(QTest::qWaitFor([&] { return site->Requests().size() == 2; }, kBoundMs));
    EXPECT_TRUE(worker.Busy());
    EXPECT_TRUE(finished.isEmpty());
}

TEST_F(LookupWorkerTest, EndsItsThreadAndTheSocketAtOnceWhenDestroyedDuringALookup) {
    auto silent = std::make_unique<loopback::LoopbackSite>(
        [](const loopback::Request&) { return Endless(); });
    auto worker = std::make_unique<LookupWorker>(
        LookupSite{QString::fromStdString(silent->BaseUrl()), kServiceBase});
    ASSERT_TRUE(worker->Start(QStringLiteral("F2LQ8XJKGRY6"), IdentifierKind::Device));
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent->Requests().size() == 1; }, kBoundMs));

    worker.reset();
    EXPECT_TRUE(silent->WaitUntilAllClosed(std::chrono::milliseconds(kBoundMs)));
}

TEST_F(LookupWorkerTest, ASilenceLongerThanTheSitesReadTimeOutIsANetworkFailure) {
    site = std::make_unique<TestSite>(
        [](const loopback::Request&, int) -> std::optional<loopback::Reply> { return Silence(); });
    LookupSite shortWait = Site();
    shortWait.readTimeout = 300ms;
    LookupWorker worker(shortWait);
    QThread* thread = nullptr;
    const BatchRecord record = Record(worker, QStringLiteral("F2LQ8XJKGRY6"), thread);
    EXPECT_EQ(record.outcome, LookupOutcome::NetworkFailure);
}

// A record is stored on the worker's thread before it comes back, an abandoned one never; a
// store that fails brings the record back by NotStored, with why.
TEST_F(LookupWorkerTest, StoresEachRecordOnItsOwnThreadBeforeItComesBack) {
    site = std::make_unique<TestSite>();
    LookupWorker worker(Site());
    std::vector<QThread*> storedOn;
    QString failWith;
    worker.SetStore([&](const BatchRecord& record) {
        storedOn.push_back(QThread::currentThread());
        EXPECT_EQ(record.identifier, QStringLiteral("013469002773804"));
        return failWith;
    });
    QThread* thread = nullptr;
    const BatchRecord stored = Record(worker, QStringLiteral("013469002773804"), thread);
    ASSERT_EQ(storedOn.size(), 1u) << "the record came back before it was stored";
    EXPECT_NE(storedOn[0], QThread::currentThread());
    EXPECT_EQ(stored.outcome, LookupOutcome::Rows);

    failWith = QStringLiteral("磁盘已满");
    QSignalSpy notStored(&worker, &LookupWorker::NotStored);
    QSignalSpy finished(&worker, &LookupWorker::Finished);
    ASSERT_TRUE(worker.Start(QStringLiteral("013469002773804"), IdentifierKind::Device));
    ASSERT_TRUE(notStored.wait(kBoundMs));
    EXPECT_EQ(notStored.takeFirst().at(1).toString(), failWith);
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_FALSE(worker.Busy());

    site = std::make_unique<TestSite>(
        [](const loopback::Request&, int) -> std::optional<loopback::Reply> { return Endless(); });
    LookupWorker stopped(Site());
    bool storedAbandoned = false;
    stopped.SetStore([&](const BatchRecord&) {
        storedAbandoned = true;
        return QString();
    });
    QSignalSpy stoppedFinished(&stopped, &LookupWorker::Finished);
    ASSERT_TRUE(stopped.Start(QStringLiteral("F2LQ8XJKGRY6"), IdentifierKind::Device));
    ASSERT_TRUE(QTest::qWaitFor([&] { return site->Requests().size() == 1; }, kBoundMs));
    stopped.Stop();
    ASSERT_TRUE(stoppedFinished.wait(kBoundMs));
    EXPECT_FALSE(storedAbandoned);
}

} // namespace
} // namespace xjt::batch::test
