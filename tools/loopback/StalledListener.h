#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace xjt::loopback {

// A listener on 127.0.0.1 whose accept queue is full and never drained, so that a further
// connection attempt hangs until the client gives up: a connect time-out on demand.
class StalledListener {
public:
    StalledListener();
    ~StalledListener();
    StalledListener(const StalledListener&) = delete;
    StalledListener& operator=(const StalledListener&) = delete;

    std::uint16_t Port() const { return port_; }
    std::string BaseUrl() const;

private:
    struct Sockets;
    std::unique_ptr<Sockets> sockets_;
    std::uint16_t port_ = 0;
};

} // namespace xjt::loopback
