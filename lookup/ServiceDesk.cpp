/*
 * Builds service page addresses and passes them to the injected opener, either directly or after
 * the user answers Yes. The opener and asker are held by reference, so both must outlive the desk.
 */
#include "lookup/ServiceDesk.h"

namespace xjt {

QUrl ServicePageUrl(const QString& serviceBaseUrl, const QString& key) {
    return QUrl(serviceBaseUrl + QStringLiteral("url.asp?buy=") + key, QUrl::StrictMode);
}

ServiceDesk::ServiceDesk(QString serviceBaseUrl, UrlOpener& opener, YesNoAsker& asker)
    : base_(std::move(serviceBaseUrl))
    , opener_(opener)
    , asker_(asker) {}

void ServiceDesk::OpenServicePage(const QString& key) {
    opener_.Open(ServicePageUrl(base_, key));
}

void ServiceDesk::OfferPrompt(const QString& question, const QString& key) {
    if (asker_.AskYesNo(QStringLiteral("系统提示"), question))
        OpenServicePage(key);
}

} // namespace xjt
