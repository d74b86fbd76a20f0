// The batch's seams held to the same rules as the window's: its pane to the ResultPane contract,
// --site to the build's site-address rule, over the table the CMake check reads too.
#include "batch/BatchLookup.h"
#include "batch/SiteAddress.h"
#include "tests/support/PaneContract.h"

#include <QFile>

#include <gtest/gtest.h>

namespace xjt::batch::test {
namespace {

TEST(CollectingPane, KeepsTheTextOfTheResultPaneContract) {
    for (const xjt::test::PaneCase& c : xjt::test::kPaneCases) {
        SCOPED_TRACE(c.what);
        CollectingPane pane;
        for (const xjt::test::PaneStep& step : c.steps)
            step(pane);
        EXPECT_EQ(pane.Text(), c.text);
    }
}

TEST(IsSiteAddress, FollowsTheBuildsRuleCaseForCase) {
    QFile table(QStringLiteral(XJT_SITE_ADDRESS_CASES));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly | QIODevice::Text));
    int cases = 0;
    while (!table.atEnd()) {
        const QString line = QString::fromUtf8(table.readLine()).chopped(1);
        if (line.startsWith(u'#') || line.isEmpty())
            continue;
        const qsizetype space = line.indexOf(u' ');
        const bool good = line.left(space) == QStringLiteral("good");
        EXPECT_EQ(IsSiteAddress(line.sliced(space + 1)), good) << line.toStdString();
        ++cases;
    }
    EXPECT_GT(cases, 20);
}

} // namespace
} // namespace xjt::batch::test
