#include "ServiceDesk.h"

#include "MessageBox.h"
#include "OverrideCursor.h"

#include <QDesktopServices>

namespace xjt {

QUrl ServicePageUrl(const QString& serviceBaseUrl, const QString& key) {
    return QUrl(serviceBaseUrl + QStringLiteral("url.asp?buy=") + key, QUrl::StrictMode);
}

ServiceDesk::ServiceDesk(QString serviceBaseUrl)
    : base_(std::move(serviceBaseUrl)) {}

void ServiceDesk::OpenServicePage(const QString& key) {
    // The page is a convenience: whether a browser came up changes nothing for the tool.
    static_cast<void>(QDesktopServices::openUrl(ServicePageUrl(base_, key)));
}

void ServiceDesk::OfferPrompt(const QString& question, const QString& key) {
    // The question waits on the user, not on the site: no busy cursor over it.
    const OverrideCursor arrow(Qt::ArrowCursor);
    if (MessageBox::information(QStringLiteral("系统提示"), question,
                                QMessageBox::Yes | QMessageBox::No,
                                MessageBox::Yes) == MessageBox::Yes)
        OpenServicePage(key);
}

} // namespace xjt
