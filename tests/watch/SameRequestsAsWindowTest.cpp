// The watch asks the site exactly what the main window asks it, byte for byte: a device looked
// up twice and the new card it shows, against two demo sites that start alike.
#include "WatchFixture.h"
#include "tests/support/WindowSettings.h"
#include "watch/WatchWindow.h"
#include "window/MessageBox.h"
#include "window/TForm1.h"

#include <QLineEdit>
#include <QPushButton>

namespace xjt::watch::test {
namespace {

using SameRequests = WatchTest;

TEST_F(SameRequests, AsTheMainWindowForADeviceAndItsNewCard) {
    TestSite windowSite;
    {
        TForm1 form(windowSite.Base(), batch::test::kServiceBase, xjt::test::kContacts);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        for (int n = 0; n < 2; ++n) {
            form.edtIMEI->setText(kDemoDevice);
            form.btnimeiClick();
        }
        form.edticcid->setText(QStringLiteral("8986011700000000001"));
        // The China Unicom offer is answered No: the watch keeps its address and asks nothing.
        MessageBox::setNextAnswer(MessageBox::No);
        form.btniccidClick();
        MessageBox::setNextAnswer(MessageBox::NoButton);
    }

    history.reset();
    site = std::make_unique<TestSite>();
    WatchPlace place;
    place.historyPath = HistoryPath();
    place.autostartFolder = dir.filePath(QStringLiteral("autostart"));
    place.tray = false;
    WatchWindow window(place, {site->Base(), batch::test::kServiceBase}, clock);
    window.Checks()->SetPause(0ms);
    QObject::connect(window.Checks(), &Watcher::CheckRecorded,
                     [this](const Check& check) { recorded.push_back(check); });
    ASSERT_EQ(window.AddDevice(kDemoDevice, {}, {}).toStdString(), "");
    WaitForChecks(1);
    clock.now = window.Checks()->DueMs(recorded[0].deviceId) + 1;
    window.Checks()->Tick();
    WaitForChecks(1);

    const std::vector<std::string> windowRequests = windowSite.RawRequestsWithSiteAsSite();
    EXPECT_EQ(windowRequests.size(), 6u);
    EXPECT_EQ(site->RawRequestsWithSiteAsSite(), windowRequests);
}

} // namespace
} // namespace xjt::watch::test
