#pragma once

#include "OfferPrompter.h"

#include <QString>

namespace xjt::batch {

// Takes an offer without asking anyone or opening a browser: keeps the service page's address
// for the table.
class OfferCollector : public OfferPrompter {
public:
    explicit OfferCollector(QString serviceBaseUrl);

    void OfferPrompt(const QString& question, const QString& key) override;
    QString OfferedUrl() const { return offeredUrl_; }

private:
    QString base_;
    QString offeredUrl_;
};

} // namespace xjt::batch
