#pragma once

#include <boost/asio/ip/address_v4.hpp>
#include <boost/system/error_code.hpp>

#include <functional>
#include <future>
#include <string>
#include <utility>

namespace xjt {

// The first IPv4 address of a host name, or why there is none.
using ResolvedHost = std::pair<boost::system::error_code, boost::asio::ip::address_v4>;

// Answers for one host name, blocking for as long as the name service takes.
using ResolveFunction = std::function<ResolvedHost(const std::string& host)>;

// The system's name service.
ResolvedHost ResolveWithSystem(const std::string& host);

// Looks a host name up with `resolve` (the system's name service when empty) on a thread of its
// own, so that the caller stays free to keep its window painting while it waits, may stop
// waiting whenever it likes, and a look-up that never ends holds up no later one. An address
// written in numbers is its own answer, ready at once.
std::future<ResolvedHost> ResolveHost(const std::string& host, ResolveFunction resolve);

} // namespace xjt
