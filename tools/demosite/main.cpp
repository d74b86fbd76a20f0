#include "DemoSite.h"
#include "tools/loopback/LoopbackSite.h"

#include <cstdio>
#include <exception>

// Serves the demo lookup site and its service pages on the address the program is built with.
int main() {
    xjt::demo::DemoSite site;
    try {
        std::printf("demo lookup site on http://127.0.0.1:%d/\n", XJT_DEMO_PORT);
        std::fflush(stdout);
        xjt::loopback::LoopbackSite::ServeForever(
            [&site](const xjt::loopback::Request& request) {
                xjt::loopback::Reply reply;
                reply.bytes = site.Reply(QByteArray::fromStdString(request.Raw())).toStdString();
                return reply;
            },
            XJT_DEMO_PORT);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "demo lookup site cannot serve on port %d: %s\n", XJT_DEMO_PORT,
                     error.what());
        return 1;
    }
}
