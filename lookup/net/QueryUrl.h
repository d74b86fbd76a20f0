#pragma once

#include <QString>

#include <cstdint>

namespace xjt {

// An address of the form "http://host[:port]/path?query", taken apart by hand so that the
// target goes out exactly as written, without any percent-encoding.
struct QueryUrl {
    QString host;
    std::uint16_t port = 80;
    QString target; // path and query, always starting with "/"

    QString Path() const;       // the target up to its query
    QString HostHeader() const; // the host, with ":port" unless the port is 80
};

// Throws QueryError for anything that is not a plain http:// address.
QueryUrl ParseQueryUrl(const QString& url);

} // namespace xjt
