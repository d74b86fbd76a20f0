#pragma once

#include <QByteArray>
#include <QString>

#include <deque>
#include <mutex>
#include <set>

namespace xjt::demo {

// Routes raw HTTP requests to the demo pages. A token is good only with the session cookie that
// came with it, as on the real site.
class DemoSite {
public:
    QByteArray Reply(const QByteArray& rawRequest);

private:
    QString IssueToken();
    bool Redeem(const QString& token, const QByteArray& cookieHeader);
    QString DevicePage(const QString& imeiOrSerial);

    std::mutex mutex_;
    unsigned counter_ = 0;
    int watchDemoLookups_ = 0; // of kWatchDemoDevice, whose answer moves on with each
    std::set<QString> tokens_;
    std::deque<QString> issued_; // oldest first, so abandoned tokens expire
};

} // namespace xjt::demo
