// The list window asks the site exactly what the main window asks it, byte for byte: the same
// lookups for each identifier, against two demo sites that start alike.
#include "ListFixture.h"
#include "tests/support/WindowSettings.h"
#include "window/TForm1.h"

#include <QLineEdit>
#include <QPushButton>

namespace xjt::list::test {
namespace {

using SameRequests = ListTest;

TEST_F(SameRequests, AsTheMainWindowForEveryKindOfIdentifier) {
    TestSite windowSite;
    {
        TForm1 form(windowSite.Base(), batch::test::kServiceBase, xjt::test::kContacts);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        for (const QString& identifier : kDemoIdentifiers) {
            const bool iccid = batch::GuessKind(identifier) == batch::IdentifierKind::Iccid;
            (iccid ? form.edticcid : form.edtIMEI)->setText(identifier);
            // The offers are answered No: the list window asks about none.
            MessageBox::setNextAnswer(MessageBox::No);
            iccid ? form.btniccidClick() : form.btnimeiClick();
        }
        MessageBox::setNextAnswer(MessageBox::NoButton);
    }

    const auto window = MakeWindow();
    PasteListNow(*window, kDemoIdentifiers.join(u'\n'));
    ASSERT_TRUE(RunToEnd(*window));

    const std::vector<std::string> windowRequests = windowSite.RawRequestsWithSiteAsSite();
    EXPECT_EQ(windowRequests.size(), 12u);
    EXPECT_EQ(site->RawRequestsWithSiteAsSite(), windowRequests);
}

} // namespace
} // namespace xjt::list::test
