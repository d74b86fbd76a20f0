#pragma once

#include "lookup/OfferPrompter.h"

#include <QString>
#include <QUrl>

namespace xjt {

// Opens the service site's pages in the desktop's browser, or gives their address in a box when
// no browser opens, and puts the paid follow-ups to the user in an information box with Yes and
// No.
class ServiceDesk : public OfferPrompter {
public:
    explicit ServiceDesk(QString serviceBaseUrl);

    void OpenServicePage(const QString& key);
    // Opens `url` in the desktop's browser, or gives the address in a box when none opens.
    static void OpenInBrowser(const QUrl& url);
    void OfferPrompt(const QString& question, const QString& key) override;

private:
    QString base_;
};

} // namespace xjt
