/*
 * Keeps a client's cookies between requests on top of Qt's cookie jar. Set-Cookie values from a
 * reply are parsed and stored against the address that was asked, and a later request gets the
 * pairs the jar matches to its own address. Both directions build their QUrl through one helper,
 * so the same address looks the same when storing and when matching.
 */
#include "lookup/CookieStore.h"

#include "lookup/QueryUrl.h"

#include <QNetworkCookie>
#include <QStringList>
#include <QUrl>

namespace xjt {

namespace {

QUrl CookieUrl(const QueryUrl& url) {
    QUrl cookieUrl;
    // With http fixed here, the jar holds back cookies marked Secure.
    cookieUrl.setScheme(QStringLiteral("http"));
    cookieUrl.setHost(url.host);
    cookieUrl.setPort(url.port);
    cookieUrl.setPath(url.Path());
    return cookieUrl;
}

// RFC 6265 5.1.4: the request path up to, but not including, its last "/"; "/" when that
// leaves nothing.
QString DefaultPath(const QString& requestPath) {
    const qsizetype lastSlash = requestPath.lastIndexOf(u'/');
    // Zero is the root slash and -1 means no slash, so /iccid and an empty path both give /, while
    // /iccid/ gives /iccid.
    if (lastSlash <= 0)
        return QStringLiteral("/");
    return requestPath.left(lastSlash);
}

} // namespace

bool CookieStore::setCookiesFromUrl(const QList<QNetworkCookie>& cookies, const QUrl& url) {
    QList<QNetworkCookie> withPaths = cookies;
    for (QNetworkCookie& cookie : withPaths) {
        // A path without a leading slash counts as missing. It is filled in before the base class
        // runs, which would otherwise apply its own default.
        if (cookie.path().isEmpty() || !cookie.path().startsWith(u'/'))
            cookie.setPath(DefaultPath(url.path()));
    }
    return QNetworkCookieJar::setCookiesFromUrl(withPaths, url);
}

void CookieStore::TakeFromReply(const QueryUrl& url, const std::vector<std::string>& setCookies) {
    const QUrl cookieUrl = CookieUrl(url);
    for (const std::string& value : setCookies)
        setCookiesFromUrl(QNetworkCookie::parseCookies(QByteArray::fromStdString(value)),
                          cookieUrl);
}

QString CookieStore::HeaderFor(const QueryUrl& url) const {
    QStringList pairs;
    for (const QNetworkCookie& cookie : cookiesForUrl(CookieUrl(url))) {
        if (!cookie.name().isEmpty())
            pairs += QString::fromLatin1(cookie.toRawForm(QNetworkCookie::NameAndValueOnly));
    }
    return pairs.join(QStringLiteral("; "));
}

} // namespace xjt
