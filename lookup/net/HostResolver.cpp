#include "HostResolver.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <memory>
#include <system_error>
#include <thread>

namespace xjt {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

ResolvedHost ResolveWithSystem(const std::string& host) {
    asio::io_context io;
    boost::system::error_code failure;
    tcp::resolver resolver(io);
    const auto endpoints = resolver.resolve(tcp::v4(), host, "", failure);
    if (!failure && endpoints.empty())
        failure = asio::error::host_not_found;
    return {failure,
            failure ? asio::ip::address_v4() : endpoints.begin()->endpoint().address().to_v4()};
}

std::future<ResolvedHost> ResolveHost(const std::string& host, ResolveFunction resolve) {
    auto answer = std::make_shared<std::promise<ResolvedHost>>();
    std::future<ResolvedHost> future = answer->get_future();

    boost::system::error_code error;
    const asio::ip::address_v4 numeric = asio::ip::make_address_v4(host, error);
    if (!error) {
        answer->set_value({error, numeric});
        return future;
    }

    if (!resolve)
        resolve = ResolveWithSystem;
    // Never joined: the system's look-up cannot be cancelled and may hang for minutes, and
    // neither the caller nor the end of the process waits for it. The thread owns all it uses,
    // so it touches nothing its caller has freed when it ends late.
    try {
        std::thread([host, answer, resolve = std::move(resolve)] {
            try {
                answer->set_value(resolve(host));
            } catch (...) {
                answer->set_exception(std::current_exception());
            }
        }).detach();
    } catch (const std::system_error&) {
        answer->set_value({boost::system::errc::make_error_code(
                               boost::system::errc::resource_unavailable_try_again),
                           {}});
    }
    return future;
}

} // namespace xjt
