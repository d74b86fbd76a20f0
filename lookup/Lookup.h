#pragma once

#include "lookup/QueryClient.h"

#include <QString>

#include <functional>

namespace xjt {

class OfferPrompter;
class ResultPane;

// What a lookup needs from the outside world for one press of its button.
struct LookupContext {
    ResultPane& pane;
    OfferPrompter& offers;
    QString queryBaseUrl;               // the lookup site's home page, ending in "/"
    std::function<QString()> readField; // the entry field's current text
    QueryClientOptions client;          // refererUrl is filled in from queryBaseUrl
};

void RunDeviceLookup(const LookupContext& context);
void RunIccidLookup(const LookupContext& context);

} // namespace xjt
