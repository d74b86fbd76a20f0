#pragma once

#include <boost/asio/ip/address_v4.hpp>
#include <boost/system/error_code.hpp>

#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace xjt {

// The first IPv4 address of a host name, or why there is none.
using ResolvedHost = std::pair<boost::system::error_code, boost::asio::ip::address_v4>;

// Answers for one host name, blocking for as long as the name service takes.
using ResolveFunction = std::function<ResolvedHost(const std::string& host)>;

// The system's name service.
ResolvedHost ResolveWithSystem(const std::string& host);

// The address a host written in numbers ("127.0.0.1") is, without any look-up.
std::optional<boost::asio::ip::address_v4> NumericAddress(const std::string& host);

// How many names may await the name service at once. A name server that never answers keeps a
// thread (and, in glibc, a socket) for each name it was asked; the program asks for one name,
// the site's.
inline constexpr std::size_t kMaxUnansweredNames = 8;

// Looks host names up on threads of their own, so that the caller stays free to keep its window
// painting while it waits, may stop waiting whenever it likes, and a name that never resolves
// holds up no other. A name is asked once at a time: a look-up of a name still unanswered awaits
// the same answer. An answer goes to the look-ups awaiting it when it comes and is not kept, so
// the next look-up asks again (the system keeps its own cache). Past kMaxUnansweredNames
// unanswered names, a look-up of another name fails at once. An address written in numbers is
// its own answer, ready at once. Copies share their questions.
class HostResolver {
public:
    // The system's name service, with one set of questions for the whole process.
    HostResolver();
    // `ask` in the system's place, with questions of its own.
    explicit HostResolver(ResolveFunction ask, std::size_t maxUnanswered = kMaxUnansweredNames);

    std::shared_future<ResolvedHost> Resolve(const std::string& host) const;

private:
    struct Questions;
    std::shared_ptr<Questions> questions_;
};

} // namespace xjt
