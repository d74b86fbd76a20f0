// The longest wait between two whileWaiting calls while a large reply flows from a loopback
// site, up to the moment Get returns: the window cannot repaint for that long. Counters in
// milliseconds: max_gap (the longest), tail (the last call to the return of Get), and
// max_gap_cpu, the most CPU time the calling thread spent between two calls: on a busy machine
// the wall-clock gaps grow with the load, while that one shows what the client itself holds up.
//
//   xjt_net_bench [--benchmark_repetitions=N]

#include "net/QueryClient.h"
#include "tools/loopback/LoopbackSite.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <string>

namespace xjt::bench {
namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

constexpr std::size_t kMiB = 1024 * 1024;

double ThreadCpuMillis() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

std::string Body(std::size_t size) {
    std::string body;
    body.reserve(size);
    const std::string line = "<tr><td>label</td><td>值 value</td></tr>\n";
    while (body.size() + line.size() <= size)
        body += line;
    body.append(size - body.size(), 'x');
    return body;
}

std::string WithLength(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string Chunked(const std::string& body) {
    constexpr std::size_t kChunk = 16 * 1024;
    std::string bytes = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                        "Transfer-Encoding: chunked\r\n\r\n";
    bytes.reserve(body.size() + body.size() / kChunk * 12 + 64);
    char size[16];
    for (std::size_t at = 0; at < body.size(); at += kChunk) {
        const std::size_t piece = std::min(kChunk, body.size() - at);
        bytes.append(size,
                     static_cast<std::size_t>(std::snprintf(size, sizeof size, "%zx\r\n", piece)));
        bytes.append(body, at, piece);
        bytes += "\r\n";
    }
    return bytes + "0\r\n\r\n";
}

void MeasureGaps(benchmark::State& state, std::string (*frame)(const std::string&)) {
    const std::string body = Body(static_cast<std::size_t>(state.range(0)) * kMiB);
    const std::string reply = frame(body);
    loopback::LoopbackSite site(
        [&reply](const loopback::Request&) { return loopback::Reply{.bytes = reply}; });
    const QString url = QString::fromStdString(site.BaseUrl());

    double worstGap = 0;
    double worstTail = 0;
    double worstCpu = 0;
    for (auto _ : state) {
        Clock::time_point last = Clock::now();
        double lastCpu = ThreadCpuMillis();
        double gap = 0;
        double cpu = 0;
        QueryClientOptions options;
        options.whileWaiting = [&] {
            const auto now = Clock::now();
            const double nowCpu = ThreadCpuMillis();
            gap = std::max(gap, Millis(now - last).count());
            cpu = std::max(cpu, nowCpu - lastCpu);
            last = now;
            lastCpu = nowCpu;
        };
        QueryClient client(options);
        const QString text = client.Get(url);
        const double tail = Millis(Clock::now() - last).count();
        cpu = std::max(cpu, ThreadCpuMillis() - lastCpu);
        if (text.size() < static_cast<qsizetype>(body.size() / 2)) {
            state.SkipWithError("short body");
            return;
        }
        worstGap = std::max({worstGap, gap, tail});
        worstTail = std::max(worstTail, tail);
        worstCpu = std::max(worstCpu, cpu);
    }
    state.counters["max_gap_ms"] = worstGap;
    state.counters["tail_ms"] = worstTail;
    state.counters["max_gap_cpu_ms"] = worstCpu;
}

void WithContentLength(benchmark::State& state) {
    MeasureGaps(state, WithLength);
}

void WithChunks(benchmark::State& state) {
    MeasureGaps(state, Chunked);
}

BENCHMARK(WithContentLength)
    ->Arg(16)
    ->Arg(32)
    ->Arg(63)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(WithChunks)->Arg(16)->Arg(32)->Arg(63)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace xjt::bench

BENCHMARK_MAIN();
