// One watch per user: a second start hands its command line to the first, which adds the device
// and checks it; a server a killed watch left behind is taken over.
#include "watch/SingleInstance.h"
#include "WatchFixture.h"
#include "watch/WatchWindow.h"

#include <QLocalServer>
#include <QUuid>

#include <future>
#include <thread>

namespace xjt::watch::test {
namespace {

QString UniqueName() {
    return QStringLiteral("xjt-watch-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

using SecondStart = WatchTest;

TEST_F(SecondStart, HandsAddAndNameToTheFirstWhichChecksTheDevice) {
    history.reset();
    site = std::make_unique<TestSite>();
    const QString name = UniqueName();
    SingleInstance first(name);
    QString error;
    ASSERT_TRUE(first.Listen(error)) << error.toStdString();
    const auto window = MakeWindow();
    QObject::connect(&first, &SingleInstance::ArgumentsCame, window.get(),
                     &WatchWindow::TakeArguments);

    // The second start blocks on its socket, as a process of its own would: on a thread here.
    const QStringList arguments{QStringLiteral("--add"), kDemoDevice, QStringLiteral("--name"),
                                QStringLiteral("我的iPhone")};
    auto handed = std::async(std::launch::async,
                             [&] { return SingleInstance(name).HandToRunning(arguments); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return handed.wait_for(0s) == std::future_status::ready; },
                                kBoundMs));
    EXPECT_TRUE(handed.get());
    WaitForChecks(1);
    ASSERT_EQ(window->devices_->count(), 1);
    EXPECT_TRUE(window->devices_->item(0)->text().contains(u"我的iPhone"));
    EXPECT_TRUE(window->isVisible()) << "brought to the front";
}

TEST(SingleInstanceTest, NoWatchRunningTakesNothingAndALeftServerIsTakenOver) {
    const QString name = UniqueName();
    EXPECT_FALSE(
        SingleInstance(name).HandToRunning({QStringLiteral("--add"), QStringLiteral("x")}));
#ifndef Q_OS_WIN
    // What a killed watch leaves: the socket file, with nobody listening.
    {
        QLocalServer left;
        left.setSocketOptions(QLocalServer::UserAccessOption);
        ASSERT_TRUE(left.listen(name));
        const QString path = left.fullServerName();
        left.close();
        QFile socket(path);
        ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    }
#endif
    SingleInstance second(name);
    QString error;
    EXPECT_TRUE(second.Listen(error)) << error.toStdString();
}

} // namespace
} // namespace xjt::watch::test
