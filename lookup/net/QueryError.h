#pragma once

#include <stdexcept>
#include <string>

namespace xjt {

// Any failure of a request: resolution, connection, time-out, broken, malformed or oversized
// reply, or a status other than 2xx. The lookups never tell them apart.
class QueryError : public std::runtime_error {
public:
    explicit QueryError(const std::string& what, int status = 0)
        : std::runtime_error(what)
        , status_(status) {}
    int Status() const { return status_; }

private:
    int status_;
};

} // namespace xjt
