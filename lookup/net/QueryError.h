#pragma once

#include <stdexcept>
#include <string>

namespace xjt {

// What went wrong with a request. The lookups never tell the kinds apart; the kind is there so
// that a failure can be told for what it is where that matters, in tests above all.
enum class QueryErrorKind {
    Network,        // the name does not resolve or cannot be asked now (too many names await
                    // the name service), or the connection is refused, broken or dropped
    ConnectTimeOut, // the name unanswered within its time-out, or no connection within the
                    // connect time-out once the address is known
    ReadTimeOut,    // a silence longer than the read time-out while sending or receiving
    RequestTimeOut, // the whole request outlasted its deadline
    Malformed,      // bytes that are not an HTTP reply
    TooLarge,       // a reply head or body past its cap
    Status,         // a whole reply with a status other than 2xx
    BadAddress,     // not a plain http:// address
};

// Any failure of a request: resolution, connection, time-out, broken, malformed or oversized
// reply, or a status other than 2xx.
class QueryError : public std::runtime_error {
public:
    QueryError(QueryErrorKind kind, const std::string& what, int status = 0)
        : std::runtime_error(what)
        , kind_(kind)
        , status_(status) {}
    QueryErrorKind Kind() const { return kind_; }
    int Status() const { return status_; }

private:
    QueryErrorKind kind_;
    int status_;
};

} // namespace xjt
