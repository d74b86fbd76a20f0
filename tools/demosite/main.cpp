#include "DemoSite.h"
#include "tools/loopback/LoopbackSite.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

// With --silent the site takes every request and never answers: a dead site, as a user meets
// it when the lookup site hangs, and what tools/measure/close-delay.sh closes the window against.
bool SilentAsked(int argc, char** argv) {
    return argc == 2 && std::strcmp(argv[1], "--silent") == 0;
}

} // namespace

// Serves the demo lookup site and its service pages on the address the program is built with.
int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && !SilentAsked(argc, argv))) {
        std::fprintf(stderr, "usage: xunjitong-demo-site [--silent]\n");
        return 2;
    }
    const bool silent = SilentAsked(argc, argv);
    xjt::demo::DemoSite site;
    try {
        std::printf("demo lookup site on http://127.0.0.1:%d/%s\n", XJT_DEMO_PORT,
                    silent ? " (silent: it never answers)" : "");
        std::fflush(stdout);
        xjt::loopback::LoopbackSite::ServeForever(
            [&](const xjt::loopback::Request& request) {
                xjt::loopback::Reply reply;
                if (silent) {
                    reply.delay = std::chrono::hours(24);
                    return reply;
                }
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
