#include "StalledListener.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <stdexcept>
#include <vector>

namespace xjt::loopback {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// Connections that complete at once still fit the queue; the first that does not marks it full.
constexpr int kMaxFillers = 64;
constexpr std::chrono::milliseconds kSettle{50};

// Starts a connection and reports whether it was established within the settle time; one that
// was not stays pending on `socket`.
bool ConnectsAtOnce(asio::io_context& io, tcp::socket& socket, const tcp::endpoint& listener) {
    bool done = false;
    boost::system::error_code result;
    socket.async_connect(listener, [&](const boost::system::error_code& error) {
        done = true;
        result = error;
    });
    io.restart();
    io.run_for(kSettle);
    if (done)
        return !result;
    socket.close(); // the pending attempt ends as aborted; its handler must run before we return
    io.restart();
    io.run();
    return false;
}

} // namespace

struct StalledListener::Sockets {
    asio::io_context io;
    tcp::acceptor listener{io};
    std::vector<tcp::socket> fillers; // the connections that fill the queue
};

StalledListener::StalledListener()
    : sockets_(std::make_unique<Sockets>()) {
    tcp::acceptor& listener = sockets_->listener;
    listener.open(tcp::v4());
    listener.bind({asio::ip::address_v4::loopback(), 0});
    listener.listen(0);
    const tcp::endpoint address = listener.local_endpoint();
    port_ = address.port();

    for (int i = 0; i < kMaxFillers; ++i) {
        tcp::socket filler(sockets_->io);
        if (!ConnectsAtOnce(sockets_->io, filler, address))
            return;
        sockets_->fillers.push_back(std::move(filler));
    }
    throw std::runtime_error("the accept queue of 127.0.0.1 never filled");
}

StalledListener::~StalledListener() = default;

std::string StalledListener::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

} // namespace xjt::loopback
