#pragma once

#include <boost/asio/ip/address_v4.hpp>
#include <boost/system/error_code.hpp>

#include <future>
#include <string>
#include <utility>

namespace xjt {

// The first IPv4 address of a host name, or why there is none.
using ResolvedHost = std::pair<boost::system::error_code, boost::asio::ip::address_v4>;

// Looks a host name up on one worker thread kept for the whole process, so that no request
// starts or joins a thread of its own and the caller stays free to keep its window painting
// while it waits. An address written in numbers is its own answer, ready at once.
std::future<ResolvedHost> ResolveHost(const std::string& host);

} // namespace xjt
