#include "HostResolver.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>

#include <memory>
#include <thread>

namespace xjt {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

struct Worker {
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> busy{io.get_executor()};
};

// Started on the first name and never joined: a look-up may hang in the system resolver, and
// the process must still be able to end. The thread shares ownership, so nothing it uses is
// destroyed under it when the process ends.
asio::io_context& WorkerContext() {
    static const std::shared_ptr<Worker> worker = [] {
        auto started = std::make_shared<Worker>();
        std::thread([started] { started->io.run(); }).detach();
        return started;
    }();
    return worker->io;
}

} // namespace

std::future<ResolvedHost> ResolveHost(const std::string& host) {
    auto answer = std::make_shared<std::promise<ResolvedHost>>();
    std::future<ResolvedHost> future = answer->get_future();

    boost::system::error_code error;
    const asio::ip::address_v4 numeric = asio::ip::make_address_v4(host, error);
    if (!error) {
        answer->set_value({error, numeric});
        return future;
    }

    asio::io_context& io = WorkerContext();
    asio::post(io, [&io, host, answer] {
        boost::system::error_code failure;
        tcp::resolver resolver(io);
        const auto endpoints = resolver.resolve(tcp::v4(), host, "", failure);
        if (!failure && endpoints.empty())
            failure = asio::error::host_not_found;
        answer->set_value({failure, failure ? asio::ip::address_v4()
                                            : endpoints.begin()->endpoint().address().to_v4()});
    });
    return future;
}

} // namespace xjt
