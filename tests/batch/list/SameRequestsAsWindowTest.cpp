// The list window asks the site exactly what the main window asks it, byte for byte: the same
// lookups for each identifier, against two demo sites that start alike.
#include "ListFixture.h"
#include "TForm1.h"
#include "WindowSettings.h"

#include <QLineEdit>
#include <QPushButton>

namespace xjt::list::test {
namespace {

// The requests with the site's own address (its port differs) put as SITE.
std::vector<std::string> Normalised(const TestSite& site) {
    const std::string address = site.Base().mid(7).chopped(1).toStdString();
    std::vector<std::string> requests;
    for (const loopback::Request& request : site.Requests()) {
        std::string raw = request.Raw();
        for (std::size_t at; (at = raw.find(address)) != std::string::npos;)
            raw.replace(at, address.size(), "SITE");
        requests.push_back(raw);
    }
    return requests;
}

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
    window->PasteList(kDemoIdentifiers.join(u'\n'));
    ASSERT_TRUE(RunToEnd(*window));

    const std::vector<std::string> windowRequests = Normalised(windowSite);
    EXPECT_EQ(windowRequests.size(), 12u);
    EXPECT_EQ(Normalised(*site), windowRequests);
}

} // namespace
} // namespace xjt::list::test
