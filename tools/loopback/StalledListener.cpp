#include "StalledListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace xjt::loopback {

namespace {

// Connections that complete at once still fit the queue; the first that does not marks it full.
constexpr int kMaxFillers = 64;
constexpr int kSettleMs = 50;

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Starts a connection and reports whether it was established within the settle time.
bool ConnectsAtOnce(int socketFd, std::uint16_t port) {
    const sockaddr_in address = Loopback(port);
    ::fcntl(socketFd, F_SETFL, O_NONBLOCK);
    if (::connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return true;
    pollfd writable{socketFd, POLLOUT, 0};
    if (::poll(&writable, 1, kSettleMs) != 1)
        return false;
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(socketFd, SOL_SOCKET, SO_ERROR, &error, &length);
    return error == 0;
}

} // namespace

StalledListener::StalledListener() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 0) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener_);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);

    for (int i = 0; i < kMaxFillers; ++i) {
        const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
        if (!ConnectsAtOnce(filler, port_)) {
            ::close(filler);
            return;
        }
        fillers_.push_back(filler);
    }
    CloseAll();
    throw std::runtime_error("the accept queue of 127.0.0.1 never filled");
}

StalledListener::~StalledListener() {
    CloseAll();
}

void StalledListener::CloseAll() {
    for (const int filler : fillers_)
        ::close(filler);
    fillers_.clear();
    ::close(listener_);
    listener_ = -1;
}

std::string StalledListener::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

} // namespace xjt::loopback
