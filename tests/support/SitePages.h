#pragma once

#include "DemoPages.h"
#include "LoopbackSite.h"

#include <QString>

#include <string>

// The lookup site's replies, for tests against a loopback site.
namespace xjt::test {

// A 200 reply carrying `html` in GBK, as the lookup site sends its pages.
loopback::Reply GbkPage(const QString& html, const std::string& extraHeaders = {});
// A page with the site's form token and nothing else.
loopback::Reply TokenPage(const QString& token, const std::string& extraHeaders = {});
// A device result page with these label/value rows, in the site's markup.
loopback::Reply DeviceRowsPage(const demo::Rows& rows);

} // namespace xjt::test
