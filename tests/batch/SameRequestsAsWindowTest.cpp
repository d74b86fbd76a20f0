// The batch asks the site exactly what the window asks it, byte for byte: the same lookups run
// for each identifier, against two demo sites that start alike.
#include "BatchFixture.h"
#include "MainWindowRequests.h"
#include "console/ExitStatus.h"

namespace xjt::batch::test {
namespace {

const QStringList kIdentifiers{
    QStringLiteral("013469002773804"), QStringLiteral("898600F7171271417515"),
    QStringLiteral("359000000000002"), QStringLiteral("8986011234567890123"),
    QStringLiteral("F2LQ8XJKGRY6"),    QStringLiteral("359000000000001"),
};

using SameRequests = BatchTest;

TEST_F(SameRequests, AsTheWindowForEveryKindOfIdentifier) {
    // The window's two offers are answered No: the batch never opens a page either.
    const std::vector<std::string> windowRequests = MainWindowRequests(kIdentifiers);

    site = std::make_unique<TestSite>();
    const RunResult result =
        Run(Options(WriteFile(QStringLiteral("list.txt"), kIdentifiers.join(u'\n').toUtf8()),
                    Path(QStringLiteral("out.csv"))));

    // The last one's maintenance notice is a failure to ask again later.
    EXPECT_EQ(result.status, console::kSomeFailed) << result.messages.toStdString();
    EXPECT_EQ(windowRequests.size(), 12u);
    EXPECT_EQ(site->RawRequestsWithSiteAsSite(), windowRequests);
}

} // namespace
} // namespace xjt::batch::test
