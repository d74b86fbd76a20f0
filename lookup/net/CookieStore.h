#pragma once

#include <QByteArray>
#include <QHash>
#include <QNetworkCookie>
#include <QString>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace xjt {

struct QueryUrl;

// The cookies of one client, in memory only, matched to requests by RFC 6265 domain and path,
// within the limits browsers apply (RFC 6265 6.1): a Set-Cookie value longer than 4096 bytes is
// ignored, and a domain keeps its 50 newest cookies. Storing and matching take time linear in
// the number of cookies, however many one reply sets.
class CookieStore {
public:
    static constexpr std::size_t kMaxCookieBytes = 4096;
    static constexpr std::size_t kMaxCookiesPerDomain = 50;

    CookieStore();
    ~CookieStore();
    CookieStore(const CookieStore&) = delete;
    CookieStore& operator=(const CookieStore&) = delete;

    // Takes the Set-Cookie values of a reply to a request for this address.
    void TakeFromReply(const QueryUrl& url, const std::vector<std::string>& setCookies);
    // The Cookie header value for a request to this address: "n=v; n2=v2", or empty.
    QString HeaderFor(const QueryUrl& url) const;

private:
    struct Stored {
        QNetworkCookie cookie;
        std::uint64_t order; // when it was set; a replacement counts as new
    };
    using DomainCookies = std::list<Stored>; // oldest first
    class Validator;

    void Store(const QNetworkCookie& cookie, bool expired);

    std::unique_ptr<Validator> validator_;
    // Node-based, so that a list stays where it is when the table grows and the iterators into
    // it stay good; a QHash moves its values when it rehashes.
    std::unordered_map<QString, DomainCookies> byDomain_;
    QHash<QByteArray, DomainCookies::iterator> byIdentity_; // name, domain and path
    std::uint64_t nextOrder_ = 0;
};

} // namespace xjt
