/*
 * Passes a lookup's home page and waiting callback on to its requests as options.
 */
#include "LookupContext.h"

namespace xjt {

QueryClientOptions ClientOptionsFor(const LookupContext& context) {
    QueryClientOptions options;
    options.refererUrl = context.queryBaseUrl;
    options.whileWaiting = context.whileWaiting;
    return options;
}

} // namespace xjt
