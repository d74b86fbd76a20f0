#include "DemoSite.h"

#include "DemoPages.h"

#include <QCryptographicHash>
#include <QList>
#include <QUrlQuery>

namespace xjt::demo {

namespace {

struct Request {
    QByteArray method;
    QByteArray target;
    QByteArray cookie;
    QByteArray body;
};

Request Parse(const QByteArray& raw) {
    Request request;
    const qsizetype headEnd = raw.indexOf("\r\n\r\n");
    const QList<QByteArray> lines = raw.left(headEnd < 0 ? raw.size() : headEnd).split('\n');
    // Lines were split at "\n", so trimming removes the "\r" left behind. value() yields an empty
    // array for a missing part, and an empty method or target matches no route.
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    request.method = start.value(0);
    request.target = start.value(1);
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "cookie")
            request.cookie = line.mid(colon + 1).trimmed();
    }
    if (headEnd >= 0)
        request.body = raw.mid(headEnd + 4);
    return request;
}

// Form and query values arrive encoded with "+" for a space and "%XX" for other bytes.
QString FormValue(const QByteArray& encoded, const QString& name) {
    // QUrlQuery leaves "+" alone, so it is rewritten before parsing; a real plus arrives as %2B
    // and survives. For example, "a+b%2Bc" becomes "a b+c".
    QUrlQuery query(QString::fromLatin1(QByteArray(encoded).replace('+', "%20")));
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

QByteArray Html(const QString& page, const QByteArray& extraHeaders = {}) {
    // Encoded first because Content-Length counts bytes: a Chinese character is one QChar but two
    // bytes in GBK.
    const QByteArray body = Gbk(page);
    return "HTTP/1.1 200 OK\r\nServer: Microsoft-IIS/6.0\r\n"
           "Content-Type: text/html; charset=GBK\r\n" +
           extraHeaders + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray NotFound() {
    return "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 9\r\n\r\n"
           "not found";
}

// The session id is computed from the token, so Redeem can recompute it and no table of sessions
// is needed.
QByteArray SessionOf(const QString& token) {
    return QCryptographicHash::hash(token.toLatin1(), QCryptographicHash::Sha1).toHex().left(16);
}

QByteArray SessionCookie(const QString& token) {
    return "Set-Cookie: ASPSESSIONIDDEMO=" + SessionOf(token) + "; path=/\r\n";
}

} // namespace

QString DemoSite::IssueToken() {
    std::lock_guard lock(mutex_);
    // The unsigned product wraps at 32 bits before the remainder is taken. The first token of a
    // run is e3779ba, and each run repeats the same sequence.
    const QString token =
        QString::fromLatin1(QByteArray::number(++counter_ * 2654435761u % 0xfffffffu, 16));
    tokens_.insert(token);
    issued_.push_back(token);
    constexpr std::size_t kLiveTokens = 1000;
    // The 1001st token pushes out the first. Redeemed tokens keep their place in issued_, and
    // erasing one of those again does nothing.
    if (issued_.size() > kLiveTokens) {
        tokens_.erase(issued_.front());
        issued_.pop_front();
    }
    return token;
}

bool DemoSite::Redeem(const QString& token, const QByteArray& cookieHeader) {
    std::lock_guard lock(mutex_);
    // Checked before the erase, so a request with the wrong cookie does not use the token up.
    if (!cookieHeader.contains("ASPSESSIONIDDEMO=" + SessionOf(token)))
        return false;
    // erase() returns 1 just for a token still live, which makes a second use fail.
    return tokens_.erase(token) == 1;
}

QString DemoSite::DevicePage(const QString& imeiOrSerial) {
    if (imeiOrSerial.trimmed() != kWatchDemoDevice)
        return DeviceResultPage(imeiOrSerial);
    std::lock_guard lock(mutex_);
    return WatchDemoResultPage(watchDemoLookups_++);
}

QByteArray DemoSite::Reply(const QByteArray& rawRequest) {
    const Request request = Parse(rawRequest);
    const qsizetype question = request.target.indexOf('?');
    const QByteArray path = request.target.left(question < 0 ? request.target.size() : question);
    const QByteArray query = question < 0 ? QByteArray() : request.target.mid(question + 1);

    if (request.method == "GET" && path == "/") {
        const QString token = IssueToken();
        return Html(DeviceTokenPage(token), SessionCookie(token));
    }
    if (request.method == "POST" && path == "/result/") {
        if (!Redeem(FormValue(request.body, QStringLiteral("qm_token")), request.cookie))
            return Html(BadTokenPage());
        return Html(DevicePage(FormValue(request.body, QStringLiteral("postsn"))));
    }
    if (request.method == "GET" && path == "/iccid/") {
        if (query.isEmpty()) {
            const QString token = IssueToken();
            return Html(IccidTokenPage(token), SessionCookie(token));
        }
        if (!Redeem(FormValue(query, QStringLiteral("qm_token")), request.cookie))
            return Html(BadTokenPage());
        return Html(IccidResultPage(FormValue(query, QStringLiteral("s")), IssueToken()));
    }
    if (request.method == "GET" && path == "/service/url.asp")
        return Html(ServicePage(FormValue(query, QStringLiteral("buy"))));
    return NotFound();
}

} // namespace xjt::demo
