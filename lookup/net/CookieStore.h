#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class QString;

namespace xjt {

class CookieJar;
struct QueryUrl;

// The cookies of one client, in memory only, matched to requests by RFC 6265 domain and path,
// within the limits browsers apply (RFC 6265 6.1): a Set-Cookie value longer than 4096 bytes is
// ignored, and a domain keeps its 50 newest cookies. Storing and matching take time linear in
// the number of cookies, however many one reply sets.
//
// Qt's cookie rules do the work from a module of their own (CookieJar.h), loaded with the first
// store; a program that cannot load it fails to make a store (std::runtime_error).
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
    std::unique_ptr<CookieJar> jar_;
};

} // namespace xjt
