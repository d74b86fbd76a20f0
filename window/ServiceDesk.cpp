#include "ServiceDesk.h"

#include "MessageBox.h"
#include "OverrideCursor.h"
#include "lookup/ServicePages.h"

#include <QDesktopServices>

namespace xjt {

ServiceDesk::ServiceDesk(QString serviceBaseUrl)
    : base_(std::move(serviceBaseUrl)) {}

// Without a browser the user can still copy the address from the box.
void ServiceDesk::OpenServicePage(const QString& key) {
    OpenInBrowser(ServicePageUrl(base_, key));
}

void ServiceDesk::OpenInBrowser(const QUrl& url) {
    if (!QDesktopServices::openUrl(url))
        MessageBox::warning(QStringLiteral("系统提示"),
                            QStringLiteral("无法打开浏览器，请手动访问：\n") + url.toString());
}

void ServiceDesk::OfferPrompt(const QString& question, const QString& key) {
    // The question waits on the user, not on the site: no busy cursor over it.
    const OverrideCursor arrow(Qt::ArrowCursor);
    if (MessageBox::askYesNo(QStringLiteral("系统提示"), question) == MessageBox::Yes)
        OpenServicePage(key);
}

} // namespace xjt
