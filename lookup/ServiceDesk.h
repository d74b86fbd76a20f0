#pragma once

#include "lookup/OfferPrompter.h"

#include <QString>
#include <QUrl>

namespace xjt {

// Hands a URL to the desktop's browser; the outcome is never looked at.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void Open(const QUrl& url) = 0;
};

// A modal Yes/No question with an information icon; true for Yes.
class YesNoAsker {
public:
    virtual ~YesNoAsker() = default;
    virtual bool AskYesNo(const QString& caption, const QString& question) = 0;
};

QUrl ServicePageUrl(const QString& serviceBaseUrl, const QString& key);

// Opens the service site's pages and puts the paid follow-ups to the user.
class ServiceDesk : public OfferPrompter {
public:
    ServiceDesk(QString serviceBaseUrl, UrlOpener& opener, YesNoAsker& asker);

    void OpenServicePage(const QString& key);
    void OfferPrompt(const QString& question, const QString& key) override;

private:
    QString base_;
    UrlOpener& opener_;
    YesNoAsker& asker_;
};

} // namespace xjt
