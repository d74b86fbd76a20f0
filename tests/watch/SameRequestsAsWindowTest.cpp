// The watch asks the site exactly what the main window asks it, byte for byte: a device looked
// up twice and the new card it shows, against two demo sites that start alike.
#include "WatchFixture.h"
#include "tests/batch/MainWindowRequests.h"

namespace xjt::watch::test {
namespace {

using SameRequests = WatchTest;

TEST_F(SameRequests, AsTheMainWindowForADeviceAndItsNewCard) {
    // The China Unicom offer is answered No: the watch keeps its address and asks nothing.
    const std::vector<std::string> windowRequests = batch::test::MainWindowRequests(
        {kDemoDevice, kDemoDevice, QStringLiteral("8986011700000000001")});

    history.reset();
    site = std::make_unique<TestSite>();
    const auto window = MakeWindow();
    ASSERT_EQ(window->AddDevice(kDemoDevice, {}, {}).toStdString(), "");
    WaitForChecks(1);
    NextSlot(*window, recorded[0].deviceId);

    EXPECT_EQ(windowRequests.size(), 6u);
    EXPECT_EQ(site->RawRequestsWithSiteAsSite(), windowRequests);
}

} // namespace
} // namespace xjt::watch::test
