/*
 * Fills the main window's fields and calls its click handlers for a list of identifiers, then
 * returns the raw requests the demo site received.
 */
#include "MainWindowRequests.h"

#include "BatchFixture.h"
#include "batch/Identifier.h"
#include "tests/support/WindowSettings.h"
#include "window/MessageBox.h"
#include "window/TForm1.h"

#include <QLineEdit>
#include <QTest>

namespace xjt::batch::test {

std::vector<std::string> MainWindowRequests(const QStringList& identifiers) {
    // Declared before the form, which is given its address, so it is destroyed after the form.
    TestSite site;
    TForm1 form(site.Base(), kServiceBase, xjt::test::kContacts);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        ADD_FAILURE() << "the main window did not show";
        return {};
    }
    for (const QString& identifier : identifiers) {
        // One flag picks both field and handler, so the two match.
        const bool iccid = GuessKind(identifier) == IdentifierKind::Iccid;
        (iccid ? form.edticcid : form.edtIMEI)->setText(identifier);
        MessageBox::setNextAnswer(MessageBox::No);
        iccid ? form.btniccidClick() : form.btnimeiClick();
        // An answer no box took answers no later one.
        MessageBox::takeNextAnswer();
    }
    return site.RawRequestsWithSiteAsSite();
}

} // namespace xjt::batch::test
