#include "LookupContext.h"

namespace xjt {

QueryClientOptions ClientOptionsFor(const LookupContext& context) {
    QueryClientOptions options;
    options.refererUrl = context.queryBaseUrl;
    options.whileWaiting = context.whileWaiting;
    if (context.readTimeout)
        options.readTimeout = *context.readTimeout;
    return options;
}

} // namespace xjt
