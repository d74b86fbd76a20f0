#pragma once

#include "tests/batch/BatchFixture.h"
#include "watch/HistoryDatabase.h"
#include "watch/WatchClock.h"
#include "watch/WatchWindow.h"
#include "watch/Watcher.h"

#include <QTest>

#include <memory>

namespace xjt::watch::test {

using batch::test::TestSite;
using namespace std::chrono_literals;

inline const QString kDemoDevice = QString::fromUtf16(demo::kWatchDemoDevice);
constexpr qint64 kHourMs = 60LL * 60 * 1000;
constexpr int kBoundMs = 30000; // far above what any step takes

// The test's own clock: it moves only when the test moves it.
class TestClock : public WatchClock {
public:
    qint64 NowMs() const override { return now; }
    qint64 now = 1'767'225'600'000; // 2026-01-01 00:00 UTC
};

// A history in the test's folder and a watcher of it against the test's site, without a pause.
class WatchTest : public testing::Test {
protected:
    void SetUp() override;
    QString HistoryPath() const { return dir.filePath(QStringLiteral("history.sqlite")); }
    void MakeWatcher(TestSite::Override override = {});
    qint64 AddDevice(const QString& identifier, const QString& name = {},
                     const QString& knownIccid = {});
    // The watch window on the test's history file and site, its autostart folder the test's,
    // with a tray or without, checking without a pause and every check it keeps in `recorded`.
    std::unique_ptr<WatchWindow> MakeWindow(bool tray = false);
    // Checks the device again once its slot has come.
    void NextSlot(WatchWindow& window, qint64 deviceId);
    // Runs events until the watcher has kept `count` checks more than it had; the checks kept.
    std::vector<Check> WaitForChecks(int count);
    std::vector<Check> ChecksOf(qint64 deviceId) const;

    QTemporaryDir dir;
    TestClock clock;
    std::unique_ptr<TestSite> site;
    std::unique_ptr<HistoryDatabase> history;
    std::unique_ptr<Watcher> watcher;
    std::vector<Check> recorded;
};

} // namespace xjt::watch::test
