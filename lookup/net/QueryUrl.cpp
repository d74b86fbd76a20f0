/*
 * Cuts an http address at its delimiters into host, port and target, copying each part as written;
 * an address that fails a check leaves as a BadAddress QueryError, so callers get a complete
 * QueryUrl or none.
 */
#include "QueryUrl.h"

#include "QueryError.h"

namespace xjt {

namespace {

constexpr QLatin1StringView kScheme("http://");

[[noreturn]] void Reject(const QString& url, const char* why) {
    throw QueryError(QueryErrorKind::BadAddress,
                     "cannot request " + url.toStdString() + ": " + why);
}

std::uint16_t ParsePort(QStringView digits, const QString& url) {
    bool ok = false;
    const uint port = digits.toUInt(&ok);
    // toUInt also takes a leading plus sign, so "+80" is refused by its first character; an empty
    // port, as in "host:", already fails through ok, which keeps front() off an empty view.
    if (!ok || port == 0 || port > 65535 || !digits.front().isDigit())
        Reject(url, "bad port");
    return static_cast<std::uint16_t>(port);
}

} // namespace

QString QueryUrl::Path() const {
    const qsizetype query = target.indexOf(u'?');
    return query < 0 ? target : target.left(query);
}

QString QueryUrl::HostHeader() const {
    return port == 80 ? host : host + u':' + QString::number(port);
}

QueryUrl ParseQueryUrl(const QString& url) {
    if (!url.startsWith(kScheme, Qt::CaseInsensitive))
        Reject(url, "only http:// addresses are supported");
    const QStringView rest = QStringView(url).mid(kScheme.size());

    qsizetype authorityEnd = 0;
    while (authorityEnd < rest.size() && rest[authorityEnd] != u'/' && rest[authorityEnd] != u'?')
        ++authorityEnd;
    const QStringView authority = rest.left(authorityEnd);

    QueryUrl parsed;
    const qsizetype colon = authority.lastIndexOf(u':');
    parsed.host = (colon < 0 ? authority : authority.left(colon)).toString();
    if (colon >= 0)
        parsed.port = ParsePort(authority.mid(colon + 1), url);
    if (parsed.host.isEmpty())
        Reject(url, "no host");

    parsed.target = rest.mid(authorityEnd).toString();
    // An empty rest becomes "/", and "?q=1" becomes "/?q=1".
    if (!parsed.target.startsWith(u'/'))
        parsed.target.prepend(u'/');
    return parsed;
}

} // namespace xjt
