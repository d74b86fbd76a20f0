#pragma once

namespace xjt {

// Thrown from a client's whileWaiting callback when the user has given up on the lookup (closed
// the window): the waiting request ends at once and the lookup stops without writing anything
// more. It is no failure, so nothing that turns failures into lines may swallow it.
struct LookupAbandoned {};

} // namespace xjt
