#pragma once

#include <QStringList>

#include <string>
#include <vector>

namespace xjt::batch::test {

// What the main window asks the site, for the tests that hold another program's requests against
// it: each identifier looked up in turn as a click on its button does, in the field of its kind,
// against a demo site of its own, every offer of a service page answered No. The requests byte
// for byte, the site's address put as SITE (TestSite::RawRequestsWithSiteAsSite); none, with the
// test failed, when the window does not show.
std::vector<std::string> MainWindowRequests(const QStringList& identifiers);

} // namespace xjt::batch::test
