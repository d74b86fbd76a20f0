#pragma once

#include <QString>

#include <string>
#include <vector>

namespace xjt {

// Where a request goes, as cookies are matched to it.
struct CookieAddress {
    QString host;
    int port = 80;
    QString path; // the request target up to its query
};

// The cookies of one client, as Qt's cookie rules keep them (CookieRules.cpp). The rules live in
// a module of their own, which CookieStore loads when the first client is made: linked into the
// programs, they would load QtNetwork into every start-up.
class CookieJar {
public:
    virtual ~CookieJar() = default;
    virtual void TakeFromReply(const CookieAddress& address,
                               const std::vector<std::string>& setCookies) = 0;
    virtual QString HeaderFor(const CookieAddress& address) const = 0;
};

// What the module exports by this name: makes an empty jar, which the caller owns.
using NewCookieJar = CookieJar* (*)();
inline constexpr char kNewCookieJar[] = "xjt_new_cookie_jar";

} // namespace xjt
