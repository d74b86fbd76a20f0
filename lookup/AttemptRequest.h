#pragma once

#include "LookupAbandoned.h"

#include <optional>
#include <utility>

namespace xjt {

// What `request` returned, or nothing when it failed; a request's step counts the reading of its
// reply too, so a failure while parsing the page is reported as a failed request. Only
// LookupAbandoned passes, so that a closed window ends the lookup at once.
template <typename Request>
auto AttemptRequest(Request&& request) -> std::optional<decltype(request())> {
    try {
        return std::forward<Request>(request)();
    } catch (const LookupAbandoned&) {
        throw;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace xjt
