// The demo lookup site on a free port of 127.0.0.1, for the real-window check: prints its address,
// then serves until it is ended.
#include "tools/demosite/DemoSite.h"
#include "tools/loopback/LoopbackSite.h"

#include <chrono>
#include <cstdio>
#include <thread>

int main() {
    xjt::demo::DemoSite demo;
    const xjt::loopback::LoopbackSite site([&](const xjt::loopback::Request& request) {
        xjt::loopback::Reply reply;
        reply.bytes = demo.Reply(QByteArray::fromStdString(request.Raw())).toStdString();
        return reply;
    });
    std::printf("%s\n", site.BaseUrl().c_str());
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}
