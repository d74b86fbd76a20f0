#pragma once

#include <QString>

namespace xjt::test {

// A page from tests/text/fixtures, stored as UTF-8.
QString Fixture(const char* name);

// Shorthand for writing pages and results with CR LF line breaks.
QString Crlf(QString text);

} // namespace xjt::test
