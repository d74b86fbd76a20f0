// The watch window offscreen against the demo site on loopback, on the test's clock: a device
// added and checked at once, a change marked in its history, the alert where no tray exists,
// the autostart entry, the PDF report read back, the workbook, a history it cannot use.
#include "watch/WatchWindow.h"
#include "WatchFixture.h"
#include "window/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace xjt::watch::test {
namespace {

// The base SetUp would open the history file, but here the window is to open it by itself, so only
// the site is made.
class WatchWindowTest : public WatchTest {
protected:
    void SetUp() override { site = std::make_unique<TestSite>(); }
};

TEST_F(WatchWindowTest, AddedDevicesFirstCheckThenAChangeMarkedInItsHistory) {
    auto window = MakeWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The identifier has a space on each side and is still accepted, as a pasted number may be.
    EXPECT_EQ(
        window->AddDevice(QStringLiteral(" 359000000000015 "), QStringLiteral("我的iPhone"), {})
            .toStdString(),
        "");
    WaitForChecks(1);
    ASSERT_EQ(window->devices_->count(), 1);
    EXPECT_EQ(window->checks_->topLevelItemCount(), 1);
    // A first check has nothing to be compared with, so it is marked as the first query and not as
    // a change.
    EXPECT_TRUE(window->checks_->topLevelItem(0)->text(1).contains(u"首次查询"));

    NextSlot(*window, recorded[0].deviceId);
    ASSERT_EQ(window->checks_->topLevelItemCount(), 2);
    // The newest check is at the top, so index 0 is now the second one.
    QTreeWidgetItem* newest = window->checks_->topLevelItem(0);
    EXPECT_EQ(newest->text(1), u"有新动态");
    EXPECT_TRUE(newest->font(1).bold()) << "a change stands out";
    // Nothing is selected by the test; the details already show the newest check.
    EXPECT_TRUE(window->details_->toPlainText().contains(
        u"ICCID 898600F7171271417515 → 8986011700000000001"));
    EXPECT_TRUE(window->details_->toHtml().contains(batch::test::kServiceBase))
        << "the card's China Unicom offer is a link";
    // No tray here: the window in front shows the alert itself.
    EXPECT_TRUE(window->BannerText().contains(u"四川省")) << window->BannerText().toStdString();
}

TEST_F(WatchWindowTest, RefusesWhatIsNoDeviceAndAddsADeviceOnce) {
    auto window = MakeWindow();
    // An ICCID names a card and not a device, and the refusal says so.
    EXPECT_TRUE(
        window->AddDevice(QStringLiteral("898600F7171271417515"), {}, {}).contains(u"ICCID"));
    EXPECT_TRUE(window->AddDevice(QStringLiteral("1.3469E+13"), {}, {}).contains(u"不是"));
    // Only the check digit is wrong. For 35900000000001 the Luhn sum is 3 + 1 + 9 + 2 = 15, where
    // 5 doubles to 10 and counts as 1, so the last digit must be 5 and not 6.
    EXPECT_TRUE(window->AddDevice(QStringLiteral("359000000000016"), {}, {}).contains(u"校验位"));
    // The device is valid here but the known ICCID is not, and the whole entry is refused.
    EXPECT_TRUE(window->AddDevice(QStringLiteral("359000000000015"), {}, QStringLiteral("123"))
                    .contains(u"不是 ICCID"));
    EXPECT_EQ(window->AddDevice(QStringLiteral("359000000000015"), {}, {}).toStdString(), "");
    WaitForChecks(1);
    // Added again: checked at once, watched once.
    EXPECT_EQ(window->AddDevice(QStringLiteral("359000000000015"), QStringLiteral("新名字"), {})
                  .toStdString(),
              "");
    WaitForChecks(1);
    // The second call replaced the name on the existing entry and added no other.
    EXPECT_EQ(window->devices_->count(), 1);
    EXPECT_TRUE(window->devices_->item(0)->text().contains(u"新名字"));
}

// Where no tray exists, an alert found while the window was hidden is shown when it is next
// shown, or at the next start.
TEST_F(WatchWindowTest, WithoutATrayTheAlertWaitsForTheWindow) {
    {
        auto window = MakeWindow();
        ASSERT_EQ(window->AddDevice(kDemoDevice, {}, {}).toStdString(), "");
        WaitForChecks(1);
        NextSlot(*window, recorded[0].deviceId);
        // The event was found and kept although the window was never shown, so the empty banner
        // means a waiting alert and not a missed change.
        EXPECT_FALSE(recorded.back().event.isEmpty());
        EXPECT_EQ(window->BannerText().toStdString(), "") << "hidden: nothing shown yet";
    }
    recorded.clear();
    // A second window on the same history file plays the next start of the program; the alert
    // reaches it through the file.
    auto window = MakeWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(window->BannerText().contains(u"ICCID 898600F7171271417515 → 8986011700000000001"));
    EXPECT_TRUE(window->devices_->item(0)->text().contains(u"有新动态"));
    QString error;
    // Showing the alert in the banner also marks it as shown in the history, so a further start
    // won't repeat it.
    EXPECT_TRUE(window->History()->PendingAlerts(error).empty()) << "told once";
}

TEST_F(WatchWindowTest, TheAutostartEntryIsWrittenAndRemoved) {
    auto window = MakeWindow();
    // Looks at the same folder that MakeWindow gives the window, so both see one entry.
    const AutostartEntry entry(dir.filePath(QStringLiteral("autostart")));
    EXPECT_FALSE(entry.Exists());
    // Said in a box when it fails: the box answered, its text kept.
    MessageBox::setNextAnswer(MessageBox::Ok);
    window->startWithSession_->click();
    // A message box would have used up the prepared answer. Finding it still there shows that no
    // box came up, and taking it keeps it from answering a box later.
    EXPECT_EQ(MessageBox::takeNextAnswer(), MessageBox::Ok) << "a box said it failed";
    ASSERT_TRUE(entry.Exists())
        << entry.Write(QStringLiteral("/opt/青石/xunjitong-watch")).toStdString();
    QFile file(entry.Path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
#ifndef Q_OS_WIN
    // The path stands in quotes and keeps its Chinese characters, and the session start passes
    // --minimized.
    EXPECT_TRUE(text.contains(u"Exec=\"/opt/青石/xunjitong-watch\" --minimized\n"))
        << text.toStdString();
    EXPECT_TRUE(text.startsWith(u"[Desktop Entry]\n"));
#endif
    file.close();
    // The new window reads the box's state from the folder, not from the first window.
    EXPECT_TRUE(MakeWindow()->startWithSession_->isChecked()) << "a later start sees it";
    window->startWithSession_->click();
    EXPECT_FALSE(entry.Exists());
}

TEST_F(WatchWindowTest, TheReportAsAPdfAndTheHistoryAsAWorkbook) {
    auto window = MakeWindow();
    ASSERT_EQ(window->AddDevice(kDemoDevice, QStringLiteral("我的iPhone"), {}).toStdString(), "");
    WaitForChecks(1);
    NextSlot(*window, recorded[0].deviceId);
    const QString pdf = dir.filePath(QStringLiteral("报告.pdf"));
    // An empty string means the export succeeded; otherwise it holds the message.
    ASSERT_EQ(window->ExportReport(pdf).toStdString(), "");
    ASSERT_TRUE(QFile::exists(pdf));
    const QString xlsx = dir.filePath(QStringLiteral("历史.xlsx"));
    ASSERT_EQ(window->ExportTable(xlsx).toStdString(), "");
    EXPECT_GT(QFileInfo(xlsx).size(), 1000);
    // The skip comes after both exports, so these are tested even where the PDF's text can't be
    // read back.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(kBoundMs));
    // Line breaks are removed because the page layout may break a long entry in two, which would
    // hide it from the search below.
    const QString said = QString::fromUtf8(text.readAllStandardOutput()).remove(u'\n');
    for (const char* expected :
         {"设备动态报告", "359000000000015（我的iPhone）", "898600F7171271417515",
          "8986011700000000001", "变化前", "变化后", "四川省", "激活时间"})
        EXPECT_TRUE(said.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << said.toStdString();
}

TEST_F(WatchWindowTest, AHistoryItCannotUseIsSaidAndTheWindowStaysUsable) {
    {
        // The file must be in place before the window is made, since the window opens its history
        // on construction.
        QFile file(HistoryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'z'));
    }
    auto window = MakeWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(window->BannerText().contains(u"已损坏")) << window->BannerText().toStdString();
    // Without a history there is nowhere to keep a device, so adding is switched off while
    // quitting still works.
    EXPECT_FALSE(window->addButton_->isEnabled());
    EXPECT_TRUE(window->quitButton_->isEnabled());
    // Calling AddDevice directly, past the disabled button, must give a message as well.
    EXPECT_FALSE(window->AddDevice(kDemoDevice, {}, {}).isEmpty());
    QFile file(HistoryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(4096, 'z')) << "never replaced";
}

} // namespace
} // namespace xjt::watch::test
