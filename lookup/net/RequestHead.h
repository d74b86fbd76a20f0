#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <string>

namespace xjt {

struct QueryUrl;

// What varies between the requests; every other header is fixed.
struct RequestHeadParts {
    enum class Kind { Get, FormPost };
    Kind kind = Kind::Get;
    std::size_t bodyLength = 0; // form posts only
    QString referer{};
    QString cookie{}; // "name=value; name2=value2", empty when no cookie applies
};

// The request line and header fields in their fixed order, closed by the empty line.
std::string BuildRequestHead(const QueryUrl& url, const RequestHeadParts& parts);

// Header text as it goes on the wire: ASCII, with "?" for every character above U+007F and
// for control characters, which could otherwise split the head.
std::string ToHeadAscii(QStringView text);

} // namespace xjt
