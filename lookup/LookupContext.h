#pragma once

#include "net/QueryClient.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace xjt {

class OfferPrompter;
class ResultPane;

// What a lookup reads from the outside world for one press of its button.
struct LookupContext {
    ResultPane& pane;
    OfferPrompter& offers;
    QString queryBaseUrl;               // the lookup site's home page, ending in "/"
    std::function<QString()> readField; // the entry field's current text
    // Called often while a request waits on the network, so the window can keep painting.
    std::function<void()> whileWaiting;
    // Each silence while a reply is awaited, when not the client's own (a test's short one).
    std::optional<std::chrono::milliseconds> readTimeout = {};
};

// The site sees the lookup's home page as the referrer of every request.
QueryClientOptions ClientOptionsFor(const LookupContext& context);

} // namespace xjt
