/*
 * Keeps the page address of the latest offer; a later offer replaces it, and without one it stays
 * empty.
 */
#include "OfferCollector.h"

#include "ServicePages.h"

namespace xjt::batch {

OfferCollector::OfferCollector(QString serviceBaseUrl)
    : base_(std::move(serviceBaseUrl)) {}

void OfferCollector::OfferPrompt(const QString& /*question*/, const QString& key) {
    offeredUrl_ = ServicePageUrl(base_, key).toString();
}

} // namespace xjt::batch
