/*
 * Gives the watch tests a local site, a clock that the test moves and a history in a temporary
 * folder. A test drives either a bare Watcher on the fixture's history or a whole WatchWindow,
 * which is given the file's path. In both cases CheckRecorded appends to the same recorded vector,
 * and WaitForChecks runs the event loop until that vector has grown. MakeWindow reads the site's
 * address, so the test must create the site first.
 */
#include "WatchFixture.h"

#include <QCoreApplication>

namespace xjt::watch::test {

void WatchTest::SetUp() {
    QString error;
    history = HistoryDatabase::Open(HistoryPath(), error);
    ASSERT_TRUE(history) << error.toStdString();
}

void WatchTest::MakeWatcher(TestSite::Override override) {
    site = std::make_unique<TestSite>(std::move(override));
    watcher = std::make_unique<Watcher>(*history, clock,
                                        batch::LookupSite{site->Base(), batch::test::kServiceBase});
    watcher->SetPause(0ms);
    QObject::connect(watcher.get(), &Watcher::CheckRecorded,
                     [this](const Check& check) { recorded.push_back(check); });
}

std::unique_ptr<WatchWindow> WatchTest::MakeWindow(bool tray) {
    WatchPlace place;
    place.historyPath = HistoryPath();
    place.autostartFolder = dir.filePath(QStringLiteral("autostart"));
#ifdef Q_OS_WIN
    // A shortcut points at a program that exists.
    place.program = QCoreApplication::applicationFilePath();
#else
    place.program = QStringLiteral("/opt/青石/xunjitong-watch");
#endif
    place.tray = tray;
    place.chooseSavePath = [this](const QString& suggested, const QString&) {
        return dir.filePath(suggested);
    };
    auto window = std::make_unique<WatchWindow>(
        place, batch::LookupSite{site->Base(), batch::test::kServiceBase}, clock);
    // Checks() can be null, so a window without a watcher is returned as it is.
    if (window->Checks()) {
        window->Checks()->SetPause(0ms);
        QObject::connect(window->Checks(), &Watcher::CheckRecorded,
                         [this](const Check& check) { recorded.push_back(check); });
    }
    return window;
}

void WatchTest::NextSlot(WatchWindow& window, qint64 deviceId) {
    // One millisecond past the due time, so the device is due whatever spread the schedule gave
    // it.
    clock.now = window.Checks()->DueMs(deviceId) + 1;
    window.Checks()->Tick();
    WaitForChecks(1);
}

qint64 WatchTest::AddDevice(const QString& identifier, const QString& name,
                            const QString& knownIccid) {
    Device device{0, identifier, name, knownIccid, clock.now};
    EXPECT_EQ(history->AddDevice(device).toStdString(), "");
    // A device may be added before MakeWatcher, when there is no watcher to tell.
    if (watcher)
        watcher->DevicesChanged();
    return device.id;
}

std::vector<Check> WatchTest::WaitForChecks(int count) {
    // Counting starts from here: with one check already kept and a count of 1, it waits for the
    // second and returns from that one on. After a timeout it returns whatever came.
    const std::size_t before = recorded.size();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return recorded.size() >= before + static_cast<std::size_t>(count); }, kBoundMs));
    return {recorded.begin() + static_cast<std::ptrdiff_t>(before), recorded.end()};
}

std::vector<Check> WatchTest::ChecksOf(qint64 deviceId) const {
    QString error;
    auto checks = history->Checks(deviceId, error);
    EXPECT_EQ(error.toStdString(), "");
    return checks;
}

} // namespace xjt::watch::test
