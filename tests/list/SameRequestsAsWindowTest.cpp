// The list window asks the site exactly what the main window asks it, byte for byte: the same
// lookups for each identifier, against two demo sites that start alike.
#include "ListFixture.h"
#include "tests/batch/MainWindowRequests.h"

namespace xjt::list::test {
namespace {

using SameRequests = ListTest;

TEST_F(SameRequests, AsTheMainWindowForEveryKindOfIdentifier) {
    // The main window's offers are answered No: the list window asks about none.
    const std::vector<std::string> windowRequests =
        batch::test::MainWindowRequests(kDemoIdentifiers);

    const auto window = MakeWindow();
    PasteListNow(*window, kDemoIdentifiers.join(u'\n'));
    ASSERT_TRUE(RunToEnd(*window));

    EXPECT_EQ(windowRequests.size(), 12u);
    EXPECT_EQ(site->RawRequestsWithSiteAsSite(), windowRequests);
}

} // namespace
} // namespace xjt::list::test
