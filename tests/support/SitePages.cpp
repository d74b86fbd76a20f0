#include "SitePages.h"

namespace xjt::test {

loopback::Reply GbkPage(const QString& html, const std::string& extraHeaders) {
    const QByteArray body = demo::Gbk(html);
    loopback::Reply reply;
    reply.bytes = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=gbk\r\n" + extraHeaders +
                  "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                  body.toStdString();
    return reply;
}

loopback::Reply TokenPage(const QString& token, const std::string& extraHeaders) {
    return GbkPage(
        QStringLiteral("<html><body><form><input type='hidden' name='qm_token' value='") + token +
            QStringLiteral("'/></form></body></html>"),
        extraHeaders);
}

loopback::Reply DeviceRowsPage(const demo::Rows& rows) {
    return GbkPage(demo::DeviceRowsTable(rows));
}

} // namespace xjt::test
