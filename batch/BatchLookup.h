#pragma once

#include "BatchRecord.h"
#include "lookup/OfferPrompter.h"
#include "lookup/ResultPane.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

namespace xjt::batch {

struct LookupSite {
    QString queryBaseUrl;   // the lookup site's home page, ending in "/"
    QString serviceBaseUrl; // the base of the service pages offers point at
    // Each silence while a reply is awaited, when not the client's own 60 s (a test's short one).
    std::optional<std::chrono::milliseconds> readTimeout = {};
};

// The user's request to stop, as a signal or console handler (or a window) raises it.
class StopFlag {
public:
    explicit StopFlag(const std::atomic<bool>& raised)
        : raised_(raised) {}

    bool Raised() const { return raised_.load(std::memory_order_relaxed); }
    // Throws LookupAbandoned once raised: the lookup's whileWaiting callback.
    void ThrowIfRaised() const;
    // Waits `pause`, or less when the flag is raised meanwhile; false when it was.
    bool Pause(std::chrono::milliseconds pause) const;

private:
    const std::atomic<bool>& raised_;
};

// One lookup exactly as the window makes it, its pane and offers kept for the table; abandoned
// at once when `stop` is raised.
BatchRecord LookUp(const QString& identifier, IdentifierKind kind, const LookupSite& site,
                   const StopFlag& stop);
// The same lookup with the caller's own wait: `whileWaiting` runs while the site is waited on (a
// window paints then) and abandons the lookup by throwing LookupAbandoned.
BatchRecord LookUp(const QString& identifier, IdentifierKind kind, const LookupSite& site,
                   const std::function<void()>& whileWaiting);

// The pane a batch lookup writes to: the text as the window's pane would hold it.
class CollectingPane : public ResultPane {
public:
    void Clear() override;
    void AddLine(const QString& line) override;
    void ReplaceText(const QString& text) override;

    QString Text() const { return text_; }
    // The lines as the window shows them; the CR LF that ends the last line opens none.
    QStringList Lines() const;

private:
    QString text_;
};

// Takes an offer without asking anyone or opening a browser: keeps the service page's address
// for the table.
class OfferCollector : public OfferPrompter {
public:
    explicit OfferCollector(QString serviceBaseUrl)
        : base_(std::move(serviceBaseUrl)) {}

    void OfferPrompt(const QString& question, const QString& key) override;
    QString OfferedUrl() const { return offeredUrl_; }

private:
    QString base_;
    QString offeredUrl_;
};

} // namespace xjt::batch
