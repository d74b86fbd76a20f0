// The batch asks the site exactly what the window asks it, byte for byte: the same lookups run
// for each identifier, against two demo sites that start alike.
#include "BatchFixture.h"
#include "console/ExitStatus.h"
#include "tests/support/WindowSettings.h"
#include "window/MessageBox.h"
#include "window/TForm1.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace xjt::batch::test {
namespace {

const QStringList kIdentifiers{
    QStringLiteral("013469002773804"), QStringLiteral("898600F7171271417515"),
    QStringLiteral("359000000000002"), QStringLiteral("8986011234567890123"),
    QStringLiteral("F2LQ8XJKGRY6"),    QStringLiteral("359000000000001"),
};

using SameRequests = BatchTest;

TEST_F(SameRequests, AsTheWindowForEveryKindOfIdentifier) {
    TestSite windowSite;
    TForm1 form(windowSite.Base(), kServiceBase, xjt::test::kContacts);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (const QString& identifier : kIdentifiers) {
        const bool iccid = GuessKind(identifier) == IdentifierKind::Iccid;
        (iccid ? form.edticcid : form.edtIMEI)->setText(identifier);
        // The two offers are answered No: the batch never opens a page either.
        MessageBox::setNextAnswer(MessageBox::No);
        iccid ? form.btniccidClick() : form.btnimeiClick(); // what a click on its button runs
    }
    MessageBox::setNextAnswer(MessageBox::NoButton);

    site = std::make_unique<TestSite>();
    const RunResult result =
        Run(Options(WriteFile(QStringLiteral("list.txt"), kIdentifiers.join(u'\n').toUtf8()),
                    Path(QStringLiteral("out.csv"))));

    // The last one's maintenance notice is a failure to ask again later.
    EXPECT_EQ(result.status, console::kSomeFailed) << result.messages.toStdString();
    const std::vector<std::string> windowRequests = windowSite.RawRequestsWithSiteAsSite();
    EXPECT_EQ(windowRequests.size(), 12u);
    EXPECT_EQ(site->RawRequestsWithSiteAsSite(), windowRequests);
}

} // namespace
} // namespace xjt::batch::test
