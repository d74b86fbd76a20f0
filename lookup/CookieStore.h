#pragma once

#include <QNetworkCookieJar>
#include <QString>

#include <string>
#include <vector>

namespace xjt {

struct QueryUrl;

// The cookies of one client, in memory only, matched to requests by RFC 6265 domain and path.
class CookieStore : public QNetworkCookieJar {
public:
    // Takes the Set-Cookie values of a reply to a request for this address.
    void TakeFromReply(const QueryUrl& url, const std::vector<std::string>& setCookies);
    // The Cookie header value for a request to this address: "n=v; n2=v2", or empty.
    QString HeaderFor(const QueryUrl& url) const;

    bool setCookiesFromUrl(const QList<QNetworkCookie>& cookies, const QUrl& url) override;
};

} // namespace xjt
