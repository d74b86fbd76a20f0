// Qt's cookie rules, in a module of their own (CookieJar.h): QNetworkCookie parses and normalises
// each cookie, and QNetworkCookieJar judges which domains a host may set cookies for, public
// suffixes among them; the jar keeps its cookies itself.
#include "CookieJar.h"
#include "CookieStore.h"

#include <QDateTime>
#include <QHash>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cstdint>
#include <list>
#include <mutex>
#include <unordered_map>

namespace xjt {

namespace {

// Only the judgement is borrowed from Qt's jar.
class Validator : public QNetworkCookieJar {
public:
    bool Accepts(const QNetworkCookie& cookie, const QUrl& url) const {
        return validateCookie(cookie, url);
    }
};

QUrl BuildCookieUrl(const CookieAddress& address) {
    QUrl cookieUrl;
    cookieUrl.setScheme(QStringLiteral("http"));
    cookieUrl.setHost(address.host);
    cookieUrl.setPort(address.port);
    cookieUrl.setPath(address.path);
    return cookieUrl;
}

// The URLs of the addresses asked about last, for every jar of the process: each lookup asks
// about the same two pages, and building a URL (its host above all) costs more than the rest of
// storing and matching. A URL is shared, so a copy costs a count.
QUrl CookieUrl(const CookieAddress& address) {
    struct Known {
        QString host;
        int port = 0;
        QString path;
        QUrl url;
    };
    static std::mutex guard;
    static std::array<Known, 4> known;
    static std::size_t next = 0;
    const std::lock_guard lock(guard);
    for (const Known& each : known) {
        if (!each.url.isEmpty() && each.port == address.port && each.host == address.host &&
            each.path == address.path)
            return each.url;
    }
    Known& added = known[next];
    next = (next + 1) % known.size();
    added = {address.host, address.port, address.path, BuildCookieUrl(address)};
    return added.url;
}

// RFC 6265 5.1.4: the request path up to, but not including, its last "/"; "/" when that
// leaves nothing.
QString DefaultPath(const QString& requestPath) {
    const qsizetype lastSlash = requestPath.lastIndexOf(u'/');
    if (lastSlash <= 0)
        return QStringLiteral("/");
    return requestPath.left(lastSlash);
}

// A host-only cookie's domain is the host itself; one set with a Domain attribute starts with
// ".", and also goes to that domain's subdomains.
bool DomainMatches(const QString& host, const QString& domain) {
    if (!domain.startsWith(u'.'))
        return host == domain;
    const QStringView bare = QStringView(domain).mid(1);
    if (!bare.contains(u'.') && host != bare)
        return false;
    return host == bare || host.endsWith(domain);
}

// RFC 6265 5.1.4.
bool PathMatches(const QString& requestPath, const QString& cookiePath) {
    const QString path = requestPath.isEmpty() ? QStringLiteral("/") : requestPath;
    if (!path.startsWith(cookiePath))
        return false;
    return path.size() == cookiePath.size() || cookiePath.endsWith(u'/') ||
           path.at(cookiePath.size()) == u'/';
}

QString DomainKey(const QNetworkCookie& cookie) {
    const QString& domain = cookie.domain();
    return domain.startsWith(u'.') ? domain.mid(1) : domain;
}

QByteArray Identity(const QNetworkCookie& cookie) {
    return cookie.name() + '\n' + cookie.domain().toUtf8() + '\n' + cookie.path().toUtf8();
}

bool HasExpired(const QNetworkCookie& cookie, const QDateTime& now) {
    return !cookie.isSessionCookie() && cookie.expirationDate() < now;
}

class QtCookieJar final : public CookieJar {
public:
    void TakeFromReply(const CookieAddress& address,
                       const std::vector<std::string>& setCookies) override;
    QString HeaderFor(const CookieAddress& address) const override;

private:
    struct Stored {
        QNetworkCookie cookie;
        std::uint64_t order; // when it was set; a replacement counts as new
    };
    using DomainCookies = std::list<Stored>; // oldest first

    void Store(const QNetworkCookie& cookie, bool expired);

    Validator validator_;
    // Node-based, so that a list stays where it is when the table grows and the iterators into
    // it stay good; a QHash moves its values when it rehashes.
    std::unordered_map<QString, DomainCookies> byDomain_;
    QHash<QByteArray, DomainCookies::iterator> byIdentity_; // name, domain and path
    std::uint64_t nextOrder_ = 0;
};

void QtCookieJar::TakeFromReply(const CookieAddress& address,
                                const std::vector<std::string>& setCookies) {
    if (setCookies.empty())
        return;
    const QUrl cookieUrl = CookieUrl(address);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const std::string& value : setCookies) {
        if (value.size() > CookieStore::kMaxCookieBytes)
            continue;
        for (QNetworkCookie cookie :
             QNetworkCookie::parseCookies(QByteArray::fromStdString(value))) {
            if (cookie.path().isEmpty() || !cookie.path().startsWith(u'/'))
                cookie.setPath(DefaultPath(cookieUrl.path()));
            cookie.normalize(cookieUrl);
            if (validator_.Accepts(cookie, cookieUrl))
                Store(cookie, HasExpired(cookie, now));
        }
    }
}

// A cookie replaces the one with its name, domain and path; an expired one only removes it.
void QtCookieJar::Store(const QNetworkCookie& cookie, bool expired) {
    const QByteArray identity = Identity(cookie);
    const QString domain = DomainKey(cookie);
    if (const auto old = byIdentity_.constFind(identity); old != byIdentity_.cend()) {
        byDomain_[domain].erase(*old);
        byIdentity_.erase(old);
    }
    if (expired)
        return;

    DomainCookies& cookies = byDomain_[domain];
    cookies.push_back({cookie, nextOrder_++});
    byIdentity_.insert(identity, std::prev(cookies.end()));
    if (cookies.size() > CookieStore::kMaxCookiesPerDomain) {
        byIdentity_.remove(Identity(cookies.front().cookie));
        cookies.pop_front();
    }
}

QString QtCookieJar::HeaderFor(const CookieAddress& address) const {
    if (byDomain_.empty())
        return {};
    const QUrl cookieUrl = CookieUrl(address);
    const QString host = cookieUrl.host();
    const QString path = cookieUrl.path();
    const QDateTime now = QDateTime::currentDateTimeUtc();

    std::vector<const Stored*> matching;
    for (const auto& [domain, cookies] : byDomain_) {
        for (const Stored& stored : cookies) {
            const QNetworkCookie& cookie = stored.cookie;
            if (DomainMatches(host, cookie.domain()) && PathMatches(path, cookie.path()) &&
                !HasExpired(cookie, now) && !cookie.isSecure() && !cookie.name().isEmpty())
                matching.push_back(&stored);
        }
    }
    // Longer paths first; among equal paths, the cookie set first.
    std::sort(matching.begin(), matching.end(), [](const Stored* a, const Stored* b) {
        const qsizetype aPath = a->cookie.path().size();
        const qsizetype bPath = b->cookie.path().size();
        return aPath != bPath ? aPath > bPath : a->order < b->order;
    });

    QStringList pairs;
    pairs.reserve(static_cast<qsizetype>(matching.size()));
    for (const Stored* stored : matching)
        pairs += QString::fromLatin1(stored->cookie.toRawForm(QNetworkCookie::NameAndValueOnly));
    return pairs.join(QStringLiteral("; "));
}

} // namespace

} // namespace xjt

// The module's one entry (kNewCookieJar).
extern "C" Q_DECL_EXPORT xjt::CookieJar* xjt_new_cookie_jar() {
    return new xjt::QtCookieJar; // owned by the caller
}
